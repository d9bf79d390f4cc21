#include "ccrules/frontend.h"

#include <cctype>
#include <string>
#include <vector>

#include "ccrules/lifetime.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view skip_blanks(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view trim(std::string_view s) {
  s = skip_blanks(s);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

bool is_floating(std::string_view t) {
  const bool hex = t.size() > 1 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
  for (char c : t) {
    if (c == '.') return true;
    if (!hex && (c == 'e' || c == 'E')) return true;
    if (hex && (c == 'p' || c == 'P')) return true;
  }
  return false;
}

// A floating constant must have digits and a well-formed exponent.
bool valid_floating(std::string_view body, bool hex) {
  size_t i = hex ? 2 : 0;
  bool digits = false;
  auto digit = [&](char c) {
    return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0
               : std::isdigit(static_cast<unsigned char>(c)) != 0;
  };
  while (i < body.size() && digit(body[i])) {
    ++i;
    digits = true;
  }
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && digit(body[i])) {
      ++i;
      digits = true;
    }
  }
  if (!digits) return false;
  if (i == body.size()) return !hex;
  const char e = body[i];
  if (!(hex ? (e == 'p' || e == 'P') : (e == 'e' || e == 'E'))) return false;
  ++i;
  if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
  bool expDigits = false;
  while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) {
    ++i;
    expDigits = true;
  }
  return expDigits && i == body.size();
}

}  // namespace

MType* norms_constant_type(std::string_view text) {
  if (text.empty()) return nullptr;
  if (text.front() == '\'' ||
      ((text.front() == 'L' || text.front() == 'u' || text.front() == 'U') && text.size() > 1 &&
       text[1] == '\''))
    return norms_builtin_type(NC_TypeInt);
  if (is_floating(text)) {
    int f = 0, l = 0;
    while (!text.empty()) {
      char c = text.back();
      if (c == 'f' || c == 'F')
        ++f;
      else if (c == 'l' || c == 'L')
        ++l;
      else
        break;
      text.remove_suffix(1);
    }
    const bool hex = text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (!valid_floating(text, hex) || f > 1 || l > 1) return nullptr;
    if (f && l) return norms_builtin_type(NC_TypeDouble);
    if (f) return norms_builtin_type(NC_TypeFloat);
    if (l) return norms_builtin_type(NC_TypeLongDouble);
    return norms_builtin_type(NC_TypeDouble);
  }
  int u = 0, l = 0;
  while (!text.empty()) {
    char c = text.back();
    if (c == 'u' || c == 'U')
      ++u;
    else if (c == 'l' || c == 'L')
      ++l;
    else
      break;
    text.remove_suffix(1);
  }
  if (l >= 2) return norms_builtin_type(u ? NC_TypeUnsignedLongLong : NC_TypeLongLong);
  if (l == 1) return norms_builtin_type(u ? NC_TypeUnsignedLong : NC_TypeLong);
  return norms_builtin_type(u ? NC_TypeUnsignedInt : NC_TypeInt);
}

MFunction* norms_assignment_operator(std::string_view text) {
  static const struct {
    const char* text;
    int cls;
  } kOps[] = {
      {"=", NC_FunctionAssign},      {"+=", NC_FunctionAddAssign}, {"-=", NC_FunctionSubAssign},
      {"*=", NC_FunctionMulAssign},  {"/=", NC_FunctionDivAssign}, {"%=", NC_FunctionModAssign},
      {"&=", NC_FunctionBandAssign}, {"|=", NC_FunctionBorAssign}, {"^=", NC_FunctionBxorAssign},
      {"<<=", NC_FunctionLshAssign}, {">>=", NC_FunctionRshAssign}};
  for (const auto& op : kOps)
    if (text == op.text) return norms_builtin_function(op.cls);
  return nullptr;
}

MSymbol* norms_marker_define(std::string_view payload) {
  payload = skip_blanks(payload);
  size_t end = payload.find_first_of(" \t\r\n");
  std::string_view name = payload.substr(0, end);
  return name.empty() ? nullptr : norms_macro_symbol(name);
}

MFunction* norms_marker_function(std::string_view payload) {
  std::string_view s = skip_blanks(payload);
  int count = 0;
  bool digits = false;
  while (!s.empty() && std::isdigit(static_cast<unsigned char>(s.front()))) {
    if (count < 100000) count = count * 10 + (s.front() - '0');
    s.remove_prefix(1);
    digits = true;
  }
  if (!digits) return nullptr;
  s = skip_blanks(s);
  size_t open = s.find('(');
  if (open == std::string_view::npos) return nullptr;
  std::string_view name = trim(s.substr(0, open));
  s.remove_prefix(open + 1);
  size_t close = s.find(')');
  std::string_view list = close == std::string_view::npos ? s : s.substr(0, close);
  std::vector<std::string> params;
  while (!list.empty() && static_cast<int>(params.size()) < count) {
    size_t comma = list.find(',');
    std::string_view p = trim(list.substr(0, comma));
    if (!p.empty()) params.emplace_back(p);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  MSymbol* macro = nullptr;
  norms_scope_find(
      norms_unit_scope, name,
      [](MSymbol* sym, void* d) {
        if (sym->kind != K_SymbolMacro) return 0;
        *static_cast<MSymbol**>(d) = sym;  // the latest definition of the name wins
        return 0;
      },
      &macro);
  if (!macro) return nullptr;
  return norms_macro_function(macro, params, static_cast<int>(params.size()));
}

MFile* norms_include_file(std::string_view name, const MFile* including, int line) {
  MFile* f = norms_file_for_path(name);
  if (!f || !norms_application) return f;
  MFileInclusion* inc = norms_new_FileInclusion();
  inc->line = static_cast<norms_line_t>(line < 0 ? 0 : line);
  inc->fileNumber = including ? including->fileNumber : 0;
  inc->included = f;
  norms_app_add_inclusion(norms_application, inc);
  return f;
}
