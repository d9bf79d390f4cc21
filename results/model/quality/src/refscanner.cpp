// The scanner of quality-model files. Its lexical states are explicit: normal, keyword (after a
// "*" that starts a line), metric definition (after "*MD*" or "*AD*", where a line's text up to
// the colon is a metric name) and description (inside "{" and "}"). Among rules that match at
// one place the longest match wins, and among equal lengths the rule listed first.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "mvdata/metricbase.h"
#include "mvdata/numberscan.h"
#include "mvdata/qualitymodelfile.h"
#include "refgrammar.h"
#include "refreader_internal.h"

namespace mvref {

void Input::Open(std::FILE* file) {
  file_ = file;
  if (buffer_.size() < kInitialSize) buffer_.resize(kInitialSize);
  begin_ = end_ = 0;
  eof_ = file == nullptr;
  failed_ = false;
}

void Input::Release() {
  std::vector<char>().swap(buffer_);
  begin_ = end_ = 0;
  file_ = nullptr;
  eof_ = true;
}

int Input::Peek(std::size_t ahead) {
  while (begin_ + ahead >= end_ && Fill()) {}
  return begin_ + ahead < end_ ? static_cast<unsigned char>(buffer_[begin_ + ahead]) : -1;
}

bool Input::Fill() {
  if (eof_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  // One more byte than a chunk: a carriage return at the end waits for what follows it.
  if (end_ + kChunk + 1 > buffer_.size())
    buffer_.resize(std::max(buffer_.size() * 2, end_ + kChunk + 1));
  const std::size_t start = end_;
  std::size_t n = std::fread(buffer_.data() + end_, 1, kChunk, file_);
  if (n > 0 && buffer_[end_ + n - 1] == '\r') {
    const int next = std::fgetc(file_);
    if (next != EOF) buffer_[end_ + n++] = static_cast<char>(next);
  }
  if (n == 0) {
    eof_ = true;
    failed_ = std::ferror(file_) != 0;
    return false;
  }
  // Drop each carriage return that stands before a line feed.
  std::size_t out = start;
  for (std::size_t i = start; i < start + n; ++i) {
    if (buffer_[i] == '\r' && i + 1 < start + n && buffer_[i + 1] == '\n') continue;
    buffer_[out++] = buffer_[i];
  }
  end_ = out;
  return true;
}

namespace {

bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

struct Keyword {
  std::string_view word;
  int token;
};

constexpr Keyword kReserved[] = {
    {"MOD", MOD},     {"LOG", LOG},     {"LOG2", LOG2},       {"AND", AND},   {"OR", OR},
    {"INTER", INTER}, {"UNION", UNION}, {"EXTRACT", EXTRACT}, {"DOWN", DOWN}, {"UP", UP},
    {"VAL", VAL},     {"MAX", MAX},     {"MIN", MIN},         {"DEF", DEF},
};

// Section words, read in the keyword state when a "*" follows them; 0 starts a skipped passage.
constexpr Keyword kSections[] = {
    {"MD", MD}, {"MC", MC}, {"BQ", BQ},      {"ME", ME},    {"AD", AD},
    {"AE", AE}, {"AC", AC}, {"AIDELECT", 0}, {"CONFIG", 0}, {"CHAINE", 0},
};

}  // namespace

bool IsReservedWord(std::string_view word) {
  for (const Keyword& k : kReserved)
    if (k.word == word) return true;
  return false;
}

void Reader::Consume(std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const int c = input_.Peek(i);
    if (c == '\n') ++line_;
    atLineStart_ = c == '\n';
  }
  input_.Skip(n);
}

int Reader::Token(int code, int length) {
  Consume(length);
  return code;
}

void Reader::ScanFailure(int line, const char* what) {
  ParserError(line, what);
  stopped_ = true;
}

int Reader::Lex(MVREF_STYPE* value, int* line) {
  while (!stopped_) {
    *line = line_;
    const int c = input_.Peek();
    if (c < 0) {
      if (input_.Failed()) ScanFailure(line_, "input failed");
      break;
    }
    if (state_ == State::kDescription) {
      if (c == '\n') {
        Consume(1);
        continue;
      }
      if (c == '}') {
        Consume(1);
        state_ = State::kNormal;
        continue;
      }
      std::size_t n = 0;
      for (int d = c; d >= 0 && d != '}' && d != '\n'; d = input_.Peek(++n)) {}
      // A "#" that reaches a "}" on its line is a comment and takes the "}" along.
      if (c == '#' && input_.Peek(n) == '}') {
        Consume(n + 1);
        continue;
      }
      value->text = new std::string(n, '\0');
      for (std::size_t i = 0; i < n; ++i) (*value->text)[i] = static_cast<char>(input_.Peek(i));
      Consume(n);
      return TEXT;
    }
    if (atLineStart_) {
      if (state_ == State::kDefinition && c != '*' && c != '{' && c != '#' && c != '\n') {
        std::size_t n = 0;
        for (int d = c; d >= 0 && d != ':' && d != '#' && d != '{' && d != '\n';
             d = input_.Peek(++n)) {}
        if (c == '"' && StringLength() > n) return String(value);
        // A line that begins with ':' lacks the metric's name: it reads on as ordinary tokens,
        // which no definition starts with.
        if (n > 0) return Name(value, n);
        atLineStart_ = false;
      }
      const bool mark =
          c == 0xEF && input_.Peek(1) == 0xBB && input_.Peek(2) == 0xBF && input_.Peek(3) == '<';
      if (mark || (c == '<' && input_.Peek(1) != '=' && input_.Peek(1) != '>')) {
        Consume(mark ? 4 : 1);
        return HeaderText(value);
      }
      if (c == '*' && input_.Peek(1) != '*') {
        Consume(1);
        state_ = State::kKeyword;
        continue;
      }
      if (c == '/' && IsLetter(input_.Peek(1))) {
        if (LanguageLine(value)) return LANGUAGE;
        continue;
      }
    }
    switch (c) {
      case ' ':
      case '\t':
      case '\f':
      case '\n': Consume(1); continue;
      case '#': {
        std::size_t n = 0;
        for (int d = c; d >= 0 && d != '\n'; d = input_.Peek(++n)) {}
        Consume(n);
        continue;
      }
      case '"': return String(value);
      case '{':
        Consume(1);
        state_ = State::kDescription;
        continue;
      case '}':
        Consume(1);
        state_ = State::kNormal;
        continue;
      case '+':
        if (input_.Peek(1) == 'o' && input_.Peek(2) == 'o') return Token(PLUS_INF, 3);
        return Token('+', 1);
      case '-':
        if (input_.Peek(1) == 'o' && input_.Peek(2) == 'o') return Token(MINUS_INF, 3);
        return Token('-', 1);
      case '*': return input_.Peek(1) == '*' ? Token(POW, 2) : Token('*', 1);
      case '>': return input_.Peek(1) == '=' ? Token(GE, 2) : Token('>', 1);
      case '<':
        if (input_.Peek(1) == '=') return Token(LE, 2);
        return input_.Peek(1) == '>' ? Token(NE, 2) : Token('<', 1);
      case '/':
        if (input_.Peek(1) == 'T' && input_.Peek(2) == 'E' && input_.Peek(3) == 'R' &&
            input_.Peek(4) == 'M') {
          const bool longer = input_.Peek(5) == 'I' && input_.Peek(6) == 'N' &&
                              input_.Peek(7) == 'A' && input_.Peek(8) == 'L';
          Consume(longer ? 9 : 5);
          SkipPassage();
          continue;
        }
        return Token('/', 1);
      case '=':
      case '(':
      case ')':
      case '[':
      case ']':
      case ',': return Token(c, 1);
      case '.':
        if (const std::size_t n = NumberLength(0)) return Number(value, n);
        return Token('.', 1);
      default: break;
    }
    if (IsDigit(c)) return Number(value, NumberLength(0));
    if (IsLetter(c)) {
      const int token = Word(value);
      if (token >= 0) return token;
      continue;
    }
    Consume(1);  // anything else is skipped without notice
  }
  return 0;
}

int Reader::Name(MVREF_STYPE* value, std::size_t length) {
  value->text = new std::string(length, '\0');
  for (std::size_t i = 0; i < length; ++i) (*value->text)[i] = static_cast<char>(input_.Peek(i));
  Consume(length);
  return NAME;
}

// The length of the quoted string that starts here, both quotes included; 0 when the input
// ends before its closing quote. A quote after a backslash does not close it.
std::size_t Reader::StringLength() {
  for (std::size_t n = 1;; ++n) {
    const int d = input_.Peek(n);
    if (d < 0) return 0;
    if (d == '"' && input_.Peek(n - 1) != '\\') return n + 1;
  }
}

int Reader::String(MVREF_STYPE* value) {
  const std::size_t n = StringLength();
  if (n == 0) {
    ScanFailure(line_, "end of input inside a string");
    return 0;
  }
  value->text = new std::string(n - 2, '\0');
  for (std::size_t i = 0; i + 2 < n; ++i) (*value->text)[i] = static_cast<char>(input_.Peek(i + 1));
  Consume(n);
  return STRING;
}

int Reader::HeaderText(MVREF_STYPE* value) {
  const int start = line_;
  std::size_t n = 0;
  for (int d = input_.Peek(); d != '>'; d = input_.Peek(++n)) {
    if (d < 0) {
      ScanFailure(start, "end of input inside the header");
      return 0;
    }
  }
  value->text = new std::string(n, '\0');
  for (std::size_t i = 0; i < n; ++i) (*value->text)[i] = static_cast<char>(input_.Peek(i));
  Consume(n + 1);
  state_ = State::kNormal;
  return HEADER;
}

// A word: a section keyword (in the keyword state, followed by "*"), a reserved word or an
// identifier. -1 when it started a skipped passage.
int Reader::Word(MVREF_STYPE* value) {
  std::size_t n = 1;
  while (IsLetter(input_.Peek(n)) || IsDigit(input_.Peek(n))) ++n;
  std::string word(n, '\0');
  for (std::size_t i = 0; i < n; ++i) word[i] = static_cast<char>(input_.Peek(i));
  if (state_ == State::kKeyword && input_.Peek(n) == '*') {
    for (const Keyword& k : kSections) {
      if (k.word != word) continue;
      Consume(n + 1);
      if (k.token == 0) {
        SkipPassage();
        return -1;
      }
      state_ = k.token == MD || k.token == AD ? State::kDefinition : State::kNormal;
      return k.token;
    }
  }
  Consume(n);
  for (const Keyword& k : kReserved)
    if (k.word == word) return k.token;
  value->text = new std::string(std::move(word));
  return IDENT;
}

// A number carries no sign here: a bound's sign is the grammar's.
std::size_t Reader::NumberLength(std::size_t at) {
  return MvNumberLength([this](std::size_t i) { return input_.Peek(i); }, at);
}

int Reader::Number(MVREF_STYPE* value, std::size_t length) {
  std::string text(length, '\0');
  for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(input_.Peek(i));
  Consume(length);
  value->number = MvNumberValue(text);
  return NUMBER;
}

// "/" and a language name at the start of a line. A language the metric base knows is a
// LANGUAGE token (true); any other starts a block kept verbatim up to the next line that begins
// with "/".
bool Reader::LanguageLine(MVREF_STYPE* value) {
  std::size_t n = 2;
  for (int d = input_.Peek(n); IsLetter(d) || IsDigit(d) || d == '+'; d = input_.Peek(++n)) {}
  std::string name(n - 1, '\0');
  for (std::size_t i = 1; i < n; ++i) name[i - 1] = static_cast<char>(input_.Peek(i));
  if (base_ && base_->FindLanguage(nub::FromUtf8(name).c_str())) {
    Consume(n);
    value->text = new std::string(std::move(name));
    return true;
  }
  std::string block;
  while (true) {
    const int d = input_.Peek();
    if (d < 0 || (d == '/' && atLineStart_ && !block.empty())) break;
    block += static_cast<char>(d);
    Consume(1);
  }
  // The blank lines that part the block from what follows are the layout's, not the block's:
  // the writer puts them back.
  const std::size_t last = block.find_last_not_of('\n');
  if (last != std::string::npos && last + 2 < block.size()) block.resize(last + 2);
  pending_ += block;
  HandOverUnsupported();
  return false;
}

void Reader::HandOverUnsupported() {
  if (!file_ || pending_.empty()) return;
  file_->AddUnsupportedLanguage(nub::FromUtf8(pending_).c_str());
  pending_.clear();
}

// Consumes the input up to the next line that begins with "*" or "/".
void Reader::SkipPassage() {
  const int start = line_;
  while (true) {
    const int c = input_.Peek();
    if (c < 0) {
      ScanFailure(start, "end of input inside a skipped passage");
      return;
    }
    if (atLineStart_ && (c == '*' || c == '/')) break;
    Consume(1);
  }
  state_ = State::kNormal;
}

}  // namespace mvref
