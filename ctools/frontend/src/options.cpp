/*
 * Turns the command line into the shared settings record and then answers other code's questions
 * from it. Parsing expands command files, settles which names count as sources, sorts each word
 * into preprocessor, compiler, source or object lists, and finally adjusts the output name and
 * objects. Afterwards the walk over the sources sets a current source, and the output names are
 * built from that, so a name is meaningful only after the walk has taken a step. Lists grow across
 * parses until cc_free_options empties them.
 */
#include "ccfront/options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "ccfront/dialects.h"
#include "ccfront/ignore.h"
#include "ccfront/session.h"
#include "ctutil/depfile.h"
#include "ctutil/files.h"
#include "ctutil/msg.h"
#include "platform/path.h"

namespace {

// What the run derives from the settings record (cc_front()) as it goes: the walks over the
// sources, the names made from them, texts kept for callers.
struct options_state {
  std::vector<std::string> inst_sources;  // the instrumented copies written
  size_t source_walk = 0;
  bool walk_started = false;
  std::string current_source;
  size_t inst_walk = 0, object_walk = 0;
  std::string cpp_joined;  // cpp_args_joined's text
  std::string pch_path;    // cc_pch_header_path's text
  // Once per process.
  bool static_banner_printed = false;
  // Both are worked out on first request and then kept, even by cc_free_options, so the first
  // request must come after the output options have been parsed.
  std::optional<std::string> build_state, output_dir;
  bool build_state_touched = false;
};

// The object is never deleted, so the text pointers handed out from it are not cut off by
// destructors at exit.
options_state& S() {
  static auto* s = new options_state;
  return *s;
}

// Searches again from the start after each erase, so longer runs shrink as well: "a///b" becomes
// "a/b". A leading "//" is reduced too.
std::string no_double_slash(std::string s) {
  size_t p;
  while ((p = s.find("//")) != std::string::npos) s.erase(p, 1);
  return s;
}

std::string base_name(const std::string& p) {
  size_t s = plat::path::LastSeparator(p);
  return s == std::string::npos ? p : p.substr(s + 1);
}

// Directory part including its separator: up to the last '/', or the last '\' without '/'.
std::string dir_with_sep(const std::string& p) {
  size_t s = p.rfind('/');
  if (s == std::string::npos) s = p.rfind('\\');
  return s == std::string::npos ? std::string() : p.substr(0, s + 1);
}

// The length test must come first; without it the start position computed for a short string would
// lie before its beginning.
bool ends_with(const std::string& s, const char* tail, bool any_case = false) {
  size_t n = strlen(tail);
  if (s.size() < n) return false;
  return any_case ? strcasecmp(s.c_str() + s.size() - n, tail) == 0
                  : s.compare(s.size() - n, n, tail) == 0;
}

std::string quoted_if_blank(const std::string& s) {
  return s.find_first_of(" \t") != std::string::npos ? "\"" + s + "\"" : s;
}

void add_cpp_arg(const std::string& a) { cc_front().prepro_args.push_back(a); }

// Keeps two forms of the same list in step: separate words for an argument vector, and one text in
// which words with blanks are quoted. Adding to one alone would make them disagree.
void add_compile_word(const std::string& w) {
  cc_front().compile_words.push_back(w);
  cc_front().compile_text += quoted_if_blank(w) + " ";
}

// Precompiled header options are held back instead of being passed on, because the header's path
// may have to be rewritten for an instrumented copy; cc_add_pch_options adds them later. The
// comparison starts at index 1, so '-' and '/' both work: "/Yupre.h" stores "pre.h", and a bare
// "/Yu" stores "stdwin.h".
void cc_add_compile_option(const std::string& option) {
  if (option.size() >= 3 && option.compare(1, 2, "Yu") == 0) {
    std::string rest = option.substr(3);
    cc_front().pch_use = rest.empty() ? "stdwin.h" : rest;
    return;
  }
  if (option.size() >= 3 && option.compare(1, 2, "Yc") == 0) {
    std::string rest = option.substr(3);
    cc_front().pch_create = rest.empty() ? "stdwin.h" : rest;
    return;
  }
  add_compile_word(option);
}

// A word written like an option ("-x" or "/x"); a "/..." word naming an existing file or
// directory is a path, not an option.
bool is_option(const std::string& a) {
  if (a.empty()) return false;
  if (a[0] == '-') return true;
  return a[0] == '/' && !plat::path::Exists(a);
}

struct ms_switch {
  const char* name;
  const char* defines[2];
};
// Names are compared whole and without the leading '-' or '/'. A null second entry means the
// switch stands for one definition: "/MD" adds -D_DLL and -D_MT, "/J" just -D_CHAR_UNSIGNED.
const ms_switch kMsSwitches[] = {
    {"Za", {"-D__STDC__=1", nullptr}},   {"J", {"-D_CHAR_UNSIGNED", nullptr}},
    {"MD", {"-D_DLL", "-D_MT"}},         {"MDd", {"-D_DLL", "-D_MT"}},
    {"GB", {"-D_M_IX86=400", nullptr}},  {"G4", {"-D_M_IX86=400", nullptr}},
    {"G3", {"-D_M_IX86=300", nullptr}},  {"G5", {"-D_M_IX86=500", nullptr}},
    {"G1", {"-DM_I286", "-D_M_I286"}},   {"G2", {"-DM_I286", "-D_M_I286"}},
    {"G0", {"-DM_I8086", "-D_M_I8086"}}, {"AT", {"-DM_I86TM", "-D_M_I86TM"}},
    {"AS", {"-DM_I86SM", "-D_M_I86SM"}}, {"AC", {"-DM_I86CM", "-D_M_I86CM"}},
    {"AM", {"-DM_I86MM", "-D_M_I86MM"}}, {"AL", {"-DM_I86LM", "-D_M_I86LM"}},
    {"AH", {"-DM_I86HM", "-D_M_I86HM"}}, {"Oq", {"-D_PCODE", nullptr}},
    {"f", {"-D_QC", nullptr}},           {"GD", {"-D_WINDLL", "-D_WINDOWS"}},
    {"GA", {"-D_WINDOWS", nullptr}},     {"GW", {"-D_WINDOWS", nullptr}},
    {"Gw", {"-D_WINDOWS", nullptr}},     {"Mq", {"-D_WINDOWS", nullptr}},
};

// "-o" and "-Fo" share this counter, so one of each also draws the error; the later value is
// stored all the same. A directory has to exist to be taken as one, otherwise the value is treated
// as a file name.
void set_output(const std::string& value) {
  if (++cc_front().output_options > 1) msg_report(MSG_ERROR, " Option -o is allowed only once");
  if (plat::path::IsDirectory(value)) {
    cc_front().out_dir = value;
  } else {
    cc_front().out_file = value;
  }
}

void read_command_file(const std::string& name, std::vector<std::string>& out) {
  FILE* f = file_open_utf8(name.c_str(), "r");
  if (!f) {
    std::string m = name + ": " + strerror(errno);
    msg_fatal(m.c_str());
  }
  std::string line;
  int c;
  // A byte 0xFF ends the file like a real end of file. The int type keeps the two apart, since EOF
  // is negative.
  while ((c = getc(f)) != EOF && c != 0xFF) {
    if (c == '\n') {
      cc_split_command_file_line(out, line.c_str());
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  // Handles a last line that has no newline after it.
  if (!line.empty()) cc_split_command_file_line(out, line.c_str());
  fclose(f);
}

// Reduces the -o file name to a stem to which the suffixes of the various results can be added.
// Must run after all words are read, as it depends on the number of sources, the compiler and the
// -Fo flag.
void check_output() {
  if (!cc_front().out_file) return;
  if (cc_front().sources.size() >= 2) cc_usage(" -o <dirname> expected, -o <filename> found");
  static const char* const kSuffixes[] = {".o",   ".obj", ".inst.obj", ".sta",   ".arc",
                                          ".mtr", ".dck", ".inst.c",   ".inst.o"};
  std::string& f = *cc_front().out_file;
  size_t from = plat::path::LastSeparator(f);
  from = from == std::string::npos ? 0 : from + 1;
  // Tries each dot from left to right and compares everything after it, so the longest known
  // suffix wins: "out/a.inst.c" is cut at the first dot to "out/a", and "a.b.obj" becomes "a.b".
  // Starting after the last separator keeps dots in directory names out of it.
  for (size_t dot = f.find('.', from); dot != std::string::npos; dot = f.find('.', dot + 1)) {
    bool known = false;
    for (const char* suffix : kSuffixes)
      if (f.compare(dot, std::string::npos, suffix) == 0) known = true;
    if (known) {
      f.resize(dot);
      break;
    }
  }
  // With -Fo the compiler already receives its output name through the word passed on, so a second
  // one is not added.
  if (cc_front().compiler && !cc_front().fo_flag) {
    add_compile_word("-o");
    add_compile_word(f + ".o");
  }
}

void print_banner() {
  options_state& s = S();
  if (cc_front().batch) return;
  if (cc_front().inst) {
    fputs("\nMorvane Dynamic Analysis 6.6.0.0 - C instrumenter (mrv_c)\n", stdout);
  } else {
    // The static banner appears once per process, however many parses there are; the
    // instrumenter's appears on each parse outside batch mode.
    if (s.static_banner_printed) return;
    s.static_banner_printed = true;
    fputs("\nMorvane Static Analysis 6.6.0.0 - C analyzer (mrv_c)\n", stdout);
  }
  fputs("Copyright (c) Harlund. All rights reserved.\n", stdout);
  fflush(stdout);
  fflush(stderr);
}

// Relative path from directory `from` to directory `to`, written with '/'.
std::string relative_dir(const std::string& from, const std::string& to) {
  std::string a = plat::path::Absolute(from.empty() ? "." : from);
  std::string b = plat::path::Absolute(to.empty() ? "." : to);
  // Empty parts are dropped, so doubled or trailing slashes do not count as levels.
  auto split = [](const std::string& p) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= p.size()) {
      size_t j = p.find('/', i);
      if (j == std::string::npos) j = p.size();
      if (j > i) parts.push_back(p.substr(i, j - i));
      i = j + 1;
    }
    return parts;
  };
  auto pa = split(a), pb = split(b);
  // Shared leading directories cancel out, each level left in `from` becomes "..", and the rest of
  // `to` follows. From /w/out to /w/inc/pch, one part is shared and the result is "../inc/pch";
  // equal directories give ".".
  size_t common = 0;
  while (common < pa.size() && common < pb.size() && pa[common] == pb[common]) ++common;
  std::string r;
  for (size_t i = common; i < pa.size(); ++i) r += r.empty() ? ".." : "/..";
  for (size_t i = common; i < pb.size(); ++i) r += (r.empty() ? "" : "/") + pb[i];
  return r.empty() ? "." : r;
}

// Without prefix or suffix options the name follows the general output rules. Otherwise the copy
// is placed relative to the source's own directory. For "src/a.c", prefix "i_" gives
// "src/i_a.inst.c", suffix "_t" gives "src/a._t.c", and prefix "i_" with an empty suffix gives
// "src/i_a.c".
std::string inst_name(char letter) {
  options_state& s = S();
  if (!cc_front().prefix_flag && !cc_front().suffix_flag) {
    return cc_output_file_name(letter == 'c' ? "inst.c" : "inst.h");
  }
  const std::string& source = s.current_source;
  std::string base_path;
  if (cc_front().prefix_flag && !cc_front().prefix.empty()) {
    std::string dir = dir_with_sep(source);
    base_path = dir + cc_front().prefix + base_name(source);
    char last = cc_front().prefix.back();
    // A prefix ending in a separator names a directory below the source's own, as "gen/" does in
    // "src/gen/", and it is created here so that the copy can be opened later.
    if ((last == '/' || last == '\\') && !plat::path::IsDirectory(dir + cc_front().prefix))
      path_make_dirs((dir + cc_front().prefix).c_str());
  } else {
    base_path = source;
  }
  std::string ending;
  if (cc_front().suffix_flag && !cc_front().suffix.empty())
    ending = cc_front().suffix + "." + letter;
  else if (cc_front().suffix_flag && cc_front().prefix_flag && !cc_front().prefix.empty())
    ending = std::string(1, letter);
  else
    ending = std::string("inst.") + letter;
  std::string b = base_name(base_path);
  // Removes one character, which leaves "a." from "a.c"; the ending is added right after the dot,
  // so this counts on a one-letter extension.
  if (!b.empty()) b.pop_back();
  return no_double_slash(dir_with_sep(base_path) + b + ending);
}

}  // namespace

// ---------------------------------------------------------------- argument vectors

void cc_split_command_line(std::vector<std::string>& words, const char* line) {
  const char* p = line ? line : "";
  // Tabs do not separate words here, unlike in cc_split_command_file_line.
  auto separator = [](char c) { return c == ' ' || c == '\n'; };
  while (*p) {
    while (*p && separator(*p)) ++p;
    if (!*p) break;
    std::string word;
    bool had_quotes = false;
    // Words starting with '-' or '/' treat quotes differently: the closing quote ends the word, so
    // -I"a b"x gives "-Ia b" and the x is dropped. In a plain word with quotes inside, the text
    // goes on: a"b c"d gives "ab cd".
    bool option_word = *p == '-' || *p == '/';
    bool quoted = false;
    if (*p == '"' && !option_word) {
      // A quoted word: it ends at the next quote.
      ++p;
      had_quotes = true;
      while (*p && *p != '"') word += *p++;
      if (*p == '"') ++p;
      while (*p && !separator(*p)) ++p;
    } else {
      for (; *p; ++p) {
        if (*p == '"') {
          had_quotes = true;
          if (!quoted) {
            quoted = true;
            continue;
          }
          // The closing quote ends an option word; the rest up to the separator is dropped.
          ++p;
          if (option_word) {
            while (*p && !separator(*p)) ++p;
            break;
          }
          quoted = false;
          // Undoes the step made above, since the loop's own increment moves past the quote.
          // Without it the next character would be lost.
          --p;
          continue;
        }
        if (!quoted && separator(*p)) break;
        word += *p;
      }
    }
    // The limit of 511 characters applies to words that contained quotes; others keep their full
    // length.
    if (had_quotes && word.size() > 511) word.resize(511);
    words.push_back(std::move(word));
  }
}

// Splits one line with three states. A closing quote returns to kWord, so text touching it joins
// the same word: -I"a b"/c gives "-Ia b/c". For the same reason "" yields an empty word.
void cc_split_command_file_line(std::vector<std::string>& words, const char* line) {
  enum { kBetween, kWord, kQuoted } state = kBetween;
  std::string word;
  for (const char* p = line ? line : ""; *p; ++p) {
    char c = *p;
    switch (state) {
      case kBetween:
        if (c == '\b' || c == '\t' || c == ' ') break;
        state = c == '"' ? kQuoted : kWord;
        if (c != '"') word += c;
        break;
      case kWord:
        if (c == '\b' || c == '\t' || c == ' ') {
          words.push_back(word);
          word.clear();
          state = kBetween;
        } else if (c == '"') {
          state = kQuoted;
        } else {
          word += c;
        }
        break;
      case kQuoted:
        if (c == '"') {
          state = kWord;
        } else if (c == '\\') {
          // Inside quotes a backslash takes the next character with it, so \" does not end the
          // quoted part. Both characters stay in the word.
          word += c;
          if (p[1]) word += *++p;
        } else {
          word += c;
        }
        break;
    }
  }
  // A word still open at the end of the line is kept, even if its quote was never closed.
  if (state != kBetween) words.push_back(word);
}

// ---------------------------------------------------------------- parsing

namespace {

// The command line with its command files (@file, +file) read in, the dialect chosen on the way
// since it decides which command files there are.
std::vector<std::string> expand_command_files(const std::vector<std::string>& given) {
  std::vector<std::string> args;
  // Index 0 holds the program name, so the readers of this list start at 1.
  args.emplace_back(!given.empty() ? given[0] : cc_program_name());
  for (size_t i = 1; i < given.size(); ++i) {
    const std::string& a = given[i];
    // For an empty word a[0] is the null character, so the test stops there and compare is not
    // called with a position beyond the end, which would throw.
    if ((a[0] == '-' || a[0] == '/') && a.compare(1, std::string::npos, "dial") == 0) {
      if (i + 1 >= given.size() || !given[i + 1][0] || given[i + 1][0] == '-' ||
          given[i + 1][0] == '/')
        cc_usage(" Option -dial has to be followed by a dialect name");
      cc_select_dialect(given[++i].c_str());
      continue;
    }
    // Asked again for each word, because a -dial before it may have changed the answer: "-dial"
    // has to stand before the "@file" it is meant to enable. In other dialects the word stays an
    // ordinary argument.
    int dialect = cc_dialect_number();
    bool at_file = a.size() > 1 && a[0] == '@' &&
                   (dialect == 8 || dialect == 9 || (dialect >= 11 && dialect <= 14));
    bool plus_file = a.size() > 1 && a[0] == '+' && (dialect == 8 || dialect == 9);
    if (at_file || plus_file) {
      // The words read go straight into the result and are not examined by this loop, so an
      // "@file" inside a command file is not expanded, and a -dial inside one waits for
      // parse_option.
      read_command_file(a.substr(1), args);
      continue;
    }
    args.push_back(a);
  }
  return args;
}

// The words of the command line and the one being read.
struct word_cursor {
  // Held by reference, so the vector must outlive the cursor and must not change while options are
  // being read.
  const std::vector<std::string>& args;
  size_t i;
  bool has_next() const { return i + 1 < args.size(); }
  // The current option's value: the next word, which must be there and, unless allowed, must
  // not look like an option.
  std::string value(const char* usage_message, bool allow_dash = false) {
    if (!has_next() || args[i + 1].empty() || (!allow_dash && args[i + 1][0] == '-'))
      cc_usage(usage_message);
    // Leaves the cursor on the value, and the parse loop's increment then moves on to the word
    // after it.
    return args[++i];
  }
};

// A word that is no option: a source, an object file, an earlier result or a compiler word.
void add_operand(options_state& s, const std::string& a) {
  // The length tests go with the suffixes: "a.o" needs at least 3 characters and "a.obj" at least
  // 5, so shorter words go to the compiler. Sources are recognized by the pattern list, which
  // therefore has to be complete before the first operand is read.
  if (a.size() < 3) {
    cc_add_compile_option(a);
  } else if (cc_is_source_file(a.c_str())) {
    if (cc_front().short_names) {
      cc_front().sources.push_back(cc_short_path_name(a.c_str()));
    } else {
      cc_front().sources.push_back(a);
    }
  } else if (ends_with(a, ".o")) {
    cc_front().objects.push_back(a);
  } else if (a.size() < 5) {
    cc_add_compile_option(a);
  } else if (ends_with(a, ".obj", true)) {
    cc_front().objects.push_back(a);
  } else if (ends_with(a, ".sta") || ends_with(a, ".mtr")) {
    // Result files of earlier runs: accepted, not passed on.
  } else {
    cc_add_compile_option(a);
  }
}

// -inst [prefix=<p>] [suffix=<s>]: up to two words naming the instrumented copies.
void read_inst_names(options_state& s, word_cursor& w) {
  cc_front().inst = true;
  // Looks at the next word before taking it, so the first one that is neither prefix= nor suffix=
  // remains for the parse loop. "-inst prefix=i_ a.c" consumes one word and leaves a.c as a
  // source.
  for (int k = 0; k < 2 && w.has_next(); ++k) {
    const std::string& v = w.args[w.i + 1];
    bool is_prefix = v.find("prefix=") != std::string::npos;
    bool is_suffix = v.find("suffix=") != std::string::npos;
    if (!is_prefix && !is_suffix) break;
    std::string value = v.substr(v.find('=') + 1);
    if (is_prefix) {
      cc_front().prefix = value;
      // The flag is separate from the text because "prefix=" with nothing after it still counts as
      // given, and inst_name tells the two apart.
      cc_front().prefix_flag = true;
    } else {
      cc_front().suffix = value;
      cc_front().suffix_flag = true;
    }
    ++w.i;
  }
}

// -mac <file>: kept when it can be opened, otherwise a warning and no macro file.
void set_mac_file(options_state& s, const std::string& name) {
  FILE* f = fopen(name.c_str(), "r");
  if (f) {
    fclose(f);
    cc_front().mac_file = name;
  } else {
    msg_report_errno(MSG_WARNING, name.c_str());
    // A name accepted from an earlier -mac is dropped here too.
    cc_front().mac_file.reset();
  }
}

// Options that start with c: compiling, the basic counts report, condition coverage.
void c_option(options_state& s, const std::string& a, const std::string& o) {
  if (o == "c") {
    cc_front().compile_only = true;
    cc_add_compile_option(a);
  } else if (o == "cb") {
    cc_front().cb = true;
  } else if (o == "cc") {
    // Setting a compiler is what turns on the compile step and the recording of instrumented
    // copies. "-cc" selects "cc", while "-cc=mycc" selects "mycc".
    cc_front().compiler = "cc";
  } else if (o.compare(0, 3, "cc=") == 0) {
    cc_front().compiler = o.substr(3);
  } else if (o == "cppcomment") {
  } else if (o == "cond") {
    cc_front().condition_coverage = true;
  } else if (o == "cacheon") {
    cc_front().cacheon = true;
  } else {
    cc_add_compile_option(a);
  }
}

// Options that start with n: switches that turn something off.
void n_option(options_state& s, const std::string& a, const std::string& o) {
  if (o == "nodate")
    cc_front().nodate = true;
  else if (o == "nowarning")
    cc_front().warnings = false;
  else if (o == "nomtr")
    cc_front().mtr = false;
  else if (o == "nocccp")
    cc_front().outside_preprocessor = false;
  else if (o == "noupdate")
    cc_front().noupdate = true;
  else
    cc_add_compile_option(a);
}

// One option (the word at the cursor, which may take the words after it). What the tool does not
// know goes to the compiler, and for most letters to the preprocessor too.
void parse_option(options_state& s, word_cursor& w) {
  const std::string& a = w.args[w.i];
  // The first character is cut off, so "-inst" and "/inst" reach the same branch. Words passed on
  // use `a`, which still has it.
  const std::string o = a.substr(1);
  bool ms = false;
  for (const auto& sw : kMsSwitches)
    if (o == sw.name) {
      for (const char* d : sw.defines)
        if (d) add_cpp_arg(d);
      ms = true;
    }
  // A switch found in the table ends here: its definitions are kept, but the switch itself is not
  // given to the compiler.
  if (ms) return;
  // A lone "-" has no letter and lands in the default branch.
  char letter = o.empty() ? '\0' : o[0];
  switch (letter) {
    case 'd':
      if (o == "dial") {
        std::string name = w.value(" Option -dial has to be followed by a dialect name");
        if (name[0] == '/') cc_usage(" Option -dial has to be followed by a dialect name");
        cc_select_dialect(name.c_str());
      } else if (o == "ddef") {
        cc_front().def_file = w.value(" Option -ddef has to be followed by a file name");
      } else {
        cc_add_compile_option(a);
      }
      break;
    case 'D':
    case 'I':
    case 'U':
      // These go into the preprocessor list alone, which cc_compile_step also puts on the
      // compiler's command line. In "-I inc" the directory is a word of its own and has to be
      // taken along, or it would be read as an operand.
      add_cpp_arg(a);
      if (o.size() == 1 && w.has_next()) add_cpp_arg(w.args[++w.i]);
      break;
    case 'E':
      if (o == "E") cc_front().preprocess_only = true;
      break;
    case 'F':
      cc_add_compile_option(a);
      // "-Foout.obj" gives set_output the text "out.obj"; a bare "-Fo" has no name to store and is
      // merely passed on.
      if (o.size() > 2 && o.compare(0, 2, "Fo") == 0) {
        set_output(o.substr(2));
        cc_front().fo_flag = true;
      }
      break;
    case 'b':
      if (o == "batch")
        cc_front().batch = true;
      else
        cc_add_compile_option(a);
      break;
    case 'c': c_option(s, a, o); break;
    case 'e':
      if (o == "extensions") {
        // The value was already used by the first pass in cc_parse_options; it is skipped here so
        // that it is not taken for an operand.
        if (w.has_next()) ++w.i;
      } else {
        cc_add_compile_option(a);
      }
      break;
    case 'h':
      if (o == "help") cc_usage();
      cc_add_compile_option(a);
      break;
    case 'i':
      if (o == "ign") {
        std::string name = w.value(" Option -ign has to be followed by a file name");
        ign_load(name.c_str());
        depfile_add_input(name.c_str());
      } else if (o == "inst") {
        read_inst_names(s, w);
      } else {
        cc_add_compile_option(a);
      }
      break;
    case 'l':
      if (o == "l" && cc_front().rules_checker) {
        // No list mode in the rules checker: the next word is an ordinary argument.
      } else if (o == "l") {
        cc_front().list_file = w.value(" Option -l has yo be followed by a file name");
        cc_front().list_mode = true;
      } else if (o == "longname") {
        cc_front().short_names = false;
      } else {
        cc_add_compile_option(a);
      }
      break;
    case 'm':
      if (o == "mac")
        set_mac_file(s, w.value(" Option -mac has to be followed by a file name"));
      else if (o == "mode=noexp")
        cc_front().expand_mode = 0;
      else if (o == "mode=exp")
        cc_front().expand_mode = 1;
      else
        cc_add_compile_option(a);
      break;
    case 'n': n_option(s, a, o); break;
    case 'o':
      if (o == "o")
        set_output(w.value(" Option -o has to be followed by a directory name or a file name"));
      else
        cc_add_compile_option(a);
      break;
    case 't':
      if (o == "tcl")
        cc_front().tcl_file = w.value(" Option -tcl has to be followed by a file name");
      else
        cc_add_compile_option(a);
      break;
    default:
      add_cpp_arg(a);
      cc_add_compile_option(a);
      break;
  }
}

// With -inst, an object file's instrumented build (x.inst.o) replaces it where it exists.
void use_instrumented_objects(options_state& s) {
  std::vector<std::string> objects;
  for (const auto& obj : cc_front().objects) {
    std::string inst_obj;
    if (obj.size() >= 5 && ends_with(obj, ".obj", true))
      inst_obj = obj.substr(0, obj.size() - 3) + "inst.obj";
    else
      inst_obj = obj.substr(0, obj.size() - 1) + "inst.o";
    const std::string& chosen = file_readable(inst_obj.c_str()) ? inst_obj : obj;
    bool duplicate = false;
    // Two words can lead to the same file. With "a.o a.inst.o" the first is replaced by a.inst.o,
    // and the second, having no build of its own, is the same name again; passing it twice would
    // link the object twice.
    for (const auto& o : objects) duplicate = duplicate || o == chosen;
    if (!duplicate) objects.push_back(chosen);
  }
  cc_front().objects = objects;
}

}  // namespace

// Sources, objects, compiler words and the count of output options are not reset here, so
// cc_free_options has to run between two parses that should be independent.
void cc_parse_options(const std::vector<std::string>& given) {
  options_state& s = S();
  cc_init_program(given);
  msg_enable_output();
  const std::vector<std::string> args = expand_command_files(given);

  // Reset by every parse.
  cc_front().prepro_args.clear();
  cc_front().inst = false;
  cc_front().condition_coverage = false;
  cc_front().compile_only = true;
  cc_front().noupdate = false;
  cc_front().cacheon = false;
  cc_front().fo_flag = false;
  cc_front().patterns.clear();
  if (args.size() <= 1) cc_usage();

  // What decides how the other words read: long names and the source patterns.
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "-longname") cc_front().short_names = false;
    if (args[i] == "-extensions" && i + 1 < args.size()) cc_front().patterns += args[i + 1] + ";";
  }
  // The defaults apply only if no -extensions was given; they are not added to a given list.
  if (cc_front().patterns.empty()) cc_front().patterns = "*.c;*.C;";

  for (word_cursor w{args, 1}; w.i < args.size(); ++w.i) {
    if (is_option(args[w.i]))
      parse_option(s, w);
    else
      add_operand(s, args[w.i]);
  }

  // The default dialect waits until here because a command file may have supplied a -dial that was
  // first seen in the main loop.
  if (!cc_dialect_name()) cc_select_dialect("MSC70");
  // Done after the loop, since -inst may follow the object files it affects.
  if (cc_front().inst) use_instrumented_objects(s);

  check_output();
  if (cc_front().rules_checker) return;
  if (cc_front().preprocess_only) return;
  print_banner();
}

int cc_is_source_file(const char* name) {
  if (!name) return 0;
  const char* dot = strrchr(name, '.');
  if (!dot) return 0;
  // The closing ';' makes the match cover the whole extension: "src/a.c" looks for "*.c;", which
  // "*.cpp;" does not contain. The comparison is case-sensitive, so the default list names both
  // "*.c;" and "*.C;".
  std::string entry = std::string("*") + dot + ";";
  return cc_front().patterns.find(entry) != std::string::npos;
}

// ---------------------------------------------------------------- output names

std::string cc_output_file_name(const char* suffix) {
  // The suffix comes without its dot. For "src/a.c" and "sta", the result is "res/x.sta" with
  // output file "res/x", "out/a.sta" with output directory "out", and "a.sta" with neither: the
  // source's own directory is not used.
  options_state& s = S();
  std::string base = base_name(s.current_source);
  size_t dot = base.rfind('.');
  std::string stem = dot == std::string::npos ? base + "." : base.substr(0, dot + 1);
  std::string name;
  if (cc_front().sources.size() <= 1 && cc_front().out_file)
    name = *cc_front().out_file + "." + suffix;
  else if (cc_front().out_dir)
    name = *cc_front().out_dir + "/" + stem + suffix;
  else
    name = stem + suffix;
  return no_double_slash(name);
}

std::string cc_current_sta_file() { return cc_output_file_name("sta"); }
std::string cc_current_mtr_file() { return cc_output_file_name("mtr"); }
std::string cc_current_cb_file() { return cc_output_file_name("cb"); }
std::string cc_current_inst_file() { return inst_name('c'); }
std::string cc_current_inst_header() { return inst_name('h'); }

std::string cc_cache_file_name(const char* suffix) {
  std::string name = cc_output_file_name(suffix);
  size_t sep = plat::path::LastSeparator(name);
  // Inserts the directory just before the file name: "out/a.sta" becomes "out/cache/a.sta" and
  // "a.sta" becomes "cache/a.sta". Nothing is created on disk here.
  size_t at = sep == std::string::npos ? 0 : sep + 1;
  name.insert(at, "cache/");
  return name;
}

const char* cc_build_state_file() {
  options_state& s = S();
  if (!s.build_state) {
    // Only the directory part of this name is used, so all sources of a run share one state file.
    const std::string name = cc_output_file_name("build_state.srr");
    size_t sep = plat::path::LastSeparator(name);
    s.build_state =
        (sep == std::string::npos ? std::string() : name.substr(0, sep + 1)) + "build_state.srr";
  }
  return s.build_state->c_str();
}

void cc_touch_build_state() {
  options_state& s = S();
  if (s.build_state_touched) return;
  // Set before the attempt, so a failure is reported once and not tried again.
  s.build_state_touched = true;
  const char* name = cc_build_state_file();
  // Opening for writing creates the file or empties an existing one; nothing is written to it.
  FILE* f = fopen(name, "w");
  if (!f)
    msg_report_errno(MSG_WARNING, name);
  else
    fclose(f);
}

const char* cc_output_directory() {
  options_state& s = S();
  if (!s.output_dir) {
    // The suffix is arbitrary, since the file name is cut off again; a name without a directory
    // gives ".".
    const std::string name = cc_output_file_name("dummy");
    size_t sep = plat::path::LastSeparator(name);
    s.output_dir = sep == std::string::npos ? std::string(".") : name.substr(0, sep);
  }
  return s.output_dir->c_str();
}

// ---------------------------------------------------------------- walks and lists

const char* cc_next_source() {
  options_state& s = S();
  if (!s.walk_started) {
    s.walk_started = true;
    s.source_walk = 0;
  }
  if (s.source_walk >= cc_front().sources.size()) return nullptr;
  // Also sets the source that the output names are built from. The returned text lives in this
  // copy, so it is valid until the next step; at the end of the list the last source stays
  // current.
  s.current_source = cc_front().sources[s.source_walk++];
  return s.current_source.c_str();
}

const char* cc_source_patterns() {
  const std::string& patterns = cc_front().patterns;
  return patterns.empty() ? "*.c;*.C;" : patterns.c_str();
}

const char* cc_current_source() { return S().current_source.c_str(); }
// Restarts the walk but leaves the current source as it was until the next step.
void cc_rewind_sources() {
  S().walk_started = false;
  S().source_walk = 0;
}
int cc_source_count() { return static_cast<int>(cc_front().sources.size()); }
// An index outside the list gives null, so callers can count up until they get it.
const char* cc_source_at(int index) {
  const auto& v = cc_front().sources;
  return index >= 0 && static_cast<size_t>(index) < v.size() ? v[index].c_str() : nullptr;
}

const char* cc_next_inst_source() {
  options_state& s = S();
  // This walk and the one over the object files have no rewind; cc_free_options sets them back to
  // the start.
  return s.inst_walk < s.inst_sources.size() ? s.inst_sources[s.inst_walk++].c_str() : nullptr;
}
const char* cc_next_object_file() {
  options_state& s = S();
  return s.object_walk < cc_front().objects.size() ? cc_front().objects[s.object_walk++].c_str()
                                                   : nullptr;
}
const std::vector<std::string>& cc_sources() { return cc_front().sources; }
const std::vector<std::string>& cc_object_files() { return cc_front().objects; }
const std::vector<std::string>& cc_inst_sources() { return S().inst_sources; }
void cc_add_inst_source(const char* name) {
  // Without a compiler nothing is recorded, so the list of instrumented copies stays empty.
  if (name && cc_front().compiler) S().inst_sources.emplace_back(name);
}

void cc_add_pch_options(const char* inst_source) {
  auto add = [&](const char* option, const std::string& header) {
    std::string word = option;
    if (cc_front().inst && inst_source) {
      // An instrumented copy may lie in another directory than its source, so the header is named
      // relative to the copy: for "out/a.inst.c" and "inc/pre.h" the word is "/Yu../inc/pre.h".
      // Without instrumentation just "/Yupre.h" is added.
      std::string rel = relative_dir(plat::path::DirName(inst_source), plat::path::DirName(header));
      word += rel + "/";
    }
    word += base_name(header);
    // Each call appends again, so one call per set of compiler words is enough, and it has to come
    // before they are used.
    add_compile_word(word);
  };
  if (cc_front().pch_use) add("/Yu", *cc_front().pch_use);
  if (cc_front().pch_create) add("/Yc", *cc_front().pch_create);
}

int cc_has_pch_header() { return cc_front().pch_use || cc_front().pch_create ? 1 : 0; }

const char* cc_pch_header_path(const char* source) {
  options_state& s = S();
  // The header to create takes precedence if both options were given.
  const std::optional<std::string>& h =
      cc_front().pch_create ? cc_front().pch_create : cc_front().pch_use;
  if (!h || !source) return nullptr;
  // The text is kept in shared state, so the pointer returned is valid until the next call.
  s.pch_path =
      relative_dir(plat::path::DirName(source), plat::path::DirName(*h)) + "/" + base_name(*h);
  return s.pch_path.c_str();
}

const char* cc_compile_options() { return cc_front().compile_text.c_str(); }
const std::vector<std::string>& cc_compile_option_words() { return cc_front().compile_words; }

const char* cpp_args_joined() {
  options_state& s = S();
  // Rebuilt at each call because the argument list can change between parses; a pointer from an
  // earlier call must not be used afterwards.
  s.cpp_joined.clear();
  for (const auto& a : cc_front().prepro_args) s.cpp_joined += quoted_if_blank(a) + " ";
  return s.cpp_joined.c_str();
}
const std::vector<std::string>& cpp_args() { return cc_front().prepro_args; }

// Empties what the parses collected, so pointers and references obtained from those lists no
// longer show valid entries. The source patterns, the remembered output directory and state file,
// and the banner flag are kept.
void cc_free_options() {
  options_state& s = S();
  cc_front().sources.clear();
  s.inst_sources.clear();
  cc_front().objects.clear();
  s.walk_started = false;
  // The positions index the lists cleared above; left as they were, they would skip the first
  // entries of the next run.
  s.source_walk = s.inst_walk = s.object_walk = 0;
  s.current_source.clear();
  cc_front().def_file.reset();
  cc_front().mac_file.reset();
  cc_front().compiler.reset();
  cc_front().compile_words.clear();
  cc_front().compile_text.clear();
  cc_front().out_file.reset();
  cc_front().out_dir.reset();
  cc_front().output_options = 0;
  cc_front().prepro_args.clear();
  cc_front().prefix.clear();
  cc_front().suffix.clear();
  cc_front().prefix_flag = cc_front().suffix_flag = false;
  cc_front().pch_use.reset();
  cc_front().pch_create.reset();
}

// Filled by cc_load_macro_list, which frees the previous table first.
htab* cc_macro_list = nullptr;
tbuf* cc_inst_buffer = nullptr;

namespace {
const char* g_current_file = nullptr;
std::string g_module_name;
}  // namespace

const char* cc_current_file_name() { return g_current_file; }
// Stores the pointer, not the text, so the caller's string must stay alive while it is the current
// file. The module name below is copied instead, and null turns into an empty name.
void cc_set_current_file_name(const char* name) { g_current_file = name; }
const char* cc_module_name() { return g_module_name.c_str(); }
void cc_set_module_name(const char* name) { g_module_name = name ? name : ""; }
