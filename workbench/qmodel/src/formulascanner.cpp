// The scanner of formula texts. Among rules that match at one place the longest match wins, and
// among equal lengths the rule listed first: blanks and line ends are skipped; "**" before "*";
// a word is a keyword only when spelt exactly in upper case; a "-" directly before a number
// belongs to it, so a-2 is a name and the number -2.
#include <string_view>

#include "formula_internal.h"
#include "formulagrammar.h"
#include "mvdata/numberscan.h"

namespace mvqformula {

namespace {

bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsContinuation(int c) { return c >= 0x80 && c <= 0xBF; }

struct Keyword {
  std::string_view word;
  int token;
};

constexpr Keyword kKeywords[] = {
    {"MOD", TK_MOD}, {"LOG", TK_LOG}, {"LOG2", TK_LOG2},
    {"VAL", TK_VAL}, {"MAX", TK_MAX}, {"MIN", TK_MIN},
};

// The length of a UTF-8 sequence as its lead byte announces it.
std::size_t SequenceLength(int lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  return lead >= 0xC0 ? 2 : 1;
}

}  // namespace

void Scanner::Reset(std::string text) {
  text_ = std::move(text);
  at_ = 0;
  token_.clear();
}

void Scanner::Release() {
  std::string().swap(text_);
  std::string().swap(token_);
  at_ = 0;
}

int Scanner::Peek(std::size_t ahead) const {
  return at_ + ahead < text_.size() ? static_cast<unsigned char>(text_[at_ + ahead]) : -1;
}

int Scanner::Take(int code, std::size_t length) {
  token_.assign(text_, at_, length);
  at_ += length;
  return code;
}

int Scanner::Lex(MVQF_STYPE* value) {
  const auto peek = [this](std::size_t i) { return Peek(i); };
  while (true) {
    const int c = Peek(0);
    switch (c) {
      case -1: token_.clear(); return 0;
      case ' ':
      case '\t':
      case '\f':
      case '\n': ++at_; continue;
      case '*': return Peek(1) == '*' ? Take(TK_EXP, 2) : Take('*', 1);
      case '-':
        if (const std::size_t n = MvNumberLength(peek, 1)) {
          const int code = Take(TK_NUMBER, n + 1);
          value->number = MvNumberValue(token_);
          return code;
        }
        return Take('-', 1);
      case '+':
      case '/':
      case '(':
      case ')':
      case ',':
      case '=': return Take(c, 1);
      default: break;
    }
    if (const std::size_t n = MvNumberLength(peek, 0)) {
      const int code = Take(TK_NUMBER, n);
      value->number = MvNumberValue(token_);
      return code;
    }
    if (IsLetter(c)) {
      std::size_t n = 1;
      while (IsLetter(Peek(n)) || IsDigit(Peek(n))) ++n;
      Take(TK_IDENT, n);
      for (const Keyword& k : kKeywords)
        if (k.word == token_) return k.token;
      value->text = new std::string(token_);
      return TK_IDENT;
    }
    // Anything else is one error token; a character above 127 is taken whole, so that the
    // message never holds half of it.
    std::size_t n = 1;
    const std::size_t length = SequenceLength(c);
    while (n < length && IsContinuation(Peek(n))) ++n;
    return Take(TK_ERROR, n);
  }
}

}  // namespace mvqformula
