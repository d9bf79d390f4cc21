// Components (function definitions) and their metrics; the analyzer's parse state; the seam
// between the run loop and the results of one source.
#include "analyzer/instrument.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <optional>
#include <string>

#include "analyzer/actions.h"
#include "analyzer/control_listing.h"
#include "analyzer/counts.h"
#include "analyzer/metrics.h"
#include "analyzer/run.h"
#include "analyzer/session.h"
#include "analyzer/state.h"
#include "analyzer/store.h"
#include "analyzer/tcl_session.h"
#include "ccfront/component.h"
#include "ccfront/declarations.h"
#include "ccfront/ignore.h"
#include "ccfront/input.h"
#include "ccfront/lexer.h"
#include "ccfront/options.h"
#include "ccfront/parser.h"
#include "ccfront/session.h"
#include "ctutil/msg.h"

namespace {

// Routines handed to the store: callee records belong to the component table.
void callee_free(cc_component*) {}
// Callees are compared by address, not by name: two records are the same callee only when they are
// one object.
int callee_same(const cc_component* a, const cc_component* b) { return a == b; }

void count_lc_parse(int counter, int delta) { cnt_add(counter, delta); }

// A macro use read from the source inside a component.
void count_macro_use(const char* name, char** args) {
  // Uses outside a component are dropped, since the metrics and occurrence counts belong to the
  // function being measured.
  if (!cc_front_file().in_component || !name) return;
  // A macro without an argument list comes either as a null args or with -1 in its first slot. The
  // null test has to come first, as the second one dereferences args.
  bool object_like = !args || args[0] == reinterpret_cast<char*>(-1);
  if (object_like) {
    ++cc_file().metrics.MACC;
    occ_count(cc_default_session().store, 5, name, 1);
    return;
  }
  ++cc_file().metrics.MACP;
  // The added "()" keeps a function-like macro apart from an object-like one of the same name
  // among the distinct operators. For MAX(a, b), MACP rises by one, the operators are "MAX()" and
  // one ",", and the operands are a and b.
  occ_count(cc_default_session().store, 5, (std::string(name) + "()").c_str(), 1);
  // The list ends at a null entry. A comma is counted before each argument but the first, so n
  // arguments give n - 1 commas and an empty list gives none.
  for (int i = 0; args[i]; ++i) {
    if (i > 0) occ_count(cc_default_session().store, 5, ",", 1);
    occ_count(cc_default_session().store, 3, args[i], 1);
  }
}

// A sequence dropped by a counting ignore rule ("C:") is marked in the component's control
// records, once for several in a row.
void mark_ignored(int counting, int line) {
  if (counting && cc_front_file().in_component && cc_default_session().store &&
      cc_file().last_control != STA_ENAD) {
    cc_file().last_control = STA_ENAD;
    // The path is passed straight from the session's string because sta_control_add compares it by
    // identity with the previous record's. A temporary copy would look like another file.
    sta_control_add(cc_default_session().store, STA_ENAD, cc_default_session().source.c_str(),
                    line);
  }
}

// Takes a double so that signed and unsigned counts share one helper, then narrows it to the
// single precision of metric_store. Integers stay exact up to 16777216.
void store_metric(cc_session& s, const char* name, double value) {
  metric_store(s, name, static_cast<float>(value));
}

}  // namespace

// The pointer refers to the session's own string, so it holds until cc_results_begin_file assigns
// the next source.
const char* cc_store_source() { return cc_default_session().source.c_str(); }

void cc_set_source_base(const char* base) { cc_default_session().source_base = base ? base : ""; }

void cc_reset_comment_counters() { cnt_reset_comments(); }

// Installed as the file hook by cc_results_begin_file. Replacing the whole record restores the
// initial values declared in cc_file_state, including empty stacks, so a new field needs just its
// default there.
void cc_analyzer_begin_file() {
  cc_session& s = cc_default_session();
  s.file = cc_file_state{};
  ctl_reset_line_number(s);
}

// Nothing to do here: the hook registration takes a pair, and the closing work of a source is done
// by cc_results_end_file.
void cc_analyzer_end_file() {}

// Prepares the default session for one source: names, store, occurrence tables, then the routines
// the front end calls back. Those routines work on the default session, so it has to be filled
// before parsing starts.
void cc_results_begin_file(const char* source) {
  cc_session& s = cc_default_session();
  s.source = source ? source : "";
  const char* module = cc_module_name();
  s.source_base = module ? module : "";
  // The store names callees with cc_component_file_name, the routine cc_component_begin also uses
  // for display names, so callers and callees are spelled alike.
  s.store = sta_open("V3.0", "LANG/C", "ARCHIVE", "CURRENT_VERSION", cc_component_file_name,
                     callee_free, callee_same);
  occ_tables_init(s, cc_front().cb != 0);
  cc_set_file_hooks(cc_analyzer_begin_file, cc_analyzer_end_file);
  cc_set_counter_routine(count_lc_parse);
  lex_set_macro_count_routine(count_macro_use);
  lex_set_ignore_routine(mark_ignored);
}

void cc_results_end_file(const char* sta_name, const char* cb_name, const char* date,
                         const char* source, std::future<std::string> archive_body) {
  cc_session& s = cc_default_session();
  if (s.store) {
    if (cb_name && cc_front().cb) bc_write_report(s.store, cb_name);
    std::optional<std::string> body;
    // A default-constructed future is not valid, and get() on it is undefined, hence the test. The
    // wait happens even when no archive name is given, so a body still being made is finished
    // before sta_close ends the store it reads.
    if (archive_body.valid()) body = archive_body.get();
    if (sta_name) cc_write_archive(s.store, sta_name, date ? date : "", source, std::move(body));
    // For the last source the memory is left to the end of the process, and the occurrence tables
    // below are treated likewise.
    sta_close(s.store, !s.run.last_source);
  }
  // The counting routines test this pointer, so clearing it keeps them from using a closed store.
  s.store = nullptr;
  if (!s.run.last_source) occ_tables_free(s);
}

// Starts measuring a function: clears the metrics, finds its record, settles its display name,
// then opens its store entry. If the store already knows that name, it warns and leaves no
// component active, so the body is parsed without being measured.
void cc_component_begin(cc_session& s, const char* name, int first_line) {
  ++cc_front_file().component_count;
  // VG and LEVL start at 1, not 0, so a body without control structures reports 1 for both; the
  // nesting counter later takes LEVL - 1 and gets 0.
  s.file.metrics.VG = 1;
  s.file.metrics.LEVL = 1;
  s.file.depth = 1;
  s.file.metrics.N_OUT = 0;
  s.file.metrics.RETU = 0;
  s.file.metrics.CALL = 0;
  s.file.inst_call_sites = 0;
  cc_reset_component_marks();
  s.file.component_first_line = first_line;
  // The comments just before the token read ahead belong to the component.
  cc_front_file().comments.bcob -= cc_front_file().comments.bcom;
  cc_front_file().comments.lcob -= cc_front_file().comments.lc_comm;
  cc_front_file().comments.ccob -= cc_front_file().comments.ccom;
  s.file.metrics.GOTO = 0;
  s.file.metrics.LVAR = 0;
  s.file.metrics.PARA = 0;
  s.file.metrics.UPRO = 0;
  s.file.metrics.MACC = 0;
  s.file.metrics.MACP = 0;
  s.file.metrics.COND_STRUCT = 0;

  cc_component* record = cc_component_lookup(name ? name : "", nullptr);
  cc_front_file().in_component = 1;
  cc_front_file().current_component = record;
  s.file.begin_listed = 0;
  if (record) {
    // A function is file-local if it is main, is in the list of static names, or was just declared
    // static. The record must be marked before the display name is made from it below.
    bool local = (name && std::strcmp(name, "main") == 0) || cc_static_names_has(name) ||
                 cc_decl().static_seen;
    if (local) {
      record->file_local = 1;
      // A base name already set on the record is kept; the current source's name is just a
      // default.
      if (record->source_base.empty()) record->source_base = s.source_base;
    }
  }
  // Consumed here, so a static seen for this function is not applied to the next one.
  cc_decl().static_seen = 0;

  const std::string display = record ? cc_component_file_name(record) : (name ? name : "");
  // The hook comes before the duplicate check, so a repeated component is announced as well.
  if (!cc_front().inst) cc_tcl_on_component(display.c_str(), first_line);
  cnt_reset_all(s);

  // A successful lookup also makes the existing entry current. It is closed again at once, or the
  // counts of this second body would be added to the first one's.
  if (s.store && sta_component_known(s.store, display.c_str())) {
    sta_component_end(s.store);
    cc_front_file().in_component = 0;
    cc_front_file().current_component = nullptr;
    std::string text = std::string("Component ") + (name ? name : "") + " already analysed";
    msg_report_at(MSG_WARNING, lex_file_name(), cpp_current_line(), text.c_str());
    return;
  }
  if (s.store)
    sta_component_begin(s.store, display.c_str(), STA_KIND_FUNCTION, s.source.c_str(), first_line);
  metric_component_begin(s, display.c_str(), s.source.c_str(), first_line);
  inst_component_started(s);
}

// Ends the component being measured.
// Reads: the session's metrics and counters, the store's counts, the comment counts.
// Changes: writes the component's metrics and control end to the store, closes its
// instrumentation, resets the per-component state (in_component, listing number, comments).
// Returns: nothing. On error: outside a component (or without a store) only the state is reset.
void cc_component_end(cc_session& s, int last_line, float paths, int returns) {
  // Runs before the component test because the instrumentation of a body has to be closed even
  // when its name was a duplicate and nothing is measured.
  if (cc_front().inst) inst_function_end(s, returns);
  s.file.mcdc_active = 0;
  if (cc_front_file().in_component && s.store) {
    s.file.last_control = STA_FIN;
    // The end record has to go in while the entry is still current, that is before
    // sta_component_end below.
    sta_control_add(s.store, STA_FIN, s.source.c_str(), last_line);
    sta_count_add(s.store, STA_COUNT_COMMENTS, cc_front_file().comments.bcom);
    cc_count_calls_of(s, s.store);

    const cc_component_metrics& m = s.file.metrics;
    store_metric(s, "STMT", sta_count_get(s.store, STA_COUNT_STATEMENTS));
    // Only the low 16 bits of the call count are kept: 65541 would be stored as 5.
    store_metric(s, "CALL_PATHS", static_cast<unsigned>(sta_call_count(s.store)) & 0xFFFFu);
    store_metric(s, "CALL", m.CALL);
    store_metric(s, "VG", m.VG);
    store_metric(s, "LEVL", m.LEVL);
    store_metric(s, "GOTO", m.GOTO);
    store_metric(s, "N_OUT", m.N_OUT);
    store_metric(s, "RETU", m.RETU);
    store_metric(s, "PARA", m.PARA);
    store_metric(s, "LVAR", m.LVAR);
    store_metric(s, "UPRO", m.UPRO);
    store_metric(s, "MACP", m.MACP);
    store_metric(s, "MACC", m.MACC);
    store_metric(s, "N1", sta_count_get(s.store, STA_COUNT_OPERATORS));
    store_metric(s, "n1", sta_count_get(s.store, STA_COUNT_DISTINCT_OPERATORS));
    store_metric(s, "N2", sta_count_get(s.store, STA_COUNT_OPERANDS));
    store_metric(s, "n2", sta_count_get(s.store, STA_COUNT_DISTINCT_OPERANDS));
    store_metric(s, "BCOM", cc_front_file().comments.bcom);
    store_metric(s, "lc_comm", cc_front_file().comments.lc_comm);
    store_metric(s, "CCOM", cc_front_file().comments.ccom);
    store_metric(s, "BCOB", cc_front_file().comments.bcob);
    store_metric(s, "LCOB", cc_front_file().comments.lcob);
    store_metric(s, "CCOB", cc_front_file().comments.ccob);
    // Already a float, so it goes straight to metric_store. The -1 marker set by definition_ends
    // arrives here unchanged.
    metric_store(s, "PATH", paths);
    store_metric(s, "COND_STRUCT", m.COND_STRUCT);
    store_metric(s, "lc_line", last_line - s.file.component_first_line + 1);

    cnt_set(s, CNT_NEST, m.LEVL - 1);
    // The derived counters are sums of the basic ones and must be set before cnt_store_all writes
    // them. With 1 continue, 2 breaks in loops and 1 goto, CNT_BRAN is 4.
    cnt_set(s, CNT_BRAN, cnt_get(s, CNT_CONTINUE) + cnt_get(s, CNT_BREAK_INLOOP) + m.GOTO);
    cnt_set(s, CNT_LOOP, cnt_get(s, CNT_DOWHILE) + cnt_get(s, CNT_WHILE) + cnt_get(s, CNT_FOR));
    cnt_set(s, CNT_DECIS, cnt_get(s, CNT_IF) + cnt_get(s, CNT_SWITCH));
    cnt_store_all(s);

    if (cc_front_file().current_component) {
      cc_front_file().current_component->call_count = m.CALL;
      // Takes the listing's line number, so it has to run before ctl_reset_line_number below.
      cc_component_set_flag(cc_front_file().current_component, ctl_line_number(s));
      cc_front_file().current_component->call_indexes_used = s.file.inst_call_sites;
      inst_component_finished(s);
    }
    cc_front_file().in_component = 0;
    cc_front_file().current_component = nullptr;
    sta_component_end(s.store);
  } else {
    cc_front_file().in_component = 0;
    cc_front_file().current_component = nullptr;
  }
  ctl_reset_line_number(s);
  cnt_reset_comments();
  // 2 is STA_RIEN, the value a fresh cc_file_state starts with, so the next component does not see
  // this one's last record type.
  s.file.last_control = 2;
}

void cc_component_begin(const char* name, int first_line) {
  cc_component_begin(cc_default_session(), name, first_line);
}
void cc_component_end(int last_line, float paths, int returns) {
  cc_component_end(cc_default_session(), last_line, paths, returns);
}
void cc_take_param_count() { cc_take_param_count(cc_default_session()); }

void cc_take_param_count(cc_session& s) {
  // An empty parameter list falls back to LVAR, the names declared ahead of the body. For f(a, b)
  // int a, b; param_count is 2 and PARA is 2; for f(void) both are 0 and PARA is 0.
  s.file.metrics.PARA = s.file.param_count != 0 ? s.file.param_count : s.file.metrics.LVAR;
  // Names declared before the body are parameters, not locals, so LVAR restarts at 0 and then
  // counts the body alone.
  s.file.metrics.LVAR = 0;
}
