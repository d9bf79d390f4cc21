// An input layer of our own for the built-in preprocessor, and a driver that preprocesses a
// whole file to text.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "cpp_internal.h"

using namespace cpp_detail;

// Characters come from a stack of entries, files or macro texts, newest on top, and go out as text
// with line markers. raw_read takes from the top entry and pops it once used up; getc sits on
// raw_read and removes comments, spliced lines and expansion marks. runner::run pulls from getc,
// leaves directives and macro names to the cpp_ functions and writes the other tokens. Those
// functions work through the installed layer, so cpp_run installs it before it defines the
// builtins or reads any text. Line counts are kept in the file entries alone.
struct cpp_text_input::entry {
  std::FILE* stream = nullptr;  // owned
  bool is_file = true;
  std::string name;
  std::string marker_name;
  bool has_marker = false;
  int line = 1;
  int expansions = 0;
  std::string buf;
  size_t pos = 0;
  // Holds returned characters that stepping pos back cannot restore; it is read before buf.
  std::string give_back;  // read from the back

  ~entry() {
    if (stream) std::fclose(stream);
  }
};

cpp_text_input::cpp_text_input() = default;
cpp_text_input::~cpp_text_input() = default;

// The stream passes to the new entry, whose destructor closes it. On failure the stack stays as it
// was.
bool cpp_text_input::open(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return false;
  push_file(f, path);
  return true;
}

// The entry stays a file entry without a stream: it counts in file_depth and has its own lines
// from 1.
void cpp_text_input::push_string(const std::string& text, const std::string& name) {
  auto e = std::make_unique<entry>();
  e->name = name;
  e->buf = text;
  entries_.push_back(std::move(e));
  resync_ = true;
}

void cpp_text_input::push_file(std::FILE* stream, const std::string& name) {
  auto e = std::make_unique<entry>();
  e->stream = stream;
  e->name = name;
  entries_.push_back(std::move(e));
  resync_ = true;
}

// No resync is asked for, since lines go on being counted in the file below. The expansions count
// is given back when pop_entry drops the text.
void cpp_text_input::push_macro_text(const std::string& text, const std::string& macro_name,
                                     int expansions) {
  auto e = std::make_unique<entry>();
  e->is_file = false;
  e->name = macro_name;
  e->buf = text;
  e->expansions = expansions;
  entries_.push_back(std::move(e));
}

cpp_text_input::entry* cpp_text_input::nearest_file() {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if ((*it)->is_file) return it->get();
  return nullptr;
}

const cpp_text_input::entry* cpp_text_input::nearest_file() const {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if ((*it)->is_file) return it->get();
  return nullptr;
}

int cpp_text_input::file_depth() const {
  int files = 0;
  for (const auto& e : entries_)
    if (e->is_file) ++files;
  return files;
}

// A used-up entry stays on the stack until the next read, so its last character can still be
// returned to it and in_macro_text still tells where that character came from.
void cpp_text_input::pop_entry() {
  entry* e = entries_.back().get();
  bool was_file = e->is_file;
  if (!was_file) cpp_release_expansions(e->expansions);
  entries_.pop_back();
  if (was_file && !entries_.empty()) resync_ = true;
}

// Returns 0 only when the whole stack is used up; the end of one entry just leads on to the one
// below.
int cpp_text_input::raw_read() {
  while (!entries_.empty()) {
    entry* e = entries_.back().get();
    int c;
    if (!e->give_back.empty()) {
      c = static_cast<unsigned char>(e->give_back.back());
      e->give_back.pop_back();
    } else if (e->pos < e->buf.size()) {
      c = static_cast<unsigned char>(e->buf[e->pos++]);
      // Stray control bytes of a file are not text, nor are the marks that only expansion texts
      // may carry (a file's own would steer the expansion of what follows).
      if (e->is_file && (c == 29 || c == 0 || c == CPP_NO_EXPAND || c == CPP_END_OF_EXPANSION ||
                         c == CPP_ARG_END || c == CPP_ARG_BEGIN))
        continue;
    } else if (e->stream) {
      char chunk[8192];
      if (std::fgets(chunk, sizeof chunk, e->stream)) {
        e->buf.assign(chunk);
        e->pos = 0;
        if (e->buf.empty()) {  // a line that starts with a NUL byte
          e->buf = " ";
        }
        continue;
      }
      pop_entry();
      continue;
    } else {
      pop_entry();
      continue;
    }
    // Capture happens before getc filters, so comments and marks are captured too.
    if (cpp_capturing()) cpp_capture_char(c);
    if (c == '\n') {
      if (entry* f = nearest_file()) ++f->line;
    }
    return c;
  }
  return 0;
}

void cpp_text_input::raw_unget(int ch) {
  if (ch <= 0 || entries_.empty()) return;
  entry* e = entries_.back().get();
  // Stepping back is right only while give_back is empty. With "ab" read and 'x' returned, a
  // returned 'b' must also go to give_back, or 'x' would be read before it.
  if (e->give_back.empty() && e->pos > 0 && static_cast<unsigned char>(e->buf[e->pos - 1]) == ch) {
    --e->pos;
  } else {
    e->give_back.push_back(static_cast<char>(ch));
  }
  if (ch == '\n') {
    if (entry* f = nearest_file()) --f->line;
  }
}

int cpp_text_input::getc() {
  // The flag describes the latest call only, so a caller must ask for it before reading another
  // character.
  no_expand_ = false;
  for (;;) {
    int c = raw_read();
    if (c == CPP_NO_EXPAND) {
      no_expand_ = true;
      continue;
    }
    if (c == CPP_ARG_BEGIN) {
      ++arg_depth_;
      continue;
    }
    if (c == CPP_ARG_END) {
      if (arg_depth_ > 0) --arg_depth_;
      continue;
    }
    if (c == '\r') continue;
    if (c == '?' && cpp_ansi()) {
      int c2 = raw_read();
      if (c2 == '?') {
        int c3 = raw_read();
        static const char from[] = "!'()-/<=>";
        static const char to[] = "|^[]_\\{#}";
        const char* hit = c3 ? std::strchr(from, c3) : nullptr;
        if (hit) {
          c = to[hit - from];
        } else {
          raw_unget(c3);
          raw_unget(c2);
          return '?';
        }
      } else {
        raw_unget(c2);
        return '?';
      }
    }
    if (c == '/' && !literal_) {
      int c2 = raw_read();
      if (c2 == '/') {
        int d;
        while ((d = raw_read()) != 0 && d != '\n') {}
        return d;
      }
      if (c2 == '*') {
        int prev = 0, d;
        while ((d = raw_read()) != 0) {
          if (d == '\n') resync_ = true;
          if (prev == '*' && d == '/') break;
          prev = d;
        }
        if (d == 0) {
          error("EOF in comment");
          return 0;
        }
        if (cpp_ansi()) return ' ';
        continue;
      }
      raw_unget(c2);
      return '/';
    }
    // Blanks between the backslash and the newline are allowed in a splice. If no newline follows,
    // they are returned last to first, so they are read again in their order.
    if (c == '\\') {
      std::string blanks;
      int d;
      while ((d = raw_read()) == ' ' || d == '\t') blanks += static_cast<char>(d);
      if (d == '\n') {
        resync_ = true;
        continue;
      }
      raw_unget(d);
      for (auto it = blanks.rbegin(); it != blanks.rend(); ++it) raw_unget(*it);
      return '\\';
    }
    if (c == '\f' || c == '\v') return ' ';
    return c;
  }
}

void cpp_text_input::ungetc(int ch) { raw_unget(ch); }

// Goes from the end so that the text reads forwards. A newline in it lowers the line count here
// and raises it again when read.
void cpp_text_input::push_back_text(const std::string& text) {
  for (auto it = text.rbegin(); it != text.rend(); ++it) raw_unget(static_cast<unsigned char>(*it));
}

int cpp_text_input::current_line() const {
  const entry* f = nearest_file();
  return f ? f->line : 0;
}

void cpp_text_input::set_current_line(int line) {
  if (entry* f = nearest_file()) f->line = line;
}

std::string cpp_text_input::file_entry_name() const {
  const entry* f = nearest_file();
  return f ? f->name : std::string();
}

std::string cpp_text_input::current_file_name() const {
  const entry* f = nearest_file();
  if (!f) return {};
  return f->has_marker ? f->marker_name : f->name;
}

void cpp_text_input::set_line_marker_name(const std::string& name) {
  if (entry* f = nearest_file()) {
    f->marker_name = name;
    f->has_marker = true;
  }
}

bool cpp_text_input::in_macro_text() const { return entries_.empty() || !entries_.back()->is_file; }

// A text with nothing left to read does not count, even while its entry is still on the stack.
bool cpp_text_input::macro_text_active(const std::string& name) const {
  for (const auto& e : entries_)
    if (!e->is_file && e->name == name && (e->pos < e->buf.size() || !e->give_back.empty()))
      return true;
  return false;
}

// The marks that would close open arguments may be dropped with the texts, so the depth starts
// again at 0.
void cpp_text_input::skip_macro_texts() {
  while (!entries_.empty() && !entries_.back()->is_file) pop_entry();
  arg_depth_ = 0;
}

bool cpp_text_input::take_resync() {
  bool r = resync_;
  resync_ = false;
  return r;
}

// ---- cpp_run: the whole file to text ----

namespace {

class runner {
 public:
  runner(cpp_text_input& in, std::string& out) : in_(in), out_(out) {}

  // Leading blanks wait in pending_ until a token follows, so the indentation of a directive is
  // dropped. Only a '#' that starts a line of a file opens a directive, not one from a macro text.
  void run() {
    bool line_start = true;
    for (;;) {
      int c = in_.getc();
      if (c == 0) break;
      if (c == CPP_END_OF_EXPANSION) {
        cpp_expansion_ended();
        continue;
      }
      if (line_start) {
        if (c == ' ' || c == '\t') {
          if (cpp_active()) pending_ += static_cast<char>(c);
          continue;
        }
        if (c == '#' && !in_.in_macro_text()) {
          pending_.clear();
          directive();
          continue;
        }
        line_start = false;
        if (cpp_active()) sync();
      }
      if (c == '\n') {
        pending_.clear();
        if (cpp_active() && !in_.in_macro_text())
          newline();
        else if (cpp_active())
          out_ += ' ';
        // A newline inside a macro text became a space and starts no line, so a '#' after it stays
        // ordinary text.
        line_start = !in_.in_macro_text();
        continue;
      }
      if (!cpp_active()) continue;
      if (is_ident_start(c)) {
        std::string word(1, static_cast<char>(c));
        // Taken before the rest of the word is read, because the next getc clears the flag.
        bool expandable = !in_.last_not_expanded();
        int d;
        while (is_ident_char(d = in_.getc())) word += static_cast<char>(d);
        in_.ungetc(d);
        if (expandable && cpp_expand_call(word.c_str())) continue;
        emit(word);
        continue;
      }
      if (std::isdigit(c) || (c == '.' && next_is_digit())) {
        std::string num(1, static_cast<char>(c));
        int d, prev = c;
        // A sign belongs to the number only after an exponent letter: 1e+5 is one token, while 1+5
        // is three.
        while (is_ident_char(d = in_.getc()) || d == '.' ||
               ((d == '+' || d == '-') &&
                (prev == 'e' || prev == 'E' || prev == 'p' || prev == 'P'))) {
          num += static_cast<char>(d);
          prev = d;
        }
        in_.ungetc(d);
        emit(num);
        continue;
      }
      if (c == '"' || c == '\'') {
        std::string lit(1, static_cast<char>(c));
        in_.set_literal(true);
        int d;
        while ((d = in_.getc()) != 0 && d != '\n') {
          lit += static_cast<char>(d);
          if (d == '\\') {
            // The character after a backslash is taken unseen, so an escaped quote does not end
            // the literal.
            int e = in_.getc();
            if (e == 0) break;
            lit += static_cast<char>(e);
            continue;
          }
          if (d == c) break;
        }
        in_.set_literal(false);
        // An unclosed literal ends at the newline, which goes back so that the main loop counts
        // it.
        if (d == '\n') in_.ungetc(d);
        emit(lit);
        continue;
      }
      emit(std::string(1, static_cast<char>(c)));
    }
    if (!out_.empty() && out_.back() != '\n') out_ += '\n';
  }

 private:
  bool next_is_digit() {
    int d = in_.getc();
    in_.ungetc(d);
    return std::isdigit(d);
  }

  void emit(const std::string& text) {
    cpp_token_delivered();
    out_ += pending_;
    pending_.clear();
    out_ += text;
  }

  void newline() {
    out_ += '\n';
    ++out_line_;
  }

  // Before the first text of a line: a line marker when the position is not the expected one.
  void sync() {
    in_.take_resync();
    std::string file = in_.current_file_name();
    int line = in_.current_line();
    if (file == out_file_ && line == out_line_) return;
    // Small gaps are filled with newlines: from 10 to 13 writes three. From 10 to 19 is more than
    // eight, so a marker is written, as for a step back or another file.
    if (file == out_file_ && line > out_line_ && line - out_line_ <= 8) {
      std::string save = pending_;
      pending_.clear();
      while (out_line_ < line) newline();
      pending_ = save;
      return;
    }
    out_ += "# " + std::to_string(line) + " \"" + file + "\"\n";
    out_file_ = file;
    out_line_ = line;
  }

  void directive() {
    int c;
    while ((c = in_.getc()) == ' ' || c == '\t') {}
    if (c == '\n' || c == 0) {
      // Returned so that run still sees the end of the line.
      if (c) in_.ungetc(c);
      return;
    }
    if (std::isdigit(c)) {  // line marker
      in_.ungetc(c);
      cpp_do_line();
      cpp_end_directive();
      return;
    }
    std::string word;
    if (is_ident_start(c)) {
      word += static_cast<char>(c);
      while (is_ident_char(c = in_.getc())) word += static_cast<char>(c);
    }
    in_.ungetc(c);
    bool active = cpp_active();
    // Conditionals are handled in skipped text too, to keep their nesting right; definitions and
    // includes act only in active text.
    switch (cpp_directive_lookup(word.c_str())) {
      case CPP_IF: cpp_do_if(CPP_KIND_IF); break;
      case CPP_IFDEF: cpp_do_if(CPP_KIND_IFDEF); break;
      case CPP_IFNDEF: cpp_do_if(CPP_KIND_IFNDEF); break;
      case CPP_ELIF: cpp_do_elif(); break;
      case CPP_ELSE: cpp_do_else(); break;
      case CPP_ENDIF: cpp_do_endif(); break;
      case CPP_LINE: cpp_do_line(); break;
      case CPP_DEFINE:
        if (active) cpp_do_define();
        break;
      case CPP_UNDEF:
        if (active) cpp_do_undef();
        break;
      case CPP_ASSERT:
        if (active) cpp_do_assert();
        break;
      case CPP_UNASSERT:
        if (active) cpp_do_unassert();
        break;
      case CPP_INCLUDE:
        if (active) {
          cpp_do_include();
          return;  // the rest of the line was read; the included file (if any) is on top
        }
        break;
      case -1:
        if (active) warning("Undefined or invalid # directive");
        break;
      default:  // ident, error, pragma: not text for the parser
        break;
    }
    cpp_end_directive();
  }

  cpp_text_input& in_;
  std::string& out_;
  std::string pending_;
  std::string out_file_;
  int out_line_ = 0;
};

}  // namespace

// Text is appended to out, which is left alone when the source cannot be opened.
bool cpp_run(const std::string& source, std::string& out) {
  cpp_text_input in;
  if (!in.open(source)) return false;
  // Declared after the layer and so destroyed before it: the previous layer is back in place
  // before this one goes away.
  struct restore {
    cpp_input_layer* previous = cpp_input();
    ~restore() { cpp_set_input(previous); }
  } guard;
  cpp_set_input(&in);
  cpp_define_builtins();
  runner r(in, out);
  r.run();
  return true;
}
