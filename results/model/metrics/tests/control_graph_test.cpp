// Path counts of functions (ct_path) and the class sums drawn from them.
#include <gtest/gtest.h>

#include "metrics_fixture.h"
#include "mrv_test/support.h"
#include "mvdata/relation.h"

using mrv::test::MetricsModel;
using mrv::test::StmtRow;
namespace shapes = mrv::test::shapes;

namespace {

constexpr double kUndefined = kMvUndefinedValue;

// n ifs without else in sequence, between an entry and a last statement.
std::vector<StmtRow> Ifs(int n) {
  // The entry takes slot 0 and each if three rows: for n = 2 the ifs stand at 1 and 4, each
  // branching to its body and to its closer. Each one doubles the paths, so the count is 2^n.
  std::vector<StmtRow> rows = {{303}};
  for (int i = 0; i < n; ++i) {
    const int at = static_cast<int>(rows.size());
    rows.push_back({304, u":SI", {at + 1, at + 2}});
    rows.push_back({315});
    rows.push_back({306, u":FISI"});
  }
  rows.push_back({315});
  return rows;
}

// An if, then an exception handler block of one statement.
const std::vector<StmtRow> kHandler = {
    {303}, {304, u":SI", {2, 3}},  {315}, {306, u":FISI"}, {326, u"EXCEPTION"},
    {315}, {306, u"ENDEXCEPTION"}, {315}};

// A label and a goto back to it: the only arc goes backward.
const std::vector<StmtRow> kBackward = {{318, u"L:"}, {314, u":GOTO", {}, 0}, {315}};

// Registers the mnemonics under which results are stored, with 0 for the function values and 1 for
// the class values. Tests that need them absent use MetricsModel directly.
struct PathModel : MetricsModel {
  explicit PathModel(const std::string& path = "/prj/p.wkp")
      : MetricsModel(path, {{u"ct_path", 0},
                            {u"ct_cyclo", 0},
                            {u"cl_fpriv_path", 1},
                            {u"cl_fprot_path", 1},
                            {u"cl_fpubl_path", 1},
                            {u"cl_wmc", 1},
                            {u"LMPIPATH", 1},
                            {u"LMPOPATH", 1},
                            {u"LMPUPATH", 1}}) {
    CControlGraphMetrics::LinkCtrlGraphMetrics(&project);
    engine = CControlGraphMetrics::GetCtrlGraphMetrics(&project);
  }
  // The path counts follow the arcs between statements, so the successor lists have to be built
  // first.
  CMvFunction* Built(const char16_t* name, const std::vector<StmtRow>& rows) {
    CMvFunction* f = Function(name, rows);
    CSuccessorBuilder(f).Build();
    return f;
  }
  CMvClass* Class(const char16_t* name) {
    auto* c = new CMvClass(u"class", 3, -1, -1, name, 0, u"", u"", name, 12);
    c->LinkProject(&project);
    c->LinkSourceFile(source);
    c->InitQualityArrayValues();
    return c;
  }
  // The CMvChild link runs from the method to the class. As SumsByAccess shows, methods with
  // access 12 go into LMPUPATH and those with 11 into LMPIPATH.
  CMvMethod* Method(CMvClass* cls, const char16_t* name, int access, bool internal = true) {
    CMvMethod* method = Function<CMvMethod>(name, {}, internal, access);
    auto* r = new CMvChild;
    r->LinkFrom(method);
    r->LinkTo(cls);
    return method;
  }
  CControlGraphMetrics* engine = nullptr;
};

}  // namespace

TEST(CtPath, ShapesGiveTheirPathCounts) {
  // The handler case is 3 because the if gives 2 paths and the handler block one more, added
  // rather than multiplied; two ifs in a row give 2 * 2 = 4.
  struct Case {
    const char* name;
    std::vector<StmtRow> rows;
    double paths;
  } cases[] = {
      {"straight line", {{303}, {315}, {315}}, 1},
      {"one statement", {{315}}, 1},
      {"one if", shapes::kIf, 2},
      {"if with else", shapes::kIfElse, 2},
      {"two ifs", Ifs(2), 4},
      {"while", shapes::kWhile, 2},
      {"handler block adds its paths", kHandler, 3},
      {"only backward arcs", kBackward, 1},
  };
  // A new model for each shape, so no value stored for an earlier f can be the answer.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PathModel m;
    CMvFunction* f = m.Built(u"f", c.rows);
    EXPECT_EQ(m.engine->CalculatePATH(f), c.paths);
    bool present = false;
    EXPECT_EQ(m.engine->GetValues(f, u"ct_path", 0, present), c.paths);
    EXPECT_TRUE(present);
  }
}

TEST(CtPath, CountsAboveTheCapStopEarlyButStayDefined) {
  PathModel m;
  // Sixteen ifs have 2^16 = 65536 paths, above 32767. The exact result is left open, since
  // counting may stop once past the cap.
  CMvFunction* f = m.Built(u"f", Ifs(16));
  const double paths = m.engine->CalculatePATH(f);
  EXPECT_GT(paths, 32767.0);
  EXPECT_NE(paths, kUndefined);
}

// Without a ct_path entry nothing is stored, so every request computes again: each must start
// from the loaded arcs, also after a run that stopped at the cap.
TEST(CtPath, UnstoredCountIsTheSameOnEveryRequest) {
  for (int ifs : {3, 16}) {
    SCOPED_TRACE(ifs);
    MetricsModel m;
    CControlGraphMetrics::LinkCtrlGraphMetrics(&m.project);
    CControlGraphMetrics* engine = CControlGraphMetrics::GetCtrlGraphMetrics(&m.project);
    CMvFunction* f = m.Function(u"f", Ifs(ifs));
    CSuccessorBuilder(f).Build();
    const double first = engine->CalculatePATH(f);
    EXPECT_EQ(engine->CalculatePATH(f), first);
    EXPECT_EQ(engine->CalculatePATH(f), first);
    // Only the count below the cap is fixed, at 2^3 = 8; for 16 ifs the three results just have to
    // agree.
    if (ifs == 3) {
      EXPECT_EQ(first, 8.0);
    }
  }
}

TEST(CtPath, StoredValueIsReturnedAndOtherComponentsAreUndefined) {
  PathModel m;
  CMvFunction* f = m.Built(u"f", shapes::kIf);
  // Computing would give 2, so 42 can come only from the store.
  m.Store(f, u"ct_path", 0, 42.0f);
  EXPECT_EQ(m.engine->CalculatePATH(f), 42.0);
  EXPECT_EQ(m.engine->CalculatePATH(m.application), kUndefined);
  EXPECT_EQ(m.engine->CalculatePATH(m.Function(u"ext", shapes::kIf, false)), kUndefined);
  EXPECT_EQ(m.engine->CalculatePATH(m.Function(u"empty")), 0.0);  // not stored
  // Starts true, so that false is the answer of the read.
  bool present = true;
  m.engine->GetValues(m.project.FindComponent(u"empty"), u"ct_path", 0, present);
  EXPECT_FALSE(present);
}

TEST(ClassPaths, SumsByAccess) {
  PathModel m;
  CMvClass* cls = m.Class(u"C");
  m.Store(m.Method(cls, u"a", 12), u"ct_path", 0, 3);
  m.Store(m.Method(cls, u"b", 12), u"ct_path", 0, 4);
  m.Method(cls, u"hidden", 11, /*internal=*/false);  // external: its ct_path is undefined
  // 3 + 4 = 7. One undefined ct_path makes its whole sum undefined, while an access without
  // methods sums to 0.
  EXPECT_EQ(m.engine->CalculateLMPUPATH(cls), 7.0);
  EXPECT_EQ(m.engine->CalculateLMPIPATH(cls), kUndefined);
  EXPECT_EQ(m.engine->CalculateLMPOPATH(cls), 0.0);
  EXPECT_EQ(m.engine->GetValues(cls, u"cl_fpubl_path", 1), 7.0);
  EXPECT_EQ(m.engine->CalculateLMPUPATH(m.application), kUndefined);
}

TEST(ClassPaths, WeightedMethodsSumCyclomaticNumbers) {
  PathModel m;
  CMvClass* empty = m.Class(u"E");
  EXPECT_EQ(m.engine->CalculateCL_WMC(empty), 0.0);

  CMvClass* cls = m.Class(u"C");
  m.Store(m.Method(cls, u"a", 12), u"ct_cyclo", 0, 2);
  m.Store(m.Method(cls, u"b", 11), u"ct_cyclo", 0, 5);
  m.Method(cls, u"c", 13);  // no ct_cyclo stored: left out
  // 2 + 5: access plays no part in this sum, and a method without ct_cyclo adds nothing, where an
  // undefined ct_path makes a path sum undefined.
  EXPECT_EQ(m.engine->CalculateCL_WMC(cls), 7.0);
  m.Store(cls, u"cl_wmc", 1, 99);
  EXPECT_EQ(m.engine->CalculateCL_WMC(cls), 99.0);  // stored values stand
}

// Without the class mnemonics the read gives -1, which counts as present.
TEST(ClassPaths, MissingMnemonicsAnswerMinusOne) {
  // The plain model, as PathModel would register the mnemonics this test needs absent.
  MetricsModel m;
  CControlGraphMetrics::LinkCtrlGraphMetrics(&m.project);
  CControlGraphMetrics* engine = CControlGraphMetrics::GetCtrlGraphMetrics(&m.project);
  auto* cls = new CMvClass(u"class", 3, -1, -1, u"C", 0, u"", u"", u"C", 12);
  cls->LinkProject(&m.project);
  cls->InitQualityArrayValues();
  EXPECT_EQ(engine->CalculateLMPUPATH(cls), -1.0);
  EXPECT_EQ(engine->CalculateCL_WMC(cls), -1.0);
}

TEST(ClassPaths, PassesWriteTheirFilesUnderTheirSwitches) {
  mrv::test::ScratchDir dir;
  // dir is declared first so that it outlives the model, whose project path lies in it.
  PathModel m(dir / "p.wkp");
  m.Built(u"f", shapes::kIf);
  m.Built(u"g", Ifs(2));
  CMvClass* cls = m.Class(u"C");
  m.Store(cls, u"LMPIPATH", 1, 1);
  m.Store(cls, u"LMPUPATH", 1, 5);

  // The same passes run first with the switches off, so the missing files show that the dumps
  // depend on the switches and not on the passes alone.
  m.engine->CalculatePath();
  m.engine->CalculateOtherNPath();
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "NPathWarshall.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "LMPxPATH.txt"));

  // The guard needs a name: a temporary would be destroyed before the passes run.
  mrv::test::SwitchGuard on(kMvSwitchPathDump | kMvSwitchClassPathDump);
  m.engine->CalculatePath();
  m.engine->CalculateOtherNPath();
  EXPECT_EQ(dir.Read("NPathWarshall.txt"), "/prj/src/a.c\tf\t2\n/prj/src/a.c\tg\t4\n");
  // LMPOPATH was not stored and appears as 1e+10; the two stored values are printed as they stand.
  EXPECT_EQ(dir.Read("LMPxPATH.txt"), "C\t\tLMPIPATH = 1,\tLMPOPATH = 1e+10,\tLMPUPATH = 5\n");
}
