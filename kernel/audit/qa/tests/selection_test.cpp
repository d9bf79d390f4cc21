/*
 * Checks how selection files switch contexts, metrics and rules on and off. Each test writes
 * statements to a file and has the engine load it; the engine passes each accepted line's values
 * to the fake library's parameter callbacks and marks the record as selected. The tests then look
 * at the recorded parameters, the records' flags and bounds, or the message history. Loading gives
 * 0 on success, 2 when lines were rejected and 1 when the file cannot be read.
 */
#include <gtest/gtest.h>

#include "fake_library.h"

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with newly declared records
// and no selection from another test.
class SelectionTest : public ::testing::Test {
 protected:
  int Load(const std::string& text) {
    // The counter gives each load its own file, sel1.cfg, sel2.cfg and so on, so a test can apply
    // several selections in turn.
    std::string file = dir_.File("sel" + std::to_string(++files_) + ".cfg", text);
    return Audit_LoadMetrics(file.c_str(), 1);
  }
  std::vector<std::string> History() {
    std::vector<std::string> out;
    for (int i = 0; i < AuditHistory_Count(); ++i) out.emplace_back(AuditHistory_Message(i));
    return out;
  }

  fake::ScratchDir dir_;
  fake::Library lib_;
  int files_ = 0;
};

// What each line hands to the parameter callback: name | format | items | phase.
TEST_F(SelectionTest, ParametersReachTheCallbacksInTheirShapeAndPhase) {
  // The rows build on each other and their order matters: a record's first line arrives in phase
  // 0, a later one in phase 1 and DEFAULT in phase 2. They also show that a level may be a name or
  // a number, and that a doubled quote inside text stands for one.
  struct Case {
    const char* line;
    const char* received;
  } cases[] = {
      {"METRIC module lines FORMAT %6d MINMAX 2.9 7.9", "lines | %6d | lines MINMAX 2.9 7.9 | 0"},
      {"METRIC 0 lines MINMAX -1 1e3", "lines | - | lines MINMAX -1 1000 | 1"},
      {"METRIC module lines DEFAULT", "lines | - | lines | 2"},
      {"STANDARD nofoo", "nofoo | - | nofoo | 0"},
      {"STANDARD nofoo STRING \"a \"\"b\"\"\" LIST ( *.h *.hpp )",
       "nofoo | - | nofoo STRING a \"b\" LIST *.h *.hpp | 1"},
      {"STANDARD nofoo LIST ( function MINMAX 3 31 any )",
       "nofoo | - | nofoo LIST function MINMAX 3 31 any | 1"},
      {"CONTEXT ctx", "ctx | - | ctx | 0"},
  };
  for (const Case& c : cases) {
    // Emptied before each load, so the single entry expected below belongs to this line.
    lib_.parameters.clear();
    ASSERT_EQ(Load(std::string(c.line) + "\n"), 0) << c.line;
    ASSERT_EQ(lib_.parameters.size(), 1u) << c.line;
    EXPECT_EQ(lib_.parameters[0], c.received) << c.line;
  }
  EXPECT_TRUE(History().empty());
  EXPECT_TRUE(lib_.lines.selected && lib_.rule.selected && lib_.context.selected);
}

TEST_F(SelectionTest, BoundsAreSetThenRestored) {
  // The first line for a metric also fixes its defaults, here 2 and 7 after truncation.
  ASSERT_EQ(Load("METRIC module lines MINMAX 2.9 7.9\n"), 0);
  EXPECT_EQ(lib_.lines.currentMin.i, 2);
  EXPECT_EQ(lib_.lines.currentMax.i, 7);
  ASSERT_EQ(Load("METRIC module lines MINMAX 0 1\n"), 0);
  EXPECT_EQ(lib_.lines.currentMax.i, 1);
  // The second line moved only the current bounds, which is what lets DEFAULT bring back 2 and 7.
  EXPECT_EQ(lib_.lines.defaultMax.i, 7);
  ASSERT_EQ(Load("METRIC module lines DEFAULT\n"), 0);
  EXPECT_EQ(lib_.lines.currentMin.i, 2);
  EXPECT_EQ(lib_.lines.currentMax.i, 7);
}

TEST_F(SelectionTest, BadLinesAreReportedAndSkipped) {
  // Makes the callback turn down the otherwise valid STANDARD line, so that a refusal is tested
  // beside the malformed lines.
  lib_.refuse = 1;
  ASSERT_EQ(Load("# a comment\n"
                 "\n"
                 "METRIC module nosuch\n"
                 "METRIC nolevel lines\n"
                 "METRIC module lines MINMAX 1\n"
                 "STANDARD nofoo\n"
                 "CONTEXT ctx LIST ( a\n"
                 "SELECT everything\n"
                 "STANDARD \"open\n"),
            2);
  std::vector<std::string> history = History();
  ASSERT_EQ(history.size(), 7u);
  EXPECT_NE(history[0].find(":3: unknown metric module nosuch"), std::string::npos);
  EXPECT_NE(history[1].find(":4: METRIC needs a level"), std::string::npos);
  EXPECT_NE(history[2].find(":5: unexpected MINMAX"), std::string::npos);
  EXPECT_NE(history[3].find(":6: parameter refused"), std::string::npos);
  EXPECT_NE(history[4].find(":7: LIST without )"), std::string::npos);
  EXPECT_NE(history[5].find(":8: unknown statement SELECT"), std::string::npos);
  EXPECT_NE(history[6].find(":9: unterminated text"), std::string::npos);
  EXPECT_FALSE(lib_.rule.selected);  // its parameter was refused
  EXPECT_FALSE(lib_.lines.selected);
}

TEST_F(SelectionTest, ClearNarrowsAnEarlierSelection) {
  ASSERT_EQ(Load("CONTEXT ctx\nMETRIC module lines\nMETRIC application total\nSTANDARD nofoo\n"),
            0);
  // CLEAR METRICS drops both metrics and the next line selects total again; the context and the
  // rule are left alone.
  ASSERT_EQ(Load("CLEAR METRICS\nMETRIC application total\n"), 0);
  EXPECT_TRUE(lib_.context.selected && lib_.rule.selected && lib_.total.selected);
  EXPECT_FALSE(lib_.lines.selected);
  ASSERT_EQ(Load("CLEAR\n"), 0);
  EXPECT_FALSE(lib_.context.selected || lib_.rule.selected || lib_.total.selected);
  // An unknown group name after CLEAR is a rejected line with one message.
  ASSERT_EQ(Load("CLEAR RULES\n"), 2);
  EXPECT_EQ(AuditHistory_Count(), 1);
}

// Acts as a parameter callback whose value needs the context. The lookup result is used directly,
// so a Library that declares "ctx" must be alive; returning 0 accepts the parameter.
int SelectContext() {
  AuditContext_FromName("ctx", nullptr)->selected = 1;
  return 0;
}

// A context that a rule's or a metric's value selected goes with them at a CLEAR, unless a
// CONTEXT line named it or a record still selected wants it.
TEST_F(SelectionTest, ClearTakesBackTheContextsOfWhatItClears) {
  // Replaces the callbacks on records already declared, which works because the engine reads them
  // from the record at load time. Nothing is added to lib_.parameters in this test.
  lib_.rule.parameter = [](AuditStandardS*, TListS*, int) { return SelectContext(); };
  lib_.lines.parameter = [](AuditMetricS*, const char*, TListS*, int) { return SelectContext(); };
  ASSERT_EQ(Load("STANDARD nofoo\nMETRIC module lines\n"), 0);
  ASSERT_TRUE(lib_.context.selected);
  ASSERT_EQ(Load("CLEAR STANDARDS\n"), 0);
  EXPECT_TRUE(lib_.context.selected);  // lines still wants it
  ASSERT_EQ(Load("CLEAR METRICS\n"), 0);
  EXPECT_FALSE(lib_.context.selected);

  ASSERT_EQ(Load("CONTEXT ctx\nSTANDARD nofoo\nCLEAR STANDARDS\n"), 0);
  EXPECT_TRUE(lib_.context.selected);  // named
  // CLEAR CONTEXTS removes the effect of the earlier CONTEXT line. The rule then selects the
  // context again through its callback, and the bare CLEAR takes both away.
  ASSERT_EQ(Load("CLEAR CONTEXTS\nSTANDARD nofoo\nCLEAR\n"), 0);
  EXPECT_FALSE(lib_.context.selected);
}

TEST_F(SelectionTest, MissingFileIsAnError) {
  EXPECT_EQ(Audit_LoadMetrics((dir_.path + "/none.cfg").c_str(), 1), 1);
  EXPECT_EQ(AuditHistory_Count(), 1);
}

TEST_F(SelectionTest, FindsDeclarationsByLevelAndName) {
  EXPECT_EQ(AuditMetric_FromName(0, "lines", nullptr), &lib_.lines);
  // The level is part of a metric's identity: "lines" is declared at level 0, so asking for it at
  // level 2 finds nothing.
  EXPECT_EQ(AuditMetric_FromName(2, "lines", nullptr), nullptr);
  EXPECT_EQ(AuditMetric_FromName(2, "total", nullptr), &lib_.total);
  EXPECT_EQ(AuditContext_FromName("ctx", nullptr), &lib_.context);
  EXPECT_EQ(AuditStandard_FromName("nofoo", nullptr), &lib_.rule);
  ASSERT_EQ(audit_Metrics.count, 2);
  EXPECT_EQ(audit_Metrics.items[0], &lib_.lines);  // declaration order
  EXPECT_EQ(audit_Metrics.items[1], &lib_.total);
}

// Bounds in a LIST need their two numbers; a malformed line reaches no callback.
TEST_F(SelectionTest, BoundsInAListNeedTwoNumbers) {
  ASSERT_EQ(Load("STANDARD nofoo LIST ( function MINMAX 3 )\n"), 2);
  EXPECT_TRUE(lib_.parameters.empty());
  // History() returns a temporary vector that lives until the end of the full expression, so the
  // reference from back() stays valid for the search.
  EXPECT_NE(History().back().find("MINMAX in a LIST needs two numbers"), std::string::npos);
}

}  // namespace
