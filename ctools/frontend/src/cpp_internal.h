// State shared by the sources of the built-in preprocessor.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ccfront/cpp.h"

namespace cpp_detail {

inline constexpr int kMaxIfLevels = 31;
inline constexpr int kMaxIncludeDirs = 256;
inline constexpr int kMaxRecursion = 999;
inline constexpr size_t kWorkBuffer = 16384;
// Deepest nesting of #include (as GCC allows).
inline constexpr int kMaxIncludeDepth = 200;
inline constexpr size_t kArgArea = 32768;
inline constexpr int kMaxArgs = 125;
inline constexpr size_t kExpansionSize = 8192;

struct if_level {
  bool enclosing_active = false;
  bool else_seen = false;
  bool taken = false;
};

struct state {
  cpp_input_layer* input = nullptr;
  bool ansi = false;
  bool slash_paths = false;

  std::map<std::string, cpp_macro, std::less<>> macros;  // looked up by name without a copy
  // First characters of the names defined since the table was last emptied: a name that begins
  // otherwise (most names the lexer asks about) is no macro's, without a look-up.
  std::array<bool, 256> macro_initials{};
  std::vector<std::string> include_dirs;
  size_t cmdline_include_dirs = 0;  // -I directories come first, in command-line order
  std::set<std::string> assertions;

  std::vector<if_level> levels;  // nested levels above the base level
  bool active = true;

  int expansion_depth = 0;
  int recursion = 0;
  // Expansions of macro texts that ended since the last token was delivered: given back to
  // the recursion counter only then, so that a macro whose expansion ends in a call of
  // itself (#define x f(x), #define f(a) a) still reaches the recursion limit.
  int deferred_release = 0;
  int errors = 0;

  // sizeof in #if: char, short, int, long, float, double, function pointer, void.
  std::array<long, 8> sizes{};
  std::array<long, 8> pointer_sizes{};

  std::FILE* macro_output = nullptr;
  bool capturing = false;
  std::string captured;
};

state initial_state();
// Inline: the per-character queries (capturing, active) reach the state without a call.
inline state& st() {
  static state s = initial_state();
  return s;
}
void reset_sizes();

// Messages at the current file and line.
void warning(const char* format, const char* argument = nullptr);
void error(const char* format, const char* argument = nullptr);
[[noreturn]] void fatal(const char* format, const char* argument = nullptr);
std::string format1(const char* format, const char* argument);

// Reads the rest of the directive line (the new-line stays unread).
std::string read_line_rest();
bool is_ident_start(int c);
bool is_ident_char(int c);

// Encodes a macro body against its parameter names (parameters, '#' and '##').
std::string encode_body(const std::string& body, const std::vector<std::string>& params);
// Expands the body of a macro with the given arguments into its text (no end marker).
std::string substitute(const cpp_macro& m, const std::vector<std::string>& args);

}  // namespace cpp_detail
