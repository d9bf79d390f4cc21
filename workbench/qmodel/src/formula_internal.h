// The parser's and the scanner's shared record: one parse's context, its scanner and its first
// error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class CMvBaseExpr;
class CMvQualityModel;
class CMvQualityObject;
union MVQF_STYPE;

namespace mvqformula {

class Scanner {
 public:
  // Scans text from its start.
  void Reset(std::string text);
  void Release();
  // The next token's code, 0 at the end; an identifier's text in value->text.
  int Lex(MVQF_STYPE* value);
  // The text of the token read last (empty at the end of the input).
  const std::string& TokenText() const { return token_; }

 private:
  int Peek(std::size_t ahead) const;
  int Take(int code, std::size_t length);

  std::string text_;
  std::size_t at_ = 0;
  std::string token_;
};

struct Parse {
  int kind = 0;
  CMvQualityModel* model = nullptr;
  CMvQualityObject* object = nullptr;
  Scanner* scanner = nullptr;
  int errors = 0;
  std::string message;
  // The tree the start rule took; it stands only when no error follows.
  CMvBaseExpr* formula = nullptr;

  // Records the first error: what, ": " and token.
  void Error(std::string_view what, std::string_view token);
  void SyntaxError(std::string_view what) { Error(what, scanner->TokenText()); }
  // A binary node over left and right (either may be null), which it takes over.
  CMvBaseExpr* Binary(const char16_t* op, CMvBaseExpr* left, CMvBaseExpr* right);
  CMvBaseExpr* Constant(double value);
  // The name (taken over) as a reference of the edited kind, resolved; null after reporting an
  // unknown name or one of another scope.
  CMvBaseExpr* Reference(std::string* name, bool byValue);
};

}  // namespace mvqformula

int mvqf_lex(MVQF_STYPE* value, mvqformula::Parse& parse);
