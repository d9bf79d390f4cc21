// Parse session of one source file: dialect, scopes, default options, components, counters.
#include "ccfront/session.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ccfront/declarations.h"
#include "ccfront/ignore.h"
#include "ccfront/input.h"
#include "ccfront/keywords.h"
#include "ccfront/lexer.h"
#include "ccfront/options.h"
#include "ccfront/prepro.h"
#include "ctutil/containers.h"
#include "ctutil/depfile.h"
#include "ctutil/files.h"
#include "ctutil/msg.h"
#include "ctutil/text.h"
#include "ctutil/text_map.h"
#include "platform/path.h"

// ---------------------------------------------------------------- dialect

namespace {

int g_dialect_number = 0;
std::optional<std::string> g_dialect_name;  // lower case
// cc_select_dialect only turns these on, so a second selection adds to the first; only
// cc_dialect_reset_for_tests clears them.
bool g_ansi = false, g_gnu = false, g_slash = false;

}  // namespace

int cc_select_dialect(const char* name) {
  const cc_dialect_row* row = cc_dialect_find(name);
  const char* stored = name;
  if (!row) {
    std::string text = std::string(" unknown dialect ") + (name ? name : "") + " : Ansi is assumed";
    msg_report(MSG_WARNING, text.c_str());
    // The row is used below without a null test, so the dialect table must hold an entry that this
    // lookup finds.
    row = cc_dialect_find("ANSI");
    stored = "ansi";
  }
  kw_select(kw_set_lookup(row->keyword_set));
  if (row->std_c) g_ansi = true;
  if (row->gnu) g_gnu = true;
  if (row->slash_includes) g_slash = true;
  g_dialect_number = row->number;
  // The name kept is the caller's spelling in lower case, not one taken from the row; after the
  // fallback it is "ansi".
  g_dialect_name = stored;
  for (char& c : *g_dialect_name)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return g_dialect_number;
}

const char* cc_dialect_name() { return g_dialect_name ? g_dialect_name->c_str() : nullptr; }
int cc_dialect_number() { return g_dialect_number; }

// Empty when no dialect was selected; cc_read_default_options then uses ANSI for the file name.
std::string cc_dialect_name_upper() {
  std::string upper = g_dialect_name.value_or("");
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

int cpp_ansi_enabled() { return g_ansi; }
int cpp_gnu_enabled() { return g_gnu; }
int cpp_slash_paths() { return g_slash; }
int cc_dialect_has_pragma_asm() {
  return g_dialect_number == CC_DIALECT_MCC || g_dialect_number == CC_DIALECT_MCC_STD;
}
int cc_dialect_skips_at_sign() { return g_dialect_number == CC_DIALECT_IAR; }

void cc_dialect_reset_for_tests() {
  g_dialect_number = 0;
  g_dialect_name.reset();
  g_ansi = g_gnu = g_slash = false;
  kw_select(nullptr);
}

// Constant-initialised, so that no other initialiser can see it unset. clang 14 cannot evaluate
// libstdc++ 12's std::string constructor as a constant and refuses the constinit: the fuzz build
// and clang-tidy compile with clang, and GCC's build still checks it.
#if defined(__clang__)
cc_front_settings cc_current_front_settings;
#else
constinit cc_front_settings cc_current_front_settings;
#endif

namespace {
// The message layer prints warnings as the record says.
[[maybe_unused]] const bool g_warnings_followed =
    (msg_follow_warnings(&cc_current_front_settings.warnings), true);
}  // namespace

// ---------------------------------------------------------------- scopes

namespace {

// Slot 0 is the outermost level, which leaves room for 100 nested scopes.
constexpr int kScopeSlots = 101;
// Looked up for every name the lexer scans: by the text itself, without a copy.
using scope_table = ct_text_map<int>;
// The value is 1 for a type name and 2 for an ordinary identifier.
scope_table g_scopes[kScopeSlots];
int g_depth = 0;

scope_table& current_table() { return g_scopes[g_depth]; }

void clear_scopes() {
  for (auto& s : g_scopes) s.clear();
  g_depth = 0;
}

}  // namespace

void scope_push() {
  // At depth 99 the push still succeeds and uses slot 100; at depth 100 it is refused and the
  // depth stays, so g_depth remains a valid index.
  if (g_depth + 1 >= kScopeSlots) {
    msg_report_at(MSG_FATAL, lex_file_name(), cpp_current_line(),
                  "Too many nesting : unable to continue analysis");
    return;
  }
  ++g_depth;
  g_scopes[g_depth].clear();
}

void scope_pop() {
  // A pop without a matching push is ignored. The outermost table is emptied only by clear_scopes.
  if (g_depth <= 0) {
    g_depth = 0;
    return;
  }
  g_scopes[g_depth].clear();
  --g_depth;
}

void scope_close() { scope_pop(); }

// Opens the scope and enters the parameter names as ordinary identifiers, so that a parameter
// hides an outer type name. The list may be null or end at the shared marker that name_list_push
// puts at its tail. The caller closes the scope.
void scope_open_params(cc_name_node* list) {
  scope_push();
  for (cc_name_node* n = list; n && n != cc_name_list_marker(); n = n->next)
    if (n->name) current_table()[n->name] = 2;
}

void scope_declare_type_name(const char* name) {
  // A null name stands for the identifier the lexer scanned last, so such a call must come before
  // another identifier is read.
  if (!name) name = lex_last_identifier();
  if (!name || !*name) return;
  current_table()[name] = 1;
}

void scope_declare_identifier() {
  const char* name = lex_last_identifier();
  if (!name || !*name) return;
  current_table()[name] = 2;
}

// Searches from the innermost scope outwards, and the first entry found decides. With T a type at
// depth 0 and a parameter T at depth 1, the answer is 0 inside and 1 again after scope_pop.
int scope_is_type_name(const char* name) {
  if (!name) return 0;
  const std::string_view text(name);
  // Computed once and reused for every level, as this runs for each name scanned.
  const size_t hash = scope_table::hash_of(text);
  for (int d = g_depth; d >= 0; --d)
    if (const int* kind = g_scopes[d].find(text, hash)) return *kind == 1;
  return 0;
}

int scope_depth() { return g_depth; }

// ---------------------------------------------------------------- session

constinit cc_front_file_state cc_current_front_file;

namespace {

// Looked up for every call: by the name itself, without a copy.
std::unique_ptr<ct_text_map<cc_component*>> g_components;
// Used as a set: only the presence of a name counts, not the value stored.
std::unique_ptr<ct_text_map<bool>> g_static_names;
cc_file_hook g_begin_hook = nullptr;
cc_file_hook g_end_hook = nullptr;
bool g_line_counting = false;
cc_counter_fn g_counter = nullptr;
cc_def_reader g_def_reader = cpp_read_def_file;
// Not reset by cc_begin_file, so the message appears once per run, not once per source file.
bool g_def_message_printed = false;

}  // namespace

void cc_set_file_hooks(cc_file_hook begin, cc_file_hook end) {
  g_begin_hook = begin;
  g_end_hook = end;
}

// Sets up the state of one source file; the component and static-name tables exist only from here
// to cc_end_file. The hook runs last, so it sees everything fresh and what it sets is not wiped.
void cc_begin_file() {
  cpp_reset();
  clear_scopes();
  g_components = std::make_unique<ct_text_map<cc_component*>>();
  g_static_names = std::make_unique<ct_text_map<bool>>();
  // Replacing the whole state also frees the text store of the file before, so name lists and
  // texts from cc_keep_text must not outlive their file.
  cc_front_file() = cc_front_file_state{};
  g_line_counting = false;
  cc_declarations_reset();
  lex_reset();
  cpp_set_marker_prefix(nullptr);
  if (g_begin_hook) g_begin_hook();
}

void cc_end_file() {
  // Runs before anything is released, so the hook can still read the components, static names and
  // scopes.
  if (g_end_hook) g_end_hook();
  clear_scopes();
  // The lists of records are dropped first: freeing the records one by one then leaves nothing
  // to take out of them (which cost the whole list per record).
  cc_component_reset();
  if (g_components) {
    // The table owns the records that cc_component_lookup created; pointers handed out by it are
    // invalid from here on.
    g_components->for_each(
        [](std::string_view, cc_component* record) { cc_component_free(record); });
    g_components.reset();
  }
  g_static_names.reset();
  lex_release();
  cc_front_file().texts.reset();
  cpp_reset();
  cc_declarations_reset();
  cc_front_file().in_component = 0;
  // Cleared because the record it pointed to may just have been freed.
  cc_front_file().current_component = nullptr;
}

const char* cc_source_open(htab* names, const char* source) {
  const char* current = htab_insert(names, source, nullptr);
  cc_set_current_file_name(current);
  std::string module = plat::path::BaseName(source);
  // The last dot of the base name is used, so dots in directory names do not matter:
  // src.d/scan.tab.c gives scan.tab. A name without a dot stays whole.
  size_t dot = module.rfind('.');
  if (dot != std::string::npos) module.resize(dot);
  cc_set_module_name(module.c_str());
  FILE* probe = file_open_checked(current, "r", MSG_ERROR);
  if (!probe) {
    // The session flag is false because cc_begin_file has not run yet; only the names are undone.
    cc_source_close(names, false);
    return nullptr;
  }
  // The file was opened only to see that it can be read; cpp_start later gets the name, not this
  // handle.
  fclose(probe);
  return current;
}

// The order matters: cc_begin_file resets the input layer, so the options must be read after it
// and before cpp_start begins the input.
bool cc_source_start(const char* current) {
  cc_begin_file();
  const std::optional<std::string>& def_file = cc_front().def_file;
  cc_read_default_options(def_file ? def_file->c_str() : nullptr, cc_front().prepro_args,
                          cc_front().outside_preprocessor);
  return cpp_start(current, cc_front().outside_preprocessor) != 0;
}

// Call it after cc_source_start, which may fill in def_file when none was given; earlier, that
// file would be missing from the dependencies.
void cc_source_dependencies(const char* current) {
  depfile_add_input(ign_file_name());
  const std::optional<std::string>& def_file = cc_front().def_file;
  depfile_add_input(def_file ? def_file->c_str() : nullptr);
  depfile_add_maininput(current);
}

void cc_source_close(htab* names, bool session) {
  // The session ends while the name table and the current file name still exist, so the end hook
  // can use them.
  if (session) cc_end_file();
  htab_clear(names, 1);
  cc_set_current_file_name(nullptr);
  cc_set_module_name(nullptr);
}

void cc_static_names_add(const char* name) {
  if (name && g_static_names) g_static_names->insert(name, true);
}

int cc_static_names_has(const char* name) {
  return name && g_static_names && g_static_names->find(name) ? 1 : 0;
}

// ---------------------------------------------------------------- default options

void cc_set_def_reader(cc_def_reader reader) { g_def_reader = reader; }

void cc_read_default_options(const char* def_file, const std::vector<std::string>& prepro_args,
                             bool outside_preprocessor) {
  std::string dialect = cc_dialect_name_upper();
  // The file is named after the dialect in upper case; an unknown dialect has already become
  // "ansi" and so gives ANSI.def.
  std::string name = (dialect.empty() ? "ANSI" : dialect) + ".def";
  std::optional<std::string> found = file_search(def_file && *def_file ? def_file : nullptr,
                                                 "MRV_CC_DEF", name.c_str(), 1, 1, "$MRV_UTIL");
  auto announce = [&](const char* path) {
    if (!g_def_message_printed) {
      std::printf("mrv_c : using default options file : %s\n", path);
      g_def_message_printed = true;
    }
  };
  if (found) {
    if (!def_file || !*def_file) {
      cc_front().default_options_file = *found;
      // cc_begin_file leaves these settings alone, so the next source passes this path in as if it
      // had been given explicitly.
      cc_front().def_file = *found;
    }
    announce(found->c_str());
    if (!outside_preprocessor && g_def_reader) g_def_reader(found->c_str());
  } else if ((found = cc_install_file(1, name.c_str()))) {
    if (g_def_reader) g_def_reader(found->c_str());
    announce(found->c_str());
    cc_front().default_options_file = *found;
    // def_file may point into the string replaced here, since cc_source_start passes its c_str();
    // it must not be read after this assignment.
    cc_front().def_file = *found;
  } else {
    std::fprintf(stderr, "warning : Unable to locate %s.def file\n",
                 dialect.empty() ? "ANSI" : dialect.c_str());
  }
  // Comes after the options file, so the switches given in prepro_args are handled once its
  // contents have been read.
  if (!outside_preprocessor) cpp_options(prepro_args);
}

// ---------------------------------------------------------------- components

cc_component* cc_component_lookup(const char* name, int* created) {
  if (created) *created = 0;
  if (!name || !g_components) return nullptr;
  if (cc_component** known = g_components->find(name)) return *known;
  cc_component* record = cc_component_new();
  record->name = name;
  g_components->insert(name, record);
  if (created) *created = 1;
  return record;
}

void cc_reset_component_marks() { cc_component_clear_call_indexes(); }

cc_component* cc_component_nth(int n) { return cc_component_list_nth(n); }

// ---------------------------------------------------------------- reports and counters

void cpp_report(const char* message, int kind) {
  msg_report_at(kind, lex_file_name(), cpp_current_line(), message);
}

void cc_warning_here(const char* message) { cpp_report(message, MSG_WARNING); }

void cc_set_counter_routine(cc_counter_fn routine) { g_counter = routine; }
void cc_counter_add(int counter, int delta) {
  // Without a routine installed the count is dropped.
  if (g_counter) g_counter(counter, delta);
}

void cnt_line_count_on() {
  // Added on every call, even when counting is already on; switching off does not take it back.
  cc_counter_add(CNT_LC_PARSE, 1);
  g_line_counting = true;
}
void cnt_line_count_off() { g_line_counting = false; }
int cnt_line_count_state() { return g_line_counting; }

void cnt_reset_comments() { cc_front_file().comments = cc_comment_counts{}; }
