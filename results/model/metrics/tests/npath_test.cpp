// NPATH of statement structures built in code, and its file.
#include <gtest/gtest.h>

#include "metrics_fixture.h"
#include "mrv_test/support.h"

using mrv::test::MetricsModel;
using mrv::test::StmtRow;
namespace shapes = mrv::test::shapes;

namespace {

// Two if/else in sequence.
const std::vector<StmtRow> kTwoIfElse = {{303},
                                         {304, u":SI", {2, 4}},
                                         {315},
                                         {305, u":SINON"},
                                         {315},
                                         {306, u":FISI"},
                                         {304, u":SI", {7, 9}},
                                         {315},
                                         {305, u":SINON"},
                                         {315},
                                         {306, u":FISI"},
                                         {315}};

// if A { if B x else y } else z
const std::vector<StmtRow> kNested = {
    {303}, {304, u":SI", {2, 8}}, {304, u":SI", {3, 5}}, {315}, {305, u":SINON"},
    {315}, {306, u":FISI"},       {305, u":SINON"},      {315}, {306, u":FISI"},
    {315}};

// Branch targets are row indices counted from 0: 3, 5 and 7 are the statements just after each CAS
// row, not the CAS rows themselves. Inserting a row means renumbering them.
const std::vector<StmtRow> kSwitch = {{303},           {307, u":SELON", {3, 5, 7}},
                                      {308, u":CAS"},  {315},
                                      {308, u":CAS"},  {315},
                                      {308, u":CAS"},  {315},
                                      {306, u":FISW"}, {315}};

// The last field of the GOTO row, 3, is the index of the label row it jumps to.
const std::vector<StmtRow> kGoto = {{303}, {314, u":GOTO", {}, 3}, {315}, {318, u"L:"}, {315}};

}  // namespace

// Structures in sequence multiply and nested ones add: two if/else give 2 * 2 = 4, while kNested
// gives 2 for the inner if plus 1 for the outer else, 3. A goto yields -1 in place of a count.
TEST(NPath, ShapesGiveTheirCounts) {
  struct Case {
    const char* name;
    std::vector<StmtRow> rows;
    double npath;
  } cases[] = {
      {"no statements", {}, 1},
      {"no control statement", {{303}, {315}, {315}}, 1},
      {"if/else", shapes::kIfElse, 2},
      {"if without else", shapes::kIf, 2},
      {"two if/else", kTwoIfElse, 4},
      {"nested", kNested, 3},
      {"while", shapes::kWhile, 2},
      {"three-case switch", kSwitch, 3},
      {"goto", kGoto, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh model per case keeps the statements of one shape out of the next, though every
    // function is named f.
    MetricsModel m;
    CMvFunction* f = m.Function(u"f", c.rows);
    EXPECT_EQ(NPathOfFunction(f), c.npath);
    EXPECT_EQ(NPathOfFunction(f), c.npath);  // the marks are cleared for each run
  }
}

TEST(NPath, ShortNames) {
  // In the last pair the final "::" lies inside the parameter list, so the expected result is
  // parameter text, not the function's name.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"f", u"f"}, {u"f(int)", u"(int)"}, {u"ns::f(a::T)", u"T)"}};
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(ShortFunctionName(SString(name)), SString(expected));
}

TEST(NPath, FileUnderItsSwitchOnly) {
  mrv::test::ScratchDir dir;
  MetricsModel m(dir / "p.wkp");
  // The four functions vary what the golden text must cover: a parameter list, a qualified name, a
  // goto and a function that is not internal.
  m.Function(u"f(int)", shapes::kIfElse);
  m.Function(u"ns::g(a::T)", kNested);
  m.Function(u"h", kGoto);
  m.Function(u"ext", kTwoIfElse, /*internal=*/false);

  // This run has to come before the guard below, while no file exists yet.
  EXPECT_EQ(CalculateNPATH(&m.project), 0.0);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "NPath.txt"));

  mrv::test::SwitchGuard on(kMvSwitchNPath);
  // The result is 0.0 with or without the switch, so only the file tells the two runs apart.
  EXPECT_EQ(CalculateNPATH(&m.project), 0.0);
  EXPECT_EQ(dir.Read("NPath.txt"),
            mrv::test::ReadFile(std::string(MRV_METRICS_TEST_DATA) + "/npath.golden"));
}
