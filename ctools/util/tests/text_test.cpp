/*
 * Tests the text helpers of ctutil/text.h and the map of ctutil/text_map.h: growing buffers,
 * number and vector texts, recordings, recycled cells and lookups by key. Some of the tested
 * functions keep state outside the objects passed to them, such as the vector table, the
 * recordings and the free list of cells. Tests that use the table or the recordings therefore
 * clear or start them first and release them at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ctutil/text.h"
#include "ctutil/text_map.h"

namespace {

// Takes ownership of s: the text is copied before the free, and a null pointer reads as "(none)".
std::string take(char* s) {
  std::string r = s ? s : "(none)";
  free(s);
  return r;
}

TEST(TBuf, GrowsByTwiceSizePlusTenAndKeepsText) {
  tbuf* b = tbuf_new(16);
  std::string expected;
  for (int i = 0; i < 100; ++i) {
    tbuf_putc(b, 'a' + i % 26);
    expected += static_cast<char>('a' + i % 26);
  }
  EXPECT_EQ(std::string(tbuf_text(b)), expected);
  // 100 characters do not fit in 94, which forces the third growth: 94 * 2 + 10 = 198.
  EXPECT_EQ(b->size, 198u);  // 16 -> 42 -> 94 -> 198
  tbuf_free(b);
}

TEST(TBuf, InsertPopAndClear) {
  tbuf* b = tbuf_new(4);
  tbuf_append(b, "world");
  // The result is the new length, 6 + 5 = 11.
  EXPECT_EQ(tbuf_insert(b, "hello ", 0), 11u);
  EXPECT_STREQ(tbuf_text(b), "hello world");
  tbuf_insert(b, ",", 5);
  EXPECT_STREQ(tbuf_text(b), "hello, world");
  EXPECT_EQ(tbuf_pop_char(b), 'd');
  // Puts the quote on both sides of the text and the last argument behind it.
  tbuf_append_quoted(b, "x", '"', ' ');
  EXPECT_STREQ(tbuf_text(b), "hello, worl\"x\" ");
  // Clearing a buffer also resets this global; a nonzero value makes that visible.
  inst_insert_offset = 42;
  tbuf_clear(b);
  EXPECT_EQ(inst_insert_offset, 0);
  EXPECT_STREQ(tbuf_text(b), "");
  EXPECT_EQ(tbuf_pop_char(b), 0);
  tbuf_free(b);
  EXPECT_EQ(tbuf_text(nullptr), nullptr);
}

TEST(SBuf, AppendsBothWaysAndTakes) {
  sbuf* sb = sbuf_new();
  std::string expected;
  for (int i = 0; i < 1000; ++i) {
    sbuf_putc(sb, 'x');
    expected += 'x';
  }
  sbuf_append(sb, "  \t\n \r ");
  // Trimming stops at the newline: of the seven characters added, the last three (blank, carriage
  // return, blank) go.
  EXPECT_EQ(sbuf_trim_blanks(sb), 3);
  EXPECT_EQ(std::string(sbuf_text(sb)), expected + "  \t\n");
  // Reads from the front and consumes, so the text taken below is one 'x' shorter.
  EXPECT_EQ(sbuf_getc(sb), 'x');
  // Removes the newline at the end and returns 0; on an empty buffer the result is 1, as checked
  // below.
  EXPECT_EQ(sbuf_unputc(sb), 0);
  EXPECT_EQ(sbuf_take(&sb), expected.substr(1) + "  \t");
  EXPECT_EQ(sb, nullptr);
  sbuf* empty = sbuf_new();
  EXPECT_EQ(sbuf_take(&empty), "");
  EXPECT_EQ(empty, nullptr);
  EXPECT_EQ(sbuf_unputc(empty = sbuf_new()), 1);
  sbuf_free(&empty);
}

// A number that fits is printed plainly. Otherwise its first digit and a power of ten are tried,
// cut and not rounded, and stars fill the width if that is too long as well: -123456 needs four
// places for "-1e5", so width 3 gives "***".
TEST(Str, FromIntTable) {
  struct Case {
    long value;
    int width;
    const char* text;
  } cases[] = {
      {123456, 6, "123456"},
      {123456, 4, "1e5"},
      {123456, 3, "1e5"},
      {123456, 2, "**"},
      {-5, 2, "-5"},
      {0, 1, "0"},
      {-123456, 4, "-1e5"},
      {-123456, 3, "***"},
      {1234567890, 5, "1e9"},
      {12345678901L, 4, "1e10"},
      {12345678901L, 3, "***"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(str_from_int(c.value, c.width), c.text) << c.value << "," << c.width;
}

TEST(Str, MissingStringRules) {
  EXPECT_TRUE(str_equal(nullptr, nullptr));
  // A missing string equals only another missing one, not an empty one.
  EXPECT_FALSE(str_equal(nullptr, ""));
  EXPECT_TRUE(str_equal("a", "a"));
  EXPECT_FALSE(str_equal("a", nullptr));
  EXPECT_EQ(mem_alloc(0), nullptr);
}

TEST(CVec, NewReadsUnknownAndSetValuesShow) {
  cvec* v = cvec_new(3);
  EXPECT_EQ(take(cvec_text(v)), "---");
  cvec_set(v, 0, CVEC_TRUE);
  cvec_set(v, 2, CVEC_FALSE);
  EXPECT_EQ(take(cvec_text(v)), "1-0");
  EXPECT_EQ(cvec_get(v, 1), CVEC_UNKNOWN);
  cvec_free(v);
}

TEST(CVec, ListTextAddsTableEntriesAndCopyReverses) {
  cvec* a = cvec_new(2);
  cvec_set(a, 0, CVEC_TRUE);
  cvec* b = cvec_new(2);
  cvec_set(b, 1, CVEC_FALSE);
  a->next = b;
  // Empties the shared table, so that the count below covers this list alone.
  cvec_table_free();
  cvec_table_base = 3;
  // The text is the number of vectors, then each vector after a colon. Each vector also gets a
  // table entry, starting at cvec_table_base, so the second one lands at index 4.
  EXPECT_EQ(take(cvec_list_text(a, nullptr, 9, 1, 2, 3)), "2:1-:-0");
  ASSERT_EQ(cvec_table_count, 2);
  EXPECT_EQ(cvec_table[3].decision, 9);
  EXPECT_STREQ(cvec_table[4].text, "-0");
  EXPECT_EQ(cvec_table[4].first, 1);
  EXPECT_EQ(cvec_table[4].third, 3);
  EXPECT_EQ(take(cvec_list_text(nullptr, nullptr, 9, 1, 2, 3)), "0");
  cvec* copy = cvec_copy_list(a);
  EXPECT_EQ(take(cvec_text(copy)), "-0");
  EXPECT_EQ(take(cvec_text(copy->next)), "1-");
  // The copy has vectors of its own, so both lists are freed.
  cvec_free_all(copy);
  cvec_free_all(a);
  cvec_table_free();
}

TEST(Recordings, MacroCallsAndTake) {
  expr_text_start_written();
  expr_text_add_written("A + ");
  // The argument list ends at the null pointer.
  const char* args[] = {"x", "y", nullptr};
  expr_text_add_macro_call("MAX", args);
  expr_text_add_written("+");
  expr_text_add_macro_call("N", expr_text_no_parens);
  // A colon at the very end is dropped by the take, which also stops the recording: "ignored"
  // below leaves no trace.
  expr_text_add_written(":");
  EXPECT_STREQ(expr_text_take_written(), "A + MAX(x, y)+N");
  expr_text_add_written("ignored");
  expr_text_start_written();
  EXPECT_STREQ(expr_text_take_written(), "");
  expr_text_release();
}

// Every token goes to the expanded text, only the source's own to the written one, each followed
// by a blank that the take drops at the end.
TEST(Recordings, TokensFromMacrosOnlyInTheExpandedText) {
  expr_text_start_written();
  expr_text_start_expanded();
  expr_text_add_token("a", true);
  expr_text_add_token("M1", false);
  expr_text_add_token("b", true);
  EXPECT_STREQ(expr_text_take_expanded(), "a M1 b");
  EXPECT_STREQ(expr_text_take_written(), "a b");
  expr_text_add_token("off", true);  // neither recording is on
  expr_text_start_expanded();
  EXPECT_STREQ(expr_text_take_expanded(), "");
  expr_text_release();
}

TEST(IntCells, RecycledThroughFreeList) {
  cc_int_cell* a = cc_int_cell_new(5);
  EXPECT_EQ(a->value, 5);
  cc_int_cell* keep = a;
  cc_int_cell_free(&a);
  EXPECT_EQ(a, nullptr);
  cc_int_cell* b = cc_int_cell_new(6);
  // The cell freed last is handed out first; keep is only compared, never read through.
  EXPECT_EQ(b, keep);
  cc_int_cell_free(&b);
}

// Enough keys to grow the table several times, keys that are prefixes of each other, a key of
// its own block and the empty key: each keeps its value and its text, and lookups by a view of
// other memory find them.
TEST(TextMap, KeepsEveryKeyThroughGrowth) {
  ct_text_map<int> map;
  std::vector<std::string> keys = {"", "a", "ab", "abc", std::string(40000, 'k')};
  for (int i = 0; i < 3000; ++i) keys.push_back("name" + std::to_string(i));
  for (size_t i = 0; i < keys.size(); ++i) {
    auto [value, added] = map.insert(keys[i], static_cast<int>(i));
    EXPECT_TRUE(added) << keys[i];
    EXPECT_EQ(*value, static_cast<int>(i));
  }
  EXPECT_EQ(map.size(), keys.size());
  // A duplicate key is refused and keeps its old value: the loop below still expects 2 for "ab",
  // not 99.
  EXPECT_FALSE(map.insert("ab", 99).second);
  map["abc"] = -3;
  size_t seen = 0;
  map.for_each([&](std::string_view key, int& value) {
    ++seen;
    std::string copy(key);
    EXPECT_EQ(copy.c_str()[key.size()], '\0');
    EXPECT_EQ(map.find(copy), &value);
  });
  EXPECT_EQ(seen, keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    std::string copy = keys[i];
    const int* value = map.find(copy);
    ASSERT_NE(value, nullptr) << keys[i];
    EXPECT_EQ(*value, keys[i] == "abc" ? -3 : static_cast<int>(i));
    // A hash computed beforehand must lead to the same entry.
    EXPECT_EQ(map.find(copy, ct_text_map<int>::hash_of(copy)), value);
  }
  // A longer key, the first number not inserted, a bare prefix and another letter case must all
  // miss.
  for (const char* absent : {"abcd", "name3000", "nam", "A"}) EXPECT_EQ(map.find(absent), nullptr);
  map.clear();
  EXPECT_EQ(map.size(), 0u);
  EXPECT_EQ(map.find("a"), nullptr);
  EXPECT_TRUE(map.insert("a", 1).second);
}

}  // namespace
