// Call-graph and inheritance-graph metrics over small graphs built in code.
#include <gtest/gtest.h>

#include <map>
#include <string_view>

#include "metrics_fixture.h"
#include "mrv_test/support.h"
#include "mvdata/domain.h"
#include "mvdata/relation.h"

using mrv::test::MetricsModel;

namespace {

constexpr double kUndefined = kMvUndefinedValue;

struct GraphModel : MetricsModel {
  // Only the call engine is linked here. The inheritance engine waits for Inheritance(), because
  // it marks the classes present at the moment it is linked.
  explicit GraphModel(const std::string& path = "/prj/p.wkp") : MetricsModel(path) {
    DefineComputed();
    LinkCallGraphMetrics(&project);
    calls = GetCallGraphMetrics(&project);
  }
  CMvFunction* F(const char16_t* name) { return Function(name); }
  // One call object stands for one edge, from caller to callee.
  static void Call(CMvFctComponent* from, CMvFctComponent* to) {
    auto* call = new CMvCall;
    call->LinkFrom(from);
    call->LinkTo(to);
  }
  CMvClass* Class(const char16_t* name, bool internal = true) {
    auto* c = new CMvClass(u"class", internal ? 3 : 0, -1, -1, name, 0, u"", u"", name, 12);
    c->LinkProject(&project);
    c->LinkSourceFile(source);
    c->InitQualityArrayValues();
    return c;
  }
  // The edge runs from the derived class to its base, so a base with two derived classes has an
  // in-degree of 2, and out-degree counts a class's direct bases.
  static void Derive(CMvClass* derived, CMvClass* base) {
    auto* r = new CMvInheritance(2);
    r->LinkFrom(derived);
    r->LinkTo(base);
  }
  // One class per letter of names, in that order; each pair derives its first from its second.
  std::map<char16_t, CMvClass*> Classes(std::u16string_view names,
                                        std::initializer_list<std::u16string_view> derivations) {
    std::map<char16_t, CMvClass*> classes;
    for (const char16_t name : names) classes[name] = Class(std::u16string(1, name).c_str());
    // Each letter of a pair must occur in names: operator[] would otherwise insert a null class
    // and pass it to Derive.
    for (const std::u16string_view pair : derivations) Derive(classes[pair[0]], classes[pair[1]]);
    return classes;
  }
  // Links the engine on the first call and returns the same one afterwards. Call it once all
  // classes exist.
  CGraphMetrics* Inheritance() {
    if (!GetInheritanceGraphMetrics(&project)) LinkInheritanceGraphMetrics(&project);
    return GetInheritanceGraphMetrics(&project);
  }
  // Not owned by the model: the engine belongs to the project's registry entry and goes with the
  // project.
  CGraphMetrics* calls = nullptr;
};

// Expected values for one function, in the order in which ExpectFunctionValues checks them.
struct FunctionCase {
  const char* name;
  double indCalls, nodes, edges, levels, hier, stru, testab, entropy;
};

void ExpectFunctionValues(CGraphMetrics* e, CMvComponent* f, const FunctionCase& c) {
  SCOPED_TRACE(c.name);
  EXPECT_NEAR(e->FunctionValue(f, u"IND_CALLS"), c.indCalls, 1e-6);
  EXPECT_NEAR(e->FunctionValue(f, u"NODES"), c.nodes, 1e-6);
  EXPECT_NEAR(e->FunctionValue(f, u"EDGES"), c.edges, 1e-6);
  EXPECT_NEAR(e->FunctionValue(f, u"cg_levels"), c.levels, 1e-6);
  EXPECT_NEAR(e->FunctionValue(f, u"cg_hiercpx"), c.hier, 1e-6);
  // The tolerance is relative for values above 1 and 0.001 below that, looser than the 1e-6 used
  // for the others.
  EXPECT_NEAR(e->FunctionValue(f, u"cg_strucpx"), c.stru, 1e-3 * std::max(1.0, c.stru));
  EXPECT_NEAR(e->FunctionValue(f, u"cg_testab"), c.testab, 1e-6);
  EXPECT_NEAR(e->FunctionValue(f, u"cg_entropy"), c.entropy, 1e-6);
}

}  // namespace

TEST(CallGraph, PerFunctionMeasures) {
  {
    GraphModel m;
    CMvFunction* f = m.F(u"f");
    // A function that calls nothing is its own only node and level, and its IND_CALLS is 1, not 0.
    ExpectFunctionValues(m.calls, f, {"calls nothing", 1, 1, 0, 1, 1, 0, 1, 0});
  }
  {
    GraphModel m;
    CMvFunction* f = m.F(u"f");
    GraphModel::Call(f, m.F(u"g"));
    GraphModel::Call(f, m.F(u"h"));
    // The expected cg_hiercpx is nodes over levels, 3 / 2 = 1.5, and the expected cg_strucpx is
    // edges over nodes, 2 / 3.
    ExpectFunctionValues(m.calls, f, {"calls two leaves", 2, 3, 2, 2, 1.5, 2.0 / 3, 1.0 / 12, 1});
  }
  {
    // g and h both call k: k's sums below are reached twice.
    GraphModel m;
    CMvFunction* f = m.F(u"f");
    CMvFunction* g = m.F(u"g");
    CMvFunction* h = m.F(u"h");
    CMvFunction* k = m.F(u"k");
    GraphModel::Call(f, g);
    GraphModel::Call(f, h);
    GraphModel::Call(g, k);
    GraphModel::Call(h, k);
    // k is one node and one level although two calls lead to it: 4 nodes on 3 levels give 4 / 3,
    // and 4 edges over 4 nodes give 1. IND_CALLS is 2, one through g and one through h.
    ExpectFunctionValues(m.calls, f, {"diamond", 2, 4, 4, 3, 4.0 / 3, 1, 1.0 / 16, 1});
  }
}

// The calls are main to f, f to g and g back to f. main lies outside the loop and gives the graph
// a root.
TEST(CallGraph, MutualRecursionCountsTheSecondVisitOnceAndOneCycle) {
  GraphModel m;
  CMvFunction* main = m.F(u"main");
  CMvFunction* f = m.F(u"f");
  CMvFunction* g = m.F(u"g");
  GraphModel::Call(main, f);
  GraphModel::Call(f, g);
  GraphModel::Call(g, f);
  // Coming back to f through g ends the walk with a count of 1 instead of recursing for ever.
  EXPECT_EQ(m.calls->FunctionValue(f, u"IND_CALLS"), 1.0);
  // Only the edge from f to g counts; the one back to f does not.
  EXPECT_EQ(m.calls->FunctionValue(f, u"EDGES"), 1.0);
  EXPECT_EQ(m.calls->ApplicationValue(m.application, u"ap_cg_cycle"), 1.0);
  // The levels are main, f and g; the back edge adds none.
  EXPECT_EQ(m.calls->ApplicationValue(m.application, u"ap_cg_levl"), 3.0);
}

TEST(CallGraph, ADomainChangeRecomputesFunctionValuesOnly) {
  GraphModel m;
  CMvFunction* f = m.F(u"f");
  CMvFunction* h = m.F(u"h");
  GraphModel::Call(f, m.F(u"g"));
  // Both values are read once before the domain exists, so the checks below can tell a recomputed
  // value from a kept one.
  EXPECT_EQ(m.calls->FunctionValue(f, u"NODES"), 2.0);
  EXPECT_EQ(m.calls->ApplicationValue(m.application, u"ap_cg_node"), 3.0);

  auto* domain = new CMvApiDomain(u"d", -1, -1, -1, false);
  domain->LinkProject(&m.project);
  // Only h joins the domain, which leaves f and g outside it.
  domain->LinkComponent(h);
  // f and its callee are outside the domain: f is a leaf that is no node.
  EXPECT_EQ(m.calls->FunctionValue(f, u"NODES"), 0.0);
  EXPECT_EQ(m.calls->FunctionValue(f, u"IND_CALLS"), 1.0);
  EXPECT_EQ(m.calls->FunctionValue(f, u"cg_hiercpx"), 0.0);
  // With 0 nodes, edges over nodes has no divisor, and 1e9 takes the place of the quotient.
  EXPECT_EQ(m.calls->FunctionValue(f, u"cg_strucpx"), 1e9);
  EXPECT_EQ(m.calls->ApplicationValue(m.application, u"ap_cg_node"), 3.0);  // kept
  // Deleted while the project it is linked to still exists.
  delete domain;
}

TEST(CallGraph, ApplicationCounts) {
  GraphModel m;
  CMvFunction* a = m.F(u"a");
  CMvFunction* b = m.F(u"b");
  CMvFunction* c = m.F(u"c");
  m.Function(u"ext", {}, false);  // isolated, external: still a node
  GraphModel::Call(a, b);
  GraphModel::Call(a, c);
  GraphModel::Call(b, c);
  // The leaves are c and ext, the roots a and ext. c has two callers and a two callees, while b
  // reaches degree 2 with one of each. The longest chain, a to b to c, gives 3 levels.
  const std::pair<const char16_t*, double> cases[] = {
      {u"ap_cg_node", 4},  {u"ap_cg_leaf", 2},   {u"ap_cg_root", 2},
      {u"ap_cg_maxin", 2}, {u"ap_cg_maxout", 2}, {u"ap_cg_maxdeg", 2},
      {u"ap_cg_edge", 3},  {u"ap_cg_levl", 3},   {u"ap_cg_cycle", 0}};
  for (const auto& [mnemonic, expected] : cases)
    EXPECT_EQ(m.calls->ApplicationValue(m.application, mnemonic), expected)
        << std::string(mnemonic, mnemonic + std::char_traits<char16_t>::length(mnemonic));
  // Each entry point takes one kind of component: a function asked for an application metric gets
  // undefined, and so does the application asked for a function metric.
  EXPECT_EQ(m.calls->ApplicationValue(a, u"ap_cg_node"), kUndefined);
  EXPECT_EQ(m.calls->FunctionValue(m.application, u"NODES"), kUndefined);
  // Counts callers, not callees: a and b both call c.
  EXPECT_EQ(m.calls->DcCalling(c), 2.0);
  // Internal functions only, so ext is missing here although it counts among the 4 nodes above.
  EXPECT_EQ(m.calls->ApFunc(m.application), 3.0);
}

TEST(GraphPasses, WriteTheirFiles) {
  mrv::test::ScratchDir dir;
  // The output files are read from the directory of the project file, so the project path must lie
  // in the scratch directory.
  GraphModel m(dir / "p.wkp");
  CMvFunction* f = m.F(u"f");
  GraphModel::Call(f, m.F(u"g"));
  CMvClass* base = m.Class(u"Base");
  CMvClass* derived = m.Class(u"Derived");
  GraphModel::Derive(derived, base);
  m.Store(base, u"LMPI", 1, 1);
  m.Store(base, u"LMPO", 1, 1);
  m.Store(base, u"LMPU", 1, 2);
  // The undefined counts read as -1 each, so the total is 4 - 1 - 1.
  m.Store(derived, u"LMPU", 1, 4);  // with two undefined counts: 2
  mrv::test::SwitchGuard on(kMvSwitchGraphDump | kMvSwitchCallMetricsDump);
  // Keep the order of the two passes: the golden text is compared as a whole after both have run.
  m.Inheritance()->ComputeApplicationMetrics(CGraphMetrics::kInheritance);
  m.calls->ComputeApplicationMetrics(CGraphMetrics::kCallGraph);
  m.calls->WriteCallMetricsFile();
  EXPECT_EQ(
      dir.Read("ApplicationMetrics.txt"),
      mrv::test::ReadFile(std::string(MRV_METRICS_TEST_DATA) + "/application_metrics.golden"));
  EXPECT_EQ(dir.Read("CallMetrics.txt"),
            mrv::test::ReadFile(std::string(MRV_METRICS_TEST_DATA) + "/call_metrics.golden"));
  // The pass has stored the caller counts as well: nothing calls f, and f calls g.
  EXPECT_EQ(m.calls->GetValues(f, u"dc_calling", 0), 0.0);
  EXPECT_EQ(m.calls->GetValues(m.project.FindComponent(u"g"), u"dc_calling", 0), 1.0);
}

TEST(CallGraph, WithoutApplicationFunctionValuesAreUndefined) {
  GraphModel m;
  CMvFunction* f = m.F(u"f");
  // m.application dangles from here on, so the remaining checks use only f and the engine.
  delete m.application;
  EXPECT_EQ(m.calls->FunctionValue(f, u"IND_CALLS"), kUndefined);
  m.calls->ComputeApplicationMetrics(CGraphMetrics::kCallGraph);  // skipped
  // Undefined instead of 0 shows that the skipped pass stored nothing.
  EXPECT_EQ(m.calls->GetValues(f, u"dc_calling", 0), kUndefined);
}

TEST(DirectCalls, TheWalkStopsAtTheFirstCppFunction) {
  GraphModel m;
  CMvLanguage* ada = m.base->NewLanguage(u"100", u"ADA");
  CMvLanguage* c = m.base->NewLanguage(u"101", u"C++");
  auto* adaSource = new CMvSourceFile(SPathName(u"/prj/src/a.adb"), 0, u"", 1);
  auto* cSource = new CMvSourceFile(SPathName(u"/prj/src/b.c"), 0, u"", 1);
  m.project.LinkSourceFile(adaSource);
  m.project.LinkSourceFile(cSource);
  // The language comes from this setting and not from the file extension: b.c counts as C++.
  adaSource->SetLanguage(ada);
  cSource->SetLanguage(c);
  // The creation order of these three is the order of the walk, and the C++ function has to stand
  // between the other two.
  CMvFunction* first = m.F(u"first");
  CMvFunction* inC = m.F(u"inC");
  CMvFunction* after = m.F(u"after");
  // Function() has already linked each one to m.source, so that link is removed before the new one
  // is made.
  first->UnlinkSourceFile(m.source);
  first->LinkSourceFile(adaSource);
  inC->UnlinkSourceFile(m.source);
  inC->LinkSourceFile(cSource);
  after->UnlinkSourceFile(m.source);
  after->LinkSourceFile(adaSource);
  GraphModel::Call(first, inC);
  ComputeDrctCalls(&m.project);
  EXPECT_EQ(m.calls->GetValues(first, u"dc_calls", 0), 1.0);
  EXPECT_EQ(m.calls->GetValues(after, u"dc_calls", 0), kUndefined);  // after the C++ one
  // The walk left no value, so ComputeDcCalls counts the calls itself and finds none.
  EXPECT_EQ(ComputeDcCalls(after), 0.0);                             // left to its compute
}

TEST(InheritanceGraph, OneHierarchyBesideAnIsolatedClass) {
  GraphModel m;
  // A and B derive from R, and C derives from A.
  auto classes = m.Classes(u"RABCI", {u"AR", u"BR", u"CA"});  // I stands alone
  CGraphMetrics* e = m.Inheritance();
  const std::pair<const char16_t*, double> cases[] = {
      {u"ap_inhg_levl", 3},  {u"ap_inhg_node", 4},   {u"ap_inhg_root", 1},   {u"ap_inhg_leaf", 2},
      {u"ap_inhg_maxin", 2}, {u"ap_inhg_maxout", 1}, {u"ap_inhg_maxdeg", 2}, {u"ap_inhg_edge", 3},
      {u"ap_inhg_cpx", 2},   {u"ap_inhg_uri", 0}};
  for (const auto& [mnemonic, expected] : cases)
    EXPECT_EQ(e->ApplicationValue(m.application, mnemonic), expected)
        << std::string(mnemonic, mnemonic + std::char_traits<char16_t>::length(mnemonic));
  EXPECT_EQ(classes[u'R']->GraphScratch().level, 1);
  EXPECT_EQ(classes[u'B']->GraphScratch().level, 2);
  EXPECT_EQ(classes[u'C']->GraphScratch().level, 3);
  EXPECT_EQ(classes[u'I']->GraphScratch().level, 0);
  EXPECT_EQ(e->ApClas(m.application), 5.0);
}

TEST(InheritanceGraph, DiamondAndDegenerateProjects) {
  {
    GraphModel m;
    // D reaches A through both B and C, and this one repeated inheritance gives the 1 below; the
    // plain tree of the previous test gives 0.
    m.Classes(u"ABCD", {u"BA", u"CA", u"DB", u"DC"});
    EXPECT_EQ(m.Inheritance()->ApplicationValue(m.application, u"ap_inhg_uri"), 1.0);
  }
  {
    GraphModel m;  // no class
    CGraphMetrics* e = m.Inheritance();
    // An empty project gives -1 for the levels and for ap_inhg_cpx, while the plain counts give 0.
    EXPECT_EQ(e->ApplicationValue(m.application, u"ap_inhg_levl"), -1.0);
    EXPECT_EQ(e->ApplicationValue(m.application, u"ap_inhg_node"), 0.0);
    EXPECT_EQ(e->ApplicationValue(m.application, u"ap_inhg_cpx"), -1.0);
    EXPECT_EQ(e->ApplicationValue(m.application, u"ap_inhg_uri"), 0.0);
  }
  {
    GraphModel m;  // classes without inheritance
    m.Classes(u"AB", {});
    CGraphMetrics* e = m.Inheritance();
    EXPECT_EQ(e->ApplicationValue(m.application, u"ap_inhg_levl"), 1.0);
    for (const char16_t* counted : {u"ap_inhg_node", u"ap_inhg_root", u"ap_inhg_leaf"})
      EXPECT_EQ(e->ApplicationValue(m.application, counted), 2.0);
  }
}

TEST(InheritanceGraph, ConcentrationOfMethods) {
  GraphModel m;
  auto classes = m.Classes(u"RA", {u"AR"});
  CMvClass* r = classes[u'R'];
  CMvClass* a = classes[u'A'];
  m.Store(r, u"LMPU", 1, 3);
  m.Store(r, u"LMPI", 1, 1);
  m.Store(a, u"LMPO", 1, 4);
  // Undefined counts read as -1: R 3 - 1 + 1, A -1 + 4 - 1; the largest share of 5 is 3, and
  // 3 / 5 in integers is 0.
  CGraphMetrics* e = m.Inheritance();
  EXPECT_EQ(e->ApplicationValue(m.application, u"ap_inhg_levl"), 2.0);
  // The integer share of 0 makes the whole result 0, in spite of the 2 levels.
  EXPECT_EQ(e->ApplicationValue(m.application, u"ap_inhg_pc"), 0.0);

  // One class holds every method: the share is 1, the result the number of levels.
  GraphModel one;
  auto pair = one.Classes(u"RA", {u"AR"});
  for (const char16_t* count : {u"LMPI", u"LMPO", u"LMPU"}) {
    one.Store(pair[u'R'], count, 1, 2);
    // Zeros are stored on purpose: left undefined, the three counts would read as -1 each and
    // bring the total down from 6 to 3.
    one.Store(pair[u'A'], count, 1, 0);
  }
  CGraphMetrics* f = one.Inheritance();
  EXPECT_EQ(f->ApplicationValue(one.application, u"ap_inhg_levl"), 2.0);
  // R holds 6 of 6 methods, so the share is 1, and 1 times 2 levels is 2.
  EXPECT_EQ(f->ApplicationValue(one.application, u"ap_inhg_pc"), 2.0);
}
