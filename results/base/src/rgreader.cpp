// The reader of sectioned key/value files: a byte scanner with three token modes (general,
// section path, key attribute) and the section grammar on top.
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

#include "nubbase/format.h"
#include "nubbase/rgfile.h"

namespace {

enum class Tok {
  End,
  Text,
  Number,
  Word,
  Bool,
  LParen,
  RParen,
  LBracket,
  RBracket,
  Equals,
  Comma,
  Slash,
  Unknown
};

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

class CRgReader {
 public:
  CRgReader(CRgKey* root, FILE* file) : m_pRoot(root), m_pFile(file) { Advance(); }

  int Read();

 private:
  // End of file and a zero byte both end the input.
  void Advance() {
    const int c = std::fgetc(m_pFile);
    m_ch = c == EOF ? 0 : c;
  }
  bool AtEnd() const { return m_ch == 0; }
  void SkipSpace() {
    while (!AtEnd() && std::isspace(m_ch)) Advance();
  }
  Tok Next();
  // At a double quote: the text up to the closing one, a doubled quote standing for one, as
  // UTF-8.
  SString QuotedText();
  // A section path element: a quoted text, or the bytes up to '/', ']' or the end, as UTF-8.
  // False when a quoted element is not followed by '/' or ']'.
  bool PathElement(SString& element);
  // A key attribute name or value, or the punctuation that stands in its place.
  Tok AttributeText(SString& text);
  // "(" has been read: name=value pairs up to ")". tok is left on the token after the list.
  void KeyAttributes(CRgAttributeList& list, Tok& tok);
  void ValueAttributes(CRgAttributeList& list, Tok& tok);

  CRgKey* m_pRoot;
  FILE* m_pFile;
  int m_ch = 0;
  SString m_strText;  // the text of the last token that had one
};

Tok CRgReader::Next() {
  SkipSpace();
  if (AtEnd()) return Tok::End;
  const int c = m_ch;
  if (c == '"') {
    m_strText = QuotedText();
    return Tok::Text;
  }
  if (std::isdigit(c)) {
    std::string digits;
    while (!AtEnd() && std::isdigit(m_ch)) {
      if (!(digits.empty() && m_ch == '0')) digits += static_cast<char>(m_ch);
      Advance();
    }
    m_strText = digits.empty() ? "0" : digits.c_str();
    return Tok::Number;
  }
  if (c < 0x80 && std::isalpha(c)) {
    std::string word;
    while (!AtEnd() && m_ch < 0x80 && (std::isalnum(m_ch) || m_ch == '_')) {
      word += static_cast<char>(m_ch);
      Advance();
    }
    m_strText = word.c_str();
    SString lower = m_strText;
    lower.MakeLower();
    return lower == u"true" || lower == u"false" ? Tok::Bool : Tok::Word;
  }
  Advance();
  switch (c) {
    case '(': return Tok::LParen;
    case ')': return Tok::RParen;
    case '[': return Tok::LBracket;
    case ']': return Tok::RBracket;
    case '=': return Tok::Equals;
    case ',': return Tok::Comma;
    case '/': return Tok::Slash;
    default: return Tok::Unknown;
  }
}

SString CRgReader::QuotedText() {
  std::string bytes;
  Advance();
  while (!AtEnd()) {
    if (m_ch == '"') {
      Advance();
      // A doubled quote is a quote inside the text.
      if (m_ch != '"') break;
    }
    bytes += static_cast<char>(m_ch);
    Advance();
  }
  return SString(nub::FromUtf8(bytes));
}

bool CRgReader::PathElement(SString& element) {
  SkipSpace();
  if (m_ch == '"') {
    element = QuotedText();
    SkipSpace();
    return AtEnd() || m_ch == '/' || m_ch == ']';
  }
  std::string bytes;
  while (!AtEnd() && m_ch != '/' && m_ch != ']') {
    bytes += static_cast<char>(m_ch);
    Advance();
  }
  // A bare element is never empty: "[]" and "[A/]" do not name a key.
  if (bytes.empty()) return false;
  element = nub::FromUtf8(bytes);
  return true;
}

Tok CRgReader::AttributeText(SString& text) {
  SkipSpace();
  if (AtEnd()) return Tok::End;
  if (m_ch == ')' || m_ch == ',' || m_ch == '=') {
    const int c = m_ch;
    Advance();
    return c == ')' ? Tok::RParen : c == ',' ? Tok::Comma : Tok::Equals;
  }
  if (m_ch == '"') {
    text = QuotedText();
    return Tok::Text;
  }
  text.clear();
  while (!AtEnd() && m_ch != ')' && m_ch != ',' && m_ch != '=') {
    text += static_cast<char16_t>(m_ch);
    Advance();
  }
  return Tok::Text;
}

void CRgReader::KeyAttributes(CRgAttributeList& list, Tok& tok) {
  SString name, value;
  for (;;) {
    if (AttributeText(name) != Tok::Text) break;
    if (AttributeText(value) != Tok::Equals) break;
    if (AttributeText(value) != Tok::Text) break;
    list.AddTail(new CRgAttribute(name, value));
    if (AttributeText(value) != Tok::Comma) break;
  }
  tok = Next();
}

void CRgReader::ValueAttributes(CRgAttributeList& list, Tok& tok) {
  for (;;) {
    tok = Next();
    if (tok == Tok::RParen || tok == Tok::End) break;
    const SString name = m_strText;
    if (Next() != Tok::Equals) break;
    Next();
    list.AddTail(new CRgAttribute(name, m_strText));
    tok = Next();
    if (tok != Tok::Comma) break;
  }
  if (tok != Tok::End) tok = Next();
}

int CRgReader::Read() {
  Tok tok = Next();
  while (tok == Tok::Unknown) tok = Next();
  if (tok != Tok::LBracket) return tok == Tok::End ? 0 : 1;

  while (tok == Tok::LBracket) {
    // The section path: each element creates its key below the one before.
    CRgKey* key = m_pRoot;
    CRgKey* stoppedAt = nullptr;
    SString stoppedName;
    for (;;) {
      SString name;
      const bool read = PathElement(name);
      if (AtEnd()) return 0;
      if (!read) return 1;
      if (key) {
        CRgKey* child = key->CreateKey(name, nullptr);
        if (!child) stoppedAt = key, stoppedName = name;
        key = child;
      }
      const int terminator = m_ch;
      Advance();
      if (terminator == ']') break;
    }

    tok = Next();
    if (tok == Tok::LParen) {
      CRgAttributeList attributes;
      KeyAttributes(attributes, tok);
      if (!attributes.IsEmpty()) {
        if (key) {
          key->SetAttributes(&attributes);
        } else if (stoppedAt) {
          key = stoppedAt->UseAttributes(&attributes, stoppedName);
        }
      }
      DestroyAttributes(&attributes);
    }

    while (tok == Tok::Text) {
      const SString name = m_strText;
      tok = Next();
      if (tok != Tok::Equals) break;
      tok = Next();
      if (tok == Tok::End) return 0;
      const SString text = m_strText;
      CRgAttributeList attributes;
      tok = Next();
      if (tok == Tok::LParen) ValueAttributes(attributes, tok);
      if (key) key->CreateValue(name, RvText, text, &attributes);
      DestroyAttributes(&attributes);
    }
    if (tok == Tok::End) return 0;
    if (tok != Tok::LBracket) return 1;
  }
  return 1;
}

}  // namespace

namespace nub {

int ReadRgFile(CRgKey* root, const char16_t* fileName) {
  if (!fileName || !*fileName) return 1;
  std::unique_ptr<FILE, FileCloser> file(std::fopen(ToUtf8(fileName).c_str(), "re"));
  if (!file) return 1;
  return CRgReader(root, file.get()).Read();
}

}  // namespace nub
