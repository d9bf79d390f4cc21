/*
 * Checks how occurrences of operands, operators and calls are counted per component, in total and
 * as distinct texts, and how they are kept in lists of records by text. The tests open a component
 * in a store, feed it occurrences, and read the counters before the component ends. Counters start
 * again with each component, while the lists run on across components until the tables are freed.
 * Single and bulk counting, and tables with and without lists, are compared with each other. A
 * separate table of named counters is tested too.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analyzer/counts.h"
#include "analyzer/session.h"
#include "analyzer/store.h"
#include "ccfront/component.h"
#include "ccfront/session.h"
#include "ctutil/containers.h"

namespace {

std::string plain_name(const cc_component* c) { return c ? c->name : "**"; }
// The store gets a callback that frees nothing, because a test that creates a component frees it
// itself.
void no_free(cc_component*) {}
int same(const cc_component* a, const cc_component* b) { return a == b; }

class Occurrences : public testing::Test {
 protected:
  void SetUp() override {
    store = sta_open("V3.0", "LANG/C", "ARCHIVE", "CURRENT_VERSION", plain_name, no_free, same);
    occ_tables_init();
  }
  void TearDown() override {
    occ_tables_free();
    sta_close(store);
  }
  // A failed ASSERT here leaves just this helper, not the calling test, which would carry on
  // without an open component.
  void Begin(const char* name) {
    ASSERT_EQ(sta_component_begin(store, name, STA_KIND_FUNCTION, "a.c", 1), 1);
  }
  // Counters come in pairs, all occurrences and then distinct texts: 3 and 4 for operands, 5 and 6
  // for operators, 7 and 8 for calls.
  unsigned Count(int n) { return sta_count_get(store, n); }
  // Walks the list of a text, which holds one record per component that used it. A text with no
  // list gives 0.
  int Records(int kind, const char* text) {
    dlist* l = occ_list(kind, text);
    int n = 0;
    for (dlist_node* node = l ? l->head : nullptr; node; node = node->next) ++n;
    return n;
  }
  sta_store* store = nullptr;
};

TEST_F(Occurrences, DistinctPerComponentAndSummedWithinOne) {
  Begin("f");
  occ_count(store, OCC_OPERAND, "x", 1);
  occ_count(store, OCC_OPERAND, "y", 1);
  occ_count(store, OCC_OPERAND, "x", 1);  // used, then not, then again
  occ_count(store, OCC_OPERAND, "z", 0);  // from a macro expansion: not counted
  EXPECT_EQ(Count(3), 3u);
  EXPECT_EQ(Count(4), 2u);
  EXPECT_EQ(Records(OCC_OPERAND, "x"), 1);
  EXPECT_EQ(Records(OCC_OPERAND, "z"), 0);
  auto* first = static_cast<occ_record*>(occ_list(OCC_OPERAND, "x")->head->element);
  EXPECT_EQ(first->count, 2);
  sta_component_end(store);

  Begin("g");
  occ_count(store, OCC_OPERAND, "x", 1);
  EXPECT_EQ(Count(3), 1u);
  EXPECT_EQ(Count(4), 1u);  // distinct again in the second component
  EXPECT_EQ(Records(OCC_OPERAND, "x"), 2);
  sta_component_end(store);
}

TEST_F(Occurrences, CallsBecomeCallAndOperatorOccurrences) {
  cc_component* callee = cc_component_new();
  callee->name = "f";
  Begin("main");
  sta_call_add(store, callee, 3, 1);
  sta_call_add(store, callee, 4, 1);
  sta_call_add(store, callee, 5, 0);  // from a macro expansion
  // Turns the recorded calls into occurrences while the component is still open. All three count
  // as calls, but the one from a macro adds no operator, hence 3 against 2.
  cc_count_calls(store);
  EXPECT_EQ(Count(7), 3u);
  EXPECT_EQ(Count(8), 1u);
  EXPECT_EQ(Count(5), 2u);
  EXPECT_EQ(Count(6), 1u);
  EXPECT_EQ(Records(OCC_OPERATOR, "f()"), 1);
  sta_component_end(store);
  // Freed after the component has ended, since the recorded calls refer to it.
  cc_component_free(callee);
}

TEST_F(Occurrences, ManyOccurrencesAtOnceCountAsManySingleOnes) {
  struct Case {
    unsigned before;  // occurrences of the text already counted in the component
    unsigned times;
  };
  // 70000 passes both the record's 16-bit count and the counter's 65535 ceiling.
  const Case cases[] = {{0, 1}, {0, 3}, {2, 5}, {0, 70000}, {65000, 1000}};
  struct Seen {
    unsigned all, distinct, records, last_count;
  };
  // Reads the tail of the list because component f has already left a record for the same text at
  // its head; the tail belongs to g.
  auto seen = [&] {
    auto* last = static_cast<occ_record*>(occ_list(OCC_CALL, "h")->tail->element);
    return Seen{Count(OCC_CALL), Count(OCC_CALL + 1), static_cast<unsigned>(Records(OCC_CALL, "h")),
                last->count};
  };
  for (const Case& c : cases) {
    Seen single{}, many{};
    for (int way = 0; way < 2; ++way) {
      // The framework has already run SetUp, so each way first closes that store and starts from
      // an empty one. The framework's own TearDown closes the last.
      TearDown();
      SetUp();
      Begin("f");
      occ_count(store, OCC_CALL, "h", 1);
      sta_component_end(store);
      Begin("g");
      for (unsigned i = 0; i < c.before; ++i) occ_count(store, OCC_CALL, "h", 1);
      if (way == 0) {
        for (unsigned i = 0; i < c.times; ++i) occ_count(store, OCC_CALL, "h", 1);
        single = seen();
      } else {
        occ_count_times(store, OCC_CALL, "h", 1, c.times);
        occ_count_times(store, OCC_CALL, "h", 0, 7);  // from a macro expansion: nothing
        many = seen();
      }
      sta_component_end(store);
    }
    // The two ways are compared with each other, so the test holds whatever value the counts stop
    // at when they pass their limits.
    EXPECT_EQ(many.all, single.all) << c.before << " " << c.times;
    EXPECT_EQ(many.distinct, single.distinct) << c.before << " " << c.times;
    EXPECT_EQ(many.records, single.records) << c.before << " " << c.times;
    EXPECT_EQ(many.last_count, single.last_count) << c.before << " " << c.times;
  }
}

// Without the basic counts report the tables keep no lists: the counts of components that share
// texts, of a text used again after another component and of many at once stay the same.
TEST_F(Occurrences, TablesWithoutListsCountTheSame) {
  struct Use {
    const char* component;  // begun where it changes
    int kind;
    const char* text;
    unsigned times;
  };
  const Use uses[] = {{"f", OCC_OPERAND, "x", 1}, {"f", OCC_OPERAND, "y", 1},
                      {"f", OCC_OPERAND, "x", 2}, {"f", OCC_CALL, "h", 3},
                      {"g", OCC_OPERAND, "x", 1}, {"g", OCC_CALL, "h", 70000},
                      {"k", OCC_OPERAND, "y", 1}, {"k", OCC_OPERAND, "x", 1}};
  std::vector<unsigned> counted[2];
  for (bool lists : {true, false}) {
    TearDown();
    SetUp();
    // Sets the tables up again after SetUp, this time with the choice of keeping lists.
    occ_tables_init(cc_default_session(), lists);
    const char* current = nullptr;
    for (const Use& u : uses) {
      // Compares the characters, as equal string literals need not share one address.
      if (!current || std::string(current) != u.component) {
        if (current) sta_component_end(store);
        Begin(u.component);
        current = u.component;
      }
      occ_count_times(store, u.kind, u.text, 1, u.times);
      // Taken after every use, so a difference at any step shows, not just one in the final
      // totals: 8 uses give 32 values per run.
      for (int n : {3, 4, 7, 8})  // all and distinct operands, all and distinct calls
        counted[lists].push_back(Count(n));
    }
    sta_component_end(store);
    EXPECT_EQ(occ_list(OCC_OPERAND, "x") != nullptr, lists);
  }
  EXPECT_EQ(counted[0], counted[1]);
}

TEST_F(Occurrences, CounterTableNamesAndIncrements) {
  cnt_reset_all();
  cnt_increment(CNT_IF, 1);
  cnt_increment(CNT_IF, 0);
  cnt_add(CNT_LC_PARSE, 3);
  EXPECT_EQ(cnt_get(CNT_IF), 1);
  EXPECT_EQ(cnt_get(CNT_LC_PARSE), 3);
  const char* names[] = {
      "ct_andthen",      "ct_orelse",   "ct_ternary",        "ct_switch", "ct_case",
      "ct_for",          "ct_while",    "ct_dowhile",        "ct_if",     "ct_casepath",
      "ct_break_inloop", "ct_continue", "ct_break_inswitch", "ct_bran",   "ct_decis",
      "ct_nest",         "ct_loop",     "lc_parse"};
  // Counter numbers start at 1, the array at 0. A new counter needs its name added above, or the
  // loop reads past the end of the array.
  for (int i = 1; i <= CNT_COUNT; ++i) EXPECT_STREQ(cnt_name(i), names[i - 1]);
  cnt_reset_all();
  EXPECT_EQ(cnt_get(CNT_IF), 0);
}

// No fixture here, so the test opens and closes its own store. EXPECT_EXIT runs its statement in a
// child process, which leaves the tables and the store of this one usable afterwards.
TEST(OccurrencesDeath, UnknownKindAndMissingStore) {
  EXPECT_EXIT(occ_count(nullptr, OCC_OPERAND, "x", 1), testing::ExitedWithCode(2),
              "Attempt to handle null pointer.");
  occ_tables_init();
  sta_store* s =
      sta_open("V3.0", "LANG/C", "ARCHIVE", "CURRENT_VERSION", plain_name, no_free, same);
  sta_component_begin(s, "f", STA_KIND_FUNCTION, "a.c", 1);
  // 4 is the counter of distinct operands, not a kind that can be counted.
  EXPECT_EXIT(occ_count(s, 4, "x", 1), testing::ExitedWithCode(2), "Counter type error.");
  sta_component_end(s);
  sta_close(s);
  occ_tables_free();
}

}  // namespace
