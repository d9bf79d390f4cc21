// Reading a dynamic results archive: a scanner with start conditions and a recursive-descent
// parser whose actions create the tests' executions, counts, vectors and calls.
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "mvdata/asnfile.h"
#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/diagnostics.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/dynfile.h"
#include "mvdata/project.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"
#include "mvdata/testvector.h"
#include "platform/tempfile.h"

// ---- the function table

bool CDynFunctionTable::Add(int index, const SString& name, CMvFctComponent* component) {
  // An index already present keeps its first entry, and the result is then false.
  return m_entries.emplace(index, Entry{name, component}).second;
}

CMvFctComponent* CDynFunctionTable::GetComponent(int index) const {
  const auto found = m_entries.find(index);
  return found == m_entries.end() ? nullptr : found->second.component;
}

SString CDynFunctionTable::GetName(int index) const {
  const auto found = m_entries.find(index);
  return found == m_entries.end() ? SString() : found->second.name;
}

// Executions have a map of their own, so an index can have a name and component here and still
// give null until SetExec is called for it.
CMvStatementExec* CDynFunctionTable::GetExec(int index) const {
  const auto found = m_execs.find(index);
  return found == m_execs.end() ? nullptr : found->second;
}

// ---- the test table

CDynFile::~CDynFile() = default;

// The test on GetProject avoids linking a file again to the project it already belongs to.
void CDynFile::SetDynamicFile(CMvDynamicFile* file) {
  m_pDynamicFile = file;
  if (file && m_pProject && file->GetProject() != m_pProject) m_pProject->LinkDynamicFile(file);
}

// The key is the name, one blank and the creation time, so "T1" without a time is kept under "T1
// ". A key already present gives 514, which TestLine compares against and also uses as its warning
// number.
int CDynFile::AddMapTest(const char16_t* name, const char16_t* creationTime) {
  std::u16string key =
      std::u16string(name ? name : u"") + u" " + (creationTime ? creationTime : u"");
  if (m_tests.contains(key)) return 514;
  auto* test = new CMvTest(name, u"", false, creationTime, u"", u"", -1);
  if (m_pDynamicFile) m_pDynamicFile->LinkTest(test);
  m_tests.emplace(std::move(key), test);
  return 0;
}

CMvTest* CDynFile::GetMapTest(const char16_t* name, const char16_t* creationTime) const {
  const auto found =
      m_tests.find(std::u16string(name ? name : u"") + u" " + (creationTime ? creationTime : u""));
  return found == m_tests.end() ? nullptr : found->second;
}

// Drops only the map entry. The test itself is not deleted and stays linked to the dynamic file.
void CDynFile::RemoveMapTest(CMvTest* test) {
  std::erase_if(m_tests, [&](const auto& entry) { return entry.second == test; });
}

namespace {

constexpr std::size_t kMaxToken = 16384;
constexpr const char16_t* kUnknownTime = u"JJ/MM/AA-HH:MM:SS";

enum class Tok {
  kEof,
  kEol,
  kLt,
  kGt,
  kLParen,
  kRParen,
  kInteger,
  kDotted,
  kWord,
  kPathWord,
  kNameWord,
  kVectorWord,
  kReturn,
  kNA,
  kCM,
  kMO,
  kFI,
  kNM,
  kCC,
  kSC,
  kMC,
  kSA,
  kCV,
  kCA,
  kTooLong,
};

// The part of the archive being scanned, which decides how a word is split and classified:
// kApplication holds from *NA* to *CV*, kNames from .NM. to .CC., kVectors from .MC. to .CA., and
// kDefault elsewhere.
enum class Condition { kDefault, kApplication, kNames, kVectors };

struct SyntaxError {
  const char* what;
};

// Splits the text into tokens, one per call of Next. Keywords change the scanner's own state as
// they are recognised, so the meaning of a word depends on the keywords before it. The text of a
// word stays in word_ only until the next call.
class Scanner {
 public:
  explicit Scanner(std::string text) : text_(std::move(text)) {}

  Tok Next() {
    word_.clear();
    while (true) {
      const int c = Peek();
      if (c < 0) return token_ = Tok::kEof;
      if (c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r') {
        Take();
        continue;
      }
      if (c == '\\') {  // a backslash of no word
        Take();
        continue;
      }
      if (c == '\n') {
        // The position is saved before the run of line feeds is eaten, so an end of line reports
        // the line it closes: in "a", two empty lines, "b", it reports 1 and "b" reports 4.
        startLine_ = line_;
        // Empty lines, and blanks between line feeds, vanish in one end of line.
        while (Peek() == '\n' || Peek() == ' ' || Peek() == '\t' || Peek() == '\r') {
          if (Take() == '\n') ++line_;
        }
        return token_ = Tok::kEol;
      }
      break;
    }
    startLine_ = line_;
    const int c = Peek();
    // Parentheses are tokens in every condition. Angle brackets are ordinary characters inside
    // function names, so "operator<" stays one word.
    if (c == '(' || c == ')' || ((c == '<' || c == '>') && condition_ != Condition::kNames)) {
      Take();
      return token_ = c == '('   ? Tok::kLParen
                      : c == ')' ? Tok::kRParen
                      : c == '<' ? Tok::kLt
                                 : Tok::kGt;
    }
    while (true) {
      const int d = Peek();
      if (d < 0 || d == ' ' || d == '\t' || d == '\v' || d == '\f' || d == '\r' || d == '\n' ||
          d == '(' || d == ')')
        break;
      if ((d == '<' || d == '>') && condition_ != Condition::kNames) break;
      // Outside kApplication a backslash ends the word and the next call skips it, so "a\b" gives
      // "a" and "b". Within kApplication it stays in the word, which Classify needs to recognise a
      // path.
      if (d == '\\' && condition_ != Condition::kApplication) break;
      word_ += static_cast<char>(Take());
      // A word of 16384 bytes still passes. The first byte beyond that ends the scan with
      // kTooLong, which the callers turn into a syntax error.
      if (word_.size() > kMaxToken) return token_ = Tok::kTooLong;
      // Tested while the word grows, so RETURN counts only at the start of a word and with a blank
      // right after it; "RETURNS" remains a plain word. The blank is consumed here.
      if (word_ == "RETURN" && Peek() == ' ') {
        Take();
        return token_ = Tok::kReturn;
      }
    }
    return token_ = Classify();
  }

  Tok token() const { return token_; }
  const std::string& word() const { return word_; }
  // The line the current token started on.
  int line() const { return startLine_; }

 private:
  // The next character, with a folded line end taken out or read as a blank.
  int Peek() {
    // With "12", a folded line end and "34", joining_ set gives the two words 12 and 34, and
    // joining_ clear gives the single word 1234. In neither case does line_ move on, so line
    // numbers count a folded line once.
    while (pos_ + 1 < text_.size() && text_[pos_] == '\\' && text_[pos_ + 1] == '\n') {
      if (joining_) return ' ';
      pos_ += 2;
    }
    return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1;
  }
  int Take() {
    const int c = Peek();
    if (c < 0) return c;
    // Peek has already stepped over a fold unless it was read as a blank. In that case the
    // position is still on the backslash, and both characters must go.
    pos_ += text_[pos_] == '\\' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n' ? 2 : 1;
    return c;
  }

  // The order of the tests matters. Keywords come first, vector words come before integers so that
  // "0110" is a kVectorWord under kVectors, and integers come before names so that the index
  // opening a function line is a kInteger. In the default condition "2.1" is kDotted.
  Tok Classify() {
    struct Keyword {
      const char* text;
      Tok token;
    };
    static constexpr Keyword kAlways[] = {
        {"*NA*", Tok::kNA}, {"*CM*", Tok::kCM}, {"*MO*", Tok::kMO},
        {"*FI*", Tok::kFI}, {".NM.", Tok::kNM}, {".CC.", Tok::kCC},
        {".SC.", Tok::kSC}, {".MC.", Tok::kMC}, {".SA.", Tok::kSA},
    };
    for (const Keyword& k : kAlways)
      if (word_ == k.text) return Switch(k.token);
    if (condition_ == Condition::kApplication && word_ == "*CV*") return Switch(Tok::kCV);
    if (condition_ == Condition::kVectors && word_ == ".CA.") return Switch(Tok::kCA);
    const bool digits = word_.find_first_not_of("0123456789") == std::string::npos;
    if (condition_ == Condition::kVectors &&
        word_.find_first_not_of("0123456789-") == std::string::npos)
      return Tok::kVectorWord;
    if (digits) return Tok::kInteger;
    if (condition_ == Condition::kNames) return Tok::kNameWord;
    if (word_.find('.') != std::string::npos) return Tok::kDotted;
    if (condition_ == Condition::kApplication && word_.find('\\') != std::string::npos)
      return Tok::kPathWord;
    return Tok::kWord;
  }

  // Keywords switch the start condition and the joining of folded lines.
  Tok Switch(Tok t) {
    // The change applies from the character after the keyword, hence already to the token the
    // parser fetches when it moves past that keyword.
    switch (t) {
      case Tok::kNA: condition_ = Condition::kApplication; break;
      case Tok::kCV:
      case Tok::kCC:
      case Tok::kCA: condition_ = Condition::kDefault; break;
      case Tok::kNM: condition_ = Condition::kNames; break;
      case Tok::kMC: condition_ = Condition::kVectors; break;
      default: break;
    }
    // Function names broken over several lines must be put back together without a gap, while the
    // counts, vectors and calls on folded lines must stay separate words.
    if (t == Tok::kFI || t == Tok::kNM || t == Tok::kSA) joining_ = false;
    if (t == Tok::kCC || t == Tok::kSC || t == Tok::kMC || t == Tok::kCA) joining_ = true;
    return t;
  }

  std::string text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int startLine_ = 1;
  bool joining_ = false;
  Condition condition_ = Condition::kDefault;
  Tok token_ = Tok::kEof;
  std::string word_;
};

// Blanks of a function name: none in front, one between words, none between two of "&()*,<>".
SString NormalisedName(const std::u16string& name) {
  // For example "f ( int , char * )" becomes "f ( int , char *)": only the blank between "*" and
  // ")" has one of these characters on both sides.
  auto tight = [](char16_t c) {
    return std::u16string_view(u"&()*,<>").find(c) != std::u16string_view::npos;
  };
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; };
  SString out;
  std::size_t i = 0;
  while (i < name.size() && blank(name[i])) ++i;
  while (i < name.size()) {
    if (!blank(name[i])) {
      out += name[i++];
      continue;
    }
    while (i < name.size() && blank(name[i])) ++i;
    // Blanks at the end are dropped, as no character follows them. out.back() is valid because
    // leading blanks were skipped, so a character has been copied before this point is reached.
    if (i < name.size() && !(tight(out.back()) && tight(name[i]))) out += u' ';
  }
  return out;
}

// Gives 0 when the word is not a number as a whole or does not fit an int, so "1-2" reads as 0. A
// leading minus is accepted.
int ToInt(const std::string& digits) {
  int value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return 0;
  return value;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// The words of a function line after its index: the name, its parameter list and return clause
// gathered into the full name (blanks normalised), and the words after them. A name written
// with escapes stands for itself, unnormalised.
struct FunctionWords {
  SString name;
  std::vector<SString> tail;
};

// Starts on the name token and stops at the first token that cannot belong to the line's words,
// leaving it for the caller. The parser and MvArchiveNameAsRead share it, so a name is checked by
// the same rules it is read with.
FunctionWords ReadFunctionWords(Scanner& scan) {
  auto word = [&] { return SString(nub::FromUtf8(scan.word())); };
  auto next = [&] {
    if (scan.Next() == Tok::kTooLong) throw SyntaxError{"word too long"};
  };
  if (scan.token() != Tok::kNameWord) throw SyntaxError{"parse error"};
  const SString first = word();
  std::u16string full = first;
  bool plain = true;
  next();
  if (scan.token() == Tok::kLParen) {
    next();
    std::u16string list;
    while (scan.token() == Tok::kNameWord || scan.token() == Tok::kInteger) {
      // The words "f ( int ) RETURN char d" build "f (int) RETURN char" in full and leave "d" for
      // the tail.
      list += (list.empty() ? u"(" : u" ") + word();
      next();
    }
    if (scan.token() != Tok::kRParen) throw SyntaxError{"parse error"};
    next();
    // An empty list adds nothing, so "f ( )" is named "f". It still clears plain, and the name is
    // then not decoded.
    if (!list.empty()) full += u" " + list + u")";
    plain = false;
  }
  if (scan.token() == Tok::kReturn) {
    next();
    if (scan.token() != Tok::kNameWord && scan.token() != Tok::kInteger)
      throw SyntaxError{"parse error"};
    full += u" RETURN " + word();
    next();
    plain = false;
  }
  FunctionWords words;
  const SString decoded = MvDecodeArchiveWord(first);
  // Escapes count only for a name that is a single word. "a%20b" gives "a b" as decoded, and
  // skipping the normalisation keeps several escaped blanks in a row apart.
  words.name = plain && decoded != first ? decoded : NormalisedName(full);
  while (scan.token() == Tok::kNameWord || scan.token() == Tok::kInteger) {
    words.tail.push_back(word());
    next();
  }
  return words;
}

// Recursive descent with one token of lookahead, held by the scanner: each rule starts with its
// first token current and ends with the token after it current. Suite lines register the tests,
// and each block then looks up its test and fills it.
class Parser {
 public:
  Parser(CDynFile& archive, std::string text) : archive_(archive), scan_(std::move(text)) {}

  // 0 at the end of the text part, 1 after a syntax error.
  int Run() {
    // The rules throw from any depth and the error is reported once, here. Tests and executions
    // created before the error are not undone.
    try {
      Advance();
      File();
      return 0;
    } catch (const SyntaxError& error) {
      SString text;
      text.Format(u"\"%s\": Syntax error in dynamic file", SString(error.what));
      ReportDiagnostic(MV_DIAG_ERROR, 507, archive_.GetPath().c_str(), scan_.line(), 0,
                       text.c_str());
      return 1;
    }
  }
  // The line of the first word after *FI*, or 0 if the archive ends there or parsing failed
  // earlier.
  long DescriptionLine() const { return descriptionLine_; }

 private:
  Tok Advance() {
    const Tok t = scan_.Next();
    if (t == Tok::kTooLong) throw SyntaxError{"word too long"};
    return t;
  }
  Tok Peek() const { return scan_.token(); }
  void Expect(Tok t) {
    if (Peek() != t) throw SyntaxError{"parse error"};
    Advance();
  }
  bool Accept(Tok t) {
    if (Peek() != t) return false;
    Advance();
    return true;
  }
  SString Word() const { return SString(nub::FromUtf8(scan_.word())); }
  void Warn(int number, const SString& text, int line) const {
    ReportDiagnostic(MV_DIAG_WARNING, number, archive_.GetPath().c_str(), line, 0, text.c_str());
  }

  void File() {
    while (Peek() == Tok::kEol) Advance();
    Header();
    Expect(Tok::kNA);
    Expect(Tok::kEol);
    // The line with the application is optional, and so are the word lines after *CV* and the
    // suite after *CM*.
    if (Peek() == Tok::kWord || Peek() == Tok::kPathWord) {
      Advance();
      Expect(Tok::kEol);
    }
    Expect(Tok::kCV);
    Expect(Tok::kEol);
    while (Peek() == Tok::kWord) {
      Advance();
      Expect(Tok::kEol);
    }
    Expect(Tok::kCM);
    Expect(Tok::kEol);
    state_ = 1;
    if (Peek() == Tok::kWord) {  // the suite
      Advance();
      Expect(Tok::kEol);
      while (Peek() == Tok::kWord) TestLine();
    }
    while (Peek() == Tok::kMO) Block();
    Expect(Tok::kFI);
    // The line feed after *FI* may be missing when the archive ends there.
    Accept(Tok::kEol);
    if (Peek() == Tok::kEof) return;
    if (Peek() != Tok::kWord) throw SyntaxError{"parse error"};
    // Parsing stops at this word. The descriptions have a syntax of their own, and LoadAsn starts
    // from this line.
    descriptionLine_ = scan_.line();
  }

  void Header() {
    Expect(Tok::kLt);
    Expect(Tok::kWord);
    if (Peek() != Tok::kDotted) throw SyntaxError{"parse error"};
    const SString version = Word();
    Advance();
    Expect(Tok::kGt);
    Expect(Tok::kEol);
    // The file must be set before any test line is read, since AddMapTest links new tests to the
    // current dynamic file.
    auto* file = new CMvDynamicFile(archive_.GetPath(), version.c_str());
    file->date = MvFileDateText(archive_.GetPath());
    archive_.SetDynamicFile(file);
  }

  void TestLine() {
    // Taken before advancing, because the scanner's line moves on with the lookahead.
    const int line = scan_.line();
    const SString name = MvDecodeArchiveWord(Word());
    Advance();
    if (Peek() != Tok::kWord) {
      Expect(Tok::kEol);
      SString text;
      text.Format(u"Missing creation time for \"%s\" test", name);
      Warn(513, text, line);
      // A block whose test line lacks its creation time is read into no test.
      if (state_ == 2) StartBlock(nullptr);
      return;
    }
    // The writer's stand-in for an unknown creation time reads as the empty text it stood for.
    SString time = MvDecodeArchiveWord(Word());
    if (time == kUnknownTime) time.clear();
    Advance();
    Expect(Tok::kEol);
    // In the suite (state 1) the line declares a test; in a block (state 2) it picks a declared
    // one. An undeclared test gives null, and the block is then still parsed but its counts,
    // vectors and calls are not stored.
    if (state_ == 1) {
      if (archive_.AddMapTest(name.c_str(), time.c_str()) == 514) {
        SString text;
        text.Format(u"Duplicate \"%s %s\" test found", name, time);
        Warn(514, text, line);
      }
    } else {
      StartBlock(archive_.GetMapTest(name.c_str(), time.c_str()));
    }
  }

  void StartBlock(CMvTest* test) {
    // A test leaves the map when the next block starts. The lookup of that next block's own test
    // has already been made by then.
    if (test_) archive_.RemoveMapTest(test_);
    test_ = test;
    exec_ = nullptr;
    // Function indexes hold only within one block, so each block gets an empty table.
    archive_.SetFunctionTable(std::make_unique<CDynFunctionTable>());
  }

  // The sections must come in this order, as each uses what the earlier ones left: .NM. fills the
  // function table, .CC. creates the executions, and the vectors and calls refer to both by index
  // or test. A section may be empty, but its keyword line may not be missing.
  void Block() {
    Expect(Tok::kMO);
    Expect(Tok::kEol);
    state_ = 2;
    if (Peek() != Tok::kWord) throw SyntaxError{"parse error"};
    TestLine();
    Expect(Tok::kNM);
    Expect(Tok::kEol);
    while (Peek() == Tok::kInteger) FunctionLine();
    Expect(Tok::kCC);
    Expect(Tok::kEol);
    state_ = 3;
    while (Peek() == Tok::kInteger) CountLine(true);
    Expect(Tok::kSC);
    Expect(Tok::kEol);
    while (Peek() == Tok::kInteger) CountLine(false);
    Expect(Tok::kMC);
    Expect(Tok::kEol);
    while (Peek() == Tok::kVectorWord) VectorLine();
    Expect(Tok::kCA);
    Expect(Tok::kEol);
    // The calls stand together on one logical line, with folded line ends read as blanks since
    // .CA. was scanned. An empty section has no such line.
    if (Peek() == Tok::kInteger) {
      while (Peek() == Tok::kInteger) CallTriple();
      Expect(Tok::kEol);
    }
    Expect(Tok::kSA);
    Expect(Tok::kEol);
  }

  void FunctionLine() {
    const int index = ToInt(scan_.word());
    Advance();
    // Reads from the scanner directly rather than through Advance, and throws the same errors
    // itself.
    const FunctionWords words = ReadFunctionWords(scan_);
    const SString tail = words.tail.empty() ? SString() : words.tail.front();
    CDynFunctionTable* table = archive_.GetFunctionTable();
    if (table) {
      const SString& name = words.name;
      CMvProject* project = archive_.GetProject();
      CMvComponent* found = project ? project->FindComponent(name.c_str()) : nullptr;
      // A component that exists but is not a function is treated as undefined.
      auto* component =
          found && found->IsFctComponent() ? static_cast<CMvFctComponent*>(found) : nullptr;
      // The first definition of an index stays and later ones only give a warning. The name is
      // tested as well as the component, because an entry may have a name without a component.
      if (!table->GetName(index).empty() || table->GetComponent(index)) {
        SString text;
        text.Format(u"\"%d\" duplicate index for \"%s %s\" test definition", index, name, tail);
        Warn(502, text, -1);
      } else {
        // Added even without a component, so that the warning of CallTriple can still show the
        // name for the index.
        table->Add(index, name, component);
        if (!component) {
          SString text;
          text.Format(u"Undefined \"%s\" component", name);
          Warn(503, text, -1);
        }
      }
    }
    Expect(Tok::kEol);
  }

  // Used by CountLine for a line of counts and by CallTriple for a caller that has no execution
  // yet.
  CMvStatementExec* NewExec(CDynFunctionTable* table, int index, CMvFctComponent* component) {
    auto* exec = new CMvStatementExec;
    exec->LinkTest(test_);
    exec->LinkFctComponent(component);
    exec->Init(component);
    table->SetExec(index, exec);
    return exec;
  }

  // With counts set, the first number is a function index: "3 1 0 4" starts a new execution for
  // function 3 and puts 1, 0 and 4 at positions 0, 1 and 2. Otherwise the line has no index, and
  // its numbers continue in the current execution after the last position used.
  void CountLine(bool counts) {
    CDynFunctionTable* table = archive_.GetFunctionTable();
    if (counts) {
      const int index = ToInt(scan_.word());
      Advance();
      position_ = -1;
      CMvFctComponent* component = table ? table->GetComponent(index) : nullptr;
      // Null when the test or the component is unknown. The numbers are then read and dropped, so
      // the rest of the archive can still be parsed.
      exec_ = table && test_ && component ? NewExec(table, index, component) : nullptr;
    }
    while (Peek() == Tok::kInteger) {
      const int value = ToInt(scan_.word());
      Advance();
      if (state_ == 3 && exec_) exec_->AddDdpValueInPosition(++position_, value);
    }
    Expect(Tok::kEol);
  }

  // The words are the function index, the true side, the false side and the decision number, each
  // side being a count followed by its vectors run together. "3 2 0110 1 11 5" means function 3
  // and decision 5, with true vectors "01" and "10" and false vector "11".
  void VectorLine() {
    std::vector<std::string> words;
    const int line = scan_.line();
    while (Peek() == Tok::kVectorWord) {
      words.push_back(scan_.word());
      Advance();
    }
    Expect(Tok::kEol);
    CDynFunctionTable* table = archive_.GetFunctionTable();
    // Checked only after the whole line has been consumed, so leaving early does not disturb the
    // parsing.
    if (!test_ || !table || words.size() < 2) return;
    CMvFctComponent* component = table->GetComponent(ToInt(words.front()));
    const int number = ToInt(words.back());
    if (!component) return;
    CMvDecision* decision = component->GetDecision(number);
    if (!decision) {
      SString text;
      text.Format(u"Undefined decision #%d of the \"%s\" component", number, component->GetName());
      Warn(508, text, line);
      return;
    }
    std::size_t at = 1;
    const std::size_t end = words.size() - 1;
    for (bool trueSide : {true, false}) {
      if (at >= end) return;
      const int count = ToInt(words[at++]);
      // A side with count 0 has no vector word: in "3 0 1 11 5" the word after the 0 is already
      // the count of the false side.
      if (count <= 0) continue;
      if (at >= end) return;
      const SString all(nub::FromUtf8(words[at++]));
      // The vectors of one side have equal length, so 4 characters for a count of 2 give pieces of
      // 2. With fewer characters than the count the length is 0 and the side is skipped.
      const std::size_t length = all.size() / static_cast<std::size_t>(count);
      for (int i = 0; i < count && length > 0; ++i) {
        const SString piece(all.substr(static_cast<std::size_t>(i) * length, length));
        bool found = false;
        if (trueSide) {
          for (MvPosition p = decision->GetFirstTestTruePosition(); p;) {
            CMvTestVectorTrue* v = decision->GetNextTestTrue(p);
            // The search goes on after a match, so each vector of the decision with this text is
            // linked to the test.
            if (v->vector == piece) {
              test_->LinkTestTrue(v);
              found = true;
            }
          }
        } else {
          for (MvPosition p = decision->GetFirstTestFalsePosition(); p;) {
            CMvTestVectorFalse* v = decision->GetNextTestFalse(p);
            if (v->vector == piece) {
              test_->LinkTestFalse(v);
              found = true;
            }
          }
        }
        if (!found) {
          SString text;
          text.Format(trueSide ? u"Undefined \"%s\" true test vector"
                               : u"Undefined \"%s\" false test vector",
                      piece);
          Warn(trueSide ? 510 : 509, text, line);
        }
      }
    }
  }

  // The three numbers are the index of the calling function, the index of the called function and
  // the value for that call.
  void CallTriple() {
    const int line = scan_.line();
    int values[3] = {};
    for (int& v : values) {
      if (Peek() != Tok::kInteger) throw SyntaxError{"parse error"};
      v = ToInt(scan_.word());
      Advance();
    }
    CDynFunctionTable* table = archive_.GetFunctionTable();
    if (!test_ || !table) return;
    CMvFctComponent* caller = table->GetComponent(values[0]);
    CMvFctComponent* callee = table->GetComponent(values[1]);
    if (!caller || !callee) {
      // If both are unknown, the calling function is the one reported.
      const int missing = caller ? values[1] : values[0];
      SString text;
      text.Format(u"Undefined called/calling component \"%s\" (id. \"%d\")",
                  table->GetName(missing), missing);
      Warn(504, text, line);
      return;
    }
    CMvStatementExec* exec = table->GetExec(values[0]);
    // A caller without a line of counts gets its execution here; otherwise its calls would have
    // nowhere to go.
    if (!exec) exec = NewExec(table, values[0], caller);
    // The value is stored by the place of the called function in the caller's own list, not by its
    // index in the archive. -1 means it is not in that list.
    const int position = caller->GetCallingIndex(callee);
    if (position != -1) {
      exec->AddCallValueInPosition(position, values[2]);
    } else {
      SString text;
      text.Format(u"Called \"%s\" component not found in \"%s\" component called list ",
                  callee->GetName(), caller->GetName());
      Warn(505, text, line);
    }
  }

  CDynFile& archive_;
  Scanner scan_;
  // 1 from *CM* on, 2 from the start of a block and 3 from its .CC. section on. TestLine and
  // CountLine decide by it what to do with what they read.
  int state_ = 0;
  CMvTest* test_ = nullptr;
  CMvStatementExec* exec_ = nullptr;
  int position_ = -1;
  long descriptionLine_ = 0;
};

}  // namespace

bool MvArchiveEscapes(char16_t c) {
  return c <= u' ' || c == 0x7f || c == u'%' || c == u'\\' || c == u'(' || c == u')';
}

// A lone "%" stands for the empty text. "a%20b" gives "a b", but "a%41" stays as written because
// "A" is not an escaped character there. At the start of a word any code below 0x80 is decoded, so
// "%41b" gives "Ab".
SString MvDecodeArchiveWord(const SString& word) {
  if (word == u"%") return SString();
  SString out;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const int high = word[i] == u'%' && i + 2 < word.size() ? HexDigit(word[i + 1]) : -1;
    const int low = high >= 0 ? HexDigit(word[i + 2]) : -1;
    const char16_t c = low >= 0 ? static_cast<char16_t>(high * 16 + low) : u'\0';
    const bool escaped = i == 0 || MvArchiveEscapes(c) || c == u'.' || c == u'<' || c == u'>';
    // The test on low is needed although c is tested too: without two hex digits c is 0, which
    // MvArchiveEscapes accepts.
    if (low >= 0 && high < 8 && escaped) {
      out += c;
      i += 2;
    } else {
      out += word[i];
    }
  }
  return out;
}

// Runs the written name through the real scanner as a small function section with "d" as its tail.
// The result is empty if the line does not read back as one name followed by exactly that one
// word.
SString MvArchiveNameAsRead(const SString& written) {
  Scanner scan(".NM.\n1 " + nub::ToUtf8(written) + " d\n");
  try {
    for (Tok expected : {Tok::kNM, Tok::kEol, Tok::kInteger})
      if (scan.Next() != expected) return SString();
    scan.Next();
    const FunctionWords words = ReadFunctionWords(scan);
    if (words.tail.size() != 1 || scan.token() != Tok::kEol) return SString();
    return words.name;
  } catch (const SyntaxError&) {
    return SString();
  }
}

// Returns 0 on success, 1 after a syntax error and 506 if the archive cannot be opened. The
// descriptions are loaded only after a clean parse, since they apply to the tests it created, and
// a failure there does not change the result.
int CDynFile::Load() {
  std::string text;
  {
    FILE* file = std::fopen(nub::ToUtf8(m_path).c_str(), "rb");
    if (!file) {
      SString message;
      message.Format(u"Dynamic file %s not found", m_path);
      ReportDiagnostic(MV_DIAG_ERROR, 506, m_path.c_str(), -1, 0, message.c_str());
      return 506;
    }
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    std::fclose(file);
  }
  // A CRLF file reads as the LF file it stands for, its folded lines included.
  std::string lf;
  lf.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n') lf += text[i];
  Parser parser(*this, std::move(lf));
  const int result = parser.Run();
  if (result == 0 && parser.DescriptionLine() > 0) LoadAsn(parser.DescriptionLine());
  return result;
}

void CDynFile::LoadAsn(long line) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(nub::ToUtf8(m_path).c_str(), "r"),
                                             &std::fclose);
  if (!file) return;
  SString text;
  int physical = 0;
  // Leaves text holding the first line of the descriptions. An archive that ends sooner has
  // nothing to load.
  for (long read = 0; read < line; ++read)
    if (!ReadArchiveLine(file.get(), text, physical)) return;
  SString lower = text;
  lower.MakeLower();
  // Without this word, in upper or lower case, the part is not treated as descriptions and is
  // ignored without a message.
  if (lower.find(u"entities_definitions") == SString::npos) return;
  // A private file of our own, never one named after the archive.
  plat::TempFile made = plat::MakeTempFile(plat::TempDir() + "/mrvdasn");
  if (made.fd < 0) return;
  std::string copy;
  // The loop body runs first because the opening line has already been read into text.
  do {
    copy += nub::ToUtf8(text) + "\n";
  } while (ReadArchiveLine(file.get(), text, physical));
  const bool written =
      ::write(made.fd, copy.data(), copy.size()) == static_cast<ssize_t>(copy.size());
  ::close(made.fd);
  if (written) {
    CDynAsnFile descriptions(SString(made.path.c_str()).c_str(), m_path.c_str());
    descriptions.SetShownSource(m_path, u"test descriptions");
    // Must come before LoadTests: OnTestDescription finds the dynamic file through the project and
    // applies nothing without one.
    descriptions.SetProject(m_pProject);
    descriptions.LoadTests();
  }
  // Done whether or not the copy was written in full, so no temporary file is left behind.
  std::remove(made.path.c_str());
}
