// The application metrics and the lack-of-cohesion view.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <qa_c/contexts.h>
#include <qa_c/qa_c.h>

#include "context_run.h"

namespace {

using qa_c_test::Cells;
using qa_c_test::ContextRun;

const char* const kMetrics[] = {"ap_func", "ap_cyclo", "ap_clas", "ap_cbo", "ap_nmm", "ap_mhf",
                                "ap_ahf",  "ap_mif",   "ap_aif",  "ap_pof", "ap_cof"};

const char* const kLocmHeader =
    "VQL VIEW\nCOLUMNS 4\nmodule\tstart\tstop\tcl_locm\t\nstring\tinteger\tinteger\tnumber\t\n"
    "DATA\n";

TEST(Application, OneClassThroughTheEngine) {
  AuditC_Init_Cxx();
  AuditC_SetLanguage(1);
  std::vector<std::string> lines;
  for (const char* m : kMetrics)
    lines.push_back(std::string("METRIC application ") + m + " MINMAX 0 1000");
  ContextRun run({{"a.cpp", "class K { };\nint f() { return 0; }\nint g() { return 1; }\n"}},
                 {"browser"}, "*.cpp", 2, {}, lines);
  ASSERT_EQ(run.Status(), 0);
  std::vector<Cells> rows = run.Rows("application.dat");
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), std::size(kMetrics));
  // func cyclo clas cbo nmm; then the factors: no methods or attributes give 0, no
  // descendants a polymorphism of 1 and a single class no coupling.
  const double want[] = {2, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0};
  for (std::size_t i = 0; i < rows[0].size(); ++i)
    EXPECT_DOUBLE_EQ(std::stod(rows[0][i]), want[i]) << kMetrics[i];
  // A class without attributes or methods has no cohesion to lose.
  EXPECT_EQ(mrv::test::ReadFile(run.Out(AuditC_LocmTable())),
            std::string(kLocmHeader) + "\"a.cpp\"\t0\t11\t1.000000\n");
}

// Class-table records with the words the other families store, made by hand.
struct Table {
  Table() {
    Empty();
    if (auditC_classes == nullptr)
      auditC_classes = Hash_TableCreate(&hash_KeyString, &hash_ValuePtr, 256, HASH_OWN_KEYS);
  }
  ~Table() { Empty(); }
  static void Empty() {
    if (auditC_classes == nullptr) return;
    std::vector<AuditCClassS*> records;
    Hash_IteratorS it{};
    for (Hash_EntryP e = Hash_First(auditC_classes, &it); e != nullptr; e = Hash_Next(&it))
      records.push_back(static_cast<AuditCClassS*>(e->value));
    Hash_TableReset(auditC_classes);
    for (AuditCClassS* r : records) AuditC_FreeClass(r);
  }
  static Hash_TableP Names(std::initializer_list<const char*> names) {
    Hash_TableP t =
        Hash_TableCreate(&hash_KeyString, &hash_ValueInt, 256, HASH_REPLACE | HASH_OWN_KEYS);
    for (const char* n : names) Hash_Put(n, reinterpret_cast<void*>(1), t);
    return t;
  }
  AuditCClassS* Add(const char* name, int start) {
    auto* r = new AuditCClassS{};
    r->name = Audit_StrDup(name);
    r->module = Audit_StrDup("m.cpp");
    r->start = start;
    r->end = start + 9;
    Hash_Put(r->name, r, auditC_classes);
    return r;
  }
};

TEST(Application, DesignFactorsFromTheClassTable) {
  AuditC_Init_Cxx();
  AuditC_SetLanguage(1);
  Table table;
  // P: two public attributes and two public methods, m2 calling m1 which uses both attributes;
  // Q derives from P, redeclares one method, adds a protected one and uses one other class.
  AuditCClassS* p = table.Add("P", 0);
  p->dataPublic = 2;
  p->funcPublic = 2;
  p->descendants = 1;
  p->callpe = 1;
  p->publicAttributes = Table::Names({"x", "y"});
  p->definedMethods =
      Hash_TableCreate(&hash_KeyString, &hash_ValuePtr, 256, HASH_REPLACE | HASH_OWN_KEYS);
  const char* methods[][2] = {{"m1()", "m1"}, {"m2()", "m2"}};
  for (auto& [row, name] : methods) {
    auto* d = new AuditCDefinedMethodS{};
    d->shortName = Audit_StrDup(name);
    d->usedVariables = std::strcmp(name, "m1") == 0 ? Table::Names({"x", "y"}) : Table::Names({});
    if (std::strcmp(name, "m2") == 0) TList_Append(&d->calledMethods, Audit_StrDup("m1"));
    Hash_Put(row, d, p->definedMethods);
  }
  AuditCClassS* q = table.Add("Q", 20);
  q->funcPublic = 1;
  q->funcProtected = 1;
  q->inheritedMethods = 2;
  q->inheritedAttributes = 2;
  q->overriddenMethods = 1;
  q->usedClasses = 1;
  q->dataClass = 1;

  mrv::test::ScratchDir data("qa_c_appl");
  std::string dir = data.Path();
  char* saved = auditC_contents.dataDir;
  auditC_contents.dataDir = dir.data();
  auditC_contents.lastModule = 1;
  AuditMetricS* any = AuditMetric_FromName(auditC_applicationLevel, "ap_mhf", nullptr);
  ASSERT_NE(any, nullptr);
  any->release(any);
  any->compute(any);
  std::vector<double> got;
  for (const char* m : kMetrics) {
    AuditMetricS* metric = AuditMetric_FromName(auditC_applicationLevel, m, nullptr);
    Audit_Word w = metric->value(metric, nullptr);
    if (metric->valueType == query_NumberType) {
      auto bits = static_cast<std::uint32_t>(w);
      float f = 0;
      std::memcpy(&f, &bits, sizeof f);
      got.push_back(f);
    } else {
      // ap_func is the run's function total, whatever earlier runs left.
      got.push_back(static_cast<double>(w) -
                    (std::strcmp(m, "ap_func") == 0 ? auditC_contents.functionTotal : 0));
    }
  }
  any->release(any);
  auditC_contents.lastModule = 0;
  auditC_contents.dataDir = saved;
  // clas 2; cbo 1 external callee + 1 class-typed member; nmm 4; mhf: P's methods are all
  // visible to its one descendant, Q's protected one hidden (1/4); mif 2/(4+2); aif 2/(2+2);
  // pof: one redeclared method over (2-0)x1 + (2-1)x0; cof 1/(2x1).
  const double want[] = {0, 0, 2, 2, 4, 0.25, 0, 2.0 / 6, 0.5, 0.5, 0.5};
  for (std::size_t i = 0; i < std::size(kMetrics); ++i)
    EXPECT_NEAR(got[i], want[i], 1e-6) << kMetrics[i];
  // m2 uses what m1 uses: every method uses every attribute. Q has no attributes.
  std::string locm = mrv::test::ReadFile(std::filesystem::path(dir) / AuditC_LocmTable());
  EXPECT_NE(locm.find("\"m.cpp\"\t0\t9\t0.000000\n"), std::string::npos) << locm;
  EXPECT_NE(locm.find("\"m.cpp\"\t20\t29\t1.000000\n"), std::string::npos) << locm;
  EXPECT_EQ(locm.rfind(kLocmHeader, 0), 0u) << locm;
}

}  // namespace

namespace {

// Every family that fills the class table runs: the application metrics select the contexts,
// one member of each family selects its family.
TEST(Application, ClassWordsFilledOnRealCode) {
  AuditC_Init_Cxx();
  AuditC_SetLanguage(1);
  std::vector<std::string> lines = {"METRIC classes cl_func_priv MINMAX 0 1000",
                                    "METRIC functions ic_vari MINMAX 0 1000",
                                    "METRIC classes in_derived MINMAX 0 1000"};
  for (const char* m : kMetrics)
    lines.push_back(std::string("METRIC application ") + m + " MINMAX 0 1000");
  ContextRun run({{"k.cpp",
                   "class K {\n public:\n  int get() { return a; }\n"
                   "  void set(int v) { a = v; b = v; }\n private:\n  int a;\n  int b;\n"
                   "  void hidden();\n};\n"}},
                 {}, "*.cpp", 2, {}, lines);
  ASSERT_EQ(run.Status(), 0);
  std::vector<Cells> rows = run.Rows("application.dat");
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), std::size(kMetrics));
  // func 2 (the two bodies); clas 1; cbo 0; nmm 3; mhf: one private method of three; ahf:
  // both attributes private; nothing inherited; no descendants: pof 1; one class: cof 0.
  const double want[] = {2, 0, 1, 0, 3, 1.0 / 3, 1, 0, 0, 1, 0};
  for (std::size_t i = 0; i < rows[0].size(); ++i)
    EXPECT_NEAR(std::stod(rows[0][i]), want[i], 1e-6) << kMetrics[i];
  // get uses a, set uses a and b: 3 of the 2 x 3 attribute-method pairs.
  EXPECT_EQ(mrv::test::ReadFile(run.Out(AuditC_LocmTable())),
            std::string(kLocmHeader) + "\"k.cpp\"\t0\t127\t0.500000\n");
}

// Methods defined in a class body, out of the body under a known class (also inside its
// namespace); not a free function nor one under an unknown qualifier. The count is the
// process's total, so this is the one test that selects it.
TEST(Application, MethodsDefined) {
  AuditC_Init_Cxx();
  AuditC_SetLanguage(1);
  ContextRun run({{"d.cpp",
                   "namespace ns {\nclass K {\n  void a() {}\n  void b();\n};\n"
                   "void K::b() {}\nvoid U::x() {}\n}\n"
                   "class L {\n  void c();\n};\nvoid L::c() {}\nvoid freeFunction() {}\n"}},
                 {}, "*.cpp", 2, {}, {"METRIC application ap_mdf"});
  ASSERT_EQ(run.Status(), 0);
  EXPECT_EQ(run.Rows("application.dat"), (std::vector<Cells>{{"3"}}));
}

}  // namespace
