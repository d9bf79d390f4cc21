// The ASN.1 value-notation reader (a hand-written lexer and recursive descent over the whole
// text, two passes) and writer.
#include "mvdata/asnfile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string_view>

#include "mvdata/diagnostics.h"

namespace {

enum class Tok {
  kEof,
  kIdent,
  kInteger,
  kReal,
  kString,
  kChar,
  kAssign,
  kLBrace,
  kRBrace,
  kComma,
  kSemicolon,
  kLBracket,
  kRBracket,
  kLParen,
  kRParen,
  kNull,
  kFalse,
  kTrue,
  kOid,
  kStringKw,
  kBooleanKw,
  kIntegerKw,
  kRealKw,
  kCharacterKw,
  kMetaEntityKw,
  kBitsKw,
  kBegin,
  kDefinitions,
  kEntitiesDefinitions,
  kExternReferences,
  kEnd,
  kSequence,
  kOf,
};

struct Keyword {
  std::string_view text;
  Tok token;
};

constexpr std::array<Keyword, 21> kKeywords = {{
    {"null", Tok::kNull},
    {"f", Tok::kFalse},
    {"t", Tok::kTrue},
    {"oid", Tok::kOid},
    {"string", Tok::kStringKw},
    {"boolean", Tok::kBooleanKw},
    {"integer", Tok::kIntegerKw},
    {"real", Tok::kRealKw},
    {"character", Tok::kCharacterKw},
    {"meta_entity", Tok::kMetaEntityKw},
    {"bits", Tok::kBitsKw},
    {"true", Tok::kTrue},
    {"false", Tok::kFalse},
    {"begin", Tok::kBegin},
    {"definitions", Tok::kDefinitions},
    {"entities_definitions", Tok::kEntitiesDefinitions},
    {"entities_values", Tok::kEntitiesDefinitions},
    {"extern_references", Tok::kExternReferences},
    {"end", Tok::kEnd},
    {"sequence", Tok::kSequence},
    {"of", Tok::kOf},
}};

struct ErrorText {
  int number;
  const char* text;
};

constexpr std::array<ErrorText, 26> kErrors = {{
    {1, "extension expected"},
    {10, "illegal character"},
    {11, "unexpected end of file"},
    {12, "illegal quoted character"},
    {21, "'definitions' expected"},
    {22, "'::=' expected"},
    {23, "'begin' expected"},
    {24, "'end' expected"},
    {25, "syntax error bad type declaration"},
    {26, "'of' expected"},
    {27, "'{' expected"},
    {28, "'sequence' expected"},
    {29, "'}' expected"},
    {30, "',' expected"},
    {31, "bad attribute name"},
    {32, "bad entity name"},
    {33, "logic reference expected"},
    {34, "file name expected"},
    {40, "bad attribute type"},
    {41, "missing entity definition"},
    {42, "too much attributes"},
    {43, "type mismatch"},
    {44, "missing values"},
    {45, "too many values"},
    {46, "bad constructor"},
    {47, "constructor mistmatch"},
}};

constexpr std::size_t kMaxDeclared = 40;

// What stops a read: an error number of the table (or a handler's).
struct AsnError {
  int number;
};

class Lexer {
 public:
  Lexer(std::string_view text, bool textKeyword) : text_(text), textKeyword_(textKeyword) {}

  Tok Next() {
    SkipBlanks();
    word_.clear();
    if (pos_ >= text_.size()) return token_ = Tok::kEof;
    const char c = text_[pos_];
    if (IsLetter(c) || c == '_') return token_ = Identifier();
    if (IsDigit(c) || c == '+' || c == '-' || c == '.') return token_ = Number();
    ++pos_;
    switch (c) {
      case '"': return token_ = String();
      case '\'': return token_ = Character();
      case '{': return token_ = Tok::kLBrace;
      case '}': return token_ = Tok::kRBrace;
      case ',': return token_ = Tok::kComma;
      case ';': return token_ = Tok::kSemicolon;
      case '[': return token_ = Tok::kLBracket;
      case ']': return token_ = Tok::kRBracket;
      case '(': return token_ = Tok::kLParen;
      case ')': return token_ = Tok::kRParen;
      case '#': return token_ = Tok::kNull;
      case ':':
        if (text_.substr(pos_, 2) == ":=") {
          pos_ += 2;
          return token_ = Tok::kAssign;
        }
        break;
      default: break;
    }
    throw AsnError{10};
  }

  Tok token() const { return token_; }
  // The identifier (lower case), the number's digits or the string's bytes.
  const std::string& word() const { return word_; }
  int line() const { return line_; }

 private:
  static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  void SkipBlanks() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n')
        ++line_;
      else if (c != ' ' && c != '\t' && c != '\r')
        return;
      ++pos_;
    }
  }

  Tok Identifier() {
    while (pos_ < text_.size() &&
           (IsLetter(text_[pos_]) || IsDigit(text_[pos_]) || text_[pos_] == '_')) {
      char c = text_[pos_++];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      word_ += c;
    }
    for (const Keyword& k : kKeywords)
      if (k.text == word_) return k.token;
    if (textKeyword_ && word_ == "text") return Tok::kStringKw;
    return Tok::kIdent;
  }

  Tok Number() {
    auto digits = [&] {
      const std::size_t start = pos_;
      while (pos_ < text_.size() && IsDigit(text_[pos_])) word_ += text_[pos_++];
      return pos_ > start;
    };
    if (text_[pos_] == '+' || text_[pos_] == '-') word_ += text_[pos_++];
    bool any = digits();
    bool real = false;
    if (pos_ < text_.size() && text_[pos_] == '.') {
      real = true;
      word_ += text_[pos_++];
      any = digits() || any;
    }
    if (!any) throw AsnError{10};
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      real = true;
      word_ += text_[pos_++];
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) word_ += text_[pos_++];
      if (!digits()) throw AsnError{10};
    }
    return real ? Tok::kReal : Tok::kInteger;
  }

  // One character of a quoted text, escapes resolved; false for a continuation (nothing added).
  bool QuotedCharacter(char& out) {
    if (pos_ >= text_.size()) throw AsnError{11};
    char c = text_[pos_++];
    if (c == '\n') ++line_;
    if (c != '\\') {
      out = c;
      return true;
    }
    if (pos_ >= text_.size()) throw AsnError{11};
    c = text_[pos_++];
    switch (c) {
      case '\n': ++line_; return false;
      case '"': out = '"'; return true;
      case '\'': out = '\''; return true;
      case '\\': out = '\\'; return true;
      case 'b': out = '\b'; return true;
      case 'n': out = '\n'; return true;
      case 't': out = '\t'; return true;
      default: throw AsnError{12};
    }
  }

  Tok String() {
    while (true) {
      if (pos_ >= text_.size()) throw AsnError{11};
      if (text_[pos_] == '"') {
        ++pos_;
        return Tok::kString;
      }
      char c = 0;
      if (QuotedCharacter(c)) word_ += c;
    }
  }

  Tok Character() {
    char c = 0;
    while (!QuotedCharacter(c)) {}
    word_ = std::string(1, c);
    if (pos_ >= text_.size()) throw AsnError{11};
    if (text_[pos_++] != '\'') throw AsnError{12};
    return Tok::kChar;
  }

  std::string_view text_;
  bool textKeyword_;
  std::size_t pos_ = 0;
  int line_ = 1;
  Tok token_ = Tok::kEof;
  std::string word_;
};

// The per-read state of one entity: what the file declared.
struct Declared {
  bool declared = false;
  std::vector<int> position;  // attribute index per declared position, -1 when unknown
};

int KeywordType(Tok t) {
  switch (t) {
    case Tok::kIntegerKw: return kAsnInteger;
    case Tok::kRealKw: return kAsnReal;
    case Tok::kBooleanKw: return kAsnBoolean;
    case Tok::kCharacterKw: return kAsnCharacter;
    case Tok::kStringKw: return kAsnString;
    case Tok::kOid: return kAsnOid;
    case Tok::kMetaEntityKw: return kAsnMetaEntity;
    case Tok::kBitsKw: return kAsnBits;
    default: return 0;
  }
}

bool TypeFits(int declared, int wanted) {
  if (declared == wanted) return true;
  if (wanted == kAsnString8) return declared == kAsnString;
  if (wanted == kAsnBits) return declared == kAsnInteger;
  return false;
}

// The keywords are read in any case; they are written in lower case.
const char* TypeKeyword(int type) {
  switch (type) {
    case kAsnInteger: return "integer";
    case kAsnReal: return "real";
    case kAsnBoolean: return "boolean";
    case kAsnCharacter: return "character";
    case kAsnString:
    case kAsnString8: return "string";
    case kAsnOid: return "oid";
    case kAsnMetaEntity: return "meta_entity";
    case kAsnBits: return "bits";
    default: return "UNKNOWN";
  }
}

class Parser {
 public:
  Parser(std::string_view text, AsnEntityTable table, void* context,
         std::vector<std::pair<int, std::string>>& references, const AsnReadOptions& options)
      : lexer_(text, options.textKeyword),
        noteIgnored_(options.noteIgnored),
        table_(table),
        context_(context),
        references_(references),
        declared_(table.size()) {}

  int line() const { return lexer_.line(); }

  // Pass 1: the logical references.
  void References() {
    Tok t;
    while ((t = lexer_.Next()) != Tok::kExternReferences)
      if (t == Tok::kEof) return;
    Header();
    if (lexer_.Next() == Tok::kEnd) return;
    while (true) {
      Is(Tok::kLBrace, 27);
      if (lexer_.Next() != Tok::kInteger) throw AsnError{33};
      const int number = Integer();
      Expect(Tok::kComma, 30);
      if (lexer_.Next() != Tok::kString) throw AsnError{34};
      references_.emplace_back(number, lexer_.word());
      Expect(Tok::kRBrace, 29);
      const Tok after = lexer_.Next();
      if (after == Tok::kEnd) return;
      if (after != Tok::kComma) throw AsnError{after == Tok::kEof ? 11 : 24};
      lexer_.Next();
    }
  }

  // Pass 2: the entities; false when the file has none.
  bool Entities() {
    Tok t;
    while ((t = lexer_.Next()) != Tok::kEntitiesDefinitions)
      if (t == Tok::kEof) return false;
    Header();
    while (true) {
      t = lexer_.Next();
      if (t == Tok::kEnd) return true;
      if (t == Tok::kEof) throw AsnError{11};
      if (t != Tok::kIdent) throw AsnError{32};
      EntityPart();
    }
  }

 private:
  void Expect(Tok wanted, int error) {
    const Tok t = lexer_.Next();
    if (t == Tok::kEof && wanted != Tok::kEof) throw AsnError{11};
    if (t != wanted) throw AsnError{error};
  }
  // After Next(): the token must be the wanted one (already read).
  void Is(Tok wanted, int error) const {
    if (lexer_.token() == Tok::kEof) throw AsnError{11};
    if (lexer_.token() != wanted) throw AsnError{error};
  }

  void Header() {
    Expect(Tok::kDefinitions, 21);
    Expect(Tok::kAssign, 22);
    Expect(Tok::kBegin, 23);
  }

  int Integer() const {
    std::string_view digits = lexer_.word();
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) throw AsnError{43};
    return value;
  }

  void EntityPart() {
    const std::string name = lexer_.word();
    int index = -1;
    for (std::size_t i = 0; i < table_.size(); ++i)
      if (name == table_[i].name) index = static_cast<int>(i);
    if (index < 0 && noteIgnored_) std::cerr << name << " ignore\n";
    Expect(Tok::kAssign, 22);
    const Tok t = lexer_.Next();
    if (t == Tok::kSequence)
      Declaration(index);
    else if (t == Tok::kLBrace)
      Values(index);
    else if (t == Tok::kEof)
      throw AsnError{11};
    else
      throw AsnError{25};
  }

  void Declaration(int index) {
    Expect(Tok::kOf, 26);
    Expect(Tok::kLBrace, 27);
    Expect(Tok::kSequence, 28);
    Expect(Tok::kLBrace, 27);
    Declared state;
    Tok t = lexer_.Next();
    while (t != Tok::kRBrace) {
      if (t == Tok::kEof) throw AsnError{11};
      if (t != Tok::kIdent) throw AsnError{31};
      if (state.position.size() >= kMaxDeclared) throw AsnError{42};
      const std::string attribute = lexer_.word();
      t = lexer_.Next();
      bool list = false;
      if (t == Tok::kSequence) {
        Expect(Tok::kOf, 26);
        list = true;
        t = lexer_.Next();
      }
      const int type = KeywordType(t);
      if (type == 0) throw AsnError{t == Tok::kEof ? 11 : 40};
      int known = -1;
      if (index >= 0) {
        const auto& attributes = table_[static_cast<std::size_t>(index)].attributes;
        for (std::size_t a = 0; a < attributes.size(); ++a)
          if (attribute == attributes[a].name) known = static_cast<int>(a);
        if (known < 0) {
          if (noteIgnored_) std::cerr << '\t' << attribute << " ignore\n";
        } else {
          const AsnAttribute& a = attributes[static_cast<std::size_t>(known)];
          if (!TypeFits(type, a.type)) throw AsnError{40};
          if (list != a.list) throw AsnError{46};
        }
      }
      state.position.push_back(known);
      t = lexer_.Next();
      if (t == Tok::kComma)
        t = lexer_.Next();
      else if (t != Tok::kRBrace)
        throw AsnError{t == Tok::kEof ? 11 : 29};
    }
    Expect(Tok::kRBrace, 29);
    if (index >= 0) {
      state.declared = true;
      declared_[static_cast<std::size_t>(index)] = std::move(state);
    }
  }

  void Values(int index) {
    if (index >= 0 && !declared_[static_cast<std::size_t>(index)].declared) throw AsnError{41};
    while (true) {
      const Tok t = lexer_.Next();
      if (t == Tok::kRBrace) return;
      if (t == Tok::kComma) continue;
      Is(Tok::kLBrace, 27);
      if (index < 0)
        SkipBraces();
      else
        Record(static_cast<std::size_t>(index));
    }
  }

  // The rest of a brace-enclosed part whose "{" has been read.
  void SkipBraces() {
    for (int depth = 1; depth > 0;) {
      const Tok t = lexer_.Next();
      if (t == Tok::kEof) throw AsnError{11};
      if (t == Tok::kLBrace) ++depth;
      if (t == Tok::kRBrace) --depth;
    }
  }

  void Record(std::size_t index) {
    const AsnEntity& entity = table_[index];
    const Declared& state = declared_[index];
    AsnRecord record(entity.attributes.size());
    std::size_t position = 0;
    Tok t = lexer_.Next();
    if (t != Tok::kRBrace) {
      while (true) {
        if (position >= state.position.size()) throw AsnError{45};
        const int attribute = state.position[position++];
        if (attribute < 0) {
          if (t == Tok::kLBrace) SkipBraces();
          if (t == Tok::kEof) throw AsnError{11};
        } else {
          const AsnAttribute& a = entity.attributes[static_cast<std::size_t>(attribute)];
          record[static_cast<std::size_t>(attribute)] = a.list ? List(a.type) : Value(a.type);
        }
        t = lexer_.Next();
        if (t == Tok::kRBrace) break;
        if (t != Tok::kComma) throw AsnError{t == Tok::kEof ? 11 : 30};
        t = lexer_.Next();
      }
    }
    if (position < state.position.size()) throw AsnError{44};
    if (entity.handler)
      if (const int error = entity.handler(record, context_); error != 0) throw AsnError{error};
  }

  AsnValue List(int type) {
    AsnValue value;
    if (lexer_.token() == Tok::kNull) return value;
    Is(Tok::kLBrace, 43);
    value.null = false;
    Tok t = lexer_.Next();
    while (t != Tok::kRBrace) {
      value.list.push_back(Value(type));
      t = lexer_.Next();
      if (t == Tok::kComma)
        t = lexer_.Next();
      else if (t != Tok::kRBrace)
        throw AsnError{t == Tok::kEof ? 11 : 29};
    }
    return value;
  }

  // The value at the current token.
  AsnValue Value(int type) {
    AsnValue value;
    const Tok t = lexer_.token();
    if (t == Tok::kEof) throw AsnError{11};
    const bool null = t == Tok::kNull;
    value.null = null;
    switch (type) {
      case kAsnInteger:
        if (t == Tok::kInteger)
          value.integer = Integer();
        else if (!null)
          throw AsnError{43};
        return value;
      case kAsnReal:
        if (t == Tok::kInteger || t == Tok::kReal) {
          float real = 0;
          const std::string& w = lexer_.word();
          const char* begin = w.data() + (w.front() == '+' ? 1 : 0);
          const auto [end, ec] = std::from_chars(begin, w.data() + w.size(), real);
          if (ec != std::errc() || end != w.data() + w.size()) throw AsnError{43};
          value.real = real;
        } else if (!null) {
          throw AsnError{43};
        }
        return value;
      case kAsnBoolean:
        if (t == Tok::kTrue)
          value.integer = 1;
        else if (t != Tok::kFalse && !null)
          throw AsnError{43};
        value.null = null;
        return value;
      case kAsnCharacter:
        if (t == Tok::kChar)
          value.integer = static_cast<unsigned char>(lexer_.word()[0]);
        else if (null)
          value.integer = ' ';
        else
          throw AsnError{43};
        return value;
      case kAsnString:
        if (t == Tok::kString)
          value.text = nub::FromUtf8(lexer_.word());
        else if (!null)
          throw AsnError{43};
        return value;
      case kAsnString8:
      case kAsnOid:
        if (t == Tok::kString)
          value.text8 = lexer_.word();
        else if (!null)
          throw AsnError{43};
        return value;
      case kAsnMetaEntity:
        if (t == Tok::kIdent)
          value.text8 = lexer_.word();
        else if (!null)
          throw AsnError{43};
        return value;
      case kAsnBits:
        if (t == Tok::kString)
          value.bits = HexWords(lexer_.word());
        else if (t == Tok::kInteger)
          value.bits = {static_cast<std::uint32_t>(Integer())};
        else if (!null)
          throw AsnError{43};
        return value;
      default: throw AsnError{43};
    }
  }

  // Hexadecimal digits in groups of eight from the end, the last group first.
  static std::vector<std::uint32_t> HexWords(std::string_view digits) {
    std::vector<std::uint32_t> words;
    while (!digits.empty()) {
      const std::size_t take = std::min<std::size_t>(8, digits.size());
      const std::string_view group = digits.substr(digits.size() - take);
      std::uint32_t word = 0;
      const auto [end, ec] = std::from_chars(group.data(), group.data() + group.size(), word, 16);
      if (ec != std::errc() || end != group.data() + group.size()) throw AsnError{43};
      words.push_back(word);
      digits.remove_suffix(take);
    }
    return words;
  }

  Lexer lexer_;
  bool noteIgnored_;
  AsnEntityTable table_;
  void* context_;
  std::vector<std::pair<int, std::string>>& references_;
  std::vector<Declared> declared_;
};

void WriteOut(FILE* file, const std::string& text) {
  if (file) std::fwrite(text.data(), 1, text.size(), file);
}

}  // namespace

void CAsnFile::ReportError(int line, const SString& text) const {
  SString message;
  if (m_options.toStandardError) {
    if (line < 0)
      message.Format(u"\"%s\": %s", m_path, text);
    else
      message.Format(u"\"%s\", line %d: %s", m_path, line, text);
    std::fprintf(stderr, "%s\n", nub::ToUtf8(message).c_str());
    return;
  }
  if (m_entry.empty()) {
    if (line < 0)
      message.Format(u"\"%s\": %s", m_path, text);
    else
      message.Format(u"\"%s\", line %d: %s", m_path, line, text);
    ReportDiagnostic(MV_DIAG_ERROR, -1, m_path.c_str(), line, 0, message.c_str());
    return;
  }
  // The line counts within the part, not within the archive.
  if (line < 0)
    message.Format(u"\"%s\" (%s): %s", m_shownPath, m_entry, text);
  else
    message.Format(u"\"%s\" (%s), line %d: %s", m_shownPath, m_entry, line, text);
  ReportDiagnostic(MV_DIAG_ERROR, -1, m_shownPath.c_str(), -1, 0, message.c_str());
}

const char* AsnErrorText(int number) {
  for (const ErrorText& e : kErrors)
    if (e.number == number) return e.text;
  return "unknown error";
}

bool CAsnFile::LoadText(std::string& text) const {
  errno = 0;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(nub::ToUtf8(m_path).c_str(), "rb"),
                                             &std::fclose);
  if (!file) return false;
  if (m_options.offset > 0 && std::fseek(file.get(), m_options.offset, SEEK_SET) != 0) return false;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, n);
  // Read as text: a carriage return before a line feed is not part of it.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n') text[kept++] = text[i];
  text.resize(kept);
  return true;
}

int CAsnFile::Read(AsnEntityTable table, void* context) {
  m_references.clear();
  std::string text;
  if (!LoadText(text)) {
    ReportError(-1, SString(errno ? std::strerror(errno) : "system error"));
    return 0;
  }
  Parser references(text, table, context, m_references, m_options);
  try {
    references.References();
  } catch (const AsnError& error) {
    ReportError(references.line(), SString(AsnErrorText(error.number)));
    return 0;
  }
  Parser entities(text, table, context, m_references, m_options);
  try {
    entities.Entities();
  } catch (const AsnError& error) {
    if (m_options.reportEntityErrors)
      ReportError(entities.line(), SString(AsnErrorText(error.number)));
    return 0;
  }
  return 1;
}

int CAsnFile::ReadEntities(AsnEntityTable table, void* context, int& line) {
  line = 0;
  std::string text;
  if (!LoadText(text)) return 100 + errno;
  Parser entities(text, table, context, m_references, m_options);
  try {
    if (entities.Entities()) return 0;
    return text.find_first_not_of(" \t\r\n") == std::string::npos ? 0 : 11;
  } catch (const AsnError& error) {
    line = entities.line();
    return error.number;
  }
}

void AsnWriteDefinitions(std::string& out, AsnEntityTable table) {
  out += "Entities_Definitions DEFINITIONS ::= BEGIN\n";
  for (const AsnEntity& entity : table) {
    out += entity.name;
    out += " ::= SEQUENCE OF {\n\tSEQUENCE {\n";
    for (std::size_t i = 0; i < entity.attributes.size(); ++i) {
      const AsnAttribute& a = entity.attributes[i];
      out += "\t\t";
      out += a.name;
      out += ' ';
      if (a.list) out += "SEQUENCE OF ";
      out += TypeKeyword(a.type);
      if (i + 1 < entity.attributes.size()) out += ',';
      out += '\n';
    }
    // No empty line: a static archive's description part ends at the first one.
    out += "\t}\n}\n";
  }
}

void WriteDefinitions(FILE* file, AsnEntityTable table) {
  std::string out;
  AsnWriteDefinitions(out, table);
  WriteOut(file, out);
}

void AsnWriteString(std::string& out, const char16_t* text, bool escapeLineFeed) {
  if (!text) {
    out += "NULL";
    return;
  }
  out += '"';
  for (char c : nub::ToUtf8(text)) {
    switch (c) {
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n':
        if (escapeLineFeed) {
          out += "\\n";
          break;
        }
        [[fallthrough]];
      default: out += c;
    }
  }
  out += '"';
}

void WriteString(FILE* file, const char16_t* text) {
  std::string out;
  AsnWriteString(out, text);
  WriteOut(file, out);
}
