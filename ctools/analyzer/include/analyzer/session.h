// The run record of the C analyzer: everything a run changes while it reads its sources, in one
// record. The grammar actions get it from the parse (cc_parse hands it to them); the program's
// entry points, and the routines the lexer, Tcl and exit handlers call back, act on the default
// session, the one the program's run owns.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "analyzer/control_listing.h"
#include "analyzer/counts.h"
#include "analyzer/instrument.h"
#include "analyzer/state.h"
#include "ccfront/action_family.h"
#include "ctutil/containers.h"
#include "ctutil/text.h"
#include "ctutil/text_map.h"

struct Tcl_Interp;
struct htab;
struct dico;
struct sta_store;

// ---------------------------------------------------------------- counts (counts.cpp)
struct cc_counts_state {
  int counters[CNT_COUNT + 1] = {};
  pool occ_pool = POOL_INIT(occ_record, 500);
  // The record lists of each table by text, open while a source is analysed. Every token is
  // counted and the records are read only by the basic counts report, which puts the texts in
  // its order itself: without it a text keeps no list.
  struct occ_entry {
    // The component of the text's latest occurrence, beside the text: a count compares it
    // without reading a record.
    const char* component = nullptr;
    int kind = 0;
    bool seen = false;
    dlist* records = nullptr;  // their last is the only one a count changes
  };
  struct occ_table {
    bool open = false;
    bool records = true;  // whether lists are kept
    ct_text_map<occ_entry> lists;
  };
  occ_table operands, operators, calls;
  // The page of the basic counts report being collected.
  struct page_state {
    const char* component = nullptr;
    int kind = 0;
    std::vector<std::string> texts;
    std::vector<unsigned> counts;
  } page;
};

// ---------------------------------------------------------------- instrumentation (instrument.cpp)
struct cc_inst_state {
  // What the instrumentation keeps for the source being instrumented: inst_begin_file starts a
  // fresh record once the previous source's temporaries are gone.
  struct file_state {
    FILE* out = nullptr;                // the instrumented copy
    bool body_pending = false;          // the next block opens the body of the current component
    bool first_component_entry = true;  // no component table entry written yet
    // Condition coverage: the component and decision tables go to temporaries, which the archive
    // copies when it is written (they are removed at the next source or at exit).
    std::string temp_components, temp_decisions;
    FILE* components = nullptr;
    FILE* decisions = nullptr;
  } file;
  Tcl_Interp* interp = nullptr;
  std::string tcl_file;
  char* date = nullptr;  // linked read-only to kvt_date: Tcl never writes or frees it
  bool cleanup_registered = false;
  cc_token_value* symbols = nullptr;  // the symbols of the production being reduced
  int symbol_count = 0;
  std::size_t entry_walk = 0;  // next vector entry handed to the component record
  // Condition coverage of the current function and the decision descriptions of the source
  // (mcdc.cpp).
  mcdc_function_state mcdc;
  std::string descriptions;
};

// ---------------------------------------------------------------- decision texts
// (mcdc_texts.cpp, mcdc_declarations.cpp, mcdc_probes.cpp)
struct cc_rewrite_state {
  // && and || read and not yet rendered in a probe: only while one is pending can an operand be a
  // decision of its own.
  int logical = 0;
  // Listing number of the control statement whose condition is being read (0 outside one).
  int listing = 0;
  // Prefix operators read and not yet applied, innermost last.
  std::vector<std::string> unary;
  // Where C wants a constant expression a probe (a call) would not compile: struct and union
  // bodies (bit-field widths, member array sizes), case labels, initialisers and sizes of static
  // locals.
  int struct_depth = 0;
  bool in_case = false;
  // The reduction being acted on.
  struct reduction {
    cc_token_value* rhs = nullptr;
    int count = 0;
    cc_token_value* value = nullptr;
  } reduced;
};

// ---------------------------------------------------------------- control listing
struct cc_listing_state {
  struct switch_record {
    std::string switch_text;
    std::string labels;
    std::size_t group_start = 0;
    int group_line = 0;
    int group_number = 0;
    int group_closed = 1;
    int else_case_written = 0;
    int default_number = 0;
    int default_line = 0;
    int group_has_default = 0;
  };
  int number = 1;
  // Switch records of the switches being parsed, innermost last. The list grows as deep as the
  // source nests them.
  std::vector<switch_record> switches;
  ctl_sink_fn sink = nullptr;
};

// ---------------------------------------------------------------- metric files (metrics.cpp)
struct cc_metric_tables;
struct cc_metric_tables_free {
  void operator()(cc_metric_tables* tables) const;
};
struct cc_metrics_state {
  // Run-wide: the identity counter and the identities of the fixed and metric names.
  long next_identity = 1;
  // Looked up once per metric value written: by the name itself, without ordering.
  using id_table = std::unordered_map<std::string, long, ct_text_hash, std::equal_to<>>;
  id_table fixed_ids;
  id_table metric_ids;
  std::unique_ptr<cc_metric_tables, cc_metric_tables_free> store;
};

// ---------------------------------------------------------------- the run loop (run.cpp)
struct cc_run_state {
  htab* analysed = nullptr;  // table of analysed file names
  char* long_line = nullptr;
  int long_line_size = 0;
  // The outputs of the source being analysed: a failed analysis leaves none of them behind.
  std::vector<std::string> outputs;
  // The source being analysed is the process's last: its tables are left to the end of the
  // process instead of being freed record by record.
  bool last_source = false;
};

// ---------------------------------------------------------------- action dispatch
// Which routines act on a production, found at its first reduction and remembered.
struct cc_dispatch_state {
  // One bit per action area of the analyzer (actions.cpp); all set: not known yet.
  static constexpr std::uint8_t kAreasUnknown = 0xff;
  std::array<std::uint8_t, cc_prod_last + 1> area_masks = [] {
    std::array<std::uint8_t, cc_prod_last + 1> masks{};
    masks.fill(kAreasUnknown);
    return masks;
  }();
  cc_action_handlers statement_kinds;
  cc_action_handlers expression_texts;
  cc_action_handlers declaration_closings;
  cc_action_handlers declaration_texts;
};

// ---------------------------------------------------------------- the run record
struct cc_session {
  cc_file_state file;          // the actions' parse state of the source
  sta_store* store = nullptr;  // the archive of the source (components.cpp)
  std::string source;          // path of the source being analysed
  std::string source_base;     // its base name, for file-local components
  int for_listing = 0;         // the "For-Loop" line's number while a for is read
  cc_counts_state counts;
  cc_inst_state inst;
  cc_rewrite_state rewrite;
  cc_listing_state listing;
  cc_metrics_state metrics;
  cc_run_state run;
  cc_dispatch_state dispatch;
  Tcl_Interp* tcl = nullptr;  // the Tcl hooks' interpreter (tcl_session.cpp)
  bool tcl_repository_set = false;
};

// The run's record, the one the program's entry points act on.
cc_session& cc_default_session();
// The parse state of the default session's source (reached on every reduction).
inline cc_file_state& cc_file() { return cc_default_session().file; }
