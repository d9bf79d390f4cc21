// Built-in preprocessor: state, messages, macro table, options, definitions and expansion.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "ccfront/session.h"
#include "cpp_internal.h"
#include "ctutil/msg.h"

namespace cpp_detail {

// Keeps macros, include directories and assertions in the one state that st() returns, and expands
// macros in two ways. For the token stream, cpp_expand_call reads the arguments from the current
// input layer, substitutes them into the body and pushes the result as new input, so nested macros
// expand when that text is read. For a single line, cpp_expand_text recurses over strings and
// consumes no input. Both need bodies in which encode_body has replaced parameters by marks.
// Messages take their position from the layer given to cpp_set_input.
state initial_state() {
  state init;
  init.sizes = {1, 2, 4, 4, 4, 8, 0, 0};
  init.pointer_sizes = {4, 4, 4, 4, 4, 4, 4, 4};
  return init;
}

// The values have to match those in initial_state, so that a reset gives the sizes of a fresh
// start.
void reset_sizes() {
  st().sizes = {1, 2, 4, 4, 4, 8, 0, 0};
  st().pointer_sizes = {4, 4, 4, 4, 4, 4, 4, 4};
}

// Puts the same argument, already text, in place of each %s, %c or %d; a null argument gives
// nothing. The argument isn't scanned, so a % inside it can't act as a format.
std::string format1(const char* format, const char* argument) {
  std::string out;
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && (p[1] == 's' || p[1] == 'c' || p[1] == 'd')) {
      out += argument ? argument : "";
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

static void report(int kind, const std::string& text) {
  // Without an input layer there is no position to give, so the plain form is used.
  cpp_input_layer* in = st().input;
  if (in) {
    std::string file = in->current_file_name();
    msg_report_at(kind, file.c_str(), in->current_line(), text.c_str());
  } else {
    msg_report(kind, text.c_str());
  }
}

void warning(const char* format, const char* argument) {
  report(MSG_WARNING, format1(format, argument));
}

// Errors are counted in the shared state; warnings aren't.
void error(const char* format, const char* argument) {
  ++st().errors;
  report(MSG_ERROR, format1(format, argument));
}

void fatal(const char* format, const char* argument) {
  report(MSG_FATAL, format1(format, argument));
  msg_exit(2);  // kind 3 does not return; this only guards a handler that would
}

// $ counts as a letter, which makes _argt$ one word. Pass an unsigned char value, as the ctype
// functions require.
bool is_ident_start(int c) { return std::isalpha(c) || c == '_' || c == '$'; }
bool is_ident_char(int c) { return std::isalnum(c) || c == '_' || c == '$'; }

// A new-line is no blank here, unlike in the #if lexer.
static bool is_blank(int c) { return c == ' ' || c == '\t'; }

static bool is_body_mark(int c) {
  return c == CPP_NO_EXPAND || c == CPP_END_OF_EXPANSION || c == CPP_ARG_END ||
         c == CPP_ARG_BEGIN || c == CPP_STRINGIZE || c == CPP_PARAM;
}

// Rewrites the body once at definition, so that expansion only has to look for marks. A parameter
// becomes CPP_PARAM and its number; '#' before a parameter puts CPP_STRINGIZE in front of that
// pair, and '##' puts CPP_GLUE there.
std::string encode_body(const std::string& body, const std::vector<std::string>& params) {
  // Numbers start at 1, which leaves 0 for a word that is no parameter.
  auto param_index = [&](const std::string& word) -> int {
    for (size_t i = 0; i < params.size(); ++i)
      if (params[i] == word) return static_cast<int>(i) + 1;
    return 0;
  };
  auto trim_trailing = [](std::string& s) {
    while (!s.empty() && is_blank(static_cast<unsigned char>(s.back()))) s.pop_back();
  };
  std::string out;
  size_t i = 0;
  const size_t n = body.size();
  while (i < n) {
    char c = body[i];
    if (is_body_mark(static_cast<unsigned char>(c))) {
      // A byte that the encoded body or its expansion would take for one of their marks is a
      // blank: as a mark it could make the macro expand itself without end.
      out += ' ';
      ++i;
    } else if (c == '"' || c == '\'') {  // literals are copied whole
      // Parameter names inside a literal stay text. The step of two over a backslash keeps an
      // escaped quote from ending the literal, and the min holds j at n if no quote closes it.
      size_t j = i + 1;
      while (j < n && body[j] != c) j += (body[j] == '\\' && j + 1 < n) ? 2 : 1;
      j = std::min(j + 1, n);
      for (; i < j; ++i) out += is_body_mark(static_cast<unsigned char>(body[i])) ? ' ' : body[i];
    } else if (c == '#' && i + 1 < n && body[i + 1] == '#') {
      trim_trailing(out);
      i += 2;
      while (i < n && is_blank(static_cast<unsigned char>(body[i]))) ++i;
      size_t j = i;
      while (j < n && is_ident_char(static_cast<unsigned char>(body[j]))) ++j;
      int p = (j > i && is_ident_start(static_cast<unsigned char>(body[i])))
                  ? param_index(body.substr(i, j - i))
                  : 0;
      // Without a parameter on the right no mark is needed: the next pass copies that token
      // straight after the trimmed output, so foo ## 1 becomes foo1.
      if (p) {
        out += static_cast<char>(CPP_GLUE);
        out += static_cast<char>(CPP_PARAM);
        out += static_cast<char>(p);
        i = j;
      }
    } else if (c == '#' && !params.empty()) {
      // In a macro without parameters '#' is an ordinary character and doesn't get here. With
      // parameters, a '#' that no parameter name follows is copied too.
      size_t k = i + 1;
      while (k < n && is_blank(static_cast<unsigned char>(body[k]))) ++k;
      size_t j = k;
      while (j < n && is_ident_char(static_cast<unsigned char>(body[j]))) ++j;
      int p = (j > k && is_ident_start(static_cast<unsigned char>(body[k])))
                  ? param_index(body.substr(k, j - k))
                  : 0;
      if (p) {
        out += static_cast<char>(CPP_STRINGIZE);
        out += static_cast<char>(CPP_PARAM);
        out += static_cast<char>(p);
        i = j;
      } else {
        out += c;
        ++i;
      }
    } else if (is_ident_start(static_cast<unsigned char>(c))) {
      size_t j = i;
      while (j < n && is_ident_char(static_cast<unsigned char>(body[j]))) ++j;
      std::string word = body.substr(i, j - i);
      if (int p = param_index(word)) {
        out += static_cast<char>(CPP_PARAM);
        out += static_cast<char>(p);
      } else {
        out += word;
      }
      i = j;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {  // numbers hold no parameters
      // Suffixes and hex letters are taken along, so a parameter named x10 doesn't match inside
      // 0x10.
      size_t j = i;
      while (j < n && (is_ident_char(static_cast<unsigned char>(body[j])) || body[j] == '.')) ++j;
      out.append(body, i, j - i);
      i = j;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// The argument of a '#' parameter as a string literal.
static std::string stringize(const std::string& arg) {
  std::string out = "\"";
  for (size_t i = 0; i < arg.size(); ++i) {
    char c = arg[i];
    // A string literal can't span lines, so a line break and the blanks after it become one space.
    if (c == '\n') {
      while (i + 1 < arg.size() && is_blank(static_cast<unsigned char>(arg[i + 1]))) ++i;
      out += ' ';
      continue;
    }
    // Quotes get a backslash unless one stands before them already: say "hi" becomes "say \"hi\"".
    if ((c == '"' || c == '\'') && !(i > 0 && arg[i - 1] == '\\')) out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

// p counts from 1, and substitute checks it against args.size() first. For a macro F(f, ...), kind
// is 2, so F(a, b, c) gives "b, c" for p = 2.
static std::string argument_for(const cpp_macro& m, const std::vector<std::string>& args, int p) {
  if (m.variadic && p == m.kind) {  // __VA_ARGS__ takes every remaining argument
    std::string joined;
    for (size_t i = static_cast<size_t>(p) - 1; i < args.size(); ++i) {
      if (i + 1 > static_cast<size_t>(p)) joined += ", ";
      joined += args[i];
    }
    return joined;
  }
  return args[static_cast<size_t>(p) - 1];
}

// Needs a macro with a body; __LINE__ and __FILE__ get none, so the callers handle them
// beforehand. A parameter beyond the given arguments expands to nothing, so a call with too few
// still yields text.
std::string substitute(const cpp_macro& m, const std::vector<std::string>& args) {
  const std::string& body = *m.body;
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(body[i]);
    // The length test keeps a mark near the end of the body from reading past it.
    if (c == CPP_STRINGIZE && i + 2 < body.size() &&
        static_cast<unsigned char>(body[i + 1]) == CPP_PARAM) {
      int p = static_cast<unsigned char>(body[i + 2]);
      i += 2;
      if (p <= static_cast<int>(args.size())) out += stringize(argument_for(m, args, p));
    } else if (c == CPP_GLUE && i + 2 < body.size() &&
               static_cast<unsigned char>(body[i + 1]) == CPP_PARAM) {
      int p = static_cast<unsigned char>(body[i + 2]);
      i += 2;
      while (!out.empty() && is_blank(static_cast<unsigned char>(out.back()))) out.pop_back();
      if (p <= static_cast<int>(args.size())) {
        std::string a = argument_for(m, args, p);
        // Blanks go on both sides of the join: those at the end of the output are gone already,
        // and these are the ones at the start of the argument.
        size_t k = 0;
        while (k < a.size() && is_blank(static_cast<unsigned char>(a[k]))) ++k;
        out += static_cast<char>(CPP_ARG_BEGIN);
        out.append(a, k, std::string::npos);
        out += static_cast<char>(CPP_ARG_END);
      }
    } else if (c == CPP_PARAM && i + 1 < body.size()) {
      int p = static_cast<unsigned char>(body[i + 1]);
      ++i;
      if (p <= static_cast<int>(args.size())) {
        // The pair of marks shows mark_not_expanded which text came from an argument and which
        // from the body.
        out += static_cast<char>(CPP_ARG_BEGIN);
        out += argument_for(m, args, p);
        out += static_cast<char>(CPP_ARG_END);
      }
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace cpp_detail

using namespace cpp_detail;

std::string cpp_encode_body(const std::string& body, const std::vector<std::string>& params) {
  return encode_body(body, params);
}

void cpp_set_input(cpp_input_layer* input) { st().input = input; }
cpp_input_layer* cpp_input() { return st().input; }

void cpp_enable_ansi(int on) { st().ansi = on != 0; }
// The dialect selection turns the switches on in the session; the setters here serve callers
// without a session (tests, cpp_run).
int cpp_ansi() { return st().ansi || cpp_ansi_enabled() ? 1 : 0; }
void cpp_set_slash_paths(int on) { st().slash_paths = on != 0; }

// The old definition is erased first, so a redefinition starts from a new entry, and the caller
// has to fill in kind and body. The pointer survives changes to other macros, because std::map
// doesn't move its nodes, but not a new definition or removal of this name. With remove_only the
// result is null.
cpp_macro* cpp_define_macro(const char* name, int remove_only) {
  if (!name) return nullptr;
  st().macros.erase(name);
  // The flag for the initial stays set, as another macro may begin with the same character; a
  // stale flag only costs a look-up.
  if (remove_only) return nullptr;
  st().macro_initials[static_cast<unsigned char>(name[0])] = true;
  cpp_macro& m = st().macros[name];
  m.name = name;
  m.kind = 0;
  return &m;
}

// Null stands for a null name as well as an unknown one. The result points into the table, so
// cpp_define_macro on the same name ends its life.
cpp_macro* cpp_lookup_macro(const char* name) {
  if (!name || !st().macro_initials[static_cast<unsigned char>(name[0])]) return nullptr;
  auto it = st().macros.find(std::string_view(name));
  return it == st().macros.end() ? nullptr : &it->second;
}

void cpp_free_macros() {
  st().macros.clear();
  // A flag must not be false while a macro with that initial exists, or the look-up would miss it.
  // With the table empty, all of them can go.
  st().macro_initials = {};
}

// __LINE__ and __FILE__ get only a kind, since their text depends on where they are used. Date and
// time are fixed by this call, so later uses agree with each other.
void cpp_define_builtins() {
  cpp_define_macro("__LINE__", 0)->kind = CPP_SPECIAL_LINE;
  cpp_define_macro("__FILE__", 0)->kind = CPP_SPECIAL_FILE;
  std::time_t now = std::time(nullptr);
  std::tm tm_now{};
  localtime_r(&now, &tm_now);
  char buf[64];
  std::strftime(buf, sizeof buf, "\"%h %e %Y\"", &tm_now);
  cpp_macro* d = cpp_define_macro("__DATE__", 0);
  d->kind = CPP_OBJECT_LIKE;
  d->body = buf;
  std::strftime(buf, sizeof buf, "\"%T\"", &tm_now);
  cpp_macro* t = cpp_define_macro("__TIME__", 0);
  t->kind = CPP_OBJECT_LIKE;
  t->body = buf;
}

// Parses "name body" or "name(parameters) body" and returns 1, or 0 without a valid name or
// parameter list. The table is touched only after parsing has succeeded, so a failure leaves an
// older macro of that name in place.
int cpp_define_from_text(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  size_t j = i;
  while (j < text.size() && is_ident_char(static_cast<unsigned char>(text[j]))) ++j;
  if (j == i || !is_ident_start(static_cast<unsigned char>(text[i]))) return 0;
  std::string name = text.substr(i, j - i);
  std::vector<std::string> params;
  bool function_like = false, variadic = false;
  // The parenthesis must touch the name, as in C: "F(x) x" has a parameter, while "F (x)" is
  // object-like with the body (x).
  if (j < text.size() && text[j] == '(') {
    function_like = true;
    size_t close = text.find(')', j);
    if (close == std::string::npos) return 0;
    std::string list = text.substr(j + 1, close - j - 1);
    size_t k = 0;
    // The <= gives an empty list one pass, with an empty name and no comma, which is how F() ends
    // up with no parameters.
    while (k <= list.size()) {
      size_t comma = list.find(',', k);
      if (comma == std::string::npos) comma = list.size();
      std::string p = list.substr(k, comma - k);
      size_t a = p.find_first_not_of(" \t"), b = p.find_last_not_of(" \t");
      p = a == std::string::npos ? "" : p.substr(a, b - a + 1);
      if (p == "...") {
        // The body refers to the variadic part by this name, so encode_body finds it like the
        // other parameters. It counts in kind as well: F(a, ...) has kind 2.
        p = "__VA_ARGS__";
        variadic = true;
      }
      if (!p.empty())
        params.push_back(p);
      else if (comma < list.size())
        return 0;  // an empty name between commas
      k = comma + 1;
    }
    j = close + 1;
  }
  while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
  std::string body = text.substr(j);
  while (!body.empty() && std::isspace(static_cast<unsigned char>(body.back()))) body.pop_back();
  cpp_macro* m = cpp_define_macro(name.c_str(), 0);
  m->kind = function_like ? static_cast<int>(params.size()) : CPP_OBJECT_LIKE;
  m->variadic = variadic;
  m->body = encode_body(body, params);
  return 1;
}

// ---- options and default-options callbacks ----

static void add_include_dir(const std::string& dir, bool from_command_line) {
  state& s = st();
  if (s.include_dirs.size() >= static_cast<size_t>(kMaxIncludeDirs))
    fatal("too many include directories");
  if (from_command_line) {
    // The count is also the insertion point: with A from the command line and X a default, adding
    // B from the command line gives A, B, X.
    s.include_dirs.insert(s.include_dirs.begin() + static_cast<long>(s.cmdline_include_dirs), dir);
    ++s.cmdline_include_dirs;
  } else {
    s.include_dirs.push_back(dir);
  }
}

// Reads numbers separated by anything but digits, in slot order, and leaves slots it doesn't reach
// as they were: 1,2,4,8 sets char, short, int and long. A leading '*' selects the pointer sizes,
// which take eight values instead of six.
static void set_sizes(const char* spec) {
  bool pointers = *spec == '*';
  if (pointers) ++spec;
  size_t slot = 0;
  while (*spec && slot < 8) {
    if (!std::isdigit(static_cast<unsigned char>(*spec))) {
      ++spec;
      continue;
    }
    // strtol moves spec behind the number, which is what advances the loop here.
    long v = std::strtol(spec, const_cast<char**>(&spec), 10);
    if (pointers) {
      st().pointer_sizes[slot++] = v;
    } else if (slot < 6) {
      st().sizes[slot++] = v;
    } else {
      break;
    }
  }
}

void cpp_options(const std::vector<std::string>& args) {
  const size_t argc = args.size();
  for (size_t i = 0; i < argc; ++i) {
    const char* a = args[i].c_str();
    if ((a[0] != '-' && a[0] != '/') || !a[1]) continue;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(a[1])));
    const char* rest = a + 2;
    while (*rest == ' ' || *rest == '\t') ++rest;
    // The value may be the next argument, which ++i then takes out of the loop, so -D N=3 means
    // the same as -DN=3.
    if ((letter == 'D' || letter == 'U' || letter == 'I') && !*rest && i + 1 < argc)
      rest = args[++i].c_str();
    switch (letter) {
      case 'D': {
        std::string def = rest;
        size_t eq = def.find('=');
        // Recasts the option as the text of a definition: N becomes "N 1", N=3 becomes "N 3", and
        // N= gives an empty body. Only the first = is replaced, so N=a=b keeps the second.
        std::string text =
            eq == std::string::npos ? def + " 1" : def.substr(0, eq) + " " + def.substr(eq + 1);
        if (!cpp_define_from_text(text)) warning("illegal macro definition \"%s\"", rest);
        break;
      }
      case 'U':
        // An unknown name only gets the warning; the removal that follows then changes nothing.
        if (!cpp_lookup_macro(rest)) warning("\"%s\" wasn't defined", rest);
        cpp_define_macro(rest, 1);
        break;
      case 'I': add_include_dir(rest, true); break;
      case 'S': set_sizes(rest); break;
      default: break;
    }
  }
}

// count is the number of parameters, negative for an object-like macro, and a null body means 1.
// The body is stored as it comes, so one that uses parameters has to be encoded already, for
// instance by cpp_encode_body.
int cpp_def_define(const char* name, const char* body, int count) {
  if (!name || !is_ident_start(static_cast<unsigned char>(*name))) return 0;
  cpp_macro* m = cpp_define_macro(name, 0);
  m->kind = count < 0 ? CPP_OBJECT_LIKE : count;
  m->body = body ? body : "1";
  return 1;
}

int cpp_def_include_dir(const char* directory) {
  if (!directory || !*directory) return 0;
  add_include_dir(directory, false);
  return 1;
}

// The text is stored verbatim and found only by an exact match. It must have the form the #if
// lexer builds: name(answer), with single blanks inside the answer and none at its ends.
int cpp_def_assert(const char* text) {
  if (!text || !*text) return 0;
  st().assertions.insert(text);
  return 1;
}

const std::vector<std::string>& cpp_include_dirs() { return st().include_dirs; }

void cpp_free_include_dirs() {
  st().include_dirs.clear();
  // Has to drop to 0 with the list, because add_include_dir inserts at this offset and would
  // otherwise go past the end.
  st().cmdline_include_dirs = 0;
}

bool cpp_assertion_holds(const std::string& text) { return st().assertions.count(text) != 0; }

void cpp_reset_sizes() { reset_sizes(); }

// Drops definitions, conditional levels, counters and captured text. The built-in macros go too,
// so cpp_define_builtins has to run again to have them. The ANSI and path switches, the type
// sizes, the input layer and the macro output stay as set.
void cpp_builtin_reset() {
  state& s = st();
  s.macros.clear();
  s.macro_initials = {};
  s.include_dirs.clear();
  s.cmdline_include_dirs = 0;
  s.assertions.clear();
  s.levels.clear();
  s.active = true;
  s.expansion_depth = 0;
  s.recursion = 0;
  s.deferred_release = 0;
  s.errors = 0;
  s.capturing = false;
  s.captured.clear();
}

void cpp_set_macro_output(std::FILE* out) { st().macro_output = out; }
int cpp_capturing() { return st().capturing ? 1 : 0; }
// Values of 0 and below, such as EOF, are not captured.
void cpp_capture_char(int ch) {
  if (st().capturing && ch > 0) st().captured += static_cast<char>(ch);
}

// ---- expansion ----

int cpp_expansion_depth() { return st().expansion_depth; }
// The depth stops at 0 even if more ends than pushes are reported.
void cpp_expansion_ended() {
  if (st().expansion_depth > 0) --st().expansion_depth;
}
void cpp_expansion_push() { ++st().expansion_depth; }
void cpp_release_expansions(int count) { st().deferred_release += count; }
// Takes the releases gathered by cpp_release_expansions off the counter in one step, and holds the
// counter at 0 or above.
void cpp_token_delivered() {
  state& s = st();
  s.recursion -= s.deferred_release;
  if (s.recursion < 0) s.recursion = 0;
  s.deferred_release = 0;
}
int cpp_recursion_count() { return st().recursion; }

// Tells whether the name starts a call, without using up input. A negative kind needs no '(' and
// so no look ahead. Otherwise everything read is pushed back, including the character that ended
// the blanks, but not the 0 at the end of the input. A function-like macro needs an input layer to
// be set.
int cpp_is_macro_call(const char* name) {
  cpp_macro* m = cpp_lookup_macro(name);
  if (!m) return 0;
  if (m->kind < 0) return 1;
  cpp_input_layer* in = st().input;
  std::string skipped;
  int c;
  while ((c = in->getc()) == ' ' || c == '\t' || c == '\n' || c == '\r')
    skipped += static_cast<char>(c);
  if (c) skipped += static_cast<char>(c);
  in->push_back_text(skipped);
  return c == '(' ? 1 : 0;
}

// Backslashes and quotes are escaped so that the literal denotes the same path: a\b becomes
// "a\\b".
static std::string escape_file_name(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// C does not expand a macro again inside its own replacement: its name in its body, and in the
// arguments of a call that its text makes (those are expanded while it is still being replaced),
// gets CPP_NO_EXPAND before it; so do, in the body, the names of the macros whose texts ended with
// the name being expanded. The arguments lie between CPP_ARG_BEGIN and CPP_ARG_END.
static std::string mark_not_expanded(const std::string& text, const std::string& name,
                                     const cpp_input_layer& in) {
  std::string out;
  out.reserve(text.size() + 8);
  int depth = 0;
  size_t i = 0, n = text.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == CPP_ARG_BEGIN || c == CPP_ARG_END) {
      depth += c == CPP_ARG_BEGIN ? 1 : (depth > 0 ? -1 : 0);
      out += static_cast<char>(c);
      ++i;
    } else if (c == '"' || c == '\'') {
      size_t j = i + 1;
      while (j < n && text[j] != static_cast<char>(c) && text[j] != '\n')
        j += (text[j] == '\\' && j + 1 < n) ? 2 : 1;
      j = std::min(j + 1, n);
      out.append(text, i, j - i);
      i = j;
    } else if (std::isdigit(c) || is_ident_start(c)) {
      // Numbers are read whole too, so that the letters in 0x1F aren't taken for a name.
      size_t j = i;
      while (j < n && is_ident_char(static_cast<unsigned char>(text[j]))) ++j;
      if (!std::isdigit(c)) {
        std::string word = text.substr(i, j - i);
        // Depth 0 is the macro's own text, where its name is blocked. Inside an argument only
        // names of macro texts still active are: for f(f(1)) written in plain source, the inner f
        // isn't marked.
        if (depth == 0 ? word == name || in.macro_text_ended_in_token(word)
                       : in.macro_text_active(word))
          out += static_cast<char>(CPP_NO_EXPAND);
      }
      out.append(text, i, j - i);
      i = j;
    } else {
      out += static_cast<char>(c);
      ++i;
    }
  }
  return out;
}

static void push_expansion(const std::string& text, const std::string& name, int expansions) {
  // The limit is 8192 - 3, so a text of 8189 characters or more is fatal.
  if (text.size() >= kExpansionSize - 3) fatal("too many expansion");
  // The end mark is the counterpart of cpp_expansion_push below: reading it has to lead to
  // cpp_expansion_ended, or the depth would stay too high.
  st().input->push_macro_text(text + static_cast<char>(CPP_END_OF_EXPANSION), name, expansions);
  cpp_expansion_push();
}

// Collects the arguments of a call whose '(' has been read. False at the end of the input.
static bool collect_arguments(const std::string& name, std::vector<std::string>& args) {
  cpp_input_layer* in = st().input;
  std::string cur;
  size_t total = 0;
  int depth = 0;
  // Ends one argument. Outer blanks go, but an empty argument is still stored, so f(,) gives two
  // arguments and f() gives one.
  auto finish = [&] {
    while (!cur.empty() && (cur.back() == ' ' || cur.back() == '\t')) cur.pop_back();
    size_t k = 0;
    while (k < cur.size() && cur[k] == ' ') ++k;
    if (args.size() >= static_cast<size_t>(kMaxArgs))
      fatal("too many arguments in macro expansion");
    args.push_back(cur.substr(k));
    cur.clear();
  };
  auto add = [&](int c) {
    // total runs over the whole call, not over one argument.
    if (++total > kArgArea) fatal("macro work area overflow");
    cur += static_cast<char>(c);
  };
  for (;;) {
    int c = in->getc();
    if (c == 0) {
      error("end of file within macro argument");
      finish();
      return false;
    }
    // The macro text that held the start of this call ended before the ')', and the call goes on
    // in the text behind it. The mark is swallowed here, so its expansion has to be closed here.
    if (c == CPP_END_OF_EXPANSION) {
      cpp_expansion_ended();
      continue;
    }
    if (c == '"' || c == '\'') {
      int quote = c;
      add(c);
      in->set_literal(true);
      // Inside a literal, commas and parentheses must not split or close the call, so this loop
      // runs to the matching quote.
      for (;;) {
        c = in->getc();
        if (c == 0 || c == '\n') {
          error("unterminated string");
          // The new-line goes back so that the outer loop can turn it into a blank and mark the
          // resync.
          if (c == '\n') in->ungetc(c);
          break;
        }
        add(c);
        if (c == '\\') {
          int d = in->getc();
          if (d) add(d);
          continue;
        }
        if (c == quote) break;
      }
      in->set_literal(false);
      continue;
    }
    // The character after a backslash is taken as it is, so it can't separate arguments or close
    // the call.
    if (c == '\\') {
      add(c);
      int d = in->getc();
      if (d) add(d);
      continue;
    }
    if (c == '\n' || c == '\t') {
      // A line break between two words still separates them.
      if (!cur.empty() && cur.back() != ' ') add(' ');
      in->mark_resync();
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')') {
      // Only a ')' at depth 0 closes the call. In f((a,b),c) the first comma is at depth 1, so the
      // arguments are (a,b) and c.
      if (depth == 0) {
        finish();
        return true;
      }
      --depth;
    }
    if (c == ',' && depth == 0) {
      finish();
      continue;
    }
    add(c);
  }
}

// Returns nothing when the name is to stay as it is. Otherwise the expansion, possibly empty, has
// been pushed onto the input, and reading goes on there; the result tells only about the
// arguments.
std::optional<cpp_call> cpp_expand_call(const char* name) {
  state& s = st();
  cpp_input_layer* in = s.input;
  if (!name || !in) return std::nullopt;
  cpp_macro* found = cpp_lookup_macro(name);
  if (!found) return std::nullopt;
  // In ANSI mode a macro whose own text is being read isn't expanded again, unless the name stands
  // in an argument.
  if (cpp_ansi() && in->arg_depth() == 0 && in->macro_text_active(name)) return std::nullopt;
  cpp_macro m = *found;  // the call may redefine nothing, but keep a stable copy

  // Drops the macro texts in progress and starts counting afresh. An empty text takes the place of
  // the expansion, and its count of 0 matches the cleared counter.
  if (s.recursion == kMaxRecursion) {
    error("recursive macro definition of \"%s\"", name);
    in->skip_macro_texts();
    s.recursion = 0;
    s.deferred_release = 0;
    push_expansion("", name, 0);
    return cpp_call{};
  }
  ++s.recursion;

  if (m.kind == CPP_SPECIAL_FILE || m.kind == CPP_SPECIAL_LINE) {
    std::string text = m.kind == CPP_SPECIAL_FILE ? escape_file_name(in->current_file_name())
                                                  : std::to_string(in->current_line());
    push_expansion(text, name, 1);
    return cpp_call{};
  }
  if (m.kind < CPP_OBJECT_LIKE) fatal("illegal __ macro \"%s\"", name);

  cpp_call call;
  std::vector<std::string> args;
  if (m.kind >= 0) {
    std::string skipped;
    int c;
    while ((c = in->getc()) == ' ' || c == '\t' || c == '\n' || c == '\r')
      skipped += static_cast<char>(c);
    if (c != '(') {
      if (c) skipped += static_cast<char>(c);
      // The text read in search of '(' goes back. In ANSI mode the name then stays a plain word
      // and the count taken above is returned; otherwise the macro is expanded with its parameters
      // empty.
      in->push_back_text(skipped);
      if (cpp_ansi()) {
        --s.recursion;
        return std::nullopt;
      }
      warning("macro \"%s\" needs arguments", name);
    } else {
      if (skipped.find('\n') != std::string::npos) in->mark_resync();
      collect_arguments(name, args);
      // f() was collected as one empty argument; for a macro without parameters that means none.
      if (m.kind == 0 && args.size() == 1 && args[0].empty()) args.clear();
      // The variadic part may be left out: with kind 2, f(a) passes because 1 + 1 >= 2. A wrong
      // count only gives a warning, and expansion goes on.
      bool count_ok = m.variadic ? args.size() + 1 >= static_cast<size_t>(m.kind)
                                 : args.size() == static_cast<size_t>(m.kind);
      if (!count_ok) warning("wrong number of macro arguments for \"%s\"", name);
      call.object_like = false;
      call.args = args;
    }
  }

  std::string text = substitute(m, args);
  // Has to follow substitute, whose argument marks it reads, and to precede the push, because it
  // asks which macro texts are active without this one.
  if (cpp_ansi()) text = mark_not_expanded(text, name, *in);
  if (cpp_ansi() && in->in_macro_text()) {
    // Inside another macro's text the leading blanks go; at the outer level, below, the trailing
    // ones go instead.
    size_t k = 0;
    while (k < text.size() && (text[k] == ' ' || text[k] == '\t')) ++k;
    text.erase(0, k);
  }
  if (cpp_ansi() && !in->in_macro_text()) {
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == CPP_END_OF_EXPANSION))
      text.pop_back();
  }
  if (text.size() >= kExpansionSize) fatal("out of space in macro \"%s\" arg expansion", name);
  push_expansion(text, name, 1);
  return call;
}

char** cpp_expand_macro_call(const char* name) {
  // The vector handed out stays valid until the next expansion.
  static std::vector<std::string> texts;
  static std::vector<char*> vec;
  std::optional<cpp_call> call = cpp_expand_call(name);
  if (!call) return nullptr;
  // The strings need a home that outlasts this call, since vec holds pointers into them. They must
  // be in place before the pointers are taken.
  texts = call->args;
  vec.clear();
  if (call->object_like) {
    // A single entry of -1 tells an object-like expansion from a call with no arguments, whose
    // vector holds just the null. It must not be dereferenced, and no null follows it.
    vec.push_back(reinterpret_cast<char*>(-1));
  } else {
    for (auto& t : texts) vec.push_back(t.data());
    vec.push_back(nullptr);
  }
  return vec.data();
}

// ---- expansion of a line of text (#if, #include) ----

namespace {

// On this path blocked names are tracked in a set, so the marks have no use; left in, they would
// reach the #if lexer as stray characters.
std::string strip_markers(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != CPP_ARG_BEGIN && c != CPP_ARG_END && c != CPP_END_OF_EXPANSION && c != CPP_NO_EXPAND)
      out += c;
  return out;
}

// depth and failed span all levels of one expansion, so each text needs a fresh object.
struct text_expander {
  int depth = 0;
  bool failed = false;

  // disabled holds the macros being replaced on the way down to this level, and their names are
  // copied unexpanded. With a defined as b and b as a, the word a becomes b, then a again, and
  // stops there.
  std::string run(const std::string& text, const std::set<std::string>& disabled) {
    if (++depth > kMaxRecursion) {
      // Reported once, even if other branches reach the limit too. The text comes back unexpanded.
      if (!failed) error("recursive macro definition of \"%s\"", "");
      failed = true;
      --depth;
      return text;
    }
    std::string out;
    size_t i = 0, n = text.size();
    bool after_defined = false;
    while (i < n) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == '"' || c == '\'') {
        size_t j = i + 1;
        while (j < n && text[j] != static_cast<char>(c))
          j += (text[j] == '\\' && j + 1 < n) ? 2 : 1;
        j = std::min(j + 1, n);
        out.append(text, i, j - i);
        i = j;
        continue;
      }
      if (std::isdigit(c)) {
        size_t j = i;
        while (j < n && (is_ident_char(static_cast<unsigned char>(text[j])) || text[j] == '.')) ++j;
        out.append(text, i, j - i);
        i = j;
        continue;
      }
      if (c == '#') {  // #name(answer) is an assertion test: its words stay as they are
        size_t j = i + 1;
        while (j < n && (is_ident_char(static_cast<unsigned char>(text[j])) || text[j] == ' ')) ++j;
        out.append(text, i, j - i);
        i = j;
        continue;
      }
      if (!is_ident_start(c)) {
        // Blanks and '(' keep the flag, so both defined X and defined(X) protect X; another
        // character, such as an operator, drops it.
        if (c != ' ' && c != '\t' && c != '(') after_defined = false;
        out += static_cast<char>(c);
        ++i;
        continue;
      }
      size_t j = i;
      while (j < n && is_ident_char(static_cast<unsigned char>(text[j]))) ++j;
      std::string word = text.substr(i, j - i);
      i = j;
      if (after_defined) {
        out += word;
        after_defined = false;
        continue;
      }
      if (word == "defined") {
        out += word;
        after_defined = true;
        continue;
      }
      cpp_macro* m = cpp_lookup_macro(word.c_str());
      if (!m || disabled.count(word)) {
        out += word;
        continue;
      }
      cpp_input_layer* in = st().input;
      // The two special macros have no body for substitute, so their text is made here. Without an
      // input layer the line is 0 and the file name is empty.
      if (m->kind == CPP_SPECIAL_LINE) {
        out += std::to_string(in ? in->current_line() : 0);
        continue;
      }
      if (m->kind == CPP_SPECIAL_FILE) {
        out += escape_file_name(in ? in->current_file_name() : std::string());
        continue;
      }
      std::vector<std::string> args;
      if (m->kind >= 0) {
        size_t k = i;
        while (k < n && (text[k] == ' ' || text[k] == '\t')) ++k;
        // A function-like name without '(' isn't a call and stays as it is; the blanks after it
        // are copied by the main loop.
        if (k >= n || text[k] != '(') {
          out += word;
          continue;
        }
        int pd = 0;
        std::string cur;
        size_t q = k + 1;
        bool closed = false;
        for (; q < n; ++q) {
          char d = text[q];
          if (d == '"' || d == '\'') {
            size_t e = q + 1;
            while (e < n && text[e] != d) e += (text[e] == '\\' && e + 1 < n) ? 2 : 1;
            cur.append(text, q, std::min(e + 1, n) - q);
            // The loop's ++q then moves past the closing quote; the min keeps q inside the text
            // when there is none.
            q = std::min(e, n - 1);
            continue;
          }
          if (d == '(') ++pd;
          // The depth is tested before it is lowered, so a ')' at depth 0 closes the call, while
          // an inner one only leaves its level.
          if (d == ')' && pd-- == 0) {
            closed = true;
            break;
          }
          if (d == ',' && pd == 0) {
            args.push_back(cur);
            cur.clear();
            continue;
          }
          cur += d;
        }
        args.push_back(cur);
        for (auto& a : args) {
          size_t a0 = a.find_first_not_of(" \t");
          size_t a1 = a.find_last_not_of(" \t");
          a = a0 == std::string::npos ? "" : a.substr(a0, a1 - a0 + 1);
        }
        if (m->kind == 0 && args.size() == 1 && args[0].empty()) args.clear();
        // An unclosed call takes the rest of the text as its last argument.
        i = closed ? q + 1 : n;
      }
      // Working on a copy blocks the word only inside its own replacement, so in N + N both are
      // expanded.
      std::set<std::string> inner = disabled;
      inner.insert(word);
      out += run(strip_markers(substitute(*m, args)), inner);
    }
    --depth;
    return out;
  }
};

}  // namespace

// Starts with no name blocked. The expander counts its own depth, apart from the recursion counter
// that cpp_expand_call checks in the shared state.
std::string cpp_expand_text(const std::string& text) {
  text_expander ex;
  return ex.run(text, {});
}
