/*
 * Reads a text file of declared entities and their records, hands each record of a known entity to
 * that entity's handler, and writes declarations in the same notation. CStream cuts the text into
 * tokens, and the parsing functions work on its current token. ParseFile makes two passes with a
 * fresh CStream each: the first checks the reference section, the second runs CBody over the
 * entities section. CBody fills the caller's schema in place, record after record, through a
 * position map built from the declarations, so these must come before the records. Errors travel
 * as numbered exceptions up to ParseFile, which stores them as code and message.
 */
#include "mvviewer/asn_file.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "mvdata/asnfile.h"

namespace mvviewer {
namespace {

// Token codes share one int with the kAsn type codes, which the keyword table also yields as
// tokens. The two sets must not overlap; the gap between 12 and 22 has to stay free of new token
// codes that would clash with a type.
enum EToken : int {
  kTokString = 1,
  kTokInteger = 2,
  kTokReal = 3,
  kTokCharacter = 4,
  kTokIdentifier = 5,
  kTokBegin = 6,
  kTokDefinitions = 7,
  kTokEntities = 8,
  kTokExternReferences = 9,
  kTokEnd = 10,
  kTokSequence = 11,
  kTokOf = 12,
  kTokTrue = 22,
  kTokFalse = 23,
  kTokNull = 24,
  kTokAssign = 25,
  kTokOpen = 26,
  kTokClose = 27,
  kTokComma = 28,
  kTokSemicolon = 29,
  kTokLBracket = 30,
  kTokRBracket = 31,
  kTokLParen = 32,
  kTokRParen = 33,
  kTokEof = 34,
};

// Scan lowers a word before comparing, so the entries must be lower case. Several words may give
// one code: "string" and "text" both yield kAsnString, so a declaration read from a file does not
// produce kAsnText.
struct SKeyword {
  const char* word;
  int code;
};
constexpr SKeyword kKeywords[] = {
    {"null", kTokNull},
    {"f", kTokFalse},
    {"t", kTokTrue},
    {"oid", kAsnOid},
    {"string", kAsnString},
    {"boolean", kAsnBoolean},
    {"integer", kAsnInteger},
    {"real", kAsnReal},
    {"text", kAsnString},
    {"character", kAsnCharacter},
    {"meta_entity", kAsnMetaEntity},
    {"bits", kAsnBits},
    {"true", kTokTrue},
    {"false", kTokFalse},
    {"begin", kTokBegin},
    {"definitions", kTokDefinitions},
    {"entities_definitions", kTokEntities},
    {"entities_values", kTokEntities},
    {"extern_references", kTokExternReferences},
    {"end", kTokEnd},
    {"sequence", kTokSequence},
    {"of", kTokOf},
};

// Being noreturn, it can end a switch case or a non-void function without a break or a return,
// which Scan and Escaped rely on.
[[noreturn]] void Fail(int code) { CAsnFile::ThrowAsnError(code); }

std::wstring Widen(const std::string& text) {
  // The file's text is 8-bit; each byte becomes one character.
  std::wstring out;
  out.reserve(text.size());
  // The unsigned loop variable prevents sign extension where char is signed: byte 0xE9 becomes
  // character 0x00E9, not a value with its high bits set.
  for (unsigned char c : text) out.push_back(static_cast<wchar_t>(c));
  return out;
}

// One pass over the file: the characters and the current token.
class CStream {
 public:
  explicit CStream(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A failed open need not set errno, so ENOENT stands in for zero and the exception carries a
    // real system error.
    if (!in) throw CAsnIOException(errno != 0 ? errno : ENOENT);
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Text mode: a CR before a LF is not part of the text.
    text_.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
      // Dropping the CR here lets a backslash at a line's end continue a string in CR LF files
      // too. A CR with no LF after it stays and counts as blank space, but does not advance the
      // line number.
      if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
      text_.push_back(raw[i]);
    }
  }

  // This is how far scanning has come, not where the current token began. As the parser reads one
  // token ahead, an error may be reported on a later line than its cause.
  int Line() const { return line_; }
  int Token() const { return token_; }
  // The reference shows the buffer that the next Scan clears, so copy the text before calling
  // Next.
  const std::string& Text() const { return value_; }
  char Character() const { return character_; }

  int Next() {
    token_ = Scan();
    return token_;
  }
  // Tests the current token first and then moves on, so a lexical error in the following token can
  // also surface here, with its own number instead of the one passed in.
  void Expect(int token, int error) {
    if (token_ != token) Fail(error);
    Next();
  }

 private:
  // End of input, a byte 0x00 and a byte 0xFF all end the text.
  int Peek() const {
    if (pos_ >= text_.size()) return -1;
    const unsigned char c = static_cast<unsigned char>(text_[pos_]);
    return (c == 0 || c == 0xFF) ? -1 : c;
  }
  int Get() {
    const int c = Peek();
    if (c < 0) return c;
    ++pos_;
    if (c == '\n') ++line_;
    return c;
  }

  // Called with the backslash already consumed. An escape outside this list is an error rather
  // than a literal character.
  int Escaped() {
    const int c = Get();
    switch (c) {
      case '"': return '"';
      case '\\': return '\\';
      case 'b': return '\b';
      case 'n': return '\n';
      case 't': return '\t';
      case -1: Fail(11);
      default: Fail(12);
    }
  }

  void Digits() {
    while (Peek() >= 0 && std::isdigit(Peek())) value_.push_back(static_cast<char>(Get()));
  }

  int Scan() {
    // Only words, numbers and strings fill the buffer; for other tokens it stays empty. Words are
    // stored in lower case, so entity and attribute names in the schema must be lower case to
    // match.
    value_.clear();
    int c = Peek();
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      Get();
      c = Peek();
    }
    if (c < 0) return kTokEof;
    if (std::isalpha(c) || c == '_') {
      while (Peek() >= 0 && (std::isalnum(Peek()) || Peek() == '_'))
        value_.push_back(static_cast<char>(std::tolower(Get())));
      for (const SKeyword& k : kKeywords)
        if (value_ == k.word) return k.code;
      return kTokIdentifier;
    }
    // The dot separates the two number kinds: 12 is an integer, while 12. and .5 are reals. An
    // exponent is read only after a dot, so 1.0e5 is one real but 1e5 gives the integer 1 followed
    // by the identifier e5.
    if (std::isdigit(c) || c == '+' || c == '-' || c == '.') {
      if (c != '.') {
        value_.push_back(static_cast<char>(Get()));
        Digits();
      }
      if (Peek() != '.') return kTokInteger;
      value_.push_back(static_cast<char>(Get()));
      Digits();
      if (Peek() == 'e' || Peek() == 'E') {
        value_.push_back(static_cast<char>(Get()));
        if (Peek() == '+' || Peek() == '-') value_.push_back(static_cast<char>(Get()));
        Digits();
      }
      return kTokReal;
    }
    Get();
    switch (c) {
      case '"':
        for (;;) {
          int ch = Get();
          if (ch < 0) Fail(11);
          if (ch == '"') return kTokString;
          if (ch == '\\') {
            // Backslash and line end both vanish, joining the two lines. A line end without the
            // backslash is kept as part of the string.
            if (Peek() == '\n') {  // continuation
              Get();
              continue;
            }
            ch = Escaped();
          }
          value_.push_back(static_cast<char>(ch));
        }
      case '\'': {
        int ch = Get();
        if (ch < 0) Fail(11);
        if (ch == '\\') ch = Escaped();
        character_ = static_cast<char>(ch);
        if (Get() < 0) Fail(11);  // the closing quote, whatever it is
        return kTokCharacter;
      }
      case '#': return kTokNull;
      case ':':
        // The first colon is already consumed, and the three characters of ::= must follow one
        // another without blanks.
        if (Get() == ':' && Get() == '=') return kTokAssign;
        Fail(10);
      case '{': return kTokOpen;
      case '}': return kTokClose;
      case ',': return kTokComma;
      case ';': return kTokSemicolon;
      case '[': return kTokLBracket;
      case ']': return kTokRBracket;
      case '(': return kTokLParen;
      case ')': return kTokRParen;
      default: Fail(10);
    }
  }

  std::string text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int token_ = kTokEof;
  std::string value_;
  char character_ = ' ';
};

// Converts the current token to a value of the attribute's type; leaves the token after it.
SAsnValue ReadValue(CStream& in, int type) {
  // The expected type comes from the schema, not from the file's declaration. A null token leaves
  // the defaults of SAsnValue in place, so the handler sees the same as for an attribute that the
  // file does not declare.
  SAsnValue v;
  const int t = in.Token();
  switch (type) {
    case kAsnInteger:
      if (t == kTokInteger)
        v.integer = std::strtoll(in.Text().c_str(), nullptr, 10);
      else if (t != kTokNull)
        Fail(43);
      break;
    case kAsnReal:
      if (t == kTokInteger || t == kTokReal)
        v.real = std::strtof(in.Text().c_str(), nullptr);
      else if (t != kTokNull)
        Fail(43);
      break;
    case kAsnBoolean:
      if (t == kTokTrue)
        v.boolean = true;
      else if (t != kTokFalse && t != kTokNull)
        Fail(43);
      break;
    case kAsnCharacter:
      if (t == kTokCharacter)
        v.character = in.Character();
      else if (t != kTokNull)
        Fail(43);
      break;
    case kAsnString:
    case kAsnText:
      if (t == kTokString)
        v.text = in.Text();
      else if (t != kTokNull)
        Fail(43);
      break;
    case kAsnOid:
    case kAsnMetaEntity:
      // An identity is written as a string, an entity reference as a bare name; both may be null.
      if (t == (type == kAsnOid ? kTokString : kTokIdentifier))
        v.text = in.Text();
      else if (t == kTokNull)
        v.text = std::string();
      else
        Fail(43);
      break;
    case kAsnBits:
      if (t == kTokInteger) {
        // An integer fills one word with its low 32 bits, so -1 becomes 0xFFFFFFFF.
        v.bitBytes = 4;
        v.bits.push_back(static_cast<std::uint32_t>(std::strtoll(in.Text().c_str(), nullptr, 10)));
      } else if (t == kTokString) {
        const std::string& hex = in.Text();
        for (char c : hex)
          if (!std::isxdigit(static_cast<unsigned char>(c))) Fail(43);
        // Digits read most significant first; the last eight make word 0.
        for (std::size_t end = hex.size(); end > 0;) {
          // For the nine digits 1A2B3C4D5 the first round takes positions 1 to 8, making word 0
          // equal to 0xA2B3C4D5. The second takes the remaining 1 as word 1, and bitBytes becomes
          // 8.
          const std::size_t begin = end >= 8 ? end - 8 : 0;
          v.bits.push_back(static_cast<std::uint32_t>(
              std::strtoul(hex.substr(begin, end - begin).c_str(), nullptr, 16)));
          end = begin;
        }
        v.bitBytes = static_cast<std::uint32_t>(v.bits.size() * 4);
      } else if (t != kTokNull) {
        Fail(43);
      }
      break;
    default: Fail(43);
  }
  in.Next();
  return v;
}

// A value nobody keeps: a single token or a brace list of single tokens.
void SkipValue(CStream& in) {
  // The closing brace is left for the caller, which needs it to see that the record ends.
  if (in.Token() == kTokClose) return;  // nothing written
  if (in.Token() != kTokOpen) {
    if (in.Token() == kTokEof) Fail(11);
    in.Next();
    return;
  }
  in.Next();
  if (in.Token() == kTokClose) {
    in.Next();
    return;
  }
  for (;;) {
    // Lists are flat: a brace inside one is an error, as is a missing element after a comma.
    if (in.Token() == kTokEof || in.Token() == kTokOpen || in.Token() == kTokClose) Fail(43);
    in.Next();
    if (in.Token() == kTokComma) {
      in.Next();
      continue;
    }
    in.Expect(kTokClose, 29);
    return;
  }
}

void ReadAttribute(CStream& in, SAsnAttribute& attribute) {
  if (attribute.multiplicity != kAsnSequenceOf) {
    attribute.value = ReadValue(in, attribute.type);
    return;
  }
  // The list is emptied first because ReadValue results are appended. An empty list is written as
  // null; empty braces fail with 43, since ReadValue finds the closing brace where a value must
  // stand.
  attribute.list.clear();
  if (in.Token() == kTokNull) {
    in.Next();
    return;
  }
  in.Expect(kTokOpen, 27);
  for (;;) {
    attribute.list.push_back(ReadValue(in, attribute.type));
    if (in.Token() != kTokComma) break;
    in.Next();
  }
  in.Expect(kTokClose, 29);
}

// Parses the entities section, starting with the stream on the section's keyword. It keeps
// references to the stream and schema, so both must outlive it.
class CBody {
 public:
  CBody(CStream& in, AsnSchema& schema) : in_(in), schema_(schema) {}

  void Parse() {
    // The schema outlives a single read, so declarations and values left by an earlier one, even
    // one that broke off, are reset here.
    for (SAsnEntity& e : schema_) {
      e.defined = false;
      e.positionMap.clear();
      Clear(e);
    }
    in_.Next();
    in_.Expect(kTokDefinitions, 21);
    in_.Expect(kTokAssign, 22);
    in_.Expect(kTokBegin, 23);
    while (in_.Token() == kTokIdentifier) {
      // Copied because the next token overwrites the stream's text. If the schema holds two
      // entities of this name, the loop below settles on the last. With none, the pointer stays
      // null and the entity is checked for syntax and skipped.
      const std::string name = in_.Text();
      SAsnEntity* entity = nullptr;
      for (SAsnEntity& e : schema_)
        if (e.name == name) entity = &e;
      in_.Next();
      in_.Expect(kTokAssign, 22);
      if (in_.Token() == kTokSequence) {
        Declarations(name, entity);
      } else if (in_.Token() == kTokOpen) {
        in_.Next();
        Records(name, entity);
        in_.Expect(kTokClose, 29);
      } else {
        Fail(25);
      }
    }
    // Anything after the end keyword remains unread.
    if (in_.Token() != kTokEnd) Fail(24);
  }

 private:
  static void Clear(SAsnEntity& e) {
    for (SAsnAttribute& a : e.attributes) {
      a.value = SAsnValue{};
      a.list.clear();
    }
  }

  // sequence of { sequence { declarations } }
  void Declarations(const std::string& name, SAsnEntity* entity) {
    in_.Next();
    in_.Expect(kTokOf, 26);
    in_.Expect(kTokOpen, 27);
    in_.Expect(kTokSequence, 28);
    in_.Expect(kTokOpen, 27);
    // Holds one entry per declared position: the index of the schema attribute, or -1 for a name
    // the schema lacks. With schema attributes name and line, a file declaring line, colour, name
    // gives 1, -1, 0, so files may order or extend the attributes freely.
    std::vector<int> map;
    if (in_.Token() != kTokClose) {
      for (;;) {
        if (in_.Token() != kTokIdentifier) Fail(30);
        const std::string attribute = in_.Text();
        in_.Next();
        int multiplicity = kAsnSingle;
        if (in_.Token() == kTokSequence) {
          in_.Next();
          in_.Expect(kTokOf, 26);
          multiplicity = kAsnSequenceOf;
        }
        const int type = in_.Token();
        // A range test suffices only while the kAsn type codes are contiguous, with kAsnInteger
        // lowest and kAsnBits highest.
        if (type < kAsnInteger || type > kAsnBits) Fail(40);
        in_.Next();
        int index = -1;
        if (entity) {
          if (map.size() >= static_cast<std::size_t>(kAsnMaxDeclarations)) Fail(42);
          for (std::size_t i = 0; i < entity->attributes.size(); ++i) {
            const SAsnAttribute& a = entity->attributes[i];
            if (a.name != attribute) continue;
            // The schema may be more specific than the file: text is declared with the string
            // keyword, and bits may be declared as integer. Other types must agree exactly.
            const bool typeOk = type == a.type || (a.type == kAsnText && type == kAsnString) ||
                                (a.type == kAsnBits && type == kAsnInteger);
            if (!typeOk) Fail(40);
            if (multiplicity != a.multiplicity) Fail(46);
            index = static_cast<int>(i);
            break;
          }
        }
        map.push_back(index);
        if (in_.Token() == kTokClose) break;
        in_.Expect(kTokComma, 30);
      }
    }
    in_.Expect(kTokClose, 29);
    in_.Expect(kTokClose, 29);
    if (entity) {
      // An empty declaration also counts as defined; its records must then be empty braces. A
      // repeated declaration replaces the map for the records that follow it.
      entity->defined = true;
      entity->positionMap = std::move(map);
    } else {
      unknownDefined_.insert(name);
    }
  }

  void Records(const std::string& name, SAsnEntity* entity) {
    // Records need an earlier declaration even when the entity is unknown to the schema;
    // unknownDefined_ plays the part of the defined flag for those.
    if (entity ? !entity->defined : unknownDefined_.count(name) == 0) Fail(41);
    while (in_.Token() == kTokOpen) {
      in_.Next();
      if (entity) {
        Record(*entity);
      } else {
        // No map exists for an unknown entity, so the number of values is not compared with its
        // declaration.
        while (in_.Token() != kTokClose) {
          SkipValue(in_);
          if (in_.Token() == kTokComma)
            in_.Next();
          else if (in_.Token() != kTokClose)
            Fail(29);
        }
      }
      in_.Expect(kTokClose, 29);
      // The comma between records is optional, and one after the last record is accepted.
      if (in_.Token() == kTokComma) in_.Next();
    }
  }

  // The values of one record, after its '{'; leaves the token on its '}'.
  void Record(SAsnEntity& entity) {
    const std::size_t declared = entity.positionMap.size();
    for (std::size_t i = 0; declared > 0; ++i) {
      // With three positions declared, a comma after the third value leads here with i equal to 3
      // and fails with 45. A record closing after two values fails with 44 below.
      if (i >= declared) Fail(45);
      const int index = entity.positionMap[i];
      if (index < 0)
        SkipValue(in_);
      else
        ReadAttribute(in_, entity.attributes[static_cast<std::size_t>(index)]);
      if (in_.Token() == kTokComma) {
        in_.Next();
        continue;
      }
      if (in_.Token() != kTokClose) Fail(29);
      if (i + 1 < declared) Fail(44);
      break;
    }
    if (in_.Token() != kTokClose) Fail(29);
    if (entity.handler) {
      // The handler runs once the whole record has been read, with the values in the entity
      // itself. It must copy what it wants to keep, as they are cleared straight afterwards. A
      // later error does not undo the calls made for earlier records.
      const int result = entity.handler(entity);
      // Clearing comes before the result is tested, so values do not carry over even when a
      // nonzero result ends the read with that number.
      Clear(entity);
      if (result != 0) Fail(result);
    } else {
      Clear(entity);
    }
  }

  CStream& in_;
  AsnSchema& schema_;
  std::set<std::string> unknownDefined_;
};

// The reference section: definitions ::= begin { n, "file" } , ... end
void References(CStream& in) {
  in.Next();
  in.Expect(kTokDefinitions, 21);
  in.Expect(kTokAssign, 22);
  in.Expect(kTokBegin, 23);
  // An empty section is valid, but a comma must be followed by another entry. The numbers and file
  // names are checked for form and then dropped.
  if (in.Token() != kTokEnd) {
    for (;;) {
      in.Expect(kTokOpen, 27);
      in.Expect(kTokInteger, 33);
      in.Expect(kTokComma, 30);
      in.Expect(kTokString, 34);
      in.Expect(kTokClose, 29);
      if (in.Token() != kTokComma) break;
      in.Next();
    }
  }
  if (in.Token() != kTokEnd) Fail(24);
}

// Text is written as string, which Declarations accepts for a text attribute, so written
// declarations can be read back with the same schema.
const char* TypeWord(int type) {
  switch (type) {
    case kAsnInteger: return "integer";
    case kAsnReal: return "real";
    case kAsnBoolean: return "boolean";
    case kAsnCharacter: return "character";
    case kAsnString:
    case kAsnText: return "string";
    case kAsnOid: return "oid";
    case kAsnMetaEntity: return "meta_entity";
    case kAsnBits: return "bits";
    default: return "UNKNOWN";
  }
}

std::string LineMessage(const std::string& path, int line, const char* text) {
  std::ostringstream out;
  out << '"' << path << "\", line " << line << ": " << text;
  return out.str();
}

}  // namespace

// The result points into the entity's own attributes, or is null when no name matches. Comparison
// is exact, including case.
const SAsnAttribute* SAsnEntity::Find(const std::string& attribute) const {
  for (const SAsnAttribute& a : attributes)
    if (a.name == attribute) return &a;
  return nullptr;
}

// The leading :: is essential: without it the function would call itself.
const char* AsnErrorText(int code) {
  // The two readers report their common errors with the same texts.
  return ::AsnErrorText(code);
}

// A result of 0 comes with the error code and message set. A file lacking either section is still
// read successfully.
int CAsnFile::ParseFile() {
  // Without a schema every entity is unknown, so the file is checked for syntax and no handler
  // runs.
  static AsnSchema empty;
  AsnSchema& schema = schema_ ? *schema_ : empty;
  int line = 0;
  try {
    {
      CStream first(path_);
      try {
        // Searching by token keeps the word inside a quoted string from matching. If there is no
        // reference section, this scans to the end, so a lexical error is found before any handler
        // has run.
        while (first.Next() != kTokEof && first.Token() != kTokExternReferences) {}
        if (first.Token() == kTokExternReferences) References(first);
      } catch (const CAsnException&) {
        // The stream is destroyed before the outer handlers run, so its line number is saved here.
        line = first.Line();
        throw;
      }
    }
    CStream second(path_);
    try {
      while (second.Next() != kTokEof && second.Token() != kTokEntities) {}
      if (second.Token() == kTokEntities) CBody(second, schema).Parse();
    } catch (const CAsnException&) {
      line = second.Line();
      throw;
    }
    return 1;
  } catch (const CAsnException& e) {
    char code[16];
    std::snprintf(code, sizeof code, "F%03d", e.GetCode());
    errorCode_ = Widen(code);
    errorMessage_ = Widen(LineMessage(path_, line, AsnErrorText(e.GetCode())));
    return 0;
  } catch (const CAsnIOException& e) {
    char code[16];
    // Parse error 43 gives F043, while system error 2 gives F102. The offset keeps system errors
    // clear of the reader's own numbers, which end at 46.
    std::snprintf(code, sizeof code, "F%03d", e.GetError() + 100);
    errorCode_ = Widen(code);
    const char* text = std::strerror(e.GetError());
    errorMessage_ = Widen("\"" + path_ + "\": " + (text ? text : "system error"));
    return 0;
  } catch (...) {
    // A handler's own failure: the read ends, the error buffers keep what they held.
    return 1;
  }
}

// Writes the header alone when there is no schema. The block is left open, with no END, and the
// file stays open for the caller.
void CAsnFile::WriteDefinitions(std::FILE* file) const {
  std::fputs("Entities_Definitions DEFINITIONS ::= BEGIN\n", file);
  if (!schema_) return;
  for (const SAsnEntity& e : *schema_) {
    std::fprintf(file, "%s ::= SEQUENCE OF {\n\tSEQUENCE {\n", e.name.c_str());
    for (std::size_t i = 0; i < e.attributes.size(); ++i) {
      const SAsnAttribute& a = e.attributes[i];
      std::fprintf(file, "\t\t%s %s%s%s\n", a.name.c_str(),
                   a.multiplicity == kAsnSequenceOf ? "SEQUENCE OF " : "", TypeWord(a.type),
                   i + 1 < e.attributes.size() ? "," : "\n\t}\n}");
    }
  }
}

}  // namespace mvviewer
