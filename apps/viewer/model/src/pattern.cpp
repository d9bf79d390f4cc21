#include "mvviewer/pattern.h"

#include <algorithm>
#include <climits>
#include <cwctype>

bool CRangeNamePattern::Match(const std::wstring& name, const std::wstring* last) const {
  if (name < GetName()) return false;
  if (high_ != L"$") return name <= high_;
  return !last || name <= *last;
}

bool CMaskNamePattern::Match(const std::wstring& name, const std::wstring* last) const {
  return MatchMask(name, GetName(), kWildcardMark);
}

bool CRangeNumPattern::Match(int number, int last) const {
  if (number < GetNumber()) return false;
  if (high_ != -1) return number <= high_;
  return last == kNoLastNumber || number <= last;
}

// ---- the pattern

void CPattern::RemoveNamePattern(CNamePattern* pattern) { RemoveFirstInList(names_, pattern); }

void CPattern::RemoveNumPattern(CNumPattern* pattern) { RemoveFirstInList(numbers_, pattern); }

CIterator<CNamePattern*>* CPattern::NewNamePatternIterator() const {
  return new CVectorIterator<CNamePattern*>(names_);
}

CIterator<CNumPattern*>* CPattern::NewNumPatternIterator() const {
  return new CVectorIterator<CNumPattern*>(numbers_);
}

void CPattern::RemoveAllPatterns() {
  DeleteAllInList(names_);
  DeleteAllInList(numbers_);
}

int CPattern::SetText(std::wstring text) {
  RemoveAllPatterns();
  text_ = std::move(text);
  if (Parse()) return 1;
  RemoveAllPatterns();
  return 0;
}

int CPattern::Match(const std::wstring& name, int number, const std::wstring* lastName,
                    int lastNumber) const {
  for (const CNamePattern* pattern : names_) {
    if (pattern->Match(name, lastName)) return 1;
  }
  if (number == -1) return 0;
  for (const CNumPattern* pattern : numbers_) {
    if (pattern->Match(number, lastNumber)) return 1;
  }
  return 0;
}

CPattern::Char CPattern::NextChar() {
  if (position_ >= text_.size()) return {0, false, true};
  wchar_t c = text_[position_++];
  if (c == L'*') return {kWildcardMark, false, false};
  if (c == L'@' && position_ < text_.size()) return {text_[position_++], true, false};
  if (c == L'\\' && position_ < text_.size()) {
    const wchar_t next = text_[position_];
    if (std::iswupper(static_cast<wint_t>(next))) {
      ++position_;
      return {static_cast<wchar_t>(std::towlower(static_cast<wint_t>(next))), false, false};
    }
    if (std::iswlower(static_cast<wint_t>(next))) {
      ++position_;
      return {static_cast<wchar_t>(std::towupper(static_cast<wint_t>(next))), false, false};
    }
  }
  return {c, false, false};
}

bool CPattern::IsTerminator(const Char& c) const {
  if (c.end) return true;
  switch (c.value) {
    case L' ':
    case L'\t':
    case L'\n':
    case L',':
    case L'$': return true;
    case L'.': return position_ < text_.size() && text_[position_] == L'.';
    default: return false;
  }
}

CPattern::Token CPattern::NextToken() {
  token_.clear();
  number_ = 0;
  overflow_ = false;
  Char c = NextChar();
  while (!c.end && !c.escaped && std::iswspace(static_cast<wint_t>(c.value))) c = NextChar();
  enum class State { kName, kMask, kNumber } state;
  if (c.end) return Token::kEnd;
  if (c.escaped) {
    state = State::kName;
  } else if (c.value == L',') {
    return Token::kSeparator;
  } else if (c.value == L'$') {
    return Token::kLast;
  } else if (c.value == L'.' && position_ < text_.size() && text_[position_] == L'.') {
    ++position_;
    return Token::kRange;
  } else if (c.value >= L'0' && c.value <= L'9') {
    state = State::kNumber;
    number_ = c.value - L'0';
  } else if (c.value == kWildcardMark) {
    state = State::kMask;
  } else {
    state = State::kName;
  }
  token_.push_back(c.value);
  for (;;) {
    c = NextChar();
    const bool terminator = IsTerminator(c);
    if (state == State::kNumber && c.escaped) {
      state = State::kName;
    } else if (terminator) {
      // The terminator is read again as the next token.
      if (!c.end) --position_;
      break;
    } else if (state == State::kNumber && c.value >= L'0' && c.value <= L'9') {
      const int digit = c.value - L'0';
      if (number_ > (INT_MAX - digit) / 10) overflow_ = true;
      number_ = overflow_ ? 0 : number_ * 10 + digit;
    } else if (state != State::kMask && c.value == kWildcardMark) {
      state = State::kMask;
    } else if (state == State::kNumber) {
      state = State::kName;
    }
    token_.push_back(c.value);
  }
  switch (state) {
    case State::kNumber: return Token::kNumber;
    case State::kMask: return Token::kMask;
    default: return Token::kName;
  }
}

bool CPattern::Parse() {
  position_ = 0;
  for (Token token = NextToken();; token = NextToken()) {
    bool ok = false;
    switch (token) {
      case Token::kEnd: return true;
      case Token::kNumber: ok = !overflow_ && ParseAfterNumber(number_); break;
      case Token::kName: ok = ParseAfterName(std::wstring(token_)); break;
      case Token::kMask: ok = ParseAfterMask(std::wstring(token_)); break;
      case Token::kLast: ok = ParseAfterLast(); break;
      default: ok = false;
    }
    if (!ok) return false;
  }
}

bool CPattern::ParseAfterNumber(int number) {
  Token token = NextToken();
  if (EndsItem(token)) {
    NewNumPattern(number);
    return true;
  }
  if (token != Token::kRange) return false;
  token = NextToken();
  int high;
  if (token == Token::kNumber && !overflow_) {
    high = number_;
  } else if (token == Token::kLast) {
    high = -1;
  } else {
    return false;
  }
  if (!EndsItem(NextToken())) return false;
  NewRangeNumPattern(number, high);
  return true;
}

bool CPattern::ParseAfterName(const std::wstring& name) {
  Token token = NextToken();
  if (EndsItem(token)) {
    NewNamePattern(name);
    return true;
  }
  if (token != Token::kRange) return false;
  token = NextToken();
  std::wstring high;
  if (token == Token::kName) {
    high = token_;
  } else if (token == Token::kLast) {
    high = L"$";
  } else {
    return false;
  }
  if (!EndsItem(NextToken())) return false;
  NewRangeNamePattern(name, std::move(high));
  return true;
}

bool CPattern::ParseAfterMask(const std::wstring& mask) {
  if (!EndsItem(NextToken())) return false;
  NewMaskNamePattern(mask);
  return true;
}

bool CPattern::ParseAfterLast() {
  if (!EndsItem(NextToken())) return false;
  NewNumPattern(-1);
  return true;
}

// ---- wildcard matching

namespace {

struct Piece {
  bool wildcard;
  std::wstring_view literal;
};

std::vector<Piece> Cut(std::wstring_view mask, wchar_t wildcard) {
  std::vector<Piece> pieces;
  std::size_t i = 0;
  while (i < mask.size()) {
    if (mask[i] == wildcard) {
      pieces.push_back({true, {}});
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < mask.size() && mask[i] != wildcard) ++i;
    pieces.push_back({false, mask.substr(start, i - start)});
  }
  return pieces;
}

// Whether literal occurs at position at of name, a blank of the literal also taking a run of
// blanks or wildcard characters of the name.
bool LooseAt(std::wstring_view name, std::size_t at, std::wstring_view literal, wchar_t wildcard) {
  std::size_t n = at;
  for (wchar_t c : literal) {
    if (n >= name.size()) return false;
    if (c == L' ') {
      if (name[n] != L' ' && name[n] != wildcard) return false;
      while (n < name.size() && (name[n] == L' ' || name[n] == wildcard)) ++n;
    } else {
      if (name[n] != c) return false;
      ++n;
    }
  }
  return true;
}

}  // namespace

bool MatchMask(std::wstring_view name, std::wstring_view mask, wchar_t wildcard) {
  if (mask.empty()) return name.empty();
  const std::vector<Piece> pieces = Cut(mask, wildcard);
  std::size_t cursor = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& piece = pieces[i];
    if (!piece.wildcard) {
      if (name.substr(cursor, piece.literal.size()) != piece.literal) return false;
      cursor += piece.literal.size();
      continue;
    }
    const bool last = i + 1 == pieces.size();
    if (last || pieces[i + 1].wildcard) {
      cursor = name.size();
      continue;
    }
    const std::wstring_view literal = pieces[i + 1].literal;
    if (i + 2 == pieces.size()) {
      // The final literal sits at the very end of the name, not before the cursor.
      if (name.size() < literal.size() || name.size() - literal.size() < cursor) return false;
      return name.substr(name.size() - literal.size()) == literal;
    }
    std::size_t at = cursor;
    while (at < name.size() && !LooseAt(name, at, literal, wildcard)) ++at;
    if (at >= name.size()) return false;
    cursor = at;
  }
  return cursor == name.size();
}
