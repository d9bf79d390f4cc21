// Selection patterns: the name criterion of a selection request. A pattern text is a list of
// names, name ranges, name masks with "*", numbers and number ranges, where "$" stands for the
// last element; an element matches when its name or its number fits one of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "mvviewer/object.h"

// The wildcard of a mask once a pattern text is read.
inline constexpr wchar_t kWildcardMark = static_cast<wchar_t>(0xFFFF);
// The last number when there is no last element.
inline constexpr int kNoLastNumber = -2;

class CNamePattern : public CObject {
 public:
  explicit CNamePattern(std::wstring name) : name_(std::move(name)) {}
  // last is null when there is no last element.
  virtual bool Match(const std::wstring& name, const std::wstring* last) const {
    return name == name_;
  }
  virtual const std::wstring& GetName() const { return name_; }
  virtual void SetName(std::wstring name) { name_ = std::move(name); }

 private:
  std::wstring name_;
};

// From the inherited name to high, both included; a high of "$" is the last name.
class CRangeNamePattern : public CNamePattern {
 public:
  CRangeNamePattern(std::wstring low, std::wstring high)
      : CNamePattern(std::move(low)), high_(std::move(high)) {}
  bool Match(const std::wstring& name, const std::wstring* last) const override;
  virtual const std::wstring& GetHigh() const { return high_; }
  virtual void SetHigh(std::wstring high) { high_ = std::move(high); }

 private:
  std::wstring high_;
};

// The inherited name is a mask whose wildcards are kWildcardMark.
class CMaskNamePattern : public CNamePattern {
 public:
  using CNamePattern::CNamePattern;
  bool Match(const std::wstring& name, const std::wstring* last) const override;
};

// A number; -1 stands for the last element.
class CNumPattern : public CObject {
 public:
  explicit CNumPattern(int number) : number_(number) {}
  // "$" fits nothing when there is no last element.
  virtual bool Match(int number, int last) const {
    return number_ == -1 ? last != kNoLastNumber && number == last : number == number_;
  }
  virtual int GetNumber() const { return number_; }
  virtual void SetNumber(int number) { number_ = number; }

 private:
  int number_;
};

// From the inherited number to high, both included; a high of -1 is the last number (no upper
// bound without a last element).
class CRangeNumPattern : public CNumPattern {
 public:
  CRangeNumPattern(int low, int high) : CNumPattern(low), high_(high) {}
  bool Match(int number, int last) const override;
  virtual int GetHigh() const { return high_; }
  virtual void SetHigh(int high) { high_ = high; }

 private:
  int high_;
};

class CPattern : public CObject {
 public:
  CPattern() = default;
  ~CPattern() override { RemoveAllPatterns(); }

  // Parses text into sub-patterns: 1 on success; 0 on a syntax error or a number beyond 32 bits,
  // leaving no sub-pattern. The text is kept either way.
  virtual int SetText(std::wstring text);
  virtual const std::wstring& GetText() const { return text_; }
  // Whether the element fits a name sub-pattern, or (when its number is not -1) a number
  // sub-pattern. lastName is null and lastNumber kNoLastNumber when there is no last element.
  virtual int Match(const std::wstring& name, int number, const std::wstring* lastName,
                    int lastNumber) const;

  // The lists take ownership when adding; removing hands a sub-pattern back undeleted.
  virtual void AddNamePattern(CNamePattern* pattern) { names_.push_back(pattern); }
  virtual void RemoveNamePattern(CNamePattern* pattern);
  virtual void RemoveAllNamePatterns() { names_.clear(); }
  virtual CIterator<CNamePattern*>* NewNamePatternIterator() const;
  virtual void AddNumPattern(CNumPattern* pattern) { numbers_.push_back(pattern); }
  virtual void RemoveNumPattern(CNumPattern* pattern);
  virtual void RemoveAllNumPatterns() { numbers_.clear(); }
  virtual CIterator<CNumPattern*>* NewNumPatternIterator() const;

  virtual void NewNumPattern(int number) { AddNumPattern(new CNumPattern(number)); }
  virtual void NewRangeNumPattern(int low, int high) {
    AddNumPattern(new CRangeNumPattern(low, high));
  }
  virtual void NewNamePattern(std::wstring name) {
    AddNamePattern(new CNamePattern(std::move(name)));
  }
  virtual void NewRangeNamePattern(std::wstring low, std::wstring high) {
    AddNamePattern(new CRangeNamePattern(std::move(low), std::move(high)));
  }
  virtual void NewMaskNamePattern(std::wstring mask) {
    AddNamePattern(new CMaskNamePattern(std::move(mask)));
  }
  // Deletes every sub-pattern.
  virtual void RemoveAllPatterns();

 private:
  enum class Token { kEnd, kName, kMask, kNumber, kSeparator, kRange, kLast };
  struct Char {
    wchar_t value;  // 0 at the end of the text
    bool escaped;
    bool end;
  };

  bool Parse();
  Token NextToken();
  Char NextChar();
  bool IsTerminator(const Char& c) const;
  bool ParseAfterNumber(int number);
  bool ParseAfterName(const std::wstring& name);
  bool ParseAfterMask(const std::wstring& mask);
  bool ParseAfterLast();
  // The token ended by the end or by a separator.
  bool EndsItem(Token token) const { return token == Token::kEnd || token == Token::kSeparator; }

  std::wstring text_;
  std::vector<CNamePattern*> names_;   // owned
  std::vector<CNumPattern*> numbers_;  // owned
  // Reading state of a parse.
  std::size_t position_ = 0;
  std::wstring token_;
  int number_ = 0;
  bool overflow_ = false;
};

// Whether name matches mask, in which wildcard stands for any run of characters.
bool MatchMask(std::wstring_view name, std::wstring_view mask, wchar_t wildcard);
// The same with "*" as the wildcard: 1 or 0.
inline int MatchWildcard(std::wstring_view name, std::wstring_view mask) {
  return MatchMask(name, mask, L'*') ? 1 : 0;
}
