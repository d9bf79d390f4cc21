// The instrumented copy of a source: token text, probes at function entry and exit and around
// returns, the instrumentation Tcl step and the condition-coverage temporary files.
#include "analyzer/instrument.h"

#include <tcl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "analyzer/session.h"
#include "analyzer/state.h"
#include "analyzer/store.h"
#include "ccfront/component.h"
#include "ccfront/lexer.h"
#include "ccfront/options.h"
#include "ccfront/parser.h"
#include "ccfront/session.h"
#include "ccfront/value.h"
#include "ctutil/containers.h"
#include "ctutil/files.h"
#include "ctutil/msg.h"
#include "ctutil/text.h"
#include "platform/tempfile.h"

namespace {

// Does nothing without an open copy or with a null text, so callers that write fixed probe text
// need no check of their own.
void write_out(cc_session& s, const char* text) {
  if (s.inst.file.out && text) std::fputs(text, s.inst.file.out);
}

std::string component_name() {
  return cc_front_file().current_component ? cc_front_file().current_component->name : "";
}
// Outside a component this gives 0, the same number inst_emit_call passes for a callee without a
// record.
int component_number() {
  return cc_front_file().current_component ? cc_front_file().current_component->number : 0;
}

// The lexer hands every token (and new-line) here: inside a component into the pending line with
// its position, outside straight to the copy (after what is still pending).
void copy_token(const char* text, cc_token_value* value) {
  cc_session& s = cc_default_session();
  if (!s.inst.file.out || !text) return;
  tbuf* buffer = cc_inst_buffer;
  // Without a pending buffer the text cannot be edited later, so the token goes out at once and
  // its value gets no position.
  if (!buffer) {
    write_out(s, text);
    return;
  }
  bool newline = std::strcmp(text, "\n") == 0;
  if (cc_front_file().in_component) {
    // The length before and after the append gives a half-open range. With 10 characters pending
    // and 7 added, the token gets 10 to 17. The later edits depend on these two numbers.
    int start = static_cast<int>(tbuf_length(buffer));
    if (newline)
      tbuf_putc(buffer, '\n');
    else
      tbuf_append_word(buffer, text);
    if (value) {
      value->inst_start = start;
      value->inst_end = static_cast<int>(tbuf_length(buffer));
    }
    return;
  }
  // Outside a component no probe needs the text any more, so each new-line empties the pending
  // line into the copy.
  if (newline) {
    inst_flush_line(buffer);
    return;
  }
  tbuf_append_word(buffer, text);
  // An empty range marks a token without a place in a component's text. boundary() asks for a
  // start below the end and so passes over it.
  if (value) value->inst_start = value->inst_end = 0;
}

// Clearing each name after the unlink makes a repeated call harmless. That matters because this
// runs at the start of a file, after a failed write and again at exit.
void remove_temporaries(cc_session& s) {
  for (std::string* name : {&s.inst.file.temp_components, &s.inst.file.temp_decisions}) {
    if (!name->empty()) unlink(name->c_str());
    name->clear();
  }
}

// Returns the path and hands the open stream to the caller, who must close it. The path has to be
// stored in the file state, or remove_temporaries cannot find the file.
std::string make_temporary(FILE** stream) {
  plat::TempFile made = plat::MakeTempFile(plat::TempDir() + "/mrv_c");
  if (made.fd < 0) msg_fatal("Cannot create a temporary file for the condition coverage.");
  *stream = fdopen(made.fd, "w");
  if (!*stream) {
    // The name is not recorded anywhere yet, so the cleanup at exit would miss this file. It is
    // closed and unlinked here before the fatal message.
    close(made.fd);
    unlink(made.path.c_str());
    msg_fatal("Cannot create a temporary file for the condition coverage.");
  }
  return made.path;
}

// Prints the position, a note when the result is empty, and the stack trace from errorInfo. It
// then returns, so a script error does not stop the caller from releasing the interpreter.
void report_tcl_error(cc_session& s, int code) {
  if (code == TCL_OK) return;
  msg_report(MSG_ERROR, "during tcl evaluation");
  std::fprintf(stderr, "\"%s\", line %d: ", s.inst.tcl_file.c_str(),
               Tcl_GetErrorLine(s.inst.interp));
  const char* result = Tcl_GetStringResult(s.inst.interp);
  if (!result || !*result) std::fputs("(no tcl error message available)\n", stderr);
  const char* info = Tcl_GetVar(s.inst.interp, "errorInfo", TCL_GLOBAL_ONLY);
  if (info)
    std::fprintf(stderr, "%s\n", info);
  else
    std::fputs("(no tcl stack trace available)\n", stderr);
}

// Creates the interpreter and evaluates the script named by the option, or instrument.tcl when no
// name is given. The search path is tried first and the installed file second. inst_close_output
// deletes the interpreter.
void load_tcl(cc_session& s) {
  s.inst.interp = Tcl_CreateInterp();
  const char* name = cc_front().tcl_file.c_str();
  std::optional<std::string> found =
      file_search(name && *name ? name : "instrument.tcl", "MRV_INSTRUMENT_TCL",
                  name && *name ? name : "instrument.tcl", 1, 1, std::getenv("MRV_UTIL"));
  if (!found) found = cc_install_file(1, name && *name ? name : "instrument.tcl");
  if (found) {
    s.inst.tcl_file = *found;
    report_tcl_error(s, Tcl_EvalFile(s.inst.interp, s.inst.tcl_file.c_str()));
  }
  Tcl_CmdInfo info;
  // This one check covers both a script that was not found and a script that does not define the
  // command. It fails here, before any source text is copied, and not at the end of the file.
  if (!Tcl_GetCommandInfo(s.inst.interp, "Instrument", &info))
    msg_fatal("No TCL command \"Instrument\" available for instrumentation");
}

Tcl_Obj* int_obj(int v) { return Tcl_NewIntObj(v); }

// kvt_func: one element per component record of the file, in record order.
void set_kvt_func(cc_session& s) {
  Tcl_Obj* all = Tcl_NewListObj(0, nullptr);
  int count = cc_component_list_count();
  // Records are numbered from 1, and a gap in the list is skipped without leaving an empty
  // element.
  for (int i = 1; i <= count; ++i) {
    cc_component* r = cc_component_list_nth(i);
    if (!r) continue;
    Tcl_Obj* item = Tcl_NewListObj(0, nullptr);
    const std::string display = cc_component_file_name(r);
    Tcl_ListObjAppendElement(nullptr, item,
                             Tcl_NewStringObj(display.c_str(), static_cast<int>(display.size())));
    Tcl_ListObjAppendElement(nullptr, item, int_obj(r->number));
    bool defined = r->next_control > 0;
    // A next_control of 4 is reported as 3. A record whose next_control is not positive gets -1,
    // which sets it apart from a function with a count of 0.
    Tcl_ListObjAppendElement(nullptr, item, int_obj(defined ? r->next_control - 1 : -1));
    Tcl_ListObjAppendElement(nullptr, item, int_obj(defined ? r->call_count : 0));
    Tcl_ListObjAppendElement(nullptr, item, int_obj(defined ? r->call_indexes_used : 0));
    Tcl_Obj* vectors = Tcl_NewListObj(0, nullptr);
    int entries = 0;
    if (r->vectors) {
      for (list_cell* n = r->vectors->first; n; n = n->next) {
        auto* e = static_cast<cvec_entry*>(n->element);
        Tcl_Obj* v = Tcl_NewListObj(0, nullptr);
        Tcl_ListObjAppendElement(nullptr, v, int_obj(entries));
        Tcl_ListObjAppendElement(nullptr, v, int_obj(e->first));
        Tcl_ListObjAppendElement(nullptr, v, int_obj(e->decision));
        // The third field goes out before the second, so the order in the list differs from the
        // parameter order of next_entry.
        Tcl_ListObjAppendElement(nullptr, v, int_obj(e->third));
        Tcl_ListObjAppendElement(nullptr, v, int_obj(e->second));
        Tcl_ListObjAppendElement(nullptr, v, Tcl_NewStringObj(e->text ? e->text : "", -1));
        Tcl_ListObjAppendElement(nullptr, vectors, v);
        ++entries;
      }
    }
    Tcl_ListObjAppendElement(nullptr, item, int_obj(entries));
    Tcl_ListObjAppendElement(nullptr, item, vectors);
    Tcl_ListObjAppendElement(nullptr, item, int_obj(r->vector_size));
    Tcl_ListObjAppendElement(nullptr, item, int_obj(r->cm_nesting));
    Tcl_ListObjAppendElement(nullptr, all, item);
  }
  Tcl_SetVar2Ex(s.inst.interp, "kvt_func", nullptr, all, TCL_GLOBAL_ONLY);
}

// The lexer's, the component records' and the exit handlers take no client: they act on the
// default session.
void write_default(const char* text) { write_out(cc_default_session(), text); }
void at_exit_cleanup() { remove_temporaries(cc_default_session()); }

// Built-ins whose value C may need as a constant (a call probe would make it none). Of
// __builtin_choose_expr only the first argument must be constant; its value may be an lvalue.
bool constant_builtin(std::string_view name) {
  return name == "__builtin_constant_p" || name == "__builtin_choose_expr" ||
         name == "__builtin_types_compatible_p" || name == "__builtin_classify_type" ||
         name == "__builtin_offsetof" || name == "__builtin_object_size";
}

// Edits of the pending buffer that keep the recorded positions in step (below).
void edit(cc_session& s, int position, int erased, const std::string& text);

}  // namespace

void inst_remove_temporaries(cc_session& s) { remove_temporaries(s); }

// Tells whether pos lies in an argument that must stay constant, at any depth. In
// "__builtin_constant_p(f(x))" the position of f gives true. In "__builtin_choose_expr(a, f(x),
// 0)" it gives false, because the comma has closed the first argument.
bool inst_in_constant_argument(std::string_view text, size_t pos) {
  // The open parentheses before pos, each with the word before it and whether a comma at its
  // level was passed; literals are skipped.
  struct open {
    std::string_view callee;
    bool past_first;
  };
  pos = std::min(pos, text.size());
  // Every such built-in's name starts so: a text without it before pos needs no walk.
  if (text.substr(0, pos).find("__builtin_") == std::string_view::npos) return false;
  std::vector<open> stack;
  for (size_t i = 0; i < pos; ++i) {
    char c = text[i];
    // Brackets and commas inside a literal must not change the stack. A backslash skips the next
    // character, so an escaped quote does not end the literal, and an unclosed literal runs up to
    // pos.
    if (c == '"' || c == '\'') {
      for (++i; i < pos && text[i] != c; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '(' || c == '[' || c == '{') {
      // Walks back over spaces and then over the word, so "f (" also yields f. A keyword such as
      // if is picked up too, but matches none of the built-in names.
      size_t e = i;
      while (e > 0 && text[e - 1] == ' ') --e;
      size_t b = e;
      while (b > 0 && (std::isalnum(static_cast<unsigned char>(text[b - 1])) || text[b - 1] == '_'))
        --b;
      // Square brackets and braces are pushed with an empty name. A comma inside them then marks
      // their own level and does not end the first argument of the call around them.
      stack.push_back({c == '(' ? text.substr(b, e - b) : std::string_view(), false});
    } else if (c == ')' || c == ']' || c == '}') {
      // The text may begin in the middle of an expression, after an earlier flush, so a closing
      // bracket without an opening one is ignored.
      if (!stack.empty()) stack.pop_back();
    } else if (c == ',' && !stack.empty()) {
      stack.back().past_first = true;
    }
  }
  // Every level still open counts, not just the innermost: a call nested in ordinary parentheses
  // inside such an argument is found through the outer entry.
  for (const open& o : stack) {
    if (o.callee == "__builtin_choose_expr"
            ? !o.past_first
            : o.callee != "__builtin_choose_expr" && constant_builtin(o.callee))
      return true;
  }
  return false;
}

void inst_begin_file(cc_session& s, const char* source) {
  // The old temporary files go first, because the reset on the next line would lose their names.
  remove_temporaries(s);
  s.inst.file = cc_inst_state::file_state{};
  s.inst.file.out = file_open_checked(cc_current_inst_file().c_str(), "w", MSG_FATAL);
  if (!s.inst.file.out) msg_fatal("cannot open the instrumented file");
  // A precompiled header is usable only when no other C token comes before its include, so this
  // line is written ahead of the header include and all source text.
  if (cc_has_pch_header()) {
    const char* pch = cc_pch_header_path(source);
    if (pch) std::fprintf(s.inst.file.out, "#include \"%s\"\n", pch);
  }
  // The script's top-level code runs here, before kvt_header and kvt_date are set. Only what runs
  // later, such as the Instrument command, can read them.
  load_tcl(s);
  const std::string full = cc_current_inst_header();
  // Only the last path component is written: "out/a.h" becomes "a.h". A quoted include is looked
  // up first in the directory of the file that contains it.
  size_t cut = full.find_last_of("/\\");
  std::fprintf(s.inst.file.out, "#include \"%s\"\n",
               cut == std::string::npos ? full.c_str() : full.c_str() + cut + 1);
  // Tcl's open runs a name that begins with '|' as a command; "./" keeps it the same file for
  // any instrumentation script.
  const std::string tclHeader = !full.empty() && full[0] == '|' ? "./" + full : full;
  Tcl_SetVar(s.inst.interp, "kvt_header", tclHeader.c_str(), TCL_GLOBAL_ONLY);
  std::free(s.inst.date);
  // Tcl keeps the address of this pointer, not a copy of the text, so the string must live until
  // the variable is unlinked. The read-only link keeps Tcl from replacing it with storage of its
  // own, which is why plain free() fits strdup() here.
  s.inst.date = strdup(cc_file_date(source, cc_front().nodate).c_str());
  Tcl_LinkVar(s.inst.interp, "kvt_date", reinterpret_cast<char*>(&s.inst.date),
              TCL_LINK_STRING | TCL_LINK_READ_ONLY);

  lex_set_inst_routine(copy_token);
  lex_set_inst_writer(write_default);
  // Text left pending from an earlier source would otherwise turn up at the head of this copy.
  if (cc_inst_buffer) tbuf_clear(cc_inst_buffer);
  mcdc_begin_file(s);
  s.inst.mcdc = mcdc_function_state{};

  if (cc_front().condition_coverage) {
    // The session outlives one source, so the flag keeps the exit handler from being registered
    // again for each file.
    if (!s.inst.cleanup_registered) {
      std::atexit(at_exit_cleanup);
      s.inst.cleanup_registered = true;
    }
    s.inst.file.temp_components = make_temporary(&s.inst.file.components);
    s.inst.file.temp_decisions = make_temporary(&s.inst.file.decisions);
  }
}

// Finishes the file in a fixed order: pending text, kvt_func, closing the copy, the temporary
// tables, and last the Instrument command with the release of the interpreter. Without an open
// copy it returns at once, so a second call does nothing.
void inst_close_output(cc_session& s) {
  if (!s.inst.file.out) return;
  if (cc_inst_buffer && tbuf_length(cc_inst_buffer) > 0) inst_flush_line(cc_inst_buffer);
  // The records are complete at this point, and the variable must be set before the Instrument
  // command runs below.
  if (s.inst.interp) set_kvt_func(s);
  std::fputs("\n", s.inst.file.out);
  // A write that failed on the way (a full disk) shows in the error flag, not always in fclose.
  bool ok = !std::ferror(s.inst.file.out);
  // fclose stands on the left of the && so that it runs even when an earlier write has failed. The
  // same holds for the temporary streams below.
  ok = std::fclose(s.inst.file.out) == 0 && ok;
  s.inst.file.out = nullptr;
  if (!ok) msg_report(MSG_ERROR, "cannot write the instrumented file");
  // The hooks are taken out once the stream is gone, so tokens read later are not copied.
  lex_set_inst_routine(nullptr);
  lex_set_inst_writer(nullptr);

  if (s.inst.file.components || s.inst.file.decisions) {
    // The decision descriptions were collected in memory while the source was parsed and are
    // written in one go here. The component entries were written one by one as each function
    // began.
    if (s.inst.file.decisions) std::fputs(s.inst.descriptions.c_str(), s.inst.file.decisions);
    bool written = true;
    for (FILE** f : {&s.inst.file.components, &s.inst.file.decisions}) {
      if (!*f) continue;
      written = !std::ferror(*f) && written;
      written = std::fclose(*f) == 0 && written;
      *f = nullptr;
    }
    // Without its tables the archive would claim a source without decisions.
    if (!written) {
      msg_report(MSG_ERROR, "cannot write a temporary file for the condition coverage");
      remove_temporaries(s);
    } else if (s.store) {
      // Only the names are handed over. The files themselves stay on disk until remove_temporaries
      // runs.
      sta_set_mcdc_files(s.store, s.inst.file.temp_components, s.inst.file.temp_decisions);
    }
  }

  if (s.inst.interp) {
    Tcl_Obj* cmd = Tcl_NewStringObj("Instrument", -1);
    // Tcl_EvalObjEx needs an object that is held by a reference, and dropping that reference
    // afterwards frees the command. It runs after fclose, so the script finds the whole copy on
    // disk.
    Tcl_IncrRefCount(cmd);
    report_tcl_error(s, Tcl_EvalObjEx(s.inst.interp, cmd, TCL_EVAL_GLOBAL));
    Tcl_DecrRefCount(cmd);
    // The link must go before the date string is freed, since Tcl would otherwise still hold the
    // pointer's address.
    Tcl_UnlinkVar(s.inst.interp, "kvt_date");
    Tcl_DeleteInterp(s.inst.interp);
    s.inst.interp = nullptr;
  }
  std::free(s.inst.date);
  s.inst.date = nullptr;
  s.inst.tcl_file.clear();
}

// Hands the function's pending vector entries to its component record, one per call.
int next_entry(int* first, int* decision, char** text, int* second, int* third) {
  cc_session& s = cc_default_session();
  mcdc_function_state& st = s.inst.mcdc;
  size_t& walk = s.inst.entry_walk;
  if (walk >= st.entries.size()) {
    walk = 0;
    st.entries.clear();
    return 0;
  }
  const mcdc_entry& e = st.entries[walk++];
  *first = e.line;
  *decision = e.decision;
  *text = strdup(e.vector.c_str());
  *second = e.outcome;
  *third = e.conditions;
  return 1;
}

void inst_component_finished(cc_session& s) {
  if (!cc_front().inst || !cc_front().condition_coverage || !cc_front_file().current_component)
    return;
  mcdc_function_state& st = s.inst.mcdc;
  // The callback has no client argument and reads the default session, so the source is set right
  // before the record asks for its entries.
  cc_component_set_mcdc_source(next_entry);
  cc_component_add_mcdc(cc_front_file().current_component);
  cc_component_set_vector_size(cc_front_file().current_component, st.largest);
  cc_component_set_cm_nesting(cc_front_file().current_component, st.deepest);
  // Decision numbers start again at 1 for the next function, since mcdc_write_decision derives
  // them from this count.
  st.largest = 0;
  st.decisions = 0;
}

void inst_component_started(cc_session& s) {
  // Only arms the entry probe. inst_function_begin writes it once the body opens, and with
  // instrumentation off the flag stays false.
  s.inst.file.body_pending = cc_front().inst && cc_front_file().current_component != nullptr;
  mcdc_function_state& st = s.inst.mcdc;
  st.decisions = 0;
  st.entries.clear();
}

// Writes the entry probe once per component. The flag is cleared first, so further calls for inner
// blocks have no effect.
void inst_function_begin(cc_session& s) {
  if (!s.inst.file.body_pending || !s.inst.file.out) return;
  s.inst.file.body_pending = false;
  // The function's head is still pending, while the probe is written straight to the copy. Without
  // the flush the probe would land ahead of the head.
  inst_flush_line(cc_inst_buffer);
  std::string name = component_name();
  int number = component_number();
  char line[64];
  if (cc_front().condition_coverage) {
    // The function's decisions have not been read yet, so nesting depth and vector size are
    // unknown. The line therefore uses names built from the component number instead of figures,
    // for example KVT_CM_NEST_COMP3.
    std::snprintf(line, sizeof line, "KVT_MCDC_DEF_0(KVT_CM_NEST_COMP%d,KVT_SZ_VECT_COMP%d);",
                  number, number);
    write_out(s, line);
    write_out(s, ("\nKVT_CD1(" + name + "," + std::to_string(number) + ")").c_str());
    s.inst.mcdc.largest = 0;
    s.inst.mcdc.deepest = 0;
    if (s.inst.file.components) {
      const std::string display = cc_component_file_name(cc_front_file().current_component);
      std::fputs(
          mcdc_component_entry(s.inst.file.first_component_entry, number, display.c_str()).c_str(),
          s.inst.file.components);
      // From now on entries begin with a comma, which keeps the table free of a trailing one.
      s.inst.file.first_component_entry = false;
    }
  } else {
    write_out(s, ("KVT_CD1(" + name + "," + std::to_string(number) + ")").c_str());
  }
  // Opens a second block inside the body, so the function's own declarations still stand at the
  // start of a block whatever the probe expands to. inst_function_end writes the extra closing
  // brace.
  write_out(s, "\n {");
}

// Splits the pending text at the body's last brace, puts the exit probe in front and closes both
// blocks. With "x = 1; } int" pending for component 3 named f, the copy gets "x = 1;", the
// KVT_CDF(f,3) block and "}}", and "int" stays pending.
void inst_function_end(cc_session& s, int ends_in_return) {
  s.inst.file.body_pending = false;
  if (!s.inst.file.out || !cc_inst_buffer) return;
  std::string text = tbuf_text(cc_inst_buffer) ? tbuf_text(cc_inst_buffer) : "";
  size_t brace = text.rfind('}');
  std::string tail;
  // Without a brace in the pending text, all of it counts as body and nothing is kept back.
  if (brace != std::string::npos) {
    tail = text.substr(brace + 1);
    text.resize(brace);
  }
  tbuf_clear(cc_inst_buffer);
  tbuf_append(cc_inst_buffer, text.c_str());
  // When the body ends in a return, inst_emit_return has the task of the exit probe, so only the
  // braces are written.
  if (!ends_in_return && cc_front_file().current_component) {
    // The probe bypasses the buffer, so the last statements have to be written before it.
    if (!text.empty()) inst_flush_line(cc_inst_buffer);
    write_out(s, ("{KVT_CDF(" + component_name() + "," + std::to_string(component_number()) + ")\n")
                     .c_str());
    write_out(s, "}\n");
    tbuf_append(cc_inst_buffer, "}");
  } else {
    tbuf_append(cc_inst_buffer, "} ");
  }
  tbuf_append(cc_inst_buffer, "}");
  inst_flush_line(cc_inst_buffer);
  // A token read ahead after the body stays pending outside the component.
  std::string rest = tail;
  while (!rest.empty() && rest.front() == ' ') rest.erase(rest.begin());
  if (!rest.empty()) tbuf_append(cc_inst_buffer, rest.c_str());
}

// Turns "return x;" into a block with the exit probe in front. The braces keep it a single
// statement, so it may still stand unbraced after an if or else.
void inst_emit_return(cc_session& s, cc_token_value* keyword, const cc_token_value& semicolon) {
  if (!s.inst.file.out || !cc_inst_buffer || !cc_front_file().current_component || !keyword) return;
  size_t length = tbuf_length(cc_inst_buffer);
  // After a flush the recorded positions may lie beyond the shortened buffer. The return is then
  // left as it is.
  if (keyword->inst_start < 0 || static_cast<size_t>(keyword->inst_start) > length ||
      semicolon.inst_end < keyword->inst_start || static_cast<size_t>(semicolon.inst_end) > length)
    return;
  std::string probe =
      "{KVT_CDF(" + component_name() + "," + std::to_string(component_number()) + ")\n";
  int start = keyword->inst_start;
  // The later position is edited first. With the return at 20 to 29, text put in at 29 leaves 20
  // valid; the other way round 29 would have moved.
  edit(s, semicolon.inst_end, 0, "}\n");
  edit(s, start, 0, probe);
}

// ---------------------------------------------------------------- statement and call probes
//
// Inside a component every token sits in the pending buffer with its position until a block
// opens. A probe due at a statement boundary goes into the buffer before the token that the parser
// may already have read ahead; every edit moves the recorded positions of the symbols of the
// production being reduced and of that look-ahead token, so later edits and wraps still find
// their text.

namespace {

// Probe text carries the component's name and number, so a current component is required as well
// as an open copy and a buffer.
bool buffer_ready(cc_session& s) {
  return s.inst.file.out && cc_inst_buffer && cc_front_file().in_component &&
         cc_front_file().current_component;
}

std::string pending_text() {
  const char* text = tbuf_text(cc_inst_buffer);
  return text ? text : "";
}

void set_pending(const std::string& text) {
  tbuf_clear(cc_inst_buffer);
  tbuf_append(cc_inst_buffer, text.c_str());
}

// A position equal to the length is valid: it means appending at the end.
bool position_valid(int position) {
  return position >= 0 && static_cast<size_t>(position) <= tbuf_length(cc_inst_buffer);
}

// Where a probe due now goes: before the look-ahead token when one was read, else the end.
int boundary(cc_session& s) {
  int length = static_cast<int>(tbuf_length(cc_inst_buffer));
  const cc_token_value* next = cc_parse_lookahead_value();
  if (next && position_valid(next->inst_start) && next->inst_end <= length &&
      next->inst_start < next->inst_end)
    return next->inst_start;
  return length;
}

// An insertion at a token's start moves the whole token, one at its end does not stretch it. For a
// token at 10 to 15, 4 characters put in at 10 give 14 to 19, while 4 put in at 15 leave 10 to 15.
// If the token itself is replaced, it shrinks to the empty range 10 to 10.
void move_positions(cc_token_value* v, int position, int erased, int delta) {
  if (v->inst_start >= position + erased)
    v->inst_start += delta;
  else if (v->inst_start > position)
    v->inst_start = position;
  if (v->inst_end > position + erased)
    v->inst_end += delta;
  else if (v->inst_end > position)
    v->inst_end = position;
}

// Replaces `erased` characters at `position` of the pending buffer by `text`.
void edit(cc_session& s, int position, int erased, const std::string& text) {
  size_t length = tbuf_length(cc_inst_buffer);
  // A range outside the buffer is dropped silently, so the text stays as it was and no position
  // moves.
  if (position < 0 || static_cast<size_t>(position) > length) return;
  if (erased < 0 || static_cast<size_t>(position) + static_cast<size_t>(erased) > length) return;
  if (erased == 0) {
    tbuf_insert(cc_inst_buffer, text.c_str(), static_cast<size_t>(position));
  } else {
    std::string pending = pending_text();
    pending.replace(static_cast<size_t>(position), static_cast<size_t>(erased), text);
    set_pending(pending);
  }
  int delta = static_cast<int>(text.size()) - erased;
  // The symbols count from 1, as in a grammar rule, so element 0 is not touched. The look-ahead
  // token belongs to no symbol yet and is moved separately.
  for (int i = 1; s.inst.symbols && i <= s.inst.symbol_count; ++i)
    move_positions(&s.inst.symbols[i], position, erased, delta);
  if (cc_token_value* next = cc_parse_lookahead_value())
    move_positions(next, position, erased, delta);
}

void insert_at_boundary(cc_session& s, const std::string& text) { edit(s, boundary(s), 0, text); }

std::string probe_args(int listing) {
  return component_name() + "," + std::to_string(component_number()) + "," +
         std::to_string(listing);
}

// Gives for example "KVT_CDX(f,3,7)" without a semicolon. Other probes put it directly after else,
// or between an if and its else, so the macro must expand to one complete statement.
std::string cdx(int listing) { return "KVT_CDX(" + probe_args(listing) + ")"; }

}  // namespace

// Keeps the pointer and not a copy, so the array must stay valid until the next call replaces it.
// A null array switches the moving of symbol positions off.
void inst_statement_symbols(cc_session& s, cc_token_value* rhs, int count) {
  s.inst.symbols = rhs;
  s.inst.symbol_count = count;
}

bool inst_probing(cc_session& s) { return cc_front().inst && buffer_ready(s); }

void inst_flush_pending(cc_session& s) {
  if (!s.inst.file.out || !cc_inst_buffer) return;
  if (!cc_front_file().in_component) {
    inst_flush_line(cc_inst_buffer);
    return;
  }
  // The token read ahead stays pending, at the start of the emptied buffer.
  int cut = boundary(s);
  std::string pending = pending_text();
  // Only the part before the look-ahead token is written; that token's text is put back
  // afterwards. With a cut at 30, a token at 30 to 34 moves to 0 to 4, and a symbol at 10 to 20
  // shrinks to the empty range 0 to 0.
  set_pending(pending.substr(0, static_cast<size_t>(cut)));
  inst_flush_line(cc_inst_buffer);
  set_pending(pending.substr(static_cast<size_t>(cut)));
  for (int i = 1; s.inst.symbols && i <= s.inst.symbol_count; ++i)
    move_positions(&s.inst.symbols[i], 0, cut, -cut);
  if (cc_token_value* next = cc_parse_lookahead_value()) move_positions(next, 0, cut, -cut);
}

void inst_emit_block_end(cc_session& s) {
  if (inst_probing(s)) insert_at_boundary(s, "}\n");
}

void inst_emit_block_begin(cc_session& s) {
  if (inst_probing(s)) insert_at_boundary(s, "\n{\n");
}

// Leaves its block open; inst_emit_block_end supplies a matching brace after the statement.
void inst_emit_cdx_open(cc_session& s, int listing) {
  if (inst_probing(s)) insert_at_boundary(s, "{\n" + cdx(listing) + "\n");
}

void inst_emit_cdx_block(cc_session& s, tbuf* buffer, int listing) {
  if (!inst_probing(s) || buffer != cc_inst_buffer) return;
  // After the flush only the look-ahead token is left in the buffer, so position 0 is exactly the
  // place before it.
  inst_flush_pending(s);
  edit(s, 0, 0, "{\n" + cdx(listing) + "\n");
}

void inst_emit_else_cdx(cc_session& s, int listing) {
  // The text begins with else, so the boundary must lie directly behind an if statement that has
  // no else of its own.
  if (inst_probing(s)) insert_at_boundary(s, "else\n " + cdx(listing) + "\n");
}

// Opens a block around the loop and declares the flag in it. inst_emit_break sets the flag, and
// inst_emit_cdx_unless_break tests it after the loop and closes the block.
void inst_emit_kvtbrk(cc_session& s, cc_token_value* keyword) {
  if (inst_probing(s) && keyword && position_valid(keyword->inst_start))
    edit(s, keyword->inst_start, 0, "{\nint kvtbrk = 0;\n");
}

void inst_emit_cdx_unless_break(cc_session& s, int listing) {
  // The probe fires only when the loop ended through its condition. After a break the flag is 1
  // and it is skipped.
  if (inst_probing(s)) insert_at_boundary(s, "if (!kvtbrk) " + cdx(listing) + "\n}\n");
}

void inst_emit_break(cc_session& s, tbuf* buffer, cc_token_value* keyword,
                     cc_token_value* semicolon) {
  if (!inst_probing(s) || buffer != cc_inst_buffer || !keyword || !semicolon) return;
  int start = keyword->inst_start, end = semicolon->inst_end;
  if (!position_valid(start) || !position_valid(end) || end < start) return;
  // The whole "break;" is replaced by a block, so it remains one statement and still leaves the
  // nearest loop.
  edit(s, start, end - start, "{ kvtbrk = 1;\n break;}\n");
}

// Rewrites a do loop as an endless for around a do that runs once. A continue in the body still
// leads to the condition, because it ends the inner do. A break ends the inner do too, and kvtbrk
// then carries it on to the outer loop.
void inst_emit_loop_begin(cc_session& s, tbuf* buffer, cc_token_value* keyword) {
  if (!inst_probing(s) || buffer != cc_inst_buffer || !keyword) return;
  int start = keyword->inst_start, end = keyword->inst_end;
  if (!position_valid(start) || !position_valid(end) || end < start) return;
  edit(s, start, end - start, "for (;;)\n { int kvtbrk = 0;\n do\n");
}

void inst_emit_loop_end(cc_session& s) {
  // Closes the inner do, passes a break on and opens an if for the loop's condition. The
  // parenthesis stays open until inst_emit_loop_exit closes it.
  if (inst_probing(s)) insert_at_boundary(s, "while (0);\n if (kvtbrk) break;\n if (");
}

void inst_drop_tokens(cc_session& s, const cc_token_value* first, const cc_token_value* last) {
  if (!inst_probing(s) || !first || !last) return;
  int start = first->inst_start, end = last->inst_end;
  if (!position_valid(start) || !position_valid(end) || end < start) return;
  edit(s, start, end - start, "");
}

// Closes the condition and adds both outcomes: listing number repeat when the loop goes on, repeat
// + 1 when it ends. The caller must have both numbers free. The last brace closes the for block
// from inst_emit_loop_begin.
void inst_emit_loop_exit(cc_session& s, int repeat) {
  if (!inst_probing(s)) return;
  // The condition's own closing parenthesis gives way to the probe text's.
  int cut = boundary(s);
  std::string pending = pending_text();
  // The search starts just before the boundary, so a token read ahead is not looked at. In "a ) x"
  // with x at 4, it finds the parenthesis at 2 and erases it with its space, which moves x to 2.
  size_t at = pending.find_last_not_of(" \n", cut > 0 ? static_cast<size_t>(cut - 1) : 0);
  if (cut > 0 && at != std::string::npos && pending[at] == ')') {
    int erased = at + 1 < pending.size() && pending[at + 1] == ' ' ? 2 : 1;
    edit(s, static_cast<int>(at), erased, "");
  }
  insert_at_boundary(s, ")\n " + cdx(repeat) + "\n else {\n " + cdx(repeat + 1) + " break; }\n}\n");
}

// The block opened here holds the flag for the probes of one statement and has to be closed after
// it.
void inst_emit_kvtbool(cc_session& s, cc_token_value* keyword) {
  if (inst_probing(s) && keyword && position_valid(keyword->inst_start))
    edit(s, keyword->inst_start, 0, "{\nint kvtbool = 0;\n");
}

// The first probe reached sets kvtbool, so control that falls through into a later label does not
// record a second branch. The probe goes before the given first token if that still has a place in
// the buffer, else to the boundary.
void inst_emit_cdx_once(cc_session& s, int listing, const cc_token_value* first) {
  if (!inst_probing(s)) return;
  std::string probe = "if (!kvtbool) {\n kvtbool = 1;\n " + cdx(listing) + "\n}\n";
  if (first && position_valid(first->inst_start) && first->inst_start < first->inst_end)
    edit(s, first->inst_start, 0, probe);
  else
    insert_at_boundary(s, probe);
}

// Adds a default label, so it must be placed inside the body of a switch that has none. Control
// falling in from the last case finds kvtbool set and records nothing.
void inst_emit_default_probe(cc_session& s, int listing) {
  if (inst_probing(s))
    insert_at_boundary(s,
                       "\ndefault:\n if (!kvtbool) {\n kvtbool = 1;\n " + cdx(listing) + "\n}\n");
}

// Wraps one call in a probe, or leaves the text alone if any check fails. The call index is taken
// only after the checks, so a call that is passed over uses up no number.
void inst_emit_call(cc_session& s, cc_component* callee, const char* callee_name, int spaced,
                    int start, int* end) {
  if (!inst_probing(s) || !end) return;
  // These builtins are only valid as a call's own argument (or as its value): gcc refuses them
  // inside a comma expression.
  if (callee_name && (std::strcmp(callee_name, "__builtin_va_arg_incr") == 0 ||
                      std::strcmp(callee_name, "__builtin_va_arg_pack") == 0 ||
                      std::strcmp(callee_name, "__builtin_va_arg_pack_len") == 0))
    return;
  if (!position_valid(start) || !position_valid(*end) || *end < start) return;
  // A block inside the call (a statement expression) has flushed the text before it: the call's
  // positions no longer point at its text, which is then left as it is.
  std::string pending = pending_text();
  size_t close = pending.find_last_not_of(' ', *end > 0 ? static_cast<size_t>(*end - 1) : 0);
  if (*end == 0 || close == std::string::npos || pending[close] != ')') return;
  // A comma expression is not a constant expression, so a probe here would make the surrounding
  // code invalid.
  if (mcdc_constant_context(s) || inst_in_constant_argument(pending, static_cast<size_t>(start)))
    return;
  if (callee_name && constant_builtin(callee_name)) return;
  // Confirms that the start position still points at the callee's name. The start was checked
  // against the length above, which compare() needs to avoid an exception.
  if (callee_name &&
      pending.compare(static_cast<size_t>(start), std::strlen(callee_name), callee_name) != 0)
    return;
  int index;
  if (callee) {
    // With a record, the shared counter is passed along and the index comes from the callee.
    // Without one, the counter itself gives the next number.
    index = cc_component_call_index(callee, &s.file.inst_call_sites);
  } else {
    index = ++s.file.inst_call_sites;
  }
  int number = callee ? callee->number : 0;
  if (spaced)
    inst_wrap_call_spaced(s, number, cc_inst_buffer, start, end, s.file.metrics.CALL, index);
  else
    inst_wrap_call(s, number, cc_inst_buffer, start, end, s.file.metrics.CALL, index, 0);
}

// Builds a comma expression such as "(KVT_CALL(f,3,2,5,1),g(x))", whose value is that of the call.
// The outer parentheses keep its comma from being read as an argument separator. On success the
// end is moved behind the closing parenthesis.
void inst_wrap_call(cc_session& s, int callee_number, tbuf* buffer, int start, int* end, int calls,
                    int call_index, int spaced) {
  if (!buffer || !end || start < 0 || *end < start ||
      static_cast<size_t>(*end) > tbuf_length(buffer))
    return;
  std::string probe = std::string("(KVT_CALL(") + component_name() + "," +
                      std::to_string(component_number()) + "," + std::to_string(calls) + "," +
                      std::to_string(callee_number) + "," + std::to_string(call_index) + ")," +
                      (spaced ? " " : "");
  // The caller's end may be a position that edit() itself moves, so the new end is worked out from
  // this saved value. A call at 10 to 14 with a probe of 21 characters ends at 14 + 21 + 1 = 36.
  int close = *end;
  if (buffer == cc_inst_buffer) {
    edit(s, close, 0, ")");
    edit(s, start, 0, probe);
  } else {
    // Symbol positions refer to cc_inst_buffer only, so in another buffer plain insertions are
    // enough. The end again comes before the start.
    tbuf_insert(buffer, ")", static_cast<size_t>(close));
    tbuf_insert(buffer, probe.c_str(), static_cast<size_t>(start));
  }
  *end = close + static_cast<int>(probe.size()) + 1;
}

void inst_wrap_call_spaced(cc_session& s, int callee_number, tbuf* buffer, int start, int* end,
                           int calls, int call_index) {
  inst_wrap_call(s, callee_number, buffer, start, end, calls, call_index, 1);
}

// A jump to a label inside a loop body (a case label of a switch outside the loop, a goto) skips
// the initialisation of the loop's kvtbrk; during the body it is always 0, so it is set again.
void inst_emit_label_reset(cc_session& s) {
  if (inst_probing(s)) insert_at_boundary(s, "kvtbrk = 0;\n");
}

// The same over the default session.
void inst_begin_file(const char* source) { inst_begin_file(cc_default_session(), source); }
void inst_close_output() { inst_close_output(cc_default_session()); }
void inst_remove_temporaries() { inst_remove_temporaries(cc_default_session()); }
void inst_function_begin() { inst_function_begin(cc_default_session()); }
void inst_function_end(int ends_in_return) {
  inst_function_end(cc_default_session(), ends_in_return);
}
void inst_emit_return(cc_token_value* keyword, const cc_token_value& semicolon) {
  inst_emit_return(cc_default_session(), keyword, semicolon);
}
void inst_wrap_call(int callee_number, tbuf* buffer, int start, int* end, int calls, int call_index,
                    int spaced) {
  inst_wrap_call(cc_default_session(), callee_number, buffer, start, end, calls, call_index,
                 spaced);
}
void inst_wrap_call_spaced(int callee_number, tbuf* buffer, int start, int* end, int calls,
                           int call_index) {
  inst_wrap_call_spaced(cc_default_session(), callee_number, buffer, start, end, calls, call_index);
}
void inst_statement_symbols(cc_token_value* rhs, int count) {
  inst_statement_symbols(cc_default_session(), rhs, count);
}
bool inst_probing() { return inst_probing(cc_default_session()); }
void inst_flush_pending() { inst_flush_pending(cc_default_session()); }
void inst_emit_block_end() { inst_emit_block_end(cc_default_session()); }
void inst_emit_block_begin() { inst_emit_block_begin(cc_default_session()); }
void inst_emit_cdx_open(int listing) { inst_emit_cdx_open(cc_default_session(), listing); }
void inst_emit_cdx_block(tbuf* buffer, int listing) {
  inst_emit_cdx_block(cc_default_session(), buffer, listing);
}
void inst_emit_else_cdx(int listing) { inst_emit_else_cdx(cc_default_session(), listing); }
void inst_emit_kvtbrk(cc_token_value* keyword) { inst_emit_kvtbrk(cc_default_session(), keyword); }
void inst_emit_cdx_unless_break(int listing) {
  inst_emit_cdx_unless_break(cc_default_session(), listing);
}
void inst_emit_break(tbuf* buffer, cc_token_value* keyword, cc_token_value* semicolon) {
  inst_emit_break(cc_default_session(), buffer, keyword, semicolon);
}
void inst_emit_loop_begin(tbuf* buffer, cc_token_value* keyword) {
  inst_emit_loop_begin(cc_default_session(), buffer, keyword);
}
void inst_emit_loop_end() { inst_emit_loop_end(cc_default_session()); }
void inst_drop_tokens(const cc_token_value* first, const cc_token_value* last) {
  inst_drop_tokens(cc_default_session(), first, last);
}
void inst_emit_loop_exit(int repeat) { inst_emit_loop_exit(cc_default_session(), repeat); }
void inst_emit_kvtbool(cc_token_value* keyword) {
  inst_emit_kvtbool(cc_default_session(), keyword);
}
void inst_emit_cdx_once(int listing, const cc_token_value* first) {
  inst_emit_cdx_once(cc_default_session(), listing, first);
}
void inst_emit_default_probe(int listing) {
  inst_emit_default_probe(cc_default_session(), listing);
}
void inst_emit_label_reset() { inst_emit_label_reset(cc_default_session()); }
void inst_emit_call(cc_component* callee, const char* callee_name, int spaced, int start,
                    int* end) {
  inst_emit_call(cc_default_session(), callee, callee_name, spaced, start, end);
}
void inst_component_started() { inst_component_started(cc_default_session()); }
void inst_component_finished() { inst_component_finished(cc_default_session()); }
