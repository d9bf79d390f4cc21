/*
 * Drives the ctl_ calls of the control listing by hand and checks both the number each call
 * returns and the text it writes. Lines go through a sink into one shared map, which the fixture
 * empties before each test. For a switch the order matters: push it, collect labels into a group,
 * write the group, then pop, which adds an implicit default if none was given.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "analyzer/control_listing.h"

namespace {

// Global because the sink receives just a number and a text, with no pointer back to the fixture.
// It is keyed by listing number, so a number written twice would keep the later text alone.
std::map<int, std::string> g_lines;

void keep(int number, std::string text) { g_lines[number] = std::move(text); }

class ControlListing : public testing::Test {
 protected:
  void SetUp() override {
    g_lines.clear();
    ctl_set_sink(keep);
    ctl_begin_file();
  }
  void TearDown() override {
    ctl_begin_file();
    ctl_set_sink(nullptr);
  }
};

TEST_F(ControlListing, NumbersLinesAndCaseGroups) {
  // A first statement on line 12, if (x > 0) on 13 without else, then switch (k) with
  // case 1: case 2: on line 15 and a body ending on line 18.
  EXPECT_EQ(ctl_line(CTL_BEGIN, nullptr, 12), 1);
  EXPECT_EQ(ctl_line(CTL_IF, "x > 0", 13), 2);
  EXPECT_EQ(ctl_line(CTL_ELSE, "x > 0", 13), 3);
  ctl_push_switch("k");
  EXPECT_EQ(ctl_add_case_label("1", 15), 4);
  // The second label joins the group still pending, so it gets the same number 4 and both end up
  // in one line, k == 1, 2.
  EXPECT_EQ(ctl_add_case_label("2", 15), 4);
  EXPECT_EQ(ctl_case_line(), 4);
  EXPECT_EQ(ctl_case_line(), 0);     // nothing pending
  EXPECT_EQ(ctl_pop_switch(18), 5);  // implicit default
  EXPECT_EQ(ctl_switch_depth(), 0);
  std::map<int, std::string> expected = {
      {1, "    1 Begin    12"},
      {2, "    2 If    13 x > 0"},
      {3, "    3 Else    13 not(x > 0)"},
      {4, "    4 Case    15 k == 1, 2"},
      {5, "    5 Else-Case    18 k ==  default"},
  };
  EXPECT_EQ(g_lines, expected);
  // This is the number the next line would get, one past the five written.
  EXPECT_EQ(ctl_line_number(), 6);
  ctl_reset_line_number();
  EXPECT_EQ(ctl_line_number(), 1);
}

TEST_F(ControlListing, GroupNumberPrecedesLinesInsideItsStatements) {
  ctl_push_switch("c");
  EXPECT_EQ(ctl_add_case_label("'a'", 3), 1);
  EXPECT_EQ(ctl_case_line(), 1);
  EXPECT_EQ(ctl_line(CTL_WHILE, "n", 4), 2);
  EXPECT_EQ(ctl_line(CTL_END_WHILE, "n", 5), 3);
  // Numbers 2 and 3 went to the loop inside the first group, so the default group takes 4.
  EXPECT_EQ(ctl_add_default(6), 4);
  EXPECT_EQ(ctl_case_line(), 4);
  EXPECT_EQ(ctl_pop_switch(9), 0);  // the default was written: no implicit group
  EXPECT_EQ(g_lines[1], "    1 Case     3 c == 'a'");
  EXPECT_EQ(g_lines[4], "    4 Else-Case     6 c ==  default");
  EXPECT_EQ(g_lines.size(), 4u);
}

TEST_F(ControlListing, KindsAndFormats) {
  struct Case {
    int kind;
    const char* expected;
  } cases[] = {
      {CTL_WHILE, "    1 While     7 i < n"},
      {CTL_END_WHILE, "    2 End-While     7 not(i < n)"},
      {CTL_REPEAT, "    3 Repeat     7 i < n"},
      {CTL_END_REPEAT, "    4 End-Repeat     7 not(i < n)"},
      {CTL_FOR, "    5 For-Loop     7 i < n"},
      {CTL_END_FOR, "    6 End-For-Loop     7 not(i < n)"},
  };
  for (const auto& c : cases) {
    int n = ctl_line(c.kind, "i < n", 7);
    EXPECT_EQ(g_lines[n], c.expected);
  }
}

// Numbers take five places at least, right-aligned; a longer one is written whole.
TEST_F(ControlListing, NumbersFillFivePlacesOrMore) {
  struct Case {
    int line;
    const char* expected;
  } cases[] = {
      {0, "    1 If     0 x"},         {-3, "    2 If    -3 x"},        {99999, "    3 If 99999 x"},
      {1234567, "    4 If 1234567 x"}, {-123456, "    5 If -123456 x"},
  };
  for (const auto& c : cases) {
    int n = ctl_line(CTL_IF, "x", c.line);
    EXPECT_EQ(g_lines[n], c.expected);
  }
}

TEST_F(ControlListing, LongLinesAreWrappedEveryHundredCharacters) {
  std::string text(250, 'a');
  std::string expected =
      std::string(100, 'a') + "\\\n" + std::string(100, 'a') + "\\\n" + std::string(50, 'a');
  EXPECT_EQ(ctl_wrap_text(text), expected);
  EXPECT_EQ(ctl_wrap_text(std::string(100, 'b')),
            std::string(100, 'b'));  // nothing at the very end
  int n = ctl_line(CTL_IF, std::string(120, 'c').c_str(), 1);
  // The limit counts the whole line: listing number, "If" and source line fill the first 15
  // characters, so 85 of the 120 c's stand before the break.
  EXPECT_EQ(g_lines[n].substr(100, 2), "\\\n");
}

TEST_F(ControlListing, SwitchNestingGrowsPastFortyNine) {
  for (int i = 0; i < 60; ++i) {
    ctl_push_switch("s" + std::to_string(i));
    ctl_add_case_label("0", i + 1);
    ctl_case_line();
  }
  EXPECT_EQ(ctl_switch_depth(), 60);
  // Popped innermost first. No switch had a default, so each pop adds one line to the 60 case
  // lines.
  for (int i = 59; i >= 0; --i) ctl_pop_switch(100 + i);
  EXPECT_EQ(ctl_switch_depth(), 0);
  EXPECT_EQ(g_lines.size(), 120u);  // a case and an implicit default line per switch
}

}  // namespace
