// Predefined macros file reader.
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ccfront/cpp.h"
#include "ccfront/macfile.h"
#include "ccfront/prepro.h"
#include "ctutil/files.h"
#include "ctutil/msg.h"

namespace {

constexpr const char* kSyntaxError = "syntax error in predefined macros file";

// Newline is left out because it ends an entry. '\r' is included, so the end of a CR-LF line is
// skipped like any blank.
bool is_blank(int c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\b' || c == '\r';
}

// Works with one forward cursor, i_, over the whole text. run() takes an entry's letter, and the
// handling of that letter leaves the cursor at the end of the line or, for an accepted assertion,
// right after its ')'.
class reader {
 public:
  explicit reader(std::string text) : s_(std::move(text)) {
    size_t ff = s_.find('\xff');  // a byte 0xFF ends the file as well
    if (ff != std::string::npos) s_.resize(ff);
  }

  void run(const cc_include_dir_routine& include_dir, const cc_define_routine& define,
           const cc_assert_routine& assertion) {
    while (i_ < s_.size()) {
      int c = at();
      if (is_blank(c) || c == '\n') {
        ++i_;
        continue;
      }
      if (c == '/' && (at(1) == '/' || at(1) == '*')) {
        skip_line();
        continue;
      }
      // Blanks after the letter are optional: "DFOO 1" and "D FOO 1" both define FOO.
      ++i_;
      skip_blanks();
      switch (c) {
        case 'D': define_entry(define); break;
        case 'I': {
          std::string dir = text_entry();
          include_dir(dir.empty() ? nullptr : dir.c_str());
          skip_line();
          break;
        }
        case 'A': assert_entry(assertion); break;
        case 'E': skip_line(); break;
        default:
          if (std::isalpha(c)) name();
          warn();
          skip_line();
          break;
      }
    }
  }

 private:
  // Gives 0 past the end, so looking ahead needs no bounds check. The cast keeps bytes above 127
  // positive, as isalpha requires.
  int at(size_t k = 0) const {
    return i_ + k < s_.size() ? static_cast<unsigned char>(s_[i_ + k]) : 0;
  }
  bool at_end_of_line() const { return i_ >= s_.size() || s_[i_] == '\n'; }
  void skip_blanks() {
    while (i_ < s_.size() && is_blank(at())) ++i_;
  }
  void skip_line() {
    while (!at_end_of_line()) ++i_;
  }
  static void warn() { msg_report(MSG_WARNING, kSyntaxError); }

  std::string name() {
    size_t start = i_;
    while (!at_end_of_line() && !is_blank(at()) && at() != '(') ++i_;
    return s_.substr(start, i_ - start);
  }

  // I and E: up to the end of the line or a '(', trailing blanks dropped.
  std::string text_entry() {
    size_t start = i_;
    while (!at_end_of_line() && at() != '(') ++i_;
    std::string t = s_.substr(start, i_ - start);
    while (!t.empty() && is_blank(static_cast<unsigned char>(t.back()))) t.pop_back();
    return t;
  }

  // The count passed on is -1 without a parameter list, 0 for an empty list, and otherwise the
  // number of names. "D MAX(a, b) a>b" yields the name MAX, the parameters "a" and "b", count 2,
  // and "a>b" as the body to encode.
  void define_entry(const cc_define_routine& define) {
    std::string n = name();
    int count = -1;
    std::vector<std::string> params;
    // The parenthesis must touch the name. In "D F (x)" the name ends at the blank, so the count
    // stays -1 and "(x)" becomes the body.
    if (at() == '(') {
      ++i_;
      skip_blanks();
      std::string cur;
      if (at() == ')') {
        count = 0;
        ++i_;
      } else if (at_end_of_line()) {
        count = 0;
      } else {
        count = 1;
        while (!at_end_of_line()) {
          int c = at();
          ++i_;
          if (c == ')') break;
          if (c == ',') {
            params.push_back(trimmed(cur));
            cur.clear();
            ++count;
          } else {
            cur += static_cast<char>(c);
          }
        }
        // Commas push the names before them, so the last name is stored here, whether ')' or the
        // end of the line closed the list.
        params.push_back(trimmed(cur));
      }
    }
    skip_blanks();
    size_t start = i_;
    skip_line();
    std::string body = s_.substr(start, i_ - start);
    if (!body.empty() && body.back() == '\r') body.pop_back();  // a file written with CR-LF
    std::optional<std::string> encoded;
    if (!body.empty()) {
      // A body refers to the variable arguments as __VA_ARGS__, so the parameter must carry that
      // name for the encoder to match it.
      for (auto& p : params)
        if (p == "...") p = "__VA_ARGS__";
      // The parameter names are resolved here: the preprocessor gets references by number.
      encoded = cpp_encode_body(body, params);
    }
    // A macro without a body reaches the callback as null, not as an empty string. A refusal by
    // the callback is reported with the same warning as bad syntax.
    if (!define(n.c_str(), encoded ? encoded->c_str() : nullptr, count)) warn();
  }

  // Rebuilds the entry as "name(answer)" with each run of blanks reduced to one space and none at
  // the ends: "A cpu( x  y )" is passed on as "cpu(x y)". A missing '(', an empty answer or an
  // unclosed one gives a warning and drops the rest of the line.
  void assert_entry(const cc_assert_routine& assertion) {
    std::string n = name();
    skip_blanks();
    if (at() != '(') {
      warn();
      skip_line();
      return;
    }
    ++i_;
    std::string text = n + "(";
    std::string answer;
    int depth = 1;
    while (!at_end_of_line()) {
      int c = at();
      ++i_;
      if (c == '(') ++depth;
      // An inner ')' leaves depth above 0 and falls through into the answer; the outer one is not
      // stored, so it is added again below.
      if (c == ')' && --depth == 0) {
        while (!answer.empty() && answer.back() == ' ') answer.pop_back();
        if (answer.empty()) break;
        text += answer + ")";
        if (!assertion(text.c_str())) warn();
        return;  // reading goes on right after the closing parenthesis
      }
      if (is_blank(c)) {
        if (!answer.empty() && answer.back() != ' ') answer += ' ';
      } else {
        answer += static_cast<char>(c);
      }
    }
    warn();
    skip_line();
  }

  static std::string trimmed(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && is_blank(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && is_blank(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
  }

  std::string s_;
  size_t i_ = 0;
};

}  // namespace

void cc_read_predefined_macros(const char* path, const cc_include_dir_routine& include_dir_routine,
                               const cc_define_routine& define_routine,
                               const cc_assert_routine& assert_routine) {
  if (!path) return;
  if (file_kind(path) == 1) {
    std::string m = std::string("Inaccessible '") + path + "' file.";
    msg_report(MSG_ERROR, m.c_str());
    return;
  }
  std::FILE* f = file_open_utf8(path, "r");
  if (!f) {
    msg_report_errno(MSG_ERROR, path);
    return;
  }
  // The whole text is in memory and the file is closed before the first callback runs.
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  reader r(std::move(text));
  r.run(include_dir_routine, define_routine, assert_routine);
}

// Returns 1 once the path has passed the kind check, even if entries drew warnings, and 0
// otherwise.
int cpp_read_def_file(const char* path) {
  if (!path || file_kind(path) != 2) {
    cc_read_predefined_macros(path, {}, {}, {});  // reports why it cannot be read
    return 0;
  }
  // A relative include directory is taken from the file's own directory, so that a dialect
  // file of the installation can name the headers shipped beside it.
  std::string base = path;
  size_t slash = base.find_last_of('/');
  // Keeps the trailing slash so that names can simply be appended: for "/opt/d/x.def" the base is
  // "/opt/d/", and "inc" becomes "/opt/d/inc". A path without a slash leaves the base empty and
  // the directory unchanged.
  base = slash == std::string::npos ? std::string() : base.substr(0, slash + 1);
  auto include_dir = [&base](const char* dir) {
    if (!dir || !*dir) return cpp_def_include_dir(dir);
    bool absolute = dir[0] == '/' || dir[0] == '\\' || (dir[0] && dir[1] == ':');
    std::string full = absolute || base.empty() ? std::string(dir) : base + dir;
    return cpp_def_include_dir(full.c_str());
  };
  cc_read_predefined_macros(path, include_dir, cpp_def_define, cpp_def_assert);
  return 1;
}
