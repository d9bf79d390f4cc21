// The results store of one source and the static results archive.
#include "analyzer/store.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "analyzer/metrics.h"
#include "ccfront/component.h"
#include "ctutil/files.h"
#include "ctutil/msg.h"
#include "ctutil/text.h"

namespace {

// One data source for the names: the index is the code written in the archive.
constexpr const char* kControlNames[] = {
    "NO_C", "DEBU", "RIEN", "SAUT", "SI  ", "SINO", "FISI", "REPE", "EXRE", "RERE",
    "UNTI", "POUR", "EXPO", "REPO", "FIPO", "TQUE", "EXTQ", "RETQ", "FITQ", "CAS ",
    "FICA", "BLOC", "EXBL", "FIBL", "SORT", "EXBO", "REBO", "SWCH", "FISW", "LEAV",
    "RETU", "FIN ", "EXCP", "FIEX", "EXAD", "FXAD", "ENAD", "SYNO", "RADA",
};
// Last valid index of kControlNames, whose 39 entries run from 0 to 38. The range checks rely on
// the two agreeing, so a new name needs this raised with it.
constexpr int kMaxType = 38;
constexpr unsigned kCounterMax = 65535;
constexpr size_t kPiece = 109;

// Stands in for a missing file text, so writers can dereference file_text without a null check.
// kept_text returns this same object for an empty text, which keeps equal texts at one address.
const std::string kNoText;

}  // namespace

// The annotations of a control record, which few records have.
struct sta_control_notes {
  // Printed ahead of the control itself; a non-empty list also ends a run of RIEN records in
  // write_controls.
  std::vector<std::string> marks;    // "!" annotations
  std::vector<std::string> targets;  // "/" annotations
};

// A record may be made untyped, collect marks and call sites, and only then get its type, file and
// line from sta_control_add. Its address must not change meanwhile, because call sites keep
// pointers to it.
struct sta_control {
  // One of the store's file texts (sta_store::file_texts), or kNoText: equal texts are the same.
  const std::string* file_text = &kNoText;
  std::unique_ptr<sta_control_notes> notes;  // none without annotations
  int type = 0;                              // 0 while pending
  int line = 0;
  // Position of the control in the component's written list, counted from 1 by write_controls.
  // Records folded into one RIEN run share a number, and a record that never reached the list
  // keeps 0.
  int written_line = 0;
  // Set when the file differs from that of the preceding control, which makes append_place print
  // the file name.
  bool changed = false;

  sta_control_notes& annotations() {
    if (!notes) notes = std::make_unique<sta_control_notes>();
    return *notes;
  }
};

struct sta_call_site {
  int line;
  // The control that follows the call: the record was still pending when the call was seen. Its
  // written number is read only while the archive is made.
  const sta_control* control;
};

// One entry for each distinct callee of a component. Both counts stop at 65535 instead of
// wrapping.
struct sta_call {
  cc_component* callee;
  unsigned occurrences;
  unsigned in_source;
  std::vector<sta_call_site> sites;
};

struct sta_component {
  std::string name;
  int kind = 0;
  // Indexed from 1 to STA_COUNTERS, hence the extra slot.
  unsigned counters[STA_COUNTERS + 1] = {};
  // Remembers that the overflow warning was given, so a counter warns once in a component however
  // often it is clamped.
  bool clamped[STA_COUNTERS + 1] = {};
  std::vector<sta_control*> controls;  // in the store's control_records
  sta_control* pending = nullptr;      // a pending record not yet in the list
  std::vector<sta_call> calls;
  std::vector<std::string> decisions;  // slot 0 stays empty
  // Tells a slot that was given a text, even an empty one, from a gap left by growing the vector.
  std::vector<bool> decision_filled;
};

struct sta_store {
  std::string version, language, archive_name, version_text;
  sta_name_fn naming = nullptr;
  sta_callee_free_fn callee_free = nullptr;
  sta_callee_compare_fn callee_compare = nullptr;
  bool new_format = true;
  std::vector<std::unique_ptr<sta_component>> components;  // in the order they began
  // The components by name, each name's in the order they began, and all of them: a file of
  // thousands of functions is not searched component by component at each beginning and end.
  std::unordered_map<std::string, std::vector<sta_component*>> by_name;
  std::unordered_set<const sta_component*> members;
  // The file texts of the control records, each kept once: a source's thousands of records
  // share a few.
  std::unordered_set<std::string, ct_text_hash, std::equal_to<>> file_texts;
  // Every component's control records, made where they stay (call sites point at them).
  std::deque<sta_control> control_records;
  sta_component* current = nullptr;
  std::vector<sta_component*> open;  // components current when another began
  // Index into the current component's calls: -1 before the first, the number of calls once past
  // the end. It belongs to the store, so changing the current component during a walk keeps the
  // index.
  int call_walk = -1;
  std::string mcdc_components, mcdc_decisions;  // temporary files of the instrumenter
};

namespace {

// Callers use the result without a check, which relies on msg_fatal not returning.
sta_component* need_current(const sta_store* store) {
  if (!store || !store->current) msg_fatal("Attempt to handle null pointer.");
  return store->current;
}

// Appends the text of a plain archive line: a line feed or carriage return would break the line
// structure and the archive has no escape for them.
void append_plain(std::string& out, std::string_view text) {
  // Only the part added here is scanned, as the text already in the buffer holds line feeds that
  // end its lines.
  const size_t from = out.size();
  out.append(text);
  for (size_t i = from; i < out.size(); ++i)
    if (out[i] == '\n' || out[i] == '\r') out[i] = '?';
}

// Appends a text cut, when longer than 109 characters, into pieces of 109, each followed by a
// backslash and a line feed; the remainder stays for the caller to end.
void append_cut(std::string& out, std::string_view text) {
  if (text.size() > kPiece) {
    // Subtracting 1 keeps the remainder non-empty: 110 characters give one full piece and 1 left
    // over, while 218 give one full piece and 109 left over rather than two pieces and nothing.
    const size_t full = (text.size() - 1) / kPiece;
    for (size_t i = 0; i < full; ++i) {
      out.append(text.substr(i * kPiece, kPiece));
      out += "\\\n";
    }
    text.remove_prefix(full * kPiece);
  }
  out.append(text);
}

void append_number(std::string& out, long value) {
  // Room for a sign and the 19 digits of a 64-bit value. to_chars writes no terminator, so the
  // returned end pointer bounds the append.
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// The code and the value right-aligned in 11 columns ("%s%11u"), and a line feed.
void append_counter(std::string& out, const char* code, unsigned value) {
  char digits[16];
  const size_t n =
      static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  out += code;
  // The value 42 gets nine spaces before it. A 32-bit value has at most ten digits, so at least
  // one space separates it from the code.
  if (n < 11) out.append(11 - n, ' ');
  out.append(digits, n);
  out += '\n';
}

// The line number and, where it changed, the file of a control line.
void append_place(std::string& out, int line, bool changed, const std::string& file_text) {
  out += ";#";
  append_number(out, line);
  out += '.';
  if (changed) {
    append_plain(out, file_text);
    out += ',';
  }
  out += '\n';
}

void append_control_line(std::string& out, const sta_control& c) {
  out += ':';
  out += kControlNames[c.type];
  out += ' ';
  if (c.notes)
    for (const auto& t : c.notes->targets) {
      out += '/';
      append_plain(out, t);
    }
  append_place(out, c.line, c.changed, *c.file_text);
}

void write_controls(std::string& out, sta_component& comp) {
  int counter = 0;
  struct {
    bool active = false;
    int count = 0;
    int first_line = 0;
    const std::string* file_text = nullptr;
    bool changed = false;
  } run;
  // Ends an open run by writing its count and the place of its first record; does nothing when no
  // run is open, so it may be called freely.
  auto finish = [&] {
    if (!run.active) return;
    out += '/';
    append_number(out, run.count);
    append_place(out, run.first_line, run.changed, *run.file_text);
    run.active = false;
    run.count = 0;
  };
  // A lasting empty list, so that the reference below can bind to it for records without
  // annotations and nothing is copied.
  static const std::vector<std::string> kNoMarks;
  for (sta_control* rec : comp.controls) {
    sta_control& c = *rec;
    const std::vector<std::string>& marks = c.notes ? c.notes->marks : kNoMarks;
    // The run must be closed before the marks are written, or they would land between ":RIEN " and
    // its count. Comparing file text pointers is enough because the store keeps each text once.
    if (run.active && (!marks.empty() || c.type != STA_RIEN || c.file_text != run.file_text))
      finish();
    for (const auto& m : marks) {
      out += '!';
      append_plain(out, m);
    }
    if (c.type == STA_RIEN) {
      if (!run.active) {
        // The number advances once for a whole run, not for each record in it.
        ++counter;
        out += ":RIEN ";
        run.active = true;
        run.first_line = c.line;
        run.file_text = c.file_text;
        run.changed = c.changed;
      }
      ++run.count;
    } else {
      ++counter;
      if (c.type >= 0 && c.type <= kMaxType) append_control_line(out, c);
    }
    c.written_line = counter;
  }
  // A run that reaches the end of the list has no later record to close it.
  finish();
}

// Writes one line for each callee: the name, then a "control#line," item for each site, as in "g
// 3#12, 5#20,". The control numbers come from written_line, so write_controls must have run on
// this component first.
void write_calls(std::string& out, const sta_store* store, const sta_component& comp) {
  std::string line;
  for (const auto& call : comp.calls) {
    line.clear();
    if (call.callee && store->naming)
      append_plain(line, store->naming(call.callee));
    else
      line = "**";
    for (const auto& site : call.sites) {
      line += ' ';
      append_number(line, site.control ? site.control->written_line : 0);
      line += '#';
      append_number(line, site.line);
      line += ',';
    }
    // The line is built whole before it is cut, because pieces are counted from its start; a break
    // may therefore fall inside a name or a site.
    append_cut(out, line);
    out += '\n';
  }
}

// A component's name line of the archive.
void append_name_line(std::string& out, std::string& scratch, const std::string& name,
                      const std::string& date_text) {
  scratch.clear();
  append_plain(scratch, name);
  append_cut(out, scratch);
  // The date is added after the cutting, so it does not count towards the 109 characters of the
  // last piece.
  out += ' ';
  out += date_text;
  out += '\n';
}

// The whole text of a file (empty when it cannot be read).
std::string slurp(const std::string& name) {
  std::string text;
  FILE* f = file_open_utf8(name.c_str(), "rb");
  if (!f) return text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return text;
}

// Builds a double-quoted string with backslash escapes. A null text gives an empty pair of quotes.
std::string quoted(const char* text) {
  std::string out = "\"";
  for (const char* p = text; p && *p; ++p) {
    switch (*p) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      default: out += *p;
    }
  }
  out += '"';
  return out;
}

}  // namespace

// Gives null for a type outside the table. The names are static, so the caller must not free them,
// and short ones keep their padding spaces.
const char* sta_control_name(int type) {
  return type >= 0 && type <= kMaxType ? kControlNames[type] : nullptr;
}

// The caller owns the returned store until sta_close is called with free_memory set. Null texts
// are stored as empty ones.
sta_store* sta_open(const char* version, const char* language, const char* archive_name,
                    const char* version_text, sta_name_fn naming, sta_callee_free_fn callee_free,
                    sta_callee_compare_fn callee_compare) {
  auto* store = new sta_store;
  store->version = version ? version : "";
  store->language = language ? language : "";
  store->archive_name = archive_name ? archive_name : "";
  store->version_text = version_text ? version_text : "";
  store->naming = naming;
  store->callee_free = callee_free;
  store->callee_compare = callee_compare;
  const char* env = std::getenv("MRV_NEWRES");
  // Only the exact values "OLD" and "old" select the old format. In it no DEBU control is added
  // when a function begins and calls are recorded without their sites.
  store->new_format = !(env && (std::strcmp(env, "OLD") == 0 || std::strcmp(env, "old") == 0));
  return store;
}

// Removes the instrumenter's temporary files in either case. Without free_memory the store and its
// callees stay allocated; with it, the callees go through callee_free before the store that lists
// them is deleted.
void sta_close(sta_store* store, bool free_memory) {
  if (!store) return;
  if (!store->open.empty()) msg_report(MSG_ERROR, "Mishandled modules.");
  for (const std::string* name : {&store->mcdc_components, &store->mcdc_decisions})
    if (!name->empty()) file_remove_utf8(name->c_str());
  if (!free_memory) return;
  if (store->callee_free)
    for (auto& comp : store->components)
      for (auto& call : comp->calls)
        if (call.callee) store->callee_free(call.callee);
  delete store;
}

int sta_new_format(const sta_store* store) { return store && store->new_format ? 1 : 0; }

// Makes a new component current and returns 1, or returns 0 when one of the same name and kind
// exists. On 0 nothing is pushed on the open stack, so that call must not be paired with
// sta_component_end.
int sta_component_begin(sta_store* store, const char* name, int kind, const char* source_file,
                        int first_line) {
  if (!store || !name) msg_fatal("Attempt to handle null pointer.");
  std::vector<sta_component*>& same_name = store->by_name[name];
  for (const sta_component* comp : same_name)
    if (comp->kind == kind) return 0;
  auto comp = std::make_unique<sta_component>();
  comp->name = name;
  comp->kind = kind;
  same_name.push_back(comp.get());
  store->members.insert(comp.get());
  // The open-component stack keeps every current component, none included, so that the end of
  // a nested one restores exactly what was current.
  store->open.push_back(store->current);
  store->current = comp.get();
  store->components.push_back(std::move(comp));
  // Must come after current is set, since sta_control_add writes to the current component.
  if (store->new_format && kind == STA_KIND_FUNCTION)
    sta_control_add(store, STA_DEBU, source_file, first_line);
  return 1;
}

// Undoes one successful sta_component_begin or sta_component_known. With nothing open, it just
// leaves no component current.
void sta_component_end(sta_store* store) {
  if (!store) msg_fatal("Attempt to handle null pointer.");
  if (store->open.empty()) {
    store->current = nullptr;
    return;
  }
  sta_component* back = store->open.back();
  store->open.pop_back();
  if (back && !store->members.count(back)) msg_fatal("Mishandled modules.");
  store->current = back;
}

// Reopens the first component begun under the name, whatever its kind. On success the former
// current one is pushed, so a matching sta_component_end is needed; on 0 the state is unchanged.
int sta_component_known(sta_store* store, const char* name) {
  if (!store || !name) msg_fatal("Attempt to handle null pointer.");
  auto it = store->by_name.find(name);
  if (it == store->by_name.end() || it->second.empty()) return 0;
  store->open.push_back(store->current);
  store->current = it->second.front();
  return 1;
}

const char* sta_component_name(const sta_store* store) { return need_current(store)->name.c_str(); }
int sta_component_kind(const sta_store* store) { return need_current(store)->kind; }
int sta_component_count(const sta_store* store) {
  return store ? static_cast<int>(store->components.size()) : 0;
}
int sta_has_current(const sta_store* store) { return store && store->current ? 1 : 0; }

// Selects by number, from 1 in the order the components began; a number out of range leaves none
// current. The open stack is not touched, so no sta_component_end belongs to it.
int sta_component_select(sta_store* store, int n) {
  if (!store) return 0;
  if (n < 1 || n > static_cast<int>(store->components.size())) {
    store->current = nullptr;
    return 0;
  }
  store->current = store->components[static_cast<size_t>(n) - 1].get();
  return 1;
}

// Adds a possibly negative amount and keeps the result within 0 and 65535: 65530 plus 10 is stored
// as 65535, and 3 minus 5 as 0. A counter number out of range is ignored here, while sta_count_get
// treats it as fatal.
void sta_count_add(sta_store* store, int n, int amount) {
  sta_component* comp = need_current(store);
  if (n < 1 || n > STA_COUNTERS) return;
  long sum = static_cast<long>(comp->counters[n]) + amount;
  if (sum < 0) sum = 0;
  if (sum > static_cast<long>(kCounterMax)) {
    // The archive stores 16 bits: keep the largest value rather than wrap.
    sum = kCounterMax;
    if (!comp->clamped[n]) {
      comp->clamped[n] = true;
      std::string m = "Counter " + std::to_string(n) + " of component " + comp->name +
                      " exceeds 65535; the value is clamped";
      msg_report(MSG_WARNING, m.c_str());
    }
  }
  comp->counters[n] = static_cast<unsigned>(sum);
}

unsigned sta_count_get(const sta_store* store, int n) {
  sta_component* comp = need_current(store);
  if (n < 1 || n > STA_COUNTERS) msg_fatal("Counter type error.");
  return comp->counters[n];
}

namespace {

// Returns the store's single copy of a text, adding it when new. The set never moves its elements
// when it grows, so the pointers stay valid as long as the store does.
const std::string* kept_text(sta_store* store, std::string_view text) {
  if (text.empty()) return &kNoText;
  auto it = store->file_texts.find(text);
  if (it == store->file_texts.end()) it = store->file_texts.emplace(text).first;
  return &*it;
}

sta_control* last_record(sta_component* comp) {
  return comp->controls.empty() ? nullptr : comp->controls.back();
}

// The record that the next typed control will become: the untyped last record of the list, or
// the pending record outside it (made on demand).
sta_control* pending_record(sta_store* store, sta_component* comp) {
  // At most one untyped record waits at a time, either last in the list or in comp->pending. Calls
  // and the next control thus agree on the same record.
  sta_control* last = last_record(comp);
  if (last && last->type == 0) return last;
  if (!comp->pending) {
    comp->pending = &store->control_records.emplace_back();
    // Takes over the previous control's file, so that sta_control_add still compares with that
    // control if this record enters the list before it is typed.
    if (last) comp->pending->file_text = last->file_text;
  }
  return comp->pending;
}

// Appends the pending record (made on demand) to the list and yields it.
sta_control* append_pending(sta_store* store, sta_component* comp) {
  // When the last listed record is already untyped, nothing is pending and that record is returned
  // without a second being added.
  pending_record(store, comp);
  if (comp->pending) comp->controls.push_back(std::exchange(comp->pending, nullptr));
  return comp->controls.back();
}

}  // namespace

// Gives the waiting record its type and place, or makes one. Call sites noted since the previous
// control point at this same record and so get its number in the archive.
void sta_control_add(sta_store* store, int type, const char* file_text, int line) {
  sta_component* comp = need_current(store);
  if (type < 1 || type > kMaxType) msg_fatal("Control type error.");
  sta_control* before = last_record(comp);
  sta_control* rec = (before && before->type == 0) ? before : append_pending(store, comp);
  const std::string_view text = file_text ? file_text : "";
  // The comparison is by content, as the caller's text is not a kept one. The first control of a
  // component has no predecessor and counts as changed, which puts the file name on its line.
  if (before && *before->file_text == text) {
    rec->file_text = before->file_text;
  } else {
    rec->file_text = kept_text(store, text);
    rec->changed = true;
  }
  rec->line = line;
  rec->type = type;
}

// A mark belongs to the control still to come, so it goes on an untyped record at the end of the
// list. Several marks in a row share that record.
void sta_control_mark(sta_store* store, const char* text) {
  sta_component* comp = need_current(store);
  sta_control* last = last_record(comp);
  if (!last || last->type != 0) last = append_pending(store, comp);
  last->annotations().marks.emplace_back(text ? text : "");
}

// Unlike a mark, a target goes to the last listed record even when that is already typed; a record
// is made only for an empty list.
void sta_control_target(sta_store* store, const char* text) {
  sta_component* comp = need_current(store);
  sta_control* last = last_record(comp);
  if (!last) last = append_pending(store, comp);
  last->annotations().targets.emplace_back(text ? text : "");
}

// Gives 0 both when there is no control and when the last one is still untyped, as after a mark.
int sta_control_last_type(const sta_store* store) {
  if (!store || !store->current || store->current->controls.empty()) return 0;
  return store->current->controls.back()->type;
}

// Counts a call under its callee, matched by the store's compare function or, without one, by
// pointer. A repeated callee keeps the pointer stored first. Stored callees are handed to
// callee_free when the store is freed.
void sta_call_add(sta_store* store, cc_component* callee, int line, int in_source) {
  sta_component* comp = need_current(store);
  sta_call* found = nullptr;
  for (auto& call : comp->calls) {
    bool same = store->callee_compare ? store->callee_compare(call.callee, callee) != 0
                                      : call.callee == callee;
    if (same) {
      found = &call;
      break;
    }
  }
  auto bump = [](unsigned& v) {
    if (v < kCounterMax) ++v;
  };
  if (!found) {
    comp->calls.push_back(sta_call{callee, 1, 0, {}});
    // Taken after the insertion, because growing the vector may move its entries.
    found = &comp->calls.back();
  } else {
    bump(found->occurrences);
  }
  if (in_source) bump(found->in_source);
  // Sites are kept only for functions in the new format. Asking for the pending record may create
  // it, and the next control then fills that same record.
  if (store->new_format && comp->kind == STA_KIND_FUNCTION)
    found->sites.push_back(sta_call_site{line, pending_record(store, comp)});
}

// Restarts the walk over the current component's callees. sta_call_occurrences and
// sta_call_in_source then describe the callee last returned.
std::optional<std::string> sta_call_first(sta_store* store) {
  need_current(store);
  store->call_walk = -1;
  return sta_call_next(store);
}

std::optional<std::string> sta_call_next(sta_store* store) {
  sta_component* comp = need_current(store);
  ++store->call_walk;
  if (store->call_walk >= static_cast<int>(comp->calls.size())) {
    // Holding the index at the end lets further calls keep returning nothing without running on.
    store->call_walk = static_cast<int>(comp->calls.size());
    return std::nullopt;
  }
  const sta_call& call = comp->calls[static_cast<size_t>(store->call_walk)];
  return call.callee && store->naming ? store->naming(call.callee) : "**";
}

namespace {
// Yields null before the first call, past the end and without a current component; the two count
// functions turn that into 0.
const sta_call* walk_position(const sta_store* store) {
  if (!store || !store->current) return nullptr;
  const auto& calls = store->current->calls;
  if (store->call_walk < 0 || store->call_walk >= static_cast<int>(calls.size())) return nullptr;
  return &calls[static_cast<size_t>(store->call_walk)];
}
}  // namespace

unsigned sta_call_occurrences(const sta_store* store) {
  const sta_call* c = walk_position(store);
  return c ? c->occurrences : 0;
}
unsigned sta_call_in_source(const sta_store* store) {
  const sta_call* c = walk_position(store);
  return c ? c->in_source : 0;
}
int sta_call_count(const sta_store* store) {
  return static_cast<int>(need_current(store)->calls.size());
}

// Stores the text of a numbered decision, replacing an earlier one of the same number. If number 3
// comes first, slots 0 to 2 are made but stay unfilled, and the archive skips them.
void sta_decision_line(sta_store* store, int number, std::string text) {
  sta_component* comp = need_current(store);
  if (number < 0) return;
  size_t n = static_cast<size_t>(number);
  if (n >= comp->decisions.size()) {
    comp->decisions.resize(n + 1);
    comp->decision_filled.resize(n + 1, false);
  }
  comp->decisions[n] = std::move(text);
  comp->decision_filled[n] = true;
}

// Hands the two files to the store, which removes them once cc_write_archive has read them or,
// failing that, in sta_close.
void sta_set_mcdc_files(sta_store* store, std::string component_table, std::string decisions) {
  if (!store) return;
  store->mcdc_components = std::move(component_table);
  store->mcdc_decisions = std::move(decisions);
}

namespace {

// More than the archive's text takes, so that it is made without being moved as it grows: the
// room left over is never touched.
size_t archive_room(const sta_store* store, const std::string& date_text) {
  size_t room = 4096;
  for (const auto& comp : store->components) {
    // A function's name line is written twice, once in the list at the top and once in its own
    // block, hence the doubling. The sum only sets capacity; a longer text would still grow
    // normally.
    room += 2 * (comp->name.size() + date_text.size()) + 256 + 48 * comp->controls.size();
    for (const sta_call& call : comp->calls) room += 2 * 64 + 32 * call.sites.size();
    for (const std::string& d : comp->decisions) room += d.size() + 1;
  }
  return room;
}

}  // namespace

// Builds the archive in memory: a header, the list of functions, then one block for each
// component. It also sets written_line in the control records, so the store is not left unchanged.
// A null store gives an empty text.
std::string sta_archive_body(sta_store* store, const std::string& date_text) {
  std::string out;
  if (!store) return out;
  out.reserve(archive_room(store, date_text));
  std::string scratch;
  out += "<archive " + store->version + ">\n";
  out += "*NA*\n" + store->archive_name + "\n";
  out += ".EF.\n" + store->language + "\n";
  out += "*CV*\n" + store->version_text + "\n";
  out += "*CM*\n" + store->version_text + "\n";
  // The list runs from the last function begun to the first, while the blocks below follow the
  // order in which they began.
  for (auto it = store->components.rbegin(); it != store->components.rend(); ++it)
    if ((*it)->kind == STA_KIND_FUNCTION) append_name_line(out, scratch, (*it)->name, date_text);
  for (auto& comp : store->components) {
    out += "*MO*\n";
    append_name_line(out, scratch, comp->name, date_text);
    out += ".EM.\n";
    out += store->language;
    out += '\n';
    out += ".DT.\n";
    append_counter(out, "INST", comp->counters[STA_COUNT_STATEMENTS]);
    append_counter(out, "COMM", comp->counters[STA_COUNT_COMMENTS]);
    append_counter(out, "OOPN", comp->counters[STA_COUNT_OPERANDS]);
    append_counter(out, "OPEN", comp->counters[STA_COUNT_DISTINCT_OPERANDS]);
    append_counter(out, "OOPT", comp->counters[STA_COUNT_OPERATORS]);
    append_counter(out, "OPET", comp->counters[STA_COUNT_DISTINCT_OPERATORS]);
    out += ".DC.\n";
    // Has to precede write_calls, which prints the control numbers assigned here.
    write_controls(out, *comp);
    out += ".DA.\n";
    write_calls(out, store, *comp);
    out += ".CD.\n";
    for (size_t i = 0; i < comp->decisions.size(); ++i) {
      if (!comp->decision_filled[i]) continue;
      out += comp->decisions[i];
      out += '\n';
    }
  }
  out += "*FI*\n";
  return out;
}

// Writes the given body, or builds one from the store when none is given, and returns 0 on success
// and -1 on failure.
int cc_write_archive(sta_store* store, const char* archive_name, const std::string& date_text,
                     const char* source, std::optional<std::string> body) {
  if (!store) return -1;
  std::string out = body ? std::move(*body) : sta_archive_body(store, date_text);
  // Either file name is enough to add the whole definitions section; the part of the other is then
  // empty.
  if (!store->mcdc_components.empty() || !store->mcdc_decisions.empty()) {
    out += "Entities_Definitions DEFINITIONS ::= BEGIN\n";
    out +=
        "source_description ::= SEQUENCE OF {\n  SEQUENCE {\n    num integer,\n    pathname "
        "string\n  }\n}\n";
    out +=
        "component_description ::= SEQUENCE OF {\n  SEQUENCE {\n    num integer,\n    name "
        "string\n  }\n}\n";
    out +=
        "mcdc_description ::= SEQUENCE OF {\n  SEQUENCE {\n    source integer,\n    component "
        "integer,\n    description string\n  }\n}\n";
    out += "source_description ::= {";
    if (!store->components.empty()) out += "\n{1, " + quoted(source) + "}";
    out += "\n}\n";
    out += "component_description ::= {" + slurp(store->mcdc_components) + "\n}\n";
    out += "mcdc_description ::= {" + slurp(store->mcdc_decisions) + "\n}\n";
    out += "END\n";
    for (std::string* name : {&store->mcdc_components, &store->mcdc_decisions}) {
      if (!name->empty()) file_remove_utf8(name->c_str());
      // The names are cleared so that sta_close does not try to remove the files again.
      name->clear();
    }
  }

  // Written whole or not at all: a failed write leaves no partial archive behind.
  FILE* f = file_open_rewrite_checked(archive_name, MSG_ERROR);
  if (!f) return -1;
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // The close stands first in the condition so that it runs even after a short write. Its own
  // failure counts too, since buffered data may only be written then.
  ok = file_close_rewritten(f) && ok;
  if (!ok) {
    msg_report_errno(MSG_ERROR, archive_name);
    file_remove_regular_utf8(archive_name);
    return -1;
  }
  return 0;
}
