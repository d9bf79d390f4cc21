// Reading the text part of a dynamic results archive into a merger's archive: a scanner with
// start conditions, whose line states take a whole line as one token, and a recursive-descent
// parser whose actions keep the lines as they stand. The description part after "*FI*" is read
// in place by the entity-notation reader.
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "merge/archive.h"

namespace {

enum class Tok {
  kEof,
  kEol,
  kOpen,
  kClose,
  kNA,
  kCV,
  kCM,
  kMO,
  kFI,
  kNM,
  kCC,
  kSC,
  kMC,
  kSA,
  kCA,
  kInteger,
  kDotted,
  kWord,
  kLine,
};

// Start conditions. From kSuiteList on, the states take whole lines.
enum class State {
  kInitial,
  kApplication,
  kSuiteList,
  kTestLine,
  kNames,
  kCounts,
  kStatements,
  kVectors,
};

// The size of the scanner's buffer: no token may be longer.
constexpr std::size_t kBufferSize = 16384;

// A failure of the scanner ends the process, as the reader has no way back from it.
[[noreturn]] void ScannerFailure(const char* message) {
  std::fprintf(stderr, "%s\n", message);
  std::fflush(stderr);
  std::exit(2);
}

struct Marker {
  std::string_view text;
  Tok token;
};

constexpr Marker kMarkers[] = {
    {"*NA*", Tok::kNA}, {"*CV*", Tok::kCV}, {"*CM*", Tok::kCM}, {"*MO*", Tok::kMO},
    {"*FI*", Tok::kFI}, {".NM.", Tok::kNM}, {".CC.", Tok::kCC}, {".SC.", Tok::kSC},
    {".MC.", Tok::kMC}, {".SA.", Tok::kSA}, {".CA.", Tok::kCA},
};

bool IsAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The longest match at each point; between matches of one length the earlier kind (in the
// order of Tok) wins. A dotted token wins over a word of the same text, so that the version of
// the header ("VD2.0") reads as one.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  Tok Next() {
    while (true) {
      tokenLine_ = line_;
      if (pos_ >= text_.size()) return Tok::kEof;
      const char c = text_[pos_];
      if (c == '\\' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') {
        pos_ += 2;  // the line goes on
        ++line_;
        continue;
      }
      if (!LineState() && (c == ' ' || c == '\t')) {
        std::size_t end = pos_;
        while (end < text_.size() && (text_[end] == ' ' || text_[end] == '\t')) ++end;
        Take(end - pos_);
        continue;
      }
      if (c == '\n') {
        ++pos_;
        ++line_;
        return Tok::kEol;
      }
      break;
    }
    Tok best = Tok::kEof;
    std::size_t length = 0;
    auto consider = [&](Tok token, std::size_t n) {
      if (n > length) {
        best = token;
        length = n;
      }
    };
    const std::string_view rest = text_.substr(pos_);
    if (rest.front() == '<') consider(Tok::kOpen, 1);
    if (rest.front() == '>') consider(Tok::kClose, 1);
    for (const Marker& m : kMarkers) {
      if (!rest.starts_with(m.text)) continue;
      if (m.token == Tok::kCV && state_ != State::kApplication) continue;
      if (m.token == Tok::kCA && state_ != State::kVectors) continue;
      consider(m.token, m.text.size());
    }
    consider(Tok::kInteger, Run(rest, [](char d) { return d >= '0' && d <= '9'; }));
    const std::size_t dotted = Run(rest, [](char d) { return IsAlnum(d) || d == '.'; });
    if (rest.substr(0, dotted).find('.') != std::string_view::npos) consider(Tok::kDotted, dotted);
    consider(Tok::kWord, Word(rest));
    if (LineState()) consider(Tok::kLine, LogicalLine(rest));
    if (best == Tok::kLine) {
      // A continued line is one token, its line ends kept, so that it is written back as read.
      for (std::size_t i = 0; i < length; ++i)
        if (rest[i] == '\n') ++line_;
    }
    token_text_ = rest.substr(0, Take(length));
    Switch(best);
    return best;
  }

  std::string_view text() const { return token_text_; }
  // The line the last token stands on (a line end's is the line it ends).
  int line() const { return tokenLine_; }

 private:
  bool LineState() const { return state_ >= State::kSuiteList; }

  // A word ends before a blank, a line end, a bracket or a continuation: "12\\" at the end of
  // a folded line of calls is the number 12.
  static std::size_t Word(std::string_view rest) {
    std::size_t n = 0;
    for (; n < rest.size(); ++n) {
      const char d = rest[n];
      if (d == ' ' || d == '\t' || d == '\n' || d == '<' || d == '>') break;
      if (d == '\\' && n + 1 < rest.size() && rest[n + 1] == '\n') break;
    }
    return n;
  }

  // The rest of the line, and of the lines it continues onto: the merger and the coverage checker
  // fold long coverage lines with a backslash, and the last piece may be a single number.
  static std::size_t LogicalLine(std::string_view rest) {
    std::size_t n = 0;
    while (true) {
      std::size_t piece = 0;
      while (n + piece < rest.size() && rest[n + piece] != '\n') ++piece;
      if (piece > kBufferSize)
        ScannerFailure("input buffer overflow, can't enlarge buffer because scanner uses REJECT");
      n += piece;
      if (piece == 0 || rest[n - 1] != '\\' || n + 1 >= rest.size()) return n;
      ++n;  // the line end of the continuation
    }
  }

  template <class Pred>
  static std::size_t Run(std::string_view rest, Pred pred) {
    std::size_t n = 0;
    while (n < rest.size() && pred(rest[n])) ++n;
    return n;
  }

  // Takes n characters as one token; the buffer holds at most kBufferSize.
  std::size_t Take(std::size_t n) {
    if (n > kBufferSize && !LineState())
      ScannerFailure("input buffer overflow, can't enlarge buffer because scanner uses REJECT");
    pos_ += n;
    return n;
  }

  void Switch(Tok token) {
    switch (token) {
      case Tok::kNA: state_ = State::kApplication; break;
      case Tok::kCV:
      case Tok::kFI:
      case Tok::kCA: state_ = State::kInitial; break;
      case Tok::kCM: state_ = State::kSuiteList; break;
      case Tok::kMO: state_ = State::kTestLine; break;
      case Tok::kNM: state_ = State::kNames; break;
      case Tok::kCC: state_ = State::kCounts; break;
      case Tok::kSC: state_ = State::kStatements; break;
      case Tok::kMC: state_ = State::kVectors; break;
      default: break;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int tokenLine_ = 1;
  State state_ = State::kInitial;
  std::string_view token_text_;
};

struct SyntaxError {};

class Parser {
 public:
  Parser(CMergeArchive& archive, std::string_view text) : archive_(archive), scan_(text) {}

  // True when the text part was read to its "*FI*".
  bool Run() {
    try {
      token_ = scan_.Next();
      File();
      return true;
    } catch (const SyntaxError&) {
      return false;
    }
  }
  // The line holding "*FI*".
  int EndLine() const { return endLine_; }
  // The line of the token the parse stopped at.
  int Line() const { return scan_.line(); }

 private:
  void Advance() { token_ = scan_.Next(); }
  SString Text() const { return SString(nub::FromUtf8(scan_.text())); }
  void Expect(Tok token) {
    if (token_ != token) throw SyntaxError{};
    Advance();
  }
  // The end of an item's line, and the empty lines after it.
  void EndOfLine() {
    Expect(Tok::kEol);
    while (token_ == Tok::kEol) Advance();
  }
  void Item(Tok token) {
    Expect(token);
    EndOfLine();
  }

  void File() {
    while (token_ == Tok::kEol) Advance();
    Expect(Tok::kOpen);
    Expect(Tok::kWord);
    if (token_ != Tok::kDotted) throw SyntaxError{};
    archive_.m_version = Text();
    Advance();
    Expect(Tok::kClose);
    EndOfLine();
    Item(Tok::kNA);
    if (token_ == Tok::kWord) {
      archive_.m_application = Text();
      Item(Tok::kWord);
    }
    Item(Tok::kCV);
    while (token_ == Tok::kWord) {
      archive_.AddSuite(Text());
      Item(Tok::kWord);
    }
    Item(Tok::kCM);
    while (token_ == Tok::kWord || token_ == Tok::kLine) {
      if (token_ == Tok::kWord)
        SelectSuite(Text());
      else
        AddTestLine(Text());
      Item(token_);
    }
    while (token_ == Tok::kMO) Block();
    if (token_ != Tok::kFI) throw SyntaxError{};
    // The text part ends here; what follows is not scanned.
    endLine_ = scan_.line();
  }

  void SelectSuite(const SString& name) {
    if (CMergeSuite* suite = archive_.FindSuite(name)) suite_ = suite;
  }

  void AddTestLine(const SString& line) {
    CMergeTest* known = nullptr;
    if (archive_.m_tests.Lookup(line, known)) return;
    CMergeTest* test = archive_.Adopt(std::make_unique<CMergeTest>(line));
    archive_.m_tests.SetAt(line, test);
    // A test listed before any suite belongs to none.
    if (suite_) suite_->m_tests.SetAt(test->m_name, test);
  }

  // Lines of a section, to the selected test's list when there is one.
  void Lines(std::vector<SString> CMergeTest::*list) {
    while (token_ == Tok::kLine) {
      if (test_ && list) (test_->*list).push_back(Text());
      Item(Tok::kLine);
    }
  }

  int Integer() {
    if (token_ != Tok::kInteger) throw SyntaxError{};
    int value = 0;
    const std::string_view digits = scan_.text();
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) throw SyntaxError{};
    Advance();
    return value;
  }

  void Block() {
    Item(Tok::kMO);
    if (token_ != Tok::kLine) throw SyntaxError{};
    CMergeTest* test = nullptr;
    if (archive_.m_tests.Lookup(Text(), test)) test_ = test;
    Item(Tok::kLine);
    Item(Tok::kNM);
    Lines(&CMergeTest::m_nmLines);
    Item(Tok::kCC);
    Lines(&CMergeTest::m_ccLines);
    Item(Tok::kSC);
    Lines(nullptr);  // read and dropped
    Item(Tok::kMC);
    Lines(&CMergeTest::m_mcLines);
    Item(Tok::kCA);
    if (token_ == Tok::kInteger) {
      while (token_ == Tok::kInteger) {
        std::array<int, 3> call{};
        for (int& value : call) value = Integer();
        if (test_) test_->m_calls.push_back(call);
      }
      EndOfLine();
    }
    Item(Tok::kSA);
  }

  CMergeArchive& archive_;
  Scanner scan_;
  Tok token_ = Tok::kEof;
  CMergeSuite* suite_ = nullptr;
  CMergeTest* test_ = nullptr;
  int endLine_ = 0;
};

// "ERROR(<code>) <file> [<line>] :<message>" and an empty line; no line when it is -1.
void ReportError(int code, const SPathName& path, int line, const SString& message) {
  const char* tail = "";
  std::string file;
  if (const char16_t* t = path.GetTail()) file = nub::ToUtf8(t);
  tail = file.c_str();
  const std::string where = line == -1 ? std::string() : "[" + std::to_string(line) + "]";
  std::printf("ERROR(%d) %s %s %s:%s\n\n", code, tail, where.c_str(), "",
              nub::ToUtf8(message).c_str());
  std::fflush(stdout);
}

}  // namespace

int LoadArchive(CMergeArchive& archive) {
  const SPathName& path = archive.m_path;
  std::string raw;
  try {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(nub::ToUtf8(path).c_str(), "rb"),
                                               &std::fclose);
    if (!file) {
      SString message;
      message.Format(u"Dynamic file %s not found", path);
      ReportError(506, path, -1, message);
      return -1;
    }
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) raw.append(buffer, n);
  } catch (const std::bad_alloc&) {
    ScannerFailure("out of dynamic memory in yy_create_buffer()");
  }
  int endLine = 0;
  try {
    // Read as text: a carriage return before a line feed is not part of it.
    std::string text;
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i)
      if (raw[i] != '\r' || i + 1 >= raw.size() || raw[i + 1] != '\n') text += raw[i];
    Parser parser(archive, text);
    if (!parser.Run()) {
      ReportError(507, path, parser.Line(),
                  SString(u"\"parse error\": Syntax error in dynamic file"));
      return -1;
    }
    endLine = parser.EndLine();
  } catch (const std::bad_alloc&) {
    ScannerFailure("out of dynamic memory in yy_create_buffer()");
  }
  // The description part starts on the line after "*FI*"; an archive may end before it.
  std::size_t offset = 0;
  for (int ends = 0; ends < endLine; ++ends) {
    offset = raw.find('\n', offset);
    if (offset == std::string::npos) return 0;
    ++offset;
  }
  if (offset >= raw.size()) return 0;
  return ReadEntityText(path, static_cast<long>(offset), archive) ? 0 : -1;
}
