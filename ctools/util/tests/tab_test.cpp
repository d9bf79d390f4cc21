#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ctutil/tab.h"

namespace {

// A writer on a memory stream; text() yields what was printed so far.
struct Sink {
  char* data = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&data, &size);
  ~Sink() {
    fclose(f);
    free(data);
  }
  std::string text() {
    fflush(f);
    return std::string(data, size);
  }
};

TEST(Tab, RestColumnTakesTheRoomLeft) {
  Sink s;
  tab* t = tab_new(s.f, 85, '-', '|');
  EXPECT_EQ(t->usable, 79);  // default frame: left text of six blanks
  tab_set_column(t, 1, 31);
  tab_add_text(t, "abc");
  tab_set_column(t, 2, 0);
  tab_add_text(t, "rest");
  tab_print_row(t, TAB_LEFT);
  // row width 35, room 44: the second cell is 44 wide (separator + 43 of content).
  std::string expected =
      "      | abc" + std::string(27, ' ') + "| rest" + std::string(39, ' ') + "|\n";
  EXPECT_EQ(s.text(), expected);
  // The rest column is kept for the next row.
  tab_set_column(t, 1, 31);
  tab_add_text(t, "x");
  tab_set_column(t, 2, 0);
  tab_print_row(t, TAB_LEFT);
  EXPECT_EQ(t->rest_column, 2);
  tab_free(&t);
  EXPECT_EQ(t, nullptr);
}

TEST(Tab, JustificationsAndCutText) {
  struct Case {
    int code;
    const char* text;
    const char* cell;  // between the frame characters, width 8, separator and right text " "
  } cases[] = {
      {TAB_LEFT, "ab", " ab     "},
      {TAB_RIGHT, "ab", "     ab "},
      {TAB_CENTRED, "ab", "   ab   "},   // half the padding on each side
      {TAB_CENTRED, "abc", "   abc  "},  // half rounded up on each side, cut to the width
      {TAB_PLAIN, "ab", "ab      "},
      {TAB_LEFT, "abcdefghij", " abcde. "},  // cut to the content width, last kept char "."
      {TAB_RIGHT, "abcdef", " abcdef "},
  };
  for (const auto& c : cases) {
    Sink s;
    tab* t = tab_new(s.f, 85, '-', '|');
    tab_set_frame(t, 82, "", " ", " ");
    tab_set_column(t, 1, 8);
    tab_set_justify(t, 1, c.code);
    tab_add_text(t, c.text);
    tab_print_row(t, TAB_BY_COLUMN);
    EXPECT_EQ(s.text(), std::string("|") + c.cell + "|\n") << c.code << " " << c.text;
    tab_free(&t);
  }
}

TEST(Tab, PercentagesShareTheRoom) {
  Sink s;
  tab* t = tab_new(s.f, 60, '=', '|');
  tab_set_frame(t, 60, "", "", "");
  tab_set_column(t, 1, -50);
  tab_add_text(t, "a");
  tab_set_column(t, 2, -25);
  tab_add_text(t, "b");
  tab_set_column(t, 3, 0);
  tab_add_text(t, "c");
  tab_print_row(t, TAB_LEFT);
  // row width 4, room 56: 28, 14 and the rest 14; nothing left over.
  EXPECT_EQ(s.text(), "|a" + std::string(27, ' ') + "|b" + std::string(13, ' ') + "|c" +
                          std::string(13, ' ') + "|\n");
  tab_print_rule(t);
  tab_print_blank_lines(t, 2);
  EXPECT_EQ(s.text().substr(s.text().find('\n') + 1), std::string(60, '=') + "\n\n\n");
  tab_free(&t);
}

TEST(Tab, RoundingLeftoverGoesToTheRestColumn) {
  Sink s;
  tab* t = tab_new(s.f, 48, '-', '|');
  tab_set_frame(t, 48, "", "", "");
  tab_set_column(t, 1, -50);
  tab_set_column(t, 2, 0);
  tab_print_row(t, TAB_LEFT);
  // room 45: 22 for the percentage, 22 + 1 left over for the rest column.
  EXPECT_EQ(s.text(), "|" + std::string(22, ' ') + "|" + std::string(23, ' ') + "|\n");
  tab_free(&t);
}

TEST(TabDeath, MisuseIsFatal) {
  Sink s;
  EXPECT_EXIT(tab_new(s.f, 255, '-', '|'), testing::ExitedWithCode(2),
              "E1 Maximum output width error.");
  tab* t = tab_new(s.f, 85, '-', '|');
  EXPECT_EXIT(tab_add_text(t, "x"), testing::ExitedWithCode(2), "E2 Column index error.");
  EXPECT_EXIT(tab_set_column(t, 11, 3), testing::ExitedWithCode(2), "E2 Column index error.");
  EXPECT_EXIT(tab_set_column(t, 1, -101), testing::ExitedWithCode(2), "E3 Column size error.");
  EXPECT_EXIT(tab_set_column(t, 1, 80), testing::ExitedWithCode(2), "E3 Column size error.");
  EXPECT_EXIT(tab_set_justify(t, 1, 4), testing::ExitedWithCode(2), "E4 Justification code error.");
  tab_set_column(t, 1, -60);
  tab_set_column(t, 2, -60);
  EXPECT_EXIT(tab_print_row(t, TAB_LEFT), testing::ExitedWithCode(2),
              "E7 Insufficient table size.");
  tab_free(&t);
  t = tab_new(s.f, 85, '-', '|');
  tab_set_column(t, 1, 40);
  tab_set_column(t, 2, 40);
  EXPECT_EXIT(tab_print_row(t, TAB_LEFT), testing::ExitedWithCode(2),
              "E7 Insufficient table size.");
  EXPECT_EXIT(tab_cell_text(t, 0, "x", TAB_LEFT, -1, 0), testing::ExitedWithCode(2),
              "E6 Negative string length.");
  tab_free(&t);
}

}  // namespace
