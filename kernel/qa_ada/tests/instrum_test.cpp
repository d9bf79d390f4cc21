/*
 * Drives both instrumentation passes over small Ada sources and checks the printed text, the
 * numbers and the counters. Instrumented does a whole run in its constructor and keeps the run's
 * tables beside the texts, so a test only looks up records by module and key. The golden cases
 * compare texts with stored files, then let GNAT compile them together with the probe package. The
 * numbering tests follow the callee numbers from record to record; nodes that belong to no module
 * are looked up under the module name "".
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../src/instrum.h"
#include "ada_print_util.h"
#include "mrv_test/support.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;
using qa_ada_test::Parsed;

const fs::path kData = fs::path(MRV_TEST_SOURCE_DIR) / "tests" / "data" / "instrum";

struct Source {
  std::string module;
  std::string text;
};

// Both passes over the sources, in their order: the instrumented text of each.
struct Instrumented {
  explicit Instrumented(const std::vector<Source>& sources, bool booleanOperands = false) {
    run.booleanOperands = booleanOperands;
    for (const Source& s : sources) {
      // This tree lasts for one turn of the loop only. What the second pass needs from the first
      // must therefore be in the run, not in the tree.
      Parsed parsed(s.text);
      qa_ada::InstrumCollectBooleanNames(&run, parsed.tree);
      qa_ada::InstrumAddModule(&run, s.module.c_str(), parsed.tree);
    }
    // Numbers are given once all sources are added, because a call can lead into another module:
    // A.X.R in a-x.adb gets the number of B.F from b.adb.
    qa_ada::InstrumNumber(&run);
    mrv::test::ScratchDir scratch("qa_ada_instrum");
    for (const Source& s : sources) {
      // Parsed anew, since the first pass's tree is gone. InstrumModule works on this tree itself,
      // so printing has to come after it.
      Parsed parsed(s.text);
      qa_ada::InstrumModule(&run, s.module.c_str(), parsed.tree);
      const std::string path = scratch / s.module;
      ada_test::PrintToFile(parsed.tree, path);
      texts.emplace_back(s.module, mrv::test::ReadFile(path));
    }
  }
  // The reference points into texts and holds only while this object lives. An unknown module
  // gives a placeholder text, so the caller's expectation fails and can print it.
  const std::string& Text(const std::string& module) const {
    for (const auto& [name, text] : texts)
      if (name == module) return text;
    static const std::string none = "(no module " + module + ")";
    return none;
  }
  // Null stands for an unknown module as well as for an unknown key. Tests use this to show that a
  // node such as "P.Q*" was not made.
  qa_ada::SubprogramRecord* Record(const std::string& module, const std::string& key) {
    qa_ada::NumberingTable* table = run.numbering.Find(module);
    return table != nullptr ? table->Find(key) : nullptr;
  }
  qa_ada::InstrumRun run;
  std::vector<std::pair<std::string, std::string>> texts;
};

// A module is named by its file name without the folder. The same name later serves for the
// printed file, the golden file and the file given to GNAT.
std::vector<Source> Sources(const fs::path& folder) {
  std::vector<Source> sources;
  for (const fs::path& file : ada_test::AdaFiles(folder))
    sources.push_back({file.filename().string(), mrv::test::ReadFile(file)});
  return sources;
}

// Each case's sources under <case>/src, its instrumented texts under <case>/<want>; every
// instrumented unit compiles beside the shipped probe package where GNAT is installed.
// MRV_WRITE_GOLDEN=1 writes the texts instead of comparing them (review them before committing).
struct GoldenCase {
  const char* folder;
  bool booleanOperands;
  // The folder is chosen apart from the sources because "decisions" runs twice on one src: without
  // boolean operands against "want", with them against "want-operands".
  const char* want;
};

class InstrumGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(InstrumGolden, InstrumentedTextsAndTheyCompile) {
  const GoldenCase c = GetParam();
  const std::vector<Source> sources = Sources(kData / c.folder / "src");
  // Without this, a missing or empty folder would pass, as the loops below would have nothing to
  // compare.
  ASSERT_FALSE(sources.empty());
  Instrumented done(sources, c.booleanOperands);
  const fs::path want = kData / c.folder / c.want;
  // Only the exact value "1" writes; with "0" or an empty value the texts are still compared.
  const char* write = std::getenv("MRV_WRITE_GOLDEN");
  for (const auto& [module, text] : done.texts) {
    if (write != nullptr && std::string(write) == "1")
      mrv::test::WriteFile(want / module, text);
    else
      EXPECT_EQ(text, mrv::test::ReadFile(want / module)) << module;
  }
  mrv::test::ScratchDir scratch("qa_ada_instrum_gnat");
  // The skip stands after the comparisons, so a text that differs still fails the test on a
  // machine without GNAT.
  if (!ada_test::GnatInstalled(scratch.Path())) GTEST_SKIP() << "GNAT is not installed";
  // The shipped probe package, cut into its specification and body as GNAT names them.
  const fs::path probes = fs::path(MRV_TEST_SOURCE_DIR) / ".." / ".." / "install" / "data" /
                          "audit_ada" / "instrument.ada";
  // The cd runs in the shell that system starts, so the test's own working directory stays as it
  // was. The && makes the status nonzero when either the cd or gnatchop fails.
  ASSERT_EQ(std::system(("cd " + ada_test::Quoted(scratch.Path().string()) + " && gnatchop -q " +
                         ada_test::Quoted(probes.string()) + " . >/dev/null 2>&1")
                            .c_str()),
            0);
  // All units are written before the first is compiled, since one unit of a case may need another
  // one's file.
  for (const auto& [module, text] : done.texts) mrv::test::WriteFile(scratch.Path() / module, text);
  for (const auto& [module, text] : done.texts)
    EXPECT_TRUE(ada_test::GnatCompiles(scratch.Path(), module, "")) << module << ":\n" << text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstrumGolden,
    testing::Values(GoldenCase{"statements", false, "want"}, GoldenCase{"selects", false, "want"},
                    GoldenCase{"calls", false, "want"}, GoldenCase{"decisions", false, "want"},
                    GoldenCase{"decisions", true, "want-operands"}),
    [](const testing::TestParamInfo<GoldenCase>& info) {
      // Test names within a suite must be unique: the two "decisions" cases become "decisions" and
      // "decisions_operands".
      return std::string(info.param.folder) + (info.param.booleanOperands ? "_operands" : "");
    });

}  // namespace

namespace {

// Keeps the order of the record's call sites, so the expectations below check the order of the
// calls too.
std::vector<int> Callees(const qa_ada::SubprogramRecord* record) {
  std::vector<int> callees;
  if (record != nullptr)
    for (const qa_ada::CallSite& site : record->sites) callees.push_back(site.callee);
  return callees;
}

// Two Bump bodies share one name, so a node keyed "COUNTER.BUMP*" stands for both. It lies outside
// any module and has the two bodies as its callees, which lets a call to Bump reach either through
// one number.
TEST(InstrumNumbering, OverloadsJoinAndCalleesFoundNowhereStandOutsideAnyModule) {
  Instrumented done(Sources(kData / "calls" / "src"));
  auto* joining = done.Record("", "COUNTER.BUMP*");
  auto* whole = done.Record("counter.adb", "COUNTER.BUMP (INTEGER)");
  auto* real = done.Record("counter.adb", "COUNTER.BUMP (FLOAT)");
  auto* next = done.Record("counter.adb", "COUNTER.NEXT RETURN INTEGER");
  auto* put = done.Record("", "TEXT_IO.PUT_LINE");
  // The records are dereferenced below, so a missing one has to end the test here.
  ASSERT_TRUE(joining && whole && real && next && put);
  EXPECT_EQ(Callees(joining), (std::vector<int>{whole->number, real->number}));
  EXPECT_NE(joining->number, whole->number);
  EXPECT_NE(joining->number, real->number);
  EXPECT_FALSE(joining->inModule);
  EXPECT_FALSE(put->inModule);
  EXPECT_TRUE(next->inModule);
  // X := Next is a call; Bump (X) calls the joining node; the outside procedure has its node.
  EXPECT_EQ(Callees(done.Record("counter.adb", "COUNTER.SHOW")),
            (std::vector<int>{next->number, joining->number, put->number}));
  // Shadow's own object Next is no call.
  EXPECT_EQ(Callees(done.Record("counter.adb", "COUNTER.SHADOW")), std::vector<int>{});
  // Each body's link is probed once, in that body.
  EXPECT_EQ(joining->callProbes, 2);
}

// Q is declared in p.ads and has its body in p.adb, but that makes one subprogram, not two
// overloads. So no "P.Q*" node may exist in either place, and R's call leads straight to Q's
// number.
TEST(InstrumNumbering, ASpecAndItsBodyAreNumberedOnceWithoutLink) {
  Instrumented done({{"p.ads", "package P is procedure Q; end P;"},
                     {"p.adb",
                      "package body P is procedure Q is begin null; end Q;\n"
                      "procedure R is begin Q; end R; end P;"}});
  auto* q = done.Record("p.adb", "P.Q");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(done.Record("p.adb", "P.Q*"), nullptr);
  EXPECT_EQ(done.Record("", "P.Q*"), nullptr);
  EXPECT_EQ(Callees(done.Record("p.adb", "P.R")), std::vector<int>{q->number});
  // The one call probe is R's.
  const std::string& text = done.Text("p.adb");
  // The first and the last occurrence are at the same place only if there is at most one. The next
  // expectation rules out that there is none.
  EXPECT_EQ(text.find("Audit_Set_Call"), text.rfind("Audit_Set_Call")) << text;
  EXPECT_NE(text.find("Audit_Set_Call (" + std::to_string(done.Record("p.adb", "P.R")->number) +
                      ", " + std::to_string(q->number) + ")"),
            std::string::npos)
      << text;
}

TEST(InstrumNumbering, TheUnitNameIsNotTriedAsQualifier) {
  // By full names B.F comes first; the call graph view would take A.F through the unit A.X.
  Instrumented done(
      {{"b.adb", "package body B is function F return Integer is begin return 2; end F; end B;"},
       {"a.adb", "package body A is function F return Integer is begin return 1; end F; end A;"},
       {"a-x.adb",
        "package body A.X is procedure R is V : Integer; begin V := F; end R; end A.X;"}});
  auto* b = done.Record("b.adb", "B.F RETURN INTEGER");
  auto* a = done.Record("a.adb", "A.F RETURN INTEGER");
  ASSERT_TRUE(a && b);
  // The list must hold B.F's number alone, so a call resolved to A.F, or to both functions, fails.
  EXPECT_EQ(Callees(done.Record("a-x.adb", "A.X.R")), std::vector<int>{b->number});
}

// The constructor has run both passes, so the records hold their final counters. Branches and
// decisions are counted apart: COMBINE has one branch but six decisions, TWO has three branches
// and two decisions.
TEST(InstrumNumbering, CountersAfterTheSecondPass) {
  Instrumented done(Sources(kData / "decisions" / "src"));
  struct Want {
    const char* key;
    int branches, decisions, callProbes;
  };
  // The entry is branch 0: a body's first branch inside is 1.
  for (const Want& w :
       {Want{"LOGIC.COMBINE (FLAG, FLAG, INTEGER, BOOLEAN)", 1, 6, 1},
        Want{"LOGIC.FIVE (BOOLEAN, BOOLEAN, BOOLEAN, BOOLEAN, BOOLEAN, BOOLEAN)", 1, 1, 0},
        Want{"LOGIC.TWO (BOOLEAN, BOOLEAN)", 3, 2, 0}}) {
    auto* record = done.Record("logic.adb", w.key);
    ASSERT_NE(record, nullptr) << w.key;
    EXPECT_EQ(record->branches, w.branches) << w.key;
    EXPECT_EQ(record->decisions, w.decisions) << w.key;
    EXPECT_EQ(record->callProbes, w.callProbes) << w.key;
  }
}

}  // namespace
