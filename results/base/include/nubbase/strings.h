// Text types of the results side: 16-bit text (SString, WString) inside, UTF-8 (AString) at the
// boundaries, a growable text buffer (CBuffer) and the name hash of every string-keyed table.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "nubbase/format.h"

class WString;
class SString;

// 8-bit text; always UTF-8 when it comes from 16-bit text.
class AString : public std::string {
 public:
  AString() = default;
  AString(const char* text) : std::string(text ? text : "") {}
  AString(const std::string& text) : std::string(text) {}
  AString(std::string&& text) : std::string(std::move(text)) {}
  AString(const char16_t* text);
  AString(std::u16string_view text) : std::string(nub::ToUtf8(text)) {}
  AString(const std::u16string& text) : std::string(nub::ToUtf8(text)) {}

  AString& operator=(const char* text) {
    assign(text ? text : "");
    return *this;
  }
  AString& operator=(const std::string& text) {
    assign(text);
    return *this;
  }
  AString& operator=(const char16_t* text) { return *this = AString(text); }
  AString& operator=(char c) {
    assign(1, c);
    return *this;
  }

  operator const char*() const { return c_str(); }
};

// 16-bit text with no operations of its own beyond the conversions; shares SString's
// representation (both are the standard string of char16_t).
class WString : public std::u16string {
 public:
  WString() = default;
  WString(const char16_t* text) : std::u16string(text ? text : u"") {}
  WString(const std::u16string& text) : std::u16string(text) {}
  WString(std::u16string&& text) : std::u16string(std::move(text)) {}
  WString(const char* text);

  WString& operator=(const char16_t* text) {
    assign(text ? text : u"");
    return *this;
  }
  WString& operator=(const std::u16string& text) {
    assign(text);
    return *this;
  }
  WString& operator=(const char* text) { return *this = WString(text); }
  WString& operator=(char16_t c) {
    assign(1, c);
    return *this;
  }

  operator const char16_t*() const { return c_str(); }
};

// The working string of the results side.
class SString : public std::u16string {
 public:
  SString() = default;
  SString(const char16_t* text) : std::u16string(text ? text : u"") {}
  SString(const std::u16string& text) : std::u16string(text) {}
  SString(std::u16string&& text) : std::u16string(std::move(text)) {}
  SString(std::u16string_view text) : std::u16string(text) {}
  SString(const char* text);

  SString& operator=(const char16_t* text) {
    assign(text ? text : u"");
    return *this;
  }
  SString& operator=(const std::u16string& text) {
    assign(text);
    return *this;
  }
  SString& operator=(std::u16string&& text) {
    assign(std::move(text));
    return *this;
  }
  SString& operator=(const char* text) { return *this = SString(text); }
  SString& operator=(char16_t c) {
    assign(1, c);
    return *this;
  }

  int IsEmpty() const { return empty() ? 1 : 0; }
  unsigned GetLength() const { return static_cast<unsigned>(size()); }
  const char16_t* GetBuffer() const { return c_str(); }
  operator const char16_t*() const { return c_str(); }

  // First position of text, -1 when absent; the empty text is found at 0.
  int Find(const char16_t* text) const;
  // Ordinal comparison of the 16-bit codes: negative, 0 or positive.
  int Compare(const char16_t* text) const;
  // The same on the lower-case mappings of both texts.
  int CompareNoCase(const char16_t* text) const;
  // Insert before position; the new length. A position past the end throws std::out_of_range.
  int Insert(int position, const char16_t* text);
  int Insert(int position, char16_t c);
  void MakeUpper();
  void MakeLower();

  // Replaces the text by string resource id of the current resource module; 1, or 0 (text
  // unchanged) when there is no such string.
  int LoadString(unsigned id);

  // printf-style formatting (see nubbase/format.h). The length of the result, or -1 (text
  // unchanged) when the format does not fit the arguments.
  template <class... A>
  int Format(const char16_t* format, const A&... args) {
    const std::array<nub::FormatArg, sizeof...(A)> list{nub::FormatArg(args)...};
    return FormatV(format, list);
  }
  template <class... A>
  int FormatMessage(const char16_t* format, const A&... args) {
    return Format(format, args...);
  }
  int FormatV(const char16_t* format, nub::FormatArgs args);

  // The same with string resource id as the format; -1 when the resource is missing.
  template <class... A>
  int Format(unsigned id, const A&... args) {
    const std::array<nub::FormatArg, sizeof...(A)> list{nub::FormatArg(args)...};
    return FormatResourceV(id, list);
  }
  template <class... A>
  int FormatMessage(unsigned id, const A&... args) {
    return Format(id, args...);
  }

  // Formatting of translated texts, whose placeholders may name their argument: "%$2s in %$1s".
  // -1 (text empty) when the resource is missing or a placeholder names a missing argument.
  template <class... A>
  int FormatI18n(unsigned id, const A&... args) {
    const std::array<nub::FormatArg, sizeof...(A)> list{nub::FormatArg(args)...};
    return FormatI18nV(id, list);
  }
  int FormatResourceV(unsigned id, nub::FormatArgs args);
  int FormatI18nV(unsigned id, nub::FormatArgs args);
  // The reordering step of FormatI18n on a loaded text.
  int FormatI18nText(const char16_t* text, nub::FormatArgs args);
};

// A growable, always zero-terminated buffer of 16-bit characters.
class CBuffer {
 public:
  explicit CBuffer(int n = 512);
  CBuffer(const CBuffer& other);
  CBuffer& operator=(const CBuffer& other);
  ~CBuffer() = default;

  void Empty();
  bool IsEmpty() const { return m_nLength == 0; }
  unsigned GetLength() const { return m_nLength; }
  // Characters the block holds besides the terminating zero.
  unsigned GetCapacity() const { return m_nCapacity; }
  operator const char16_t*() const { return m_pText.get(); }
  char16_t operator[](unsigned i) const { return m_pText[i]; }
  bool operator==(const char16_t* text) const;

  CBuffer& operator+=(char16_t c);
  CBuffer& operator+=(const char16_t* text);
  CBuffer& operator+=(const CBuffer& other);
  CBuffer& operator+=(int value);
  CBuffer& operator+=(bool value);
  // Neither an 8-bit text nor an 8-bit character is a 16-bit one: refuse them instead of
  // appending a pointer's truth value or a character's number.
  CBuffer& operator+=(const char*) = delete;
  CBuffer& operator+=(char) = delete;

 private:
  void Append(const char16_t* text, unsigned n);
  // Moves the text into a block for capacity characters; returns the old block, which the
  // caller keeps until it no longer reads from it (appending a buffer to itself).
  std::unique_ptr<char16_t[]> Grow(unsigned capacity);

  std::unique_ptr<char16_t[]> m_pText;
  unsigned m_nLength;
  unsigned m_nCapacity;
  unsigned m_nGrowBy;
};

// The bucket of key in a table of size buckets: h = h * 33 + c over the 16-bit characters
// (32-bit, wrapping), modulo size.
unsigned HashKey(const std::u16string& key, int size);
