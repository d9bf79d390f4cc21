#include <gtest/gtest.h>

#include <string>

#include "ccfront/component.h"

namespace {

TEST(Component, DisplayNameIsTheNameOrBaseSlashNameForFileLocalRecords) {
  struct row {
    const char* name;
    bool file_local;
    const char* source_base;
    const char* display;
  } rows[] = {
      {"run", false, "", "run"},
      {"run", false, "src/util", "run"},  // a global record ignores its base
      {"helper", true, "util", "util/helper"},
      {"helper", true, "src/sub\\util", "util/helper"},  // the base loses its folders
      {"main", true, "", "/main"},
      {"a_name_longer_than_a_small_string_buffer", true, "base",
       "base/a_name_longer_than_a_small_string_buffer"},
  };
  for (const row& r : rows) {
    cc_component* record = cc_component_new();
    record->name = r.name;
    record->file_local = r.file_local ? 1 : 0;
    record->source_base = r.source_base;
    EXPECT_EQ(cc_component_file_name(record), r.display) << r.name << " " << r.source_base;
    cc_component_free(record);
  }
  EXPECT_EQ(cc_component_file_name(nullptr), "");
  cc_component_reset();
}

// Records are numbered in creation order and listed until freed; a slot freed and taken again
// starts as a new record.
TEST(Component, FreedRecordsLeaveTheListAndTheirSlotStartsFresh) {
  cc_component_reset();
  cc_component* a = cc_component_new();
  cc_component* b = cc_component_new();
  a->name = "first";
  b->name = std::string(40, 'b');
  b->file_local = 1;
  b->source_base = "mod";
  EXPECT_EQ(a->number, 1);
  EXPECT_EQ(b->number, 2);
  EXPECT_EQ(b->call_index, -1);
  ASSERT_EQ(cc_component_list_count(), 2);
  EXPECT_EQ(cc_component_list_nth(2), b);
  cc_component_free(b);
  EXPECT_EQ(cc_component_list_count(), 1);
  EXPECT_EQ(cc_component_list_nth(2), nullptr);
  cc_component* c = cc_component_new();
  EXPECT_EQ(c->number, 3);
  EXPECT_TRUE(c->name.empty());
  EXPECT_TRUE(c->source_base.empty());
  EXPECT_EQ(c->file_local, 0);
  cc_component_free(c);
  cc_component_free(a);
  cc_component_reset();
}

// A callee keeps the index of its first call until the marks are cleared; clearing reaches every
// record that was given one and skips records freed meanwhile (a sanitizer build sees the slot).
TEST(Component, CallIndexesAreGivenOnceAndClearedTogether) {
  cc_component_reset();
  cc_component* a = cc_component_new();
  cc_component* b = cc_component_new();
  cc_component* c = cc_component_new();
  cc_component* idle = cc_component_new();
  int next = 0;
  EXPECT_EQ(cc_component_call_index(b, &next), 1);
  EXPECT_EQ(cc_component_call_index(a, &next), 2);
  EXPECT_EQ(cc_component_call_index(b, &next), 1);
  EXPECT_EQ(cc_component_call_index(c, &next), 3);
  EXPECT_EQ(next, 3);
  cc_component_free(c);
  cc_component_clear_call_indexes();
  for (cc_component* r : {a, b, idle}) EXPECT_EQ(r->call_index, -1);
  next = 0;
  EXPECT_EQ(cc_component_call_index(a, &next), 1);
  cc_component_clear_call_indexes();
  EXPECT_EQ(a->call_index, -1);
  for (cc_component* r : {a, b, idle}) cc_component_free(r);
  cc_component_reset();
}

}  // namespace
