// The formatter behind SString::Format: printf conventions of the wide-character C run time
// ("%s" takes 16-bit text, "%S" 8-bit text, "%c" a 16-bit character), with the arguments passed
// as a typed list instead of variable arguments, so a conversion that does not fit its argument
// is refused instead of reading past it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace nub {

// UTF-8 and UTF-16 conversions of the library's boundaries. Invalid input (a stray byte, a lone
// surrogate) becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);
// The library's UTF-16 texts as wide (UTF-32) strings and back: a surrogate pair is one code
// point; a code point beyond U+10FFFF becomes U+FFFD.
std::wstring ToWide(std::u16string_view text);
std::u16string FromWide(std::wstring_view text);

class FormatArg {
 public:
  enum class Kind { kSigned, kUnsigned, kFloat, kText16, kText8, kPointer };

  FormatArg(bool v) : FormatArg(static_cast<int>(v)) {}
  FormatArg(char v) : kind_(Kind::kSigned), bits_(8), i_(static_cast<signed char>(v)) {}
  FormatArg(signed char v) : kind_(Kind::kSigned), bits_(8), i_(v) {}
  FormatArg(unsigned char v) : kind_(Kind::kUnsigned), bits_(8), u_(v) {}
  FormatArg(char16_t v) : kind_(Kind::kUnsigned), bits_(16), u_(v) {}
  FormatArg(short v) : kind_(Kind::kSigned), bits_(16), i_(v) {}
  FormatArg(unsigned short v) : kind_(Kind::kUnsigned), bits_(16), u_(v) {}
  FormatArg(int v) : kind_(Kind::kSigned), bits_(32), i_(v) {}
  FormatArg(unsigned v) : kind_(Kind::kUnsigned), bits_(32), u_(v) {}
  FormatArg(long v) : kind_(Kind::kSigned), bits_(8 * sizeof(long)), i_(v) {}
  FormatArg(unsigned long v) : kind_(Kind::kUnsigned), bits_(8 * sizeof(long)), u_(v) {}
  FormatArg(long long v) : kind_(Kind::kSigned), bits_(64), i_(v) {}
  FormatArg(unsigned long long v) : kind_(Kind::kUnsigned), bits_(64), u_(v) {}
  template <class E>
  requires std::is_enum_v<E> FormatArg(E v)
      : FormatArg(static_cast<std::underlying_type_t<E>>(v)) {}
  FormatArg(double v) : kind_(Kind::kFloat), d_(v) {}
  FormatArg(long double v) : kind_(Kind::kFloat), d_(static_cast<double>(v)) {}
  FormatArg(float v) : kind_(Kind::kFloat), d_(v) {}
  FormatArg(const char16_t* v) : kind_(Kind::kText16), text16_(v) {
    if (v) size_ = std::char_traits<char16_t>::length(v);
  }
  FormatArg(const std::u16string& v) : kind_(Kind::kText16), text16_(v.data()), size_(v.size()) {}
  FormatArg(std::u16string_view v) : kind_(Kind::kText16), text16_(v.data()), size_(v.size()) {
    if (!text16_) text16_ = u"";
  }
  FormatArg(const char* v) : kind_(Kind::kText8), text8_(v) {
    if (v) size_ = std::char_traits<char>::length(v);
  }
  FormatArg(const std::string& v) : kind_(Kind::kText8), text8_(v.data()), size_(v.size()) {}
  FormatArg(std::string_view v) : kind_(Kind::kText8), text8_(v.data()), size_(v.size()) {
    if (!text8_) text8_ = "";
  }
  FormatArg(const void* v) : kind_(Kind::kPointer), p_(v) {}
  FormatArg(std::nullptr_t) : kind_(Kind::kPointer), p_(nullptr) {}

  Kind GetKind() const { return kind_; }
  // Integers: the value as a signed or unsigned number of the argument's own width.
  int Bits() const { return bits_; }
  long long Signed() const { return kind_ == Kind::kSigned ? i_ : static_cast<long long>(u_); }
  unsigned long long Unsigned() const {
    return kind_ == Kind::kUnsigned ? u_ : static_cast<unsigned long long>(i_);
  }
  double Float() const { return d_; }
  // Texts: null for a null pointer.
  const char16_t* Text16() const { return text16_; }
  const char* Text8() const { return text8_; }
  size_t TextSize() const { return size_; }
  const void* Pointer() const { return p_; }

 private:
  Kind kind_;
  int bits_ = 0;
  union {
    long long i_;
    unsigned long long u_ = 0;
  };
  double d_ = 0;
  const char16_t* text16_ = nullptr;
  const char* text8_ = nullptr;
  size_t size_ = 0;
  const void* p_ = nullptr;
};

using FormatArgs = std::span<const FormatArg>;

// Formats args by format into out. False, with out unspecified, on a malformed conversion, a
// missing argument, or an argument of the wrong kind for its conversion ("%n" is refused too).
bool FormatText(std::u16string_view format, FormatArgs args, std::u16string& out);

}  // namespace nub
