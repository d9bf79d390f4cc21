#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "nubbase/strings.h"
#include "resource_internal.h"

AString::AString(const char16_t* text) : std::string(text ? nub::ToUtf8(text) : std::string()) {}

WString::WString(const char* text) : std::u16string(text ? nub::FromUtf8(text) : u"") {}

SString::SString(const char* text) : std::u16string(text ? nub::FromUtf8(text) : u"") {}

namespace {

// Case mappings do not depend on the program's locale: the C library's Unicode tables of the
// C.UTF-8 locale when it exists, plain ASCII otherwise.
locale_t CaseLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  return locale;
}

char16_t MapCase(char16_t c, bool upper) {
  if (c < 0x80) {
    if (upper && c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
    if (!upper && c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    return c;
  }
  if (c >= 0xD800 && c <= 0xDFFF) return c;  // half of a pair: no mapping of its own
  locale_t locale = CaseLocale();
  if (locale == nullptr) return c;
  const wint_t mapped = upper ? towupper_l(c, locale) : towlower_l(c, locale);
  // A mapping that leaves the 16-bit range would change the length: keep the character.
  return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : c;
}

}  // namespace

int SString::Find(const char16_t* text) const {
  const size_t at = find(text ? text : u"");
  return at == npos ? -1 : static_cast<int>(at);
}

int SString::Compare(const char16_t* text) const { return compare(text ? text : u""); }

int SString::CompareNoCase(const char16_t* text) const {
  const std::u16string_view other(text ? text : u"");
  const size_t n = std::min(size(), other.size());
  for (size_t i = 0; i < n; ++i) {
    const int a = MapCase((*this)[i], false), b = MapCase(other[i], false);
    if (a != b) return a - b;
  }
  return size() < other.size() ? -1 : size() > other.size() ? 1 : 0;
}

int SString::Insert(int position, const char16_t* text) {
  if (position < 0 || static_cast<size_t>(position) > size())
    throw std::out_of_range("SString::Insert: position past the end");
  insert(static_cast<size_t>(position), text ? text : u"");
  return static_cast<int>(size());
}

int SString::Insert(int position, char16_t c) {
  const char16_t text[2] = {c, 0};
  return Insert(position, text);
}

void SString::MakeUpper() {
  for (char16_t& c : *this) c = MapCase(c, true);
}

void SString::MakeLower() {
  for (char16_t& c : *this) c = MapCase(c, false);
}

int SString::LoadString(unsigned id) {
  std::u16string text;
  if (!nub::LoadResourceText(id, text)) return 0;
  assign(std::move(text));
  return 1;
}

int SString::FormatV(const char16_t* format, nub::FormatArgs args) {
  std::u16string out;
  if (!nub::FormatText(format ? format : u"", args, out)) return -1;
  assign(std::move(out));
  return static_cast<int>(size());
}

int SString::FormatResourceV(unsigned id, nub::FormatArgs args) {
  std::u16string format;
  if (!nub::LoadResourceText(id, format)) return -1;
  return FormatV(format.c_str(), args);
}

int SString::FormatI18nV(unsigned id, nub::FormatArgs args) {
  clear();
  std::u16string text;
  if (!nub::LoadResourceText(id, text)) return -1;
  return FormatI18nText(text.c_str(), args);
}

int SString::FormatI18nText(const char16_t* text, nub::FormatArgs args) {
  clear();
  const std::u16string_view source(text ? text : u"");
  constexpr int kMaxPlaceholders = 9;
  int placeholders = 0;
  for (size_t i = 0; i < source.size(); ++i) {
    if (source[i] != u'%') continue;
    if (i + 1 < source.size() && source[i + 1] == u'%')
      ++i;
    else
      ++placeholders;
  }
  if (placeholders > kMaxPlaceholders) return -1;

  std::u16string format;
  std::vector<nub::FormatArg> selected;
  int previous = 0;
  for (size_t i = 0; i < source.size(); ++i) {
    const char16_t c = source[i];
    format += c;
    if (c != u'%') continue;
    if (i + 1 < source.size() && source[i + 1] == u'%') {
      format += u'%';
      ++i;
      continue;
    }
    int n = previous + 1;
    if (i + 2 < source.size() && source[i + 1] == u'$' && source[i + 2] >= u'0' &&
        source[i + 2] <= u'9') {
      n = source[i + 2] - u'0';
      if (n > placeholders || n == 0) return -1;
      i += 2;
    }
    if (static_cast<size_t>(n) > args.size()) return -1;
    selected.push_back(args[static_cast<size_t>(n) - 1]);
    previous = n;
  }
  return FormatV(format.c_str(), selected);
}

CBuffer::CBuffer(int n)
    : m_pText(new char16_t[static_cast<unsigned>(std::max(n, 1))]),
      m_nLength(0),
      m_nCapacity(static_cast<unsigned>(std::max(n, 1)) - 1),
      m_nGrowBy(static_cast<unsigned>(std::max(n, 1))) {
  m_pText[0] = 0;
}

CBuffer::CBuffer(const CBuffer& other)
    : m_pText(new char16_t[other.m_nCapacity + 1]),
      m_nLength(other.m_nLength),
      m_nCapacity(other.m_nCapacity),
      m_nGrowBy(other.m_nGrowBy) {
  std::copy_n(other.m_pText.get(), other.m_nLength + 1, m_pText.get());
}

CBuffer& CBuffer::operator=(const CBuffer& other) {
  if (this != &other) {
    CBuffer copy(other);
    std::swap(m_pText, copy.m_pText);
    m_nLength = copy.m_nLength;
    m_nCapacity = copy.m_nCapacity;
    m_nGrowBy = copy.m_nGrowBy;
  }
  return *this;
}

void CBuffer::Empty() {
  m_nLength = 0;
  m_pText[0] = 0;
}

bool CBuffer::operator==(const char16_t* text) const {
  const std::u16string_view other(text ? text : u"");
  return other == std::u16string_view(m_pText.get(), m_nLength);
}

std::unique_ptr<char16_t[]> CBuffer::Grow(unsigned capacity) {
  std::unique_ptr<char16_t[]> block(new char16_t[capacity + 1]);
  std::copy_n(m_pText.get(), m_nLength + 1, block.get());
  m_nCapacity = capacity;
  std::swap(block, m_pText);
  return block;
}

void CBuffer::Append(const char16_t* text, unsigned n) {
  if (n == 0) return;
  std::unique_ptr<char16_t[]> old;
  if (n + m_nLength >= m_nCapacity) old = Grow(m_nCapacity + m_nGrowBy + n);
  std::copy_n(text, n, m_pText.get() + m_nLength);
  m_nLength += n;
  m_pText[m_nLength] = 0;
}

CBuffer& CBuffer::operator+=(char16_t c) {
  if (m_nLength == m_nCapacity) Grow(m_nCapacity + m_nGrowBy);
  m_pText[m_nLength++] = c;
  m_pText[m_nLength] = 0;
  return *this;
}

CBuffer& CBuffer::operator+=(const char16_t* text) {
  if (text) Append(text, static_cast<unsigned>(std::char_traits<char16_t>::length(text)));
  return *this;
}

CBuffer& CBuffer::operator+=(const CBuffer& other) {
  Append(other.m_pText.get(), other.m_nLength);
  return *this;
}

CBuffer& CBuffer::operator+=(int value) {
  char digits[32];
  const int n = std::snprintf(digits, sizeof digits, "%d", value);
  char16_t text[32];
  for (int i = 0; i < n; ++i) text[i] = static_cast<char16_t>(digits[i]);
  Append(text, static_cast<unsigned>(n));
  return *this;
}

CBuffer& CBuffer::operator+=(bool value) { return *this += value ? u"true" : u"false"; }

unsigned HashKey(const std::u16string& key, int size) {
  if (size <= 0) return 0;
  uint32_t h = 0;
  for (char16_t c : key) h = h * 33u + c;
  return h % static_cast<uint32_t>(size);
}
