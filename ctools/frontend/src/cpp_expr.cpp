// #if expressions: C precedence on long values, with defined, sizeof, _argt$ and assertion tests.
#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "cpp_internal.h"

using namespace cpp_detail;

namespace {

// Evaluates the text of a condition to true or false. The text is macro-expanded first; then the
// lexer turns all of it into a token list closed by an end token, settling names and type queries
// on the way, so that the parser meets only numbers and operators. The parser computes the value
// while it parses, with no tree in between. An error throws settled through all the recursion, and
// cpp_eval_condition catches it. At most kMaxPending conditionals and operators may be pending at
// once.
constexpr int kMaxPending = 128;

enum class tk { number, op, end };

struct token {
  tk kind;
  long value = 0;
  std::string text;  // operator text
};

// Thrown inside the evaluator only: an error has been reported and the condition is settled.
struct settled {
  // What the whole condition counts as, whichever part of it was being evaluated.
  bool value;
};

// The default of true makes a condition with an error count as met. Since this never returns,
// next() and unary() can end in a call of it without a return value.
[[noreturn]] void fail(const char* format, const char* argument = nullptr, bool value = true) {
  error(format, argument);
  throw settled{value};
}

bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

class lexer {
 public:
  // Keeps a reference, so the string must outlive the lexer; cpp_eval_condition holds it in a
  // local.
  explicit lexer(const std::string& text) : s_(text) {}

  // Reads the whole line before parsing starts, so a bad character is reported even in an operand
  // that && or || would skip.
  std::vector<token> run() {
    std::vector<token> out;
    for (;;) {
      while (i_ < s_.size() && is_blank(c())) ++i_;
      if (i_ >= s_.size()) break;
      out.push_back(next());
    }
    // The parser reads the front token and peeks without bounds checks. This last token, which it
    // never steps past, makes that valid.
    out.push_back({tk::end, 0, "end of line"});
    return out;
  }

 private:
  // Gives 0 beyond the end, so looking ahead needs no length test. The cast keeps bytes above 127
  // in the range that the ctype functions accept.
  int c(size_t k = 0) const {
    return i_ + k < s_.size() ? static_cast<unsigned char>(s_[i_ + k]) : 0;
  }

  token next() {
    int ch = c();
    if (std::isdigit(ch)) return number();
    if (ch == '\'') return character();
    if (ch == '"') fail("can't use a string in an #if");
    if (ch == '#') return assertion();
    if (is_ident_start(ch)) return word();
    // Pairs go before single characters: otherwise << would come out as two < tokens, and the test
    // for = below would reject ==.
    static const char* two[] = {"<<", ">>", "<=", ">=", "==", "!=", "&&", "||"};
    for (const char* t : two)
      if (ch == t[0] && c(1) == t[1]) {
        i_ += 2;
        return {tk::op, 0, t};
      }
    if (ch == '=') fail("= not allowed in #if");
    if (ch == '\\') fail("Unexpected \\ in #if");
    if (std::strchr("+-*/%<>&^|!~?:()", ch)) {
      ++i_;
      return {tk::op, 0, std::string(1, static_cast<char>(ch))};
    }
    // These characters make the condition false, while the other errors here leave it true.
    if (std::strchr(",;[]{}.", ch)) fail("syntax error : unknown operator", nullptr, false);
    if (std::isprint(ch)) {
      char buf[2] = {static_cast<char>(ch), 0};
      fail("illegal character '%c' in #if", buf);
    }
    fail("illegal character (%d decimal) in #if", std::to_string(ch).c_str());
  }

  // Accumulates in unsigned long, where a constant that is too large wraps instead of overflowing.
  // Suffixes are skipped and don't change the type.
  token number() {
    unsigned long v = 0;
    int base = 10;
    if (c() == '0' && (c(1) == 'x' || c(1) == 'X')) {
      base = 16;
      i_ += 2;
    } else if (c() == '0') {
      base = 8;
    }
    for (;;) {
      int d = c(), digit;
      if (std::isdigit(d))
        digit = d - '0';
      else if (base == 16 && std::isxdigit(d))
        digit = std::tolower(d) - 'a' + 10;
      else
        break;
      // A digit outside the base ends the number. For 08 the loop takes 0 and stops; 8 becomes a
      // second number, which the parser reports as a misplaced constant.
      if (digit >= base) break;
      v = v * static_cast<unsigned long>(base) + static_cast<unsigned long>(digit);
      ++i_;
    }
    while (c() == 'L' || c() == 'l' || c() == 'U' || c() == 'u') ++i_;
    return {tk::number, static_cast<long>(v), ""};
  }

  // Packs the characters into one number, the first in the highest place: 'ab' gives 97 * 256 + 98
  // = 24930, and '' gives 0.
  token character() {
    ++i_;
    unsigned long v = 0;
    while (i_ < s_.size() && c() != '\'') {
      int ch = c();
      ++i_;
      if (ch == '\\') {
        int e = c();
        ++i_;
        switch (e) {
          case 'a': ch = 7; break;
          case 'b': ch = 8; break;
          case 'f': ch = 12; break;
          case 'n': ch = 10; break;
          case 'r': ch = 13; break;
          case 't': ch = 9; break;
          case 'v': ch = 11; break;
          case 'x': {
            ch = 0;
            // Reads up to three hex digits; the mask below keeps the low byte. '\x41' gives 4 * 16
            // + 1 = 65.
            for (int k = 0; k < 3 && std::isxdigit(c()); ++k, ++i_)
              ch = ch * 16 + (std::isdigit(c()) ? c() - '0' : std::tolower(c()) - 'a' + 10);
            break;
          }
          default:
            if (e >= '0' && e <= '7') {
              ch = e - '0';
              // One digit is taken already, so at most two more follow: '\101' runs through 1, 8
              // and 65.
              for (int k = 1; k < 3 && c() >= '0' && c() <= '7'; ++k, ++i_)
                ch = ch * 8 + (c() - '0');
            } else {
              // Other escapes stand for the character itself; an escaped quote is consumed here
              // and so doesn't end the constant.
              ch = e;
            }
        }
      }
      v = v * 256 + static_cast<unsigned long>(ch & 0xFF);
    }
    if (c() == '\'') ++i_;
    return {tk::number, static_cast<long>(v), ""};
  }

  std::string ident() {
    size_t j = i_;
    while (j < s_.size() && is_ident_char(static_cast<unsigned char>(s_[j]))) ++j;
    std::string w = s_.substr(i_, j - i_);
    i_ = j;
    return w;
  }

  void skip_blanks() {
    while (i_ < s_.size() && is_blank(c())) ++i_;
  }

  // The text between a '(' at the current position and its ')'; false when unbalanced.
  bool parenthesised(std::string& inner) {
    skip_blanks();
    if (c() != '(') return false;
    int depth = 0;
    size_t start = i_ + 1;
    for (; i_ < s_.size(); ++i_) {
      if (s_[i_] == '(') ++depth;
      if (s_[i_] == ')' && --depth == 0) {
        inner = s_.substr(start, i_ - start);
        ++i_;
        return true;
      }
    }
    // The position is now at the end of the text. A caller that wants to go on from the start has
    // to save it first, as type_query does.
    return false;
  }

  token word() {
    std::string w = ident();
    if (w == "defined") {
      skip_blanks();
      bool paren = c() == '(';
      if (paren) {
        ++i_;
        skip_blanks();
      }
      if (!is_ident_start(c())) fail("bad #if ... defined() syntax");
      // The name can be tested as written because cpp_expand_text leaves the word after defined
      // unexpanded.
      std::string name = ident();
      if (paren) {
        skip_blanks();
        if (c() != ')') fail("bad #if ... defined() syntax");
        ++i_;
      }
      return {tk::number, cpp_lookup_macro(name.c_str()) ? 1L : 0L, ""};
    }
    if (w == "sizeof") return type_query(false);
    if (w == "_argt$") return type_query(true);
    return {tk::number, 0, ""};  // an identifier left after expansion
  }

  // sizeof(type) and _argt$(type).
  token type_query(bool argt) {
    // A failed try may have moved the position, so the warning path goes back and then skips the
    // parenthesised group as a whole. The query counts as 0 and reading goes on behind it.
    size_t save = i_;
    std::string inner;
    if (parenthesised(inner)) {
      long v;
      if (type_value(inner, argt, v)) return {tk::number, v, ""};
    }
    i_ = save;
    if (argt) {
      warning("not supported #if ... argt$() syntax (replaced by __ON_ARGTDOLLAR_NOT_SUPPORTED__)");
    } else {
      warning("not supported #if ... sizeof() syntax (replaced by __ON_SIZEOF_NOT_SUPPORTED__)");
    }
    std::string ignored;
    parenthesised(ignored);
    return {tk::number, 0, ""};  // the replacement identifier is not a macro
  }

  // Counts the type words in whatever order they come, then maps the combination to a slot. v is
  // set only when the result is true; an unknown word, such as a typedef name, gives false.
  static bool type_value(const std::string& text, bool argt, long& v) {
    int counts[9] = {};  // char int float double short long signed unsigned void
    static const char* words[] = {"char", "int",    "float",    "double", "short",
                                  "long", "signed", "unsigned", "void"};
    int stars = 0;
    bool fnptr = false;
    size_t i = 0;
    while (i < text.size()) {
      unsigned char ch = static_cast<unsigned char>(text[i]);
      if (is_blank(ch)) {
        ++i;
        continue;
      }
      if (ch == '*') {
        ++stars;
        ++i;
        continue;
      }
      if (ch == '(') {
        size_t j = i + 1;
        while (j < text.size() && is_blank(static_cast<unsigned char>(text[j]))) ++j;
        // Only an empty (*) marks a function pointer, so int (*) is accepted, while the
        // parenthesis of a parameter list falls through to false.
        if (j < text.size() && text[j] == '*') {
          ++j;
          while (j < text.size() && is_blank(static_cast<unsigned char>(text[j]))) ++j;
          if (j < text.size() && text[j] == ')') {
            fnptr = true;
            i = j + 1;
            continue;
          }
        }
        return false;
      }
      if (!is_ident_start(ch)) return false;
      size_t j = i;
      while (j < text.size() && is_ident_char(static_cast<unsigned char>(text[j]))) ++j;
      std::string w = text.substr(i, j - i);
      i = j;
      int k = 0;
      while (k < 9 && w != words[k]) ++k;
      if (k == 9) return false;
      ++counts[k];
    }
    const int chr = counts[0], in = counts[1], flt = counts[2], dbl = counts[3], sht = counts[4],
              lng = counts[5], uns = counts[7], vd = counts[8];
    if (chr + in + flt + dbl + sht + lng + counts[6] + uns + vd == 0) return false;
    // short and long drop int; signed and unsigned alone mean int.
    int slot;
    // Slots follow the order of the sizes in state, not that of the words above: 0 char, 1 short,
    // 2 int, 3 long, 4 float, 5 double, 7 void. A repeated long stays in slot 3.
    if (chr && !in && !flt && !dbl && !sht && !lng && !vd)
      slot = 0;
    else if (sht && !chr && !flt && !dbl && !lng && !vd)
      slot = 1;
    else if (lng == 1 && dbl && !chr && !in && !flt && !sht && !vd)
      slot = 5;  // long double
    else if (lng && !chr && !flt && !dbl && !sht && !vd)
      slot = 3;
    else if (!chr && !flt && !dbl && !sht && !lng && !vd)
      slot = 2;
    else if (flt && !chr && !in && !dbl && !sht && !lng && !vd)
      slot = 4;
    else if (dbl && !chr && !in && !flt && !sht && !lng && !vd)
      slot = 5;
    else if (vd && !chr && !in && !flt && !dbl && !sht && !lng)
      slot = 7;
    else
      return false;
    const state& s = st();
    if (argt) {
      // Pointers go first, so void * gets a code although void alone has none.
      if (stars || fnptr) {
        v = 12;
        return true;
      }
      static const int codes[] = {2, 4, 6, 8, 9, 10, 0, 0};
      if (slot == 7) return false;
      if (slot == 5 && lng) {
        v = 11;
        return true;
      }
      // The unsigned integer types lie one below the signed ones: int gives 6, unsigned int 5.
      v = codes[slot] - ((uns && slot <= 3) ? 1 : 0);
      return true;
    }
    if (fnptr) {
      v = s.pointer_sizes[6];
      return true;
    }
    if (stars) {
      // The number of stars doesn't matter: char ** uses the same entry as char *.
      v = s.pointer_sizes[slot];
      return true;
    }
    // long double shares the slot of double, so both give the same size.
    v = s.sizes[slot];
    return true;
  }

  token assertion() {
    ++i_;
    skip_blanks();
    if (!is_ident_start(c())) throw settled{true};
    std::string name = ident();
    std::string inner;
    if (!parenthesised(inner)) throw settled{true};
    std::string answer;
    for (char ch : inner) {
      if (is_blank(static_cast<unsigned char>(ch))) {
        // Runs of blanks shrink to one and those at the ends go, because the look-up compares
        // whole strings: #cpu( a  b ) asks for cpu(a b).
        if (!answer.empty() && answer.back() != ' ') answer += ' ';
      } else {
        answer += ch;
      }
    }
    while (!answer.empty() && answer.back() == ' ') answer.pop_back();
    return {tk::number, cpp_assertion_holds(name + "(" + answer + ")") ? 1L : 0L, ""};
  }

  const std::string& s_;
  size_t i_ = 0;
};

// Climbs precedence levels by recursion over the token list. The eval flag passed down says
// whether a value counts: skipped operands are still parsed, so their syntax errors are found, but
// they give no division warnings.
class parser {
 public:
  explicit parser(std::vector<token> t) : t_(std::move(t)) {}

  long run() {
    if (t_.front().kind == tk::end) fail("Illegal #if line");
    long v = conditional(true);
    // A complete expression stops at the end token. The branches only choose the message for what
    // is left over, such as the ) in "1)".
    const token& rest = t_[p_];
    if (rest.kind == tk::number) fail("misplaced constant in #if");
    if (rest.kind == tk::op) {
      if (rest.text == ")") fail("unbalanced paren's, op is \"%s\"", ")");
      if (rest.text == "?" || rest.text == ":")
        fail("misplaced '?' or ':', previous operator is %s", previous());
      if (rest.text == "(") fail("misplaced constant in #if");
      fail("operator %s in incorrect context", rest.text.c_str());
    }
    return v;
  }

 private:
  const token& peek() const { return t_[p_]; }
  bool is_op(const char* text) const { return peek().kind == tk::op && peek().text == text; }
  const char* previous() const {
    for (size_t k = p_; k-- > 0;)
      if (t_[k].kind == tk::op) return t_[k].text.c_str();
    return "none";
  }

  // Bounds the recursion, so deep nesting ends in an error instead of exhausting the stack. Each
  // call needs its --depth_ on the normal path; after an error the parser is discarded.
  void enter(const std::string& op) {
    if (++depth_ > kMaxPending) fail("expression stack overflow at op \"%s\"", op.c_str());
  }

  long conditional(bool eval) {
    enter(peek().text);
    long c = binary(1, eval);
    if (is_op("?")) {
      ++p_;
      // Both branches are parsed whichever is chosen, since their tokens must be consumed.
      // Recursing for the last one groups to the right: 0 ? 1 : 0 ? 2 : 3 gives 3.
      long a = conditional(eval && c);
      if (!is_op(":")) fail("misplaced '?' or ':', previous operator is %s", previous());
      ++p_;
      long b = conditional(eval && !c);
      c = c ? a : b;
    }
    --depth_;
    return c;
  }

  // Higher numbers bind tighter. 0 marks what is no binary operator, such as ) or :, and makes
  // binary hand that token back to its caller.
  static int precedence(const std::string& op) {
    static const struct {
      const char* op;
      int prec;
    } table[] = {{"||", 1}, {"&&", 2}, {"|", 3},  {"^", 4},  {"&", 5},  {"==", 6},
                 {"!=", 6}, {"<", 7},  {"<=", 7}, {">", 7},  {">=", 7}, {"<<", 8},
                 {">>", 8}, {"+", 9},  {"-", 9},  {"*", 10}, {"/", 10}, {"%", 10}};
    for (const auto& e : table)
      if (op == e.op) return e.prec;
    return 0;
  }

  long binary(int min_prec, bool eval) {
    long left = unary(eval);
    for (;;) {
      const token& t = peek();
      if (t.kind != tk::op) return left;
      int prec = precedence(t.text);
      if (prec == 0 || prec < min_prec) return left;
      std::string op = t.text;
      ++p_;
      enter(op);
      bool eval_right = eval;
      // In 0 && 1 / 0 the right side is parsed with the flag off, so the division yields 0 without
      // a warning.
      if (op == "&&") eval_right = eval && left;
      if (op == "||") eval_right = eval && !left;
      // Asking for prec + 1 leaves operators of the same level to this loop, which groups to the
      // left: in 10 - 4 - 3 the right side stops at 4, left becomes 6, then 3. In 1 + 2 * 3 the *
      // is high enough, so the right side is 6.
      long right = binary(prec + 1, eval_right);
      --depth_;
      left = apply(op, left, right, eval_right);
    }
  }

  static long apply(const std::string& op, long a, long b, bool eval) {
    // Wrapping arithmetic through unsigned values keeps overflow defined.
    using ul = unsigned long;
    if (op == "+") return static_cast<long>(static_cast<ul>(a) + static_cast<ul>(b));
    if (op == "-") return static_cast<long>(static_cast<ul>(a) - static_cast<ul>(b));
    if (op == "*") return static_cast<long>(static_cast<ul>(a) * static_cast<ul>(b));
    if (op == "/" || op == "%") {
      if (b == 0) {
        if (eval) warning("%s by zero in #if, zero result assumed", op == "/" ? "divide" : "mod");
        return 0;
      }
      // This quotient doesn't fit in a long and the division could trap, so it is answered without
      // dividing.
      if (a == LONG_MIN && b == -1) return op == "/" ? LONG_MIN : 0;
      return op == "/" ? a / b : a % b;
    }
    // C++ leaves shifts by negative or too large counts undefined. They get the result of shifting
    // every bit out: 0, or -1 for a negative value shifted right.
    if (op == "<<") return (b < 0 || b >= 64) ? 0 : static_cast<long>(static_cast<ul>(a) << b);
    if (op == ">>") return (b < 0 || b >= 64) ? (a < 0 ? -1 : 0) : a >> b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
    if (op == ">=") return a >= b;
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "&") return a & b;
    if (op == "^") return a ^ b;
    if (op == "|") return a | b;
    if (op == "&&") return a && b;
    if (op == "||") return a || b;
    return 0;
  }

  long unary(bool eval) {
    const token& t = peek();
    if (t.kind == tk::number) {
      ++p_;
      return t.value;
    }
    if (t.kind == tk::end) fail("Illegal #if line");
    std::string op = t.text;
    if (op == "-" || op == "+" || op == "~" || op == "!") {
      ++p_;
      enter(op);
      // The operand is again unary, so prefix operators stack and bind tighter than binary ones:
      // !!5 is 1 and -1 + 2 is 1.
      long v = unary(eval);
      --depth_;
      if (op == "-") return static_cast<long>(0UL - static_cast<unsigned long>(v));
      if (op == "~") return ~v;
      if (op == "!") return !v;
      return v;
    }
    if (op == "(") {
      ++p_;
      // Restarts at the lowest level, so even ?: may stand inside parentheses.
      long v = conditional(eval);
      if (!is_op(")")) fail("unbalanced paren's, op is \"%s\"", "(");
      ++p_;
      return v;
    }
    if (op == ")") fail("unbalanced paren's, op is \"%s\"", ")");
    if (op == "?" || op == ":") fail("misplaced '?' or ':', previous operator is %s", previous());
    fail("operator %s in incorrect context", op.c_str());
  }

  std::vector<token> t_;
  size_t p_ = 0;
  int depth_ = 0;
};

}  // namespace

// Expansion has to come first: the lexer turns leftover identifiers into 0, so a macro not yet
// expanded would lose its value.
bool cpp_eval_condition(const std::string& text) {
  std::string expanded = cpp_expand_text(text);
  try {
    lexer lx(expanded);
    parser ps(lx.run());
    return ps.run() != 0;
  } catch (const settled& s) {
    return s.value;
  }
}
