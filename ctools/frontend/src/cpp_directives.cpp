// Built-in preprocessor: directive handlers, conditional state and include search.
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "ccfront/session.h"
#include "cpp_internal.h"

using namespace cpp_detail;

namespace cpp_detail {

// Reads up to the new-line, which goes back to the input so that the end of the directive is still
// seen there. Quotes are kept in the text, and end-of-expansion markers are dropped after the
// expansion stack has been told.
std::string read_line_rest() {
  cpp_input_layer* in = st().input;
  std::string out;
  int quote = 0;
  for (;;) {
    int c = in->getc();
    if (c == 0) break;
    if (c == '\n') {
      in->ungetc(c);
      break;
    }
    if (c == CPP_END_OF_EXPANSION) {
      cpp_expansion_ended();
      continue;
    }
    out += static_cast<char>(c);
    if (quote) {
      if (c == '\\') {
        // The character after a backslash is taken unseen, so \" does not end the literal. A
        // new-line or the end of input still ends the line, even here.
        int d = in->getc();
        if (d == '\n' || d == 0) {
          if (d) in->ungetc(d);
          break;
        }
        out += static_cast<char>(d);
      } else if (c == quote) {
        quote = 0;
        in->set_literal(false);
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
      in->set_literal(true);  // a '/' inside the literal starts no comment
    }
  }
  // An unterminated literal ends with the line; left on, the literal state would carry over into
  // the lines that follow.
  if (quote) in->set_literal(false);
  return out;
}

}  // namespace cpp_detail

namespace {

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\f\v");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\f\v");
  return s.substr(a, b - a + 1);
}

const char* if_word(int kind) {
  return kind == CPP_KIND_IFDEF ? "ifdef" : kind == CPP_KIND_IFNDEF ? "ifndef" : "if";
}

// The first identifier of a text, or "" when the text does not begin with one.
std::string leading_identifier(const std::string& text, size_t* end = nullptr) {
  if (text.empty() || !is_ident_start(static_cast<unsigned char>(text[0]))) return "";
  size_t j = 0;
  while (j < text.size() && is_ident_char(static_cast<unsigned char>(text[j]))) ++j;
  // Without an identifier *end is left untouched, so callers set it beforehand.
  if (end) *end = j;
  return text.substr(0, j);
}

void leave_skipped_region(bool was_active) {
  // Only the change from skipped to compiled text needs the mark; #else or #endif reached while
  // already compiling leaves the input as it is.
  if (!was_active && st().active) st().input->mark_resync();
}

bool is_regular_file(const std::string& path) {
  struct stat sb;
  return ::stat(path.c_str(), &sb) == 0 && S_ISREG(sb.st_mode);
}

// "inc/a.h" gives "inc", "/a.h" gives "/", and "a.h" gives "", which open_include takes as the
// bare name.
std::string directory_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Opens the first candidate of the search and pushes it; false when none opens.
bool open_include(const std::string& name, bool quoted) {
  state& s = st();
  auto try_open = [&](const std::string& path) {
    if (path.size() >= kWorkBuffer - 1) fatal("filename work buffer overflow");
    // fopen can succeed on a directory, so a directory that happens to match the name is passed
    // over here and the search goes on.
    if (!is_regular_file(path)) return false;
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return false;
    s.input->push_file(f, path);
    return true;
  };
  // Absolute names, including those with a drive letter such as "c:/x.h", are tried once and never
  // looked up in the include directories.
  bool absolute = !name.empty() && (name[0] == '/' || (name.size() > 1 && name[1] == ':'));
  if (absolute) return try_open(name);
  if (quoted) {
    std::string dir = directory_of(s.input->file_entry_name());
    // A quoted name is tried beside the including file first and then falls through to the include
    // directories; a name in angle brackets goes straight to those.
    if (try_open(dir.empty() ? name : dir == "/" ? "/" + name : dir + "/" + name)) return true;
  }
  for (const std::string& dir : s.include_dirs)
    if (try_open(dir + "/" + name)) return true;
  return false;
}

// Reads "name(answer)"; blanks inside the answer collapse to one. False when malformed.
bool read_assertion(std::string& text) {
  std::string line = trim(read_line_rest());
  size_t end = 0;
  std::string name = leading_identifier(line, &end);
  if (name.empty()) return false;
  size_t i = end;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i >= line.size() || line[i] != '(') return false;
  int depth = 1;
  std::string answer;
  for (++i; i < line.size(); ++i) {
    char c = line[i];
    if (c == '(') ++depth;
    // Only the parenthesis matching the first one ends the answer, and the rest of the line is
    // ignored. For "cpu( x  (y) )" the text becomes "cpu(x (y))".
    if (c == ')' && --depth == 0) break;
    if (c == ' ' || c == '\t') {
      if (!answer.empty() && answer.back() != ' ') answer += ' ';
    } else {
      answer += c;
    }
  }
  if (depth != 0) return false;
  while (!answer.empty() && answer.back() == ' ') answer.pop_back();
  if (answer.empty()) return false;
  text = name + "(" + answer + ")";
  return true;
}

}  // namespace

int cpp_active() { return st().active ? 1 : 0; }
int cpp_skipping() { return st().active ? 0 : 1; }
int cpp_if_depth() { return static_cast<int>(st().levels.size()); }

int cpp_directive_lookup(const char* word) {
  static const char* const table[] = {"if",    "ifdef",  "ifndef", "elif",    "else",
                                      "endif", "define", "undef",  "include", "assert",
                                      "line",  "ident",  "error",  "pragma",  "unassert"};
  if (!word) return -1;
  size_t n = std::strlen(word);
  if (n < 2 || n > 8) return -1;
  // The index is the result, so the table must keep the order of the CPP_IF... enumeration.
  for (int i = 0; i < 15; ++i)
    if (std::strcmp(word, table[i]) == 0) return i;
  return -1;
}

void cpp_do_if(int kind) {
  state& s = st();
  if (s.levels.size() >= static_cast<size_t>(kMaxIfLevels))
    fatal("too many nested #%s statements", if_word(kind));
  if (!s.active) {
    // A conditional inside skipped text still gets a level, so that its #endif closes this one and
    // not the outer one. Its condition is not evaluated.
    s.levels.push_back({});
    return;
  }
  s.levels.push_back({true, false, false});
  std::string arg = trim(read_line_rest());
  if (arg.empty()) {
    // The level is already pushed and the state stays active, so the lines that follow are
    // compiled and the matching #endif still finds its level.
    error("#if, #ifdef, or #ifndef without an argument");
    return;
  }
  bool value;
  if (kind == CPP_KIND_IF) {
    value = cpp_eval_condition(arg);
  } else {
    size_t end = 0;
    std::string name = leading_identifier(arg, &end);
    // An #ifdef or #ifndef whose argument does not begin with an identifier is evaluated as an #if
    // expression; #ifndef then negates either result.
    value = name.empty() ? cpp_eval_condition(arg) : cpp_lookup_macro(name.c_str()) != nullptr;
    if (kind == CPP_KIND_IFNDEF) value = !value;
  }
  s.active = value;
  s.levels.back().taken = value;
}

void cpp_do_elif() {
  state& s = st();
  if (s.levels.empty()) {
    error("#%s must be in an #if", "elif");
    return;
  }
  if_level& lv = s.levels.back();
  if (lv.else_seen) {
    error("#%s may not follow #else", "elif");
    return;
  }
  bool was_active = s.active;
  // The condition is evaluated only while no earlier branch was taken. In #if 0, #elif 1, #elif 1
  // the first #elif sets taken, and the second goes to the other branch and turns compiling off.
  if (lv.enclosing_active && !lv.taken) {
    bool value = cpp_eval_condition(trim(read_line_rest()));
    s.active = value;
    lv.taken = value;
  } else {
    s.active = false;
  }
  leave_skipped_region(was_active);
}

void cpp_do_else() {
  state& s = st();
  if (s.levels.empty()) {
    error("#%s must be in an #if", "else");
    return;
  }
  if_level& lv = s.levels.back();
  if (lv.else_seen) {
    error("#%s may not follow #else", "else");
    return;
  }
  lv.else_seen = true;
  // Inside skipped text neither branch may become active, but else_seen is already recorded so
  // that a second #else is still reported.
  if (!lv.enclosing_active) return;
  bool was_active = s.active;
  if (s.active) {
    s.active = false;
  } else if (!lv.taken) {
    s.active = true;
    lv.taken = true;
  }
  leave_skipped_region(was_active);
}

void cpp_do_endif() {
  state& s = st();
  if (s.levels.empty()) {
    error("#%s must be in an #if", "endif");
    return;
  }
  bool was_active = s.active;
  // Restores the state from before the #if, whichever branch was taken, so the end of a nested
  // conditional cannot switch on text its surroundings skip.
  s.active = s.levels.back().enclosing_active;
  s.levels.pop_back();
  leave_skipped_region(was_active);
}

void cpp_do_define() {
  state& s = st();
  bool copy = s.macro_output != nullptr;
  if (copy) {
    s.capturing = true;
    s.captured.clear();
  }
  std::string text = read_line_rest();
  if (copy) {
    s.capturing = false;
    std::string captured = s.captured;
    // read_line_rest has read the new-line before putting it back, so it can be in the captured
    // text, and trim does not remove '\n'.
    while (!captured.empty() && (captured.back() == '\n' || captured.back() == '\r'))
      captured.pop_back();
    std::fprintf(s.macro_output, "#define %s\n", trim(captured).c_str());
    s.captured.clear();
  }
  // The source's definitions are entered too: without them its own #if and #ifdef tests on
  // them would take the wrong branch.
  if (!cpp_define_from_text(text)) error("illegal macro name in #define");
}

void cpp_do_undef() {
  std::string name = leading_identifier(trim(read_line_rest()));
  if (name.empty()) {
    error("illegal #undef argument");
    return;
  }
  cpp_define_macro(name.c_str(), 1);
  if (st().macro_output) std::fprintf(st().macro_output, "#undef %s\n", name.c_str());
}

void cpp_do_include() {
  state& s = st();
  std::string line = trim(read_line_rest());
  // #include consumes its whole line: the new-line must not wait in front of the included file.
  int nl = s.input->getc();
  if (nl != '\n' && nl != 0) s.input->ungetc(nl);
  // Handles #include HEADER: a line that starts with an identifier is macro-expanded first, and
  // the result must then be in quotes or angle brackets.
  if (!line.empty() && is_ident_start(static_cast<unsigned char>(line[0])))
    line = trim(cpp_expand_text(line));
  char open = line.empty() ? 0 : line[0];
  char close = open == '<' ? '>' : open == '"' ? '"' : 0;
  // The size test rejects "" and <>, which have delimiters but no name between them.
  if (!close || line.size() < 3 || line.back() != close) {
    if (std::getenv("MRV_CC_INC_WARN"))
      warning("#include syntax error");
    else
      error("#include syntax error");
    return;
  }
  std::string name = line.substr(1, line.size() - 2);
  // A file that includes itself would otherwise open it until the descriptors run out.
  if (s.input->file_depth() >= kMaxIncludeDepth)
    fatal("#include nested deeper than %s files", std::to_string(kMaxIncludeDepth).c_str());
  if (s.slash_paths || cpp_slash_paths())
    for (char& c : name)
      if (c == '\\') c = '/';
  if (!open_include(name, open == '"')) {
    // Here the variable softens the error for the rules checker only, whereas the syntax error
    // above follows the variable alone. Nothing is pushed in either case.
    if (cc_front().rules_checker && std::getenv("MRV_CC_INC_WARN"))
      warning("cannot open include file \"%s\"", name.c_str());
    else
      error("cannot open include file \"%s\"", name.c_str());
  }
}

void cpp_do_assert() {
  std::string text;
  if (!read_assertion(text)) {
    warning("#assert syntax error");
    return;
  }
  // The text was normalised by read_assertion, so an #unassert that differs only in the amount of
  // blanks between words finds the same entry.
  st().assertions.insert(text);
}

void cpp_do_unassert() {
  std::string text;
  if (!read_assertion(text)) {
    warning("#unassert syntax error");
    return;
  }
  st().assertions.erase(text);
}

void cpp_do_line() {
  cpp_input_layer* in = st().input;
  std::string line = read_line_rest();
  size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i >= line.size() || !std::isdigit(static_cast<unsigned char>(line[i]))) return;
  long number = 0;
  while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) {
    // Digits stop counting once nine are significant, so the value is at most 999999999 and fits
    // an int: 12345678901 gives 123456789.
    if (number < 100000000) number = number * 10 + (line[i] - '0');
    ++i;
  }
  // The number belongs to the next line, and this line's new-line is still unread. For "# 10" the
  // current line becomes 9, and that new-line brings it to 10.
  in->set_current_line(static_cast<int>(number) - 1);
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i < line.size() && line[i] == '"') {
    // The name runs to the next quote with no escape handling; whatever follows it, such as marker
    // flags, is ignored. Without a closing quote the old name stays.
    size_t close = line.find('"', i + 1);
    if (close != std::string::npos) in->set_line_marker_name(line.substr(i + 1, close - i - 1));
  }
  in->mark_resync();
}

void cpp_end_directive() {
  read_line_rest();
  // Reset after the read, because read_line_rest still reports expansion ends to the stack while
  // it drains the line.
  st().expansion_depth = 0;
}
