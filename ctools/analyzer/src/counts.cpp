// Counter table, occurrence counting and the basic counts report.
#include "analyzer/counts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analyzer/metrics.h"
#include "analyzer/session.h"
#include "analyzer/state.h"
#include "analyzer/store.h"
#include "ccfront/options.h"
#include "ccfront/session.h"
#include "ctutil/containers.h"
#include "ctutil/files.h"
#include "ctutil/msg.h"
#include "ctutil/tab.h"
#include "ctutil/text.h"
#include "measure.h"

// ---------------------------------------------------------------- counter table

namespace {

// Table order is the order in which the values are stored as metrics: keep it here only.
const char* const kCounterNames[CNT_COUNT + 1] = {
    nullptr,       "ct_andthen",      "ct_orelse",   "ct_ternary",        "ct_switch",
    "ct_case",     "ct_for",          "ct_while",    "ct_dowhile",        "ct_if",
    "ct_casepath", "ct_break_inloop", "ct_continue", "ct_break_inswitch", "ct_bran",
    "ct_decis",    "ct_nest",         "ct_loop",     "lc_parse"};

// The list callbacks and the report functions take no session argument. They reach their state
// through here and so work on the default session.
cc_counts_state& counts() { return cc_default_session().counts; }

}  // namespace

// Counters are numbered from 1, so slot 0 of the table holds null; that number and any outside the
// table give null.
const char* cnt_name(int n) { return n >= 1 && n <= CNT_COUNT ? kCounterNames[n] : nullptr; }
void cnt_reset_all(cc_session& s) {
  for (int& v : s.counts.counters) v = 0;
}
// The loop starts at 1 to skip the empty slot 0. Values are stored as float, which holds whole
// numbers exactly up to 16777216.
void cnt_store_all(cc_session& s) {
  for (int n = 1; n <= CNT_COUNT; ++n)
    metric_store(s, kCounterNames[n], static_cast<float>(s.counts.counters[n]));
}
// Any nonzero flag adds exactly one, whatever its value. As in cnt_add, cnt_set and cnt_get, n
// indexes the array directly and must be a valid counter number.
void cnt_increment(cc_session& s, int n, int flag) {
  if (flag) ++s.counts.counters[n];
}
void cnt_add(cc_session& s, int n, int amount) { s.counts.counters[n] += amount; }
void cnt_set(cc_session& s, int n, int value) { s.counts.counters[n] = value; }
int cnt_get(cc_session& s, int n) { return s.counts.counters[n]; }

void cnt_reset_all() { cnt_reset_all(cc_default_session()); }
void cnt_store_all() { cnt_store_all(cc_default_session()); }
void cnt_increment(int n, int flag) { cnt_increment(cc_default_session(), n, flag); }
void cnt_add(int n, int amount) { cnt_add(cc_default_session(), n, amount); }
void cnt_set(int n, int value) { cnt_set(cc_default_session(), n, value); }
int cnt_get(int n) { return cnt_get(cc_default_session(), n); }

// ---------------------------------------------------------------- occurrences

namespace {

using occ_table = cc_counts_state::occ_table;

// The default branch returns no reference: the function relies on msg_fatal not coming back.
occ_table& table_of(cc_counts_state& c, int kind) {
  switch (kind) {
    case OCC_OPERAND: return c.operands;
    case OCC_OPERATOR: return c.operators;
    case OCC_CALL: return c.calls;
    default: msg_fatal("Counter type error.");
  }
}

// Adapter for the front end's callback, which passes no session; the amount goes to the default
// session's counters.
void counter_routine(int counter, int delta) { cnt_add(counter, delta); }

}  // namespace

// Freeing first means a repeated call starts from empty tables. With records false the tables
// still drive the store's counts, but keep no list per text, which occ_list and the report pages
// read.
void occ_tables_init(cc_session& s, bool records) {
  occ_tables_free(s);
  for (occ_table* t : {&s.counts.operands, &s.counts.operators, &s.counts.calls}) {
    t->open = true;
    t->records = records;
  }
  cc_set_counter_routine(counter_routine);
  cc_measure_begin_file(s);
}

void occ_tables_free(cc_session& s) {
  for (occ_table* t : {&s.counts.operands, &s.counts.operators, &s.counts.calls}) {
    // The entries hold plain list pointers, so the lists are released before clear() drops the
    // last reference to them. Pointers obtained earlier from occ_list are invalid after this.
    t->lists.for_each(
        [](std::string_view, cc_counts_state::occ_entry& e) { dlist_free(&e.records); });
    t->lists.clear();
    // A closed table makes occ_count_times do nothing and occ_list and bc_ordered return null.
    t->open = false;
  }
}

void occ_tables_init() { occ_tables_init(cc_default_session()); }
void occ_tables_free() { occ_tables_free(cc_default_session()); }

// Two records match when they concern the same component; the count plays no part. Comparing the
// kind keeps a function and a class of the same name apart. A null argument is fatal.
int occ_equal(const void* a, const void* b) {
  if (!a || !b) msg_fatal("Attempt to handle null pointer.");
  auto* x = static_cast<const occ_record*>(a);
  auto* y = static_cast<const occ_record*>(b);
  return x->kind == y->kind && str_equal(x->component, y->component);
}

// Copy handler given to dlist_new. It allocates from the same pool to which occ_free returns
// records, and the two must stay paired.
void* occ_copy(void* record) {
  auto* from = static_cast<occ_record*>(record);
  auto* to = static_cast<occ_record*>(pool_alloc(&counts().occ_pool));
  *to = *from;
  return to;
}

void occ_clear(occ_record* record) { *record = occ_record{}; }

// The slot is nulled at the end, so a second call on it does nothing.
void occ_free(void** slot) {
  auto* record = static_cast<occ_record*>(*slot);
  if (!record) return;
  occ_clear(record);
  pool_free(&counts().occ_pool, record);
  *slot = nullptr;
}

// The list still belongs to the table and must not be freed by the caller. Null comes back for a
// closed table, a null or empty text, a text never counted, or a table opened without records.
dlist* occ_list(int kind, const char* text) {
  occ_table& table = table_of(counts(), kind);
  if (!table.open || !text || !*text) return nullptr;
  const cc_counts_state::occ_entry* entry = table.lists.find(text);
  return entry ? entry->records : nullptr;
}

void occ_count(sta_store* store, int kind, const char* text, int flag) {
  occ_count_times(cc_default_session(), store, kind, text, flag, 1);
}
void occ_count(cc_session& s, sta_store* store, int kind, const char* text, int flag) {
  occ_count_times(s, store, kind, text, flag, 1);
}

void occ_count_times(sta_store* store, int kind, const char* text, int flag, unsigned times) {
  occ_count_times(cc_default_session(), store, kind, text, flag, times);
}

void occ_count_times(cc_session& s, sta_store* store, int kind, const char* text, int flag,
                     unsigned times) {
  // This test comes before the store check, so a null store is fatal only when there is something
  // to count.
  if (!flag || times == 0) return;
  if (!store) msg_fatal("Attempt to handle null pointer.");
  occ_record local{sta_component_name(store), sta_component_kind(store), 1};
  occ_table& table = table_of(s.counts, kind);
  // The tables key on non-empty texts; no token yields an empty one.
  if (!table.open || !text || !*text) return;
  // The entry is shared by all components that use the text; its record list is made once, when
  // the text is first added.
  auto [entry, added] = table.lists.insert(text, {});
  if (added && table.records) entry->records = dlist_new(0, occ_free, occ_equal, occ_copy);
  // The first occurrence in a component opens its record; the others count on it.
  const int amount = static_cast<int>(times);
  // The entry remembers only the last component that used the text. A component's occurrences must
  // therefore arrive without another component's in between: the order A, B, A opens three records
  // and counts the text as new in A twice.
  if (entry->seen && entry->kind == local.kind && str_equal(entry->component, local.component)) {
    if (entry->records) {
      // The count wraps as one increment per occurrence would.
      auto* last = static_cast<occ_record*>(entry->records->tail->element);
      // The tail is this component's record, as the test above established. With a 16-bit short,
      // 65530 plus 10 gives 4.
      last->count = static_cast<unsigned short>(last->count + times);
    }
    sta_count_add(store, kind, amount);
  } else {
    entry->component = local.component;
    entry->kind = local.kind;
    entry->seen = true;
    local.count = static_cast<unsigned short>(times);
    if (entry->records) dlist_append(entry->records, &local);  // the list keeps a copy of its own
    // The counter after the kind's own holds the number of different texts. A "+" met three times
    // in one function adds 3 to the total and 1 here; the report prints such pairs side by side,
    // as with 5 and 6 for operators.
    sta_count_add(store, kind + 1, 1);
    sta_count_add(store, kind, amount);
  }
}

void cc_count_calls(sta_store* store) { cc_count_calls_of(cc_default_session(), store); }
void cc_count_calls_of(sta_store* store) { cc_count_calls_of(cc_default_session(), store); }

// Walks the store's call records for its current component. A name with 3 occurrences, 2 of them
// in the source, counts 3 times as a call and 2 times as the operator "f()". With none in the
// source the operator is not counted at all.
void cc_count_calls_of(cc_session& s, sta_store* store) {
  std::string op;  // one text for all the calls: no allocation per call
  for (auto name = sta_call_first(store); name; name = sta_call_next(store)) {
    unsigned n = sta_call_occurrences(store);
    unsigned written = sta_call_in_source(store);
    op.assign(*name).append("()");
    occ_count_times(s, store, OCC_CALL, name->c_str(), 1, n);
    occ_count_times(s, store, OCC_OPERATOR, op.c_str(), 1, std::min(n, written));
  }
}

// ---------------------------------------------------------------- basic counts report

namespace {

// Used both for centering the headings and as the width of the tables, so that the two line up.
constexpr int kPageWidth = 85;
const char kBanner[] = " < Morvane C V2.2 >";

// Called by dico_walk for each text, with that text's record list as data. It keeps the text only
// if the list has a record for the component in page, which must be set before the walk.
void* collect_one(dico* root, void* data) {
  auto* records = static_cast<dlist*>(data);
  for (dlist_node* n = records->head; n; n = n->next) {
    auto* r = static_cast<occ_record*>(n->element);
    if (r->kind == counts().page.kind && str_equal(r->component, counts().page.component)) {
      counts().page.texts.emplace_back(dico_walk_key(root));
      counts().page.counts.push_back(r->count);
      // One record per text is enough: going on could add the same text to the page twice.
      break;
    }
  }
  return data;
}

// A dictionary of the table's texts and their records, which gives the pages their order; none
// when the table is not open.
dico* bc_ordered(occ_table& table) {
  if (!table.open) return nullptr;
  dico* ordered = dico_new(nullptr);
  table.lists.for_each([&](std::string_view text, const cc_counts_state::occ_entry& e) {
    // A string_view promises no terminator, so a temporary string supplies one for the length of
    // the call. The record lists are shared with the table, not duplicated.
    dico_append(ordered, std::string(text).c_str(), e.records);
  });
  return ordered;
}

// Clearing comes first, so a missing dictionary leaves an empty page and bc_write_table then
// prints nothing.
void bc_collect_occurrences(dico* table) {
  counts().page.texts.clear();
  counts().page.counts.clear();
  if (table) dico_walk(table, collect_one);
}

void bc_write_centered(FILE* f, const char* text) {
  // A heading of 27 characters gets (85 - 27) / 2 = 29 blanks. A text wider than the page makes
  // the value negative, and it then starts at the left edge.
  int p = (kPageWidth - static_cast<int>(strlen(text))) / 2;
  fprintf(f, "%s%s\n", std::string(static_cast<size_t>(p > 0 ? p : 0), ' ').c_str(), text);
}

// The column is chosen first because tab_add_text takes no column number; the same order holds in
// text_cell.
void number_cell(tab* t, int column, long value) {
  tab_set_column(t, column, 6);
  tab_set_justify(t, column, TAB_RIGHT);
  tab_add_text(t, str_from_int(value, 4).c_str());
}

void text_cell(tab* t, int column, int width, const char* text) {
  tab_set_column(t, column, width);
  tab_set_justify(t, column, TAB_LEFT);
  // Null leaves the cell blank but still sets its width and alignment, so the row keeps its shape.
  if (text) tab_add_text(t, text);
}

// The caller owns the table and releases it with tab_free after the last rule.
tab* new_table(FILE* f) {
  tab* t = tab_new(f, kPageWidth, '-', '|');
  tab_set_frame(t, 82, "   ", " ", " ");
  return t;
}

// One printed line with two label and value pairs. The counter numbers are those of sta_count_get,
// not the CNT_ numbers used by cnt_get.
struct count_row {
  const char* left;
  int left_counter;
  const char* right;  // none: both right cells empty
  int right_counter;
};

// The caller passes n by hand: it must equal the length of rows, so a row added to either static
// table below needs the 5 in its call raised too.
void bc_write_counts(sta_store* store, FILE* f, const count_row* rows, int n) {
  tab* t = new_table(f);
  tab_print_blank_lines(t, 1);
  tab_print_rule(t);
  for (int i = 0; i < n; ++i) {
    text_cell(t, 1, 31, rows[i].left);
    number_cell(t, 2, sta_count_get(store, rows[i].left_counter));
    text_cell(t, 3, 31, rows[i].right);
    if (rows[i].right) {
      number_cell(t, 4, sta_count_get(store, rows[i].right_counter));
    } else {
      tab_set_column(t, 4, 6);
      tab_set_justify(t, 4, TAB_RIGHT);
    }
    tab_print_row(t, TAB_BY_COLUMN);
  }
  tab_print_rule(t);
  tab_free(&t);
}

void bc_write_component_counts(sta_store* store, FILE* f) {
  static const count_row rows[] = {
      {"Number of statements", 2, "Number of comments", 1},
      {"Total number of operators", 5, "Number of different operators", 6},
      {"Total number of operands", 3, "Number of different operands", 4},
      {"Total number of calls", 7, "Number of different calls", 8},
      {"Number of implicite conversions", 9, nullptr, 0},
  };
  bc_write_counts(store, f, rows, 5);
}

void bc_write_class_counts(sta_store* store, FILE* f) {
  static const count_row rows[] = {
      {"Number of public data", 10, "Number of public functions", 14},
      {"Number of protected data", 11, "Number of protected functions", 15},
      {"Number of private data", 12, "Number of private functions", 16},
      {"Number of inherited classes", 24, "Number of constructors", 22},
      {"Number of comments", 1, "Number of destructors", 23},
  };
  bc_write_counts(store, f, rows, 5);
}

void bc_write_table(FILE* f, const char* title, bool with_counts) {
  // A component without such texts gets no table at all, not even a title.
  if (counts().page.texts.empty()) return;
  tab* t = new_table(f);
  // Each row holds two texts side by side. With counts the columns are 31, 6, 31 and 6 wide and
  // the second text sits in column 3; without them there are two columns of 38.
  int text_width = with_counts ? 31 : 38;
  int second = with_counts ? 3 : 2;
  tab_print_blank_lines(t, 1);
  tab_print_rule(t);
  text_cell(t, 1, text_width, title);
  if (with_counts) {
    tab_set_column(t, 2, 6);
    tab_set_justify(t, 2, TAB_RIGHT);
    tab_add_text(t, "Nber");
  }
  text_cell(t, second, text_width, title);
  if (with_counts) {
    tab_set_column(t, 4, 6);
    tab_set_justify(t, 4, TAB_RIGHT);
    tab_add_text(t, "Nber");
  }
  tab_print_row(t, TAB_BY_COLUMN);
  tab_print_rule(t);
  size_t n = counts().page.texts.size();
  // Texts are taken in pairs, so five of them make three rows.
  for (size_t i = 0; i < n; i += 2) {
    text_cell(t, 1, text_width, counts().page.texts[i].c_str());
    if (with_counts) number_cell(t, 2, counts().page.counts[i]);
    // False only on the last row of an odd number of texts; the right half is then set up but left
    // blank.
    bool pair = i + 1 < n;
    text_cell(t, second, text_width, pair ? counts().page.texts[i + 1].c_str() : nullptr);
    if (with_counts) {
      if (pair) {
        number_cell(t, 4, counts().page.counts[i + 1]);
      } else {
        tab_set_column(t, 4, 6);
        tab_set_justify(t, 4, TAB_RIGHT);
      }
    }
    tab_print_row(t, TAB_BY_COLUMN);
  }
  tab_print_rule(t);
  tab_free(&t);
}

void bc_write_page_head(FILE* f, const char* what, const char* name) {
  fprintf(f, "%s\n\n", kBanner);
  bc_write_centered(f, what);
  bc_write_centered(f, name);
}

void bc_write_components(sta_store* store, FILE* f) {
  // The ordered dictionaries are built once for the whole report, since only the selection of
  // texts changes from one component to the next.
  dico* operators = bc_ordered(counts().operators);
  dico* operands = bc_ordered(counts().operands);
  dico* calls = bc_ordered(counts().calls);
  int n = sta_component_count(store);
  for (int i = 1; i <= n; ++i) {
    // Selecting moves the store's current component, from which the name, kind and counts below
    // are read.
    sta_component_select(store, i);
    if (sta_component_kind(store) != STA_KIND_FUNCTION) continue;
    const char* name = sta_component_name(store);
    bc_write_page_head(f, "Basic counts of component :", name);
    bc_write_component_counts(store, f);
    // collect_one compares against these two fields, so they are set before the first collection.
    counts().page.component = name;
    counts().page.kind = STA_KIND_FUNCTION;
    bc_collect_occurrences(operators);
    bc_write_table(f, "Operators", true);
    bc_collect_occurrences(operands);
    bc_write_table(f, "Operands", true);
    bc_collect_occurrences(calls);
    bc_write_table(f, "Functions called", true);
    fputs("\f\n\n", f);
  }
  for (dico** d : {&operators, &operands, &calls})
    if (*d) dico_free(d);
}

void bc_write_classes(sta_store* store, FILE* f) {
  int n = sta_component_count(store);
  for (int i = 1; i <= n; ++i) {
    sta_component_select(store, i);
    if (sta_component_kind(store) != STA_KIND_CLASS) continue;
    bc_write_page_head(f, "Basic counts of class :", sta_component_name(store));
    bc_write_class_counts(store, f);
    // The C analyzer records no base classes, so the "Base classes" table never appears.
    fputs("\f\n\n", f);
  }
}

}  // namespace

void bc_write_pages(sta_store* store, FILE* f) {
  bc_write_classes(store, f);
  bc_write_components(store, f);
  // Both loops leave the last component they reached selected, so the selection goes back to 0.
  sta_component_select(store, 0);
  // The page's texts, counts and component name are used only while printing and are dropped here.
  counts().page = cc_counts_state::page_state{};
}

void bc_write_report(sta_store* store, const char* file_name) {
  // Nothing is written, and no message given, unless cc_front().cb is set and both pointers are
  // present.
  if (!cc_front().cb || !store || !file_name) return;
  FILE* f = file_open_checked(file_name, "w", MSG_ERROR);
  if (!f) return;
  bc_write_pages(store, f);
  // The stream's error flag has to be read before fclose, after which f is no longer usable.
  // fclose can fail too, as it flushes the last buffer, and it stands to the left of && so that it
  // runs even after an earlier error.
  bool ok = !std::ferror(f);
  ok = std::fclose(f) == 0 && ok;
  // A report cut short by a full disk is not left behind.
  if (!ok) {
    // The message goes out before the removal, which could itself change errno.
    msg_report_errno(MSG_ERROR, file_name);
    file_remove_regular_utf8(file_name);
  }
}
