/*
 * Turns source text into integer token codes for C, C++ or Java, one NextToken call at a time. A
 * '#', in any of its spellings, is returned as white space and sets directive_, which sends the
 * following call to ScanDirective for the directive itself; other calls go to ScanNormal. Both
 * decide by looking ahead with Peek and then consume through Get, which empties the pushed-back
 * characters before it goes on in the input. Line number, bracket depths and indent are kept up to
 * date on the way, and the host, if there is one, is told of directives.
 */
#include "probe/scanner.h"

#include <cstring>
#include <string_view>

namespace probe {

namespace {

// Words with a code of their own, by language (C, C++, Java); TK_IDENT where the word is a
// plain identifier in that language.
struct Keyword {
  std::string_view word;
  // Language() indexes this array directly, so the columns must stay in the order of the language
  // numbers 0, 1 and 2.
  int code[3];
};
constexpr int I = TK_IDENT;
// Type names and modifiers share this code, so "int" and "private" can be told apart by the token
// text alone.
constexpr int T = TK_TYPE_WORD;
constexpr Keyword kKeywords[] = {
    {"if", {TK_IF, TK_IF, TK_IF}},
    {"while", {TK_WHILE, TK_WHILE, TK_WHILE}},
    {"switch", {TK_SWITCH, TK_SWITCH, TK_SWITCH}},
    {"case", {TK_CASE, TK_CASE, TK_CASE}},
    {"do", {TK_DO, TK_DO, TK_DO}},
    {"goto", {TK_GOTO, TK_GOTO, TK_GOTO}},
    {"break", {TK_BREAK, TK_BREAK, TK_BREAK}},
    {"return", {TK_RETURN, TK_RETURN, TK_RETURN}},
    {"for", {TK_FOR, TK_FOR, TK_FOR}},
    {"default", {TK_DEFAULT, TK_DEFAULT, TK_DEFAULT}},
    {"extern", {TK_EXTERN, TK_EXTERN, TK_EXTERN}},
    {"static", {TK_STATIC, TK_STATIC, TK_STATIC}},
    {"namespace", {I, TK_NAMESPACE, TK_NAMESPACE}},
    {"class", {I, TK_CLASS, TK_CLASS}},
    {"union", {I, TK_UNION, I}},
    {"struct", {TK_STRUCT, TK_STRUCT, TK_STRUCT}},
    {"operator", {I, TK_OPERATOR, TK_OPERATOR}},
    {"catch", {I, TK_CATCH, TK_CATCH}},
    {"finally", {I, I, TK_FINALLY}},
    {"synchronized", {I, I, TK_SYNCHRONIZED}},
    {"template", {I, TK_TEMPLATE, I}},
    {"package", {I, I, TK_PACKAGE}},
    {"else", {TK_ELSE, TK_ELSE, TK_ELSE}},
    {"continue", {TK_CONTINUE, TK_CONTINUE, TK_CONTINUE}},
    {"try", {I, TK_TRY, TK_TRY}},
    {"throw", {I, TK_THROW, TK_THROW}},
    {"void", {T, T, T}},
    {"int", {T, T, T}},
    {"float", {T, T, T}},
    {"char", {T, T, T}},
    {"double", {T, T, T}},
    {"long", {T, T, T}},
    {"short", {T, T, T}},
    {"const", {T, T, T}},
    {"unsigned", {T, T, I}},
    {"signed", {T, T, I}},
    {"register", {T, T, I}},
    {"typedef", {T, T, I}},
    {"sizeof", {T, T, I}},
    {"enum", {T, T, I}},
    {"private", {I, T, T}},
    {"public", {I, T, T}},
    {"protected", {I, T, T}},
    {"bool", {I, T, I}},
    {"virtual", {I, T, I}},
    {"friend", {I, T, I}},
    {"inline", {I, T, I}},
};

// Digits count as word starts, so a number is scanned like a name: "0x1F" is one TK_IDENT, and
// "1.5" is a word, a '.' and a word.
bool IsWordStart(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$';
}
// '~' inside a word keeps a qualified destructor name such as "A::~b" in one token.
bool IsWordChar(int c) { return IsWordStart(c) || c == '~'; }
bool IsAlnumUnderscore(int c) { return IsWordStart(c) && c != '$'; }

// Trigraphs and digraphs with the character they stand for ('#' opens a directive).
struct Spelling {
  std::string_view text;
  char value;
};
// No spelling is the beginning of another, so the order of the entries does not matter. The
// backslash between the question marks keeps a compiler from replacing the trigraph in this
// source.
constexpr Spelling kSpellings[] = {
    {"?\?=", '#'},  {"%:", '#'},   {"?\?<", '{'}, {"<%", '{'},   {"?\?>", '}'},
    {"%>", '}'},    {"?\?(", '['}, {"<:", '['},   {"?\?)", ']'}, {":>", ']'},
    {"?\?/", '\\'}, {"?\?'", '^'}, {"?\?!", '|'}, {"?\?-", '~'},
};

}  // namespace

// Both pointers are kept, not copied from, so what they point to must outlive the scanner. Either
// may be null: without a host no calls are made, and without a language C++ is assumed.
Scanner::Scanner(ScannerHost* host, const int* language) : host_(host), language_(language) {}

bool Scanner::ReadInput(FILE* file, std::string& data) {
  data.clear();
  char block[8192];
  size_t n;
  while ((n = fread(block, 1, sizeof block, file)) > 0) data.append(block, n);
  // On a read error data still holds the blocks read before it, without the extra line feed.
  if (ferror(file)) return false;
  // Every input ends with one extra line feed, so that a last line without one is complete.
  data.push_back('\n');
  return true;
}

// Resets the reading position and the token state. Line number, bracket depths and indent are not
// touched and carry over from an earlier input.
void Scanner::SetInput(std::string data) {
  in_ = std::move(data);
  pos_ = 0;
  back_.clear();
  text_.clear();
  directive_ = false;
  copied_ = false;
}

// The setting is read afresh here, so a change made between two tokens applies from the next word.
// An unknown number falls back to C++, which keeps the result a valid column of kKeywords.
int Scanner::Language() const {
  int lang = language_ ? *language_ : kLangCpp;
  return lang == kLangC || lang == kLangJava ? lang : kLangCpp;
}

// Looks k characters ahead without consuming. back_ is a stack whose last element is read next:
// after pushing 'b' and then 'a', Peek(0) is 'a', Peek(1) is 'b' and Peek(2) is in_[pos_]. The
// cast to unsigned char keeps the byte 0xFF (255) distinct from the -1 that marks the end.
int Scanner::Peek(size_t k) const {
  if (k < back_.size()) return static_cast<unsigned char>(back_[back_.size() - 1 - k]);
  size_t at = pos_ + (k - back_.size());
  return at < in_.size() ? static_cast<unsigned char>(in_[at]) : -1;
}

int Scanner::Get() {
  if (!back_.empty()) {
    int c = static_cast<unsigned char>(back_.back());
    back_.pop_back();
    return c;
  }
  return pos_ < in_.size() ? static_cast<unsigned char>(in_[pos_++]) : -1;
}

// Appends to text_ without clearing it, and stops early at the end of the input.
void Scanner::Take(size_t n) {
  for (size_t i = 0; i < n; ++i) {
    int c = Get();
    if (c < 0) break;
    text_.push_back(static_cast<char>(c));
  }
}

int Scanner::ReadChar() { return Get(); }

// Characters must be pushed in reverse order: to have "ab" read again, push 'b' first. Bytes must
// come as 0 to 255, since a negative value counts as the end of input and is dropped.
void Scanner::PushBackChar(int c) {
  if (c < 0) return;
  // The room in front of the input grows as needed: a long rollback never ends the run.
  back_.push_back(static_cast<char>(c));
}

void Scanner::NoteIndent(const char* text) {
  if (!text || !*text) {
    lineIndent.clear();
    return;
  }
  // The first run of blanks on a line wins, even one that follows a word; later runs are ignored
  // until a line end clears the indent.
  if (!lineIndent.empty() || (*text != ' ' && *text != '\t')) return;
  for (const char* p = text; *p == ' ' || *p == '\t'; ++p) lineIndent.push_back(*p);
}

void Scanner::CountLines(const std::string& text) {
  for (char c : text)
    if (c == '\n') ++lineNumber;
}

int Scanner::KeywordCode(const std::string& word) {
  int lang = Language();
  for (const Keyword& k : kKeywords) {
    // The whole token is compared, so a qualified word such as "A::class" matches no entry and
    // ends as TK_IDENT.
    if (k.word != word) continue;
    int code = k.code[lang];
    if (word == "class") {
      // In Java a class literal's "class" (after a member access) is a plain word.
      bool literal = javaClassFlag;
      // The flag set at the '.' serves one "class" and is used up here, so the next class
      // declaration gets its own code again.
      javaClassFlag = false;
      if (literal && lang == kLangJava) return TK_IDENT;
    }
    // Testing the code instead of the word limits this to C++, the one language whose column holds
    // TK_TEMPLATE.
    if (code == TK_TEMPLATE) templateFlag = 1;
    return code;
  }
  return TK_IDENT;
}

// Returns an offset from the current position, not a length: one past the next line feed, or the
// end of the input. A result equal to from means that nothing is left there.
size_t Scanner::RestOfLine(size_t from) const {
  size_t n = from;
  for (int c; (c = Peek(n)) >= 0; ++n)
    if (c == '\n') return n + 1;
  return n;
}

int Scanner::NextToken() {
  // Cleared for each token, so the flag speaks of the latest one.
  copied_ = false;
  if (directive_) return ScanDirective();
  return ScanNormal();
}

int Scanner::ScanNormal() {
  for (;;) {
    text_.clear();
    int c = Peek(0);
    if (c < 0) return TK_EOF;

    // Trigraphs, digraphs and the directive opener.
    for (const Spelling& s : kSpellings) {
      // This comes before the other cases because they would return '<', '%', ':' or '?' as single
      // characters. Peek's -1 equals no byte, so a spelling cut off by the end of the input does
      // not match.
      bool match = true;
      for (size_t i = 0; i < s.text.size() && match; ++i)
        match = Peek(i) == static_cast<unsigned char>(s.text[i]);
      if (!match) continue;
      Take(s.text.size());
      if (s.value == '#') {
        directive_ = true;
        pendingWhite = text_;
        // The host receives this scanner, so pendingWhite and directive_ are set before the call.
        if (host_) host_->DirectiveOpener(*this, text_);
        return TK_WHITE;
      }
      // The token is the character meant, while text_ keeps the spelling as written: "<%" returns
      // '{' and counts as a brace.
      if (s.value == '{') ++braceDepth;
      if (s.value == '}') --braceDepth;
      return static_cast<signed char>(s.value);
    }
    if (c == '#') {
      Take(1);
      directive_ = true;
      pendingWhite = text_;
      if (host_) host_->DirectiveOpener(*this, text_);
      return TK_WHITE;
    }

    // Names, numbers and keywords.
    bool nameStart = IsWordStart(c) || (c == '~' && IsWordStart(Peek(1))) ||
                     (c == ':' && Peek(1) == ':' && IsWordStart(Peek(2)));
    if (nameStart) {
      size_t n = 0;
      for (;;) {
        int d = Peek(n);
        if (IsWordChar(d)) {
          ++n;
        } else if (d == ':' && Peek(n + 1) == ':') {
          // A double colon is taken even when no word follows, so "x::" is one token of three
          // characters. A single ':' ends the name.
          n += 2;
        } else {
          break;
        }
      }
      Take(n);
      return KeywordCode(text_);
    }

    switch (c) {
      case ' ':
      case '\t': {
        size_t n = 0;
        while (Peek(n) == ' ' || Peek(n) == '\t') ++n;
        Take(n);
        pendingWhite = text_;
        NoteIndent(text_.c_str());
        return TK_WHITE;
      }
      case '/':
        if (Peek(1) == '/') {
          // The comment takes its line feed with it. No separate line-end token follows, so the
          // line count and the indent are updated here.
          Take(RestOfLine(0));
          if (!text_.empty() && text_.back() == '\n') ++lineNumber;
          pendingWhite = text_;
          lineIndent.clear();
          return TK_WHITE;
        }
        if (Peek(1) == '*') {
          Take(2);
          pendingWhite = text_;
          // An unclosed comment stops at the end of the input with the text read so far.
          for (int d; (d = ReadChar()) >= 0;) {
            pendingWhite.push_back(static_cast<char>(d));
            if (d == '\n') ++lineNumber;
            if (d == '*' && Peek(0) == '/') {
              pendingWhite.push_back(static_cast<char>(ReadChar()));
              break;
            }
          }
          text_ = pendingWhite;
          return TK_WHITE;
        }
        break;
      case '(': ++parenDepth; break;
      case ')': --parenDepth; break;
      case '{': ++braceDepth; break;
      case '}': --braceDepth; break;
      // A carriage return yields no token: "a\r\nb" is a name, white space and a name.
      case '\r': Get(); continue;
      case '\n':
        Take(1);
        ++lineNumber;
        pendingWhite = text_;
        lineIndent.clear();
        return TK_WHITE;
      case '.':
        if (Language() == kLangJava) {
          // A member access of "class": the word that follows is a class literal's.
          size_t n = 1;
          while (Peek(n) == ' ' || Peek(n) == '\t' || Peek(n) == '\n' || Peek(n) == '\r') ++n;
          static constexpr char kClass[] = "class";
          bool match = true;
          for (size_t i = 0; i < 5 && match; ++i) match = Peek(n + i) == kClass[i];
          if (match && Peek(n + 5) >= 0 && !IsAlnumUnderscore(Peek(n + 5))) javaClassFlag = true;
        }
        break;
      case '\'':
      case '"': {
        // A literal when it closes; a lone quote is a character of its own.
        size_t n = 1;
        // Line feeds are added to lineNumber only once the literal is known to close; otherwise
        // they would be counted again when the text after the lone quote is scanned.
        int lines = 0;
        bool closed = false;
        for (int d; (d = Peek(n)) >= 0;) {
          if (d == c) {
            closed = true;
            ++n;
            break;
          }
          if (d == '\\') {
            int e = Peek(n + 1);
            // A backslash before a line feed continues a string but not a character literal, whose
            // quote then becomes a token by itself.
            if (e < 0 || (e == '\n' && c == '\'')) break;
            if (e == '\n') ++lines;
            n += 2;
            continue;
          }
          if (d == '\n') ++lines;
          ++n;
        }
        if (!closed) break;
        Take(n);
        lineNumber += lines;
        return c == '\'' ? TK_CHAR : TK_STRING;
      }
      // A NUL byte needs a code of its own, because its character value 0 would read as the end of
      // the input.
      case '\0': Take(1); return TK_NUL_BYTE;
      default: break;
    }
    Take(1);
    // Bytes from 0x80 up give negative codes: 0xE9 returns -23.
    return static_cast<signed char>(c);
  }
}

int Scanner::ScanDirective() {
  directive_ = false;
  text_.clear();
  if (Peek(0) < 0) return TK_EOF;
  size_t nameLength = 0;
  while (IsAlnumUnderscore(Peek(nameLength))) ++nameLength;
  std::string name;
  for (size_t i = 0; i < nameLength; ++i) name.push_back(static_cast<char>(Peek(i)));
  // Tests the beginning of the name, so "ifdef" and "ifndef" count as "if".
  auto startsWith = [&](std::string_view p) { return name.compare(0, p.size(), p) == 0; };

  if (startsWith("endif")) {
    // Only the word is taken here; the rest of the line is scanned as ordinary tokens.
    Take(5);
    if (host_) host_->PreprocessorClause(TK_PP_ENDIF, lineNumber);
    return TK_PP_ENDIF;
  }
  int code = TK_PP_OTHER;
  if (startsWith("if")) code = TK_PP_IF;
  if (startsWith("else")) code = TK_PP_ELSE;
  if (startsWith("elif")) code = TK_PP_ELIF;
  bool include = startsWith("include");
  if (include) code = TK_PP_OTHER;

  size_t n = RestOfLine(0);
  {
    // A directive (a definition, a condition) runs on over every line that ends in a
    // backslash (blanks may follow it).
    for (;;) {
      // For "define A \", a line feed, "  1" and a line feed, n starts at 11. The character before
      // that line feed is a backslash, so n moves to 15, where the character before the line feed
      // is '1' and the loop ends.
      size_t end = n;
      if (end == 0 || Peek(end - 1) != '\n') break;
      size_t i = end - 1;
      while (i > 0 && (Peek(i - 1) == ' ' || Peek(i - 1) == '\t')) --i;
      if (i == 0 || Peek(i - 1) != '\\') break;
      size_t next = RestOfLine(end);
      // At the end of the input n would no longer grow, and the loop would not end without this
      // check.
      if (next == end) break;
      n = next;
    }
  }
  Take(n);
  // The host is told before the lines are counted, so it receives the number of the directive's
  // first line.
  if (code != TK_PP_OTHER && host_) host_->PreprocessorClause(code, lineNumber);
  CountLines(text_);
  if (code == TK_PP_OTHER && host_) copied_ = host_->CopyDirective(text_, include);
  return code;
}

}  // namespace probe
