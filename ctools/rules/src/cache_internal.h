// What the parts of the model cache share: the tables of its records by class, the records of a
// checked text as the loader takes them, the check of a text, and the input of a cache file
// (cache_check.cpp, cache_input.cpp, cache_write.cpp, cache_load.cpp).
#pragma once

#include "ccrules/cache.h"

#include <tcl.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <sstream>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ccrules/helpers.h"
#include "ccrules/lifetime.h"
#include "ccrules/model.h"
#include "ctutil/files.h"
#include "ctutil/msg.h"

namespace norms_cache_detail {

// The value of each byte as a hexadecimal digit, or -1: the cache's numbers are read without
// the locale, a table look-up a character.
constexpr std::array<signed char, 256> kHexDigits = [] {
  std::array<signed char, 256> t{};
  t.fill(-1);
  for (int c = '0'; c <= '9'; ++c) t[static_cast<size_t>(c)] = static_cast<signed char>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c)
    t[static_cast<size_t>(c)] = static_cast<signed char>(c - 'a' + 10);
  for (int c = 'A'; c <= 'F'; ++c)
    t[static_cast<size_t>(c)] = static_cast<signed char>(c - 'A' + 10);
  return t;
}();
inline int hex_digit(char c) { return kHexDigits[static_cast<unsigned char>(c)]; }

// The same with the characters that may end a number (a blank, a line end, a list's end) as
// kEnd and any other as kOther: a number's digits and what ends it, one look-up a character.
constexpr unsigned char kEnd = 16;
constexpr unsigned char kOther = 17;
constexpr std::array<unsigned char, 256> kNumberChars = [] {
  std::array<unsigned char, 256> t{};
  for (size_t c = 0; c < t.size(); ++c)
    t[c] = kHexDigits[c] >= 0 ? static_cast<unsigned char>(kHexDigits[c]) : kOther;
  t[' '] = t['\n'] = t['}'] = kEnd;
  return t;
}();

// A string-table entry that is one plain word: its text is the rest of the line as it stands.
// Anything Tcl's list rules could read otherwise (a blank or control character, a backslash, a
// leading brace or quote) is left to Tcl_SplitList.
inline bool plain_element(std::string_view rest) {
  if (!rest.empty() && (rest.front() == '{' || rest.front() == '"')) return false;
  for (char c : rest)
    if (static_cast<unsigned char>(c) <= ' ' || c == '\\') return false;
  return true;
}

// Room for n elements, on large pages when it is large: the check's and the reader's tables of a
// large cache run to megabytes, and a fault per small page of them was a tenth of a reuse run.
template <typename T>
void reserve_large(std::vector<T>& v, size_t n) {
  if (n <= v.capacity()) return;
  v.reserve(n);
  norms_large_pages(v.data(), v.capacity() * sizeof(T));
}
// Grows v to n elements, zeroed, on large pages when it is large.
template <typename T>
void resize_large(std::vector<T>& v, size_t n) {
  reserve_large(v, n);
  v.resize(n, T{});
}

struct ClassInfo {
  norms_family family;
  int kind;
};

constexpr ClassInfo kClasses[] = {
    {norms_family::Application, 0},  // 0: no class
#define NORMS_CLASS(Name, Family, Kind, Refined, Attrs, R1, R2, R3) {norms_family::Family, Kind},
#include "ccrules/classes.def"
#undef NORMS_CLASS
};

// norms_class_family without a call: the reader asks for every object and link.
constexpr norms_family family_of(int c) {
  return c > 0 && c < NC_Count ? kClasses[c].family : norms_family::Application;
}

// A class that a record can have: a concrete kind, or a family with a single class.
constexpr bool creatable_class(int c) {
  if (c < 1 || c > NORMS_CLASS_COUNT) return false;
  const ClassInfo& info = kClasses[c];
  if (info.kind != 0) return true;
  switch (info.family) {
    case norms_family::Application:
    case norms_family::Comment:
    case norms_family::EnumValue:
    case norms_family::File:
    case norms_family::FileInclusion:
    case norms_family::Variable: return true;
    default: return false;
  }
}

// Classes the writer and the loader treat alike.
constexpr bool is_integer_type(int c) {
  switch (c) {
    case NC_TypeInt:
    case NC_TypeLong:
    case NC_TypeLongLong:
    case NC_TypeShort:
    case NC_TypeUnsignedInt:
    case NC_TypeUnsignedLong:
    case NC_TypeUnsignedLongLong:
    case NC_TypeUnsignedShort: return true;
    default: return false;
  }
}

// Values of one object in an "o"/"g" record; the index of its string value (-1 when none).
struct ValueShape {
  int count;
  int stringAt;
};

constexpr ValueShape class_values(int c) {
  switch (kClasses[c].family) {
    case norms_family::Comment: return {3, -1};
    case norms_family::Expression:
      return c == NC_ExpressionConstant ? ValueShape{4, 3} : ValueShape{3, -1};
    case norms_family::File: return {1, 0};
    case norms_family::FileInclusion: return {2, -1};
    case norms_family::Instruction:
      return (c == NC_InstructionDeclaration || c == NC_InstructionDefinition ||
              c == NC_InstructionTentativeDefinition)
                 ? ValueShape{4, -1}
                 : ValueShape{2, -1};
    case norms_family::Label:
    case norms_family::Scope: return {2, -1};
    case norms_family::Symbol: return {3, 2};
    case norms_family::Type:
      return (is_integer_type(c) || c == NC_TypeFunction || c == NC_TypeStruct || c == NC_TypeUnion)
                 ? ValueShape{3, -1}
                 : ValueShape{2, -1};
    case norms_family::Variable: return {1, -1};
    default: return {0, -1};  // written with "n"
  }
}

// Links of one object in an "l" record, three characters a link: 'L' a list or '1' a single id;
// the family of its target (see family_code; '*' for the structure and union list, whose
// elements are TypeFields, or the complete Type when the object stands for another
// declaration); and the chain the target is held in: '-' none, 't' a tree (scopes in scopes,
// operands in expressions, instructions in instructions), any other letter a list of the
// model whose link field an element has once ('a' the application's lists).
constexpr const char* links_of(int c) {
  switch (c) {
    case NC_Application: return "LTaLTaLXaLBaLNaLFaLIa";
    case NC_EnumValue: return "1X-1Y-";
    case NC_ExpressionComplex: return "LXt1U-";
    case NC_ExpressionConstant:
    case NC_ExpressionType: return "1T-";
    case NC_ExpressionSymbol: return "1Y-";
    case NC_ExpressionInstruction: return "1N-";
    case NC_File: return "LCc";
    case NC_FileInclusion: return "1F-";
    case NC_InstructionBreak:
    case NC_InstructionContinue: return "LBg";
    case NC_InstructionGoto: return "LBg1B-";
    case NC_InstructionExpression:
    case NC_InstructionReturn: return "LBg1X-";
    case NC_InstructionFor: return "LBg1X-1X-1X-1Nt1S-";
    case NC_InstructionDoWhile:
    case NC_InstructionSwitch:
    case NC_InstructionWhile: return "LBg1X-1Nt";
    case NC_InstructionIf: return "LBg1X-1Nt1Nt";
    case NC_InstructionBlock: return "LBgLNt1S-";
    case NC_InstructionDeclaration:
    case NC_InstructionTentativeDefinition: return "LBg1Y-1S-1N-";
    case NC_InstructionDefinition: return "LBg1Y-1S-1X-1N-";
    case NC_LabelCase: return "1X-";
    case NC_LabelIdent: return "1Y-";
    case NC_ScopeStructure: return "LYdLStLVdLUd1T-";
    case NC_SymbolTag: return "1T-";
    case NC_TypeArray: return "LQq1T-1X-";
    case NC_TypePointer:
    case NC_TypeMeta: return "LQq1T-";
    case NC_TypeSymbol: return "LQq1Y-1T-";
    case NC_TypeStruct:
    case NC_TypeUnion: return "LQqL*f";
    case NC_TypeEnum: return "LQqLEe";
    case NC_TypeFunction: return "LQq1T-LT-";
    case NC_TypeTypeof: return "LQq1X-";
    case NC_TypeField: return "1T-1Y-";
    case NC_TypeBitField: return "1T-1Y-1X-";
    case NC_Variable: return "LYw1T-";
    default: break;
  }
  switch (kClasses[c].family) {
    case norms_family::Function: return "LYw1S-1T-";
    case norms_family::Instruction: return "LBg";
    case norms_family::Scope: return "LYdLStLVdLUd";
    case norms_family::Type: return "LQq";
    default: return nullptr;  // no "l" record
  }
}

// The letter of a family in links_of.
constexpr char family_code(norms_family f) {
  switch (f) {
    case norms_family::Application: return 'A';
    case norms_family::Comment: return 'C';
    case norms_family::EnumValue: return 'E';
    case norms_family::Expression: return 'X';
    case norms_family::File: return 'F';
    case norms_family::FileInclusion: return 'I';
    case norms_family::Function: return 'U';
    case norms_family::Instruction: return 'N';
    case norms_family::Label: return 'B';
    case norms_family::Origin: return 'O';
    case norms_family::Qualifier: return 'Q';
    case norms_family::Scope: return 'S';
    case norms_family::Symbol: return 'Y';
    case norms_family::Type: return 'T';
    case norms_family::TypeField: return 'D';
    case norms_family::Variable: return 'V';
  }
  return '?';
}

// The bit of a list chain of links_of in an object's flags of the check: each object is in one
// list of a chain at most.
constexpr unsigned chain_bit(char chain) {
  switch (chain) {
    case 'a': return 1u << 0;
    case 'c': return 1u << 1;
    case 'd': return 1u << 2;
    case 'e': return 1u << 3;
    case 'f': return 1u << 4;
    case 'g': return 1u << 5;
    case 'q': return 1u << 6;
    case 'w': return 1u << 7;
    default: return 0;  // '-' and 't' are no list chain
  }
}

// The three above as tables by class: they are asked for every object and link of a cache.
struct ClassTables {
  std::array<bool, NC_Count> creatable{};
  std::array<ValueShape, NC_Count> values{};
  std::array<char, NC_Count> family{};
  std::array<bool, NC_Count> linked{};  // the class has an "l" record
};
constexpr ClassTables kTables = [] {
  ClassTables t;
  for (int c = 0; c < NC_Count; ++c) {
    t.creatable[static_cast<size_t>(c)] = creatable_class(c);
    t.values[static_cast<size_t>(c)] = c == 0 ? ValueShape{0, -1} : class_values(c);
    t.family[static_cast<size_t>(c)] = family_code(kClasses[c].family);
    t.linked[static_cast<size_t>(c)] = c != 0 && links_of(c) != nullptr;
  }
  return t;
}();
// Every list chain of links_of has its bit.
static_assert([] {
  for (int c = 1; c < NC_Count; ++c)
    if (const char* s = links_of(c))
      for (; *s; s += 3)
        if (s[2] != '-' && s[2] != 't' && chain_bit(s[2]) == 0) return false;
  return true;
}());
inline bool creatable(int c) { return c >= 1 && c < NC_Count && kTables.creatable[c]; }
inline ValueShape values_of(int c) {
  return c >= 1 && c < NC_Count ? kTables.values[c] : ValueShape{0, -1};
}

// What a check learns that the reader needs again: the application's type list as the first
// line "l 1 ..." gives it, its length and its last ids with their classes. The reader finds the
// model's built-in types there; without it, it would scan the whole text for the classes.
struct type_list_tail {
  bool found = false;                          // the text has such a line
  size_t size = 0;                             // the length of the list
  std::vector<std::pair<unsigned, int>> last;  // its last ids (up to kKept), with their classes
  static constexpr size_t kKept = 64;
};
// The model's built-in types are one per type class at most: the check keeps enough of them.
static_assert([] {
  size_t n = 0;
  for (const ClassInfo& c : kClasses) n += c.family == norms_family::Type ? 1 : 0;
  return n;
}() <= type_list_tail::kKept);

// A checked cache text as the reader takes it, so that the text is parsed once. Words: per
// record its letter, then for "n" its class and count; for "o"/"g" its class, its number of
// objects and their values; for "l" its class, its number of objects and per object its id and
// links, a list as its length and its ids; "s" the letter alone (the string is the next of
// strings: the table's position in the text is kept). The words come in parts, each of whole
// records, read one after the other: a text checked in pieces at once has a part per piece.
struct cache_tokens {
  // A part's words lie in a mapping of their own: the records of a large cache are megabytes, read
  // once by the loader, which hands each part's pages to the model's records once it is read.
  struct part {
    norms_mapping room;
    size_t size = 0;  // words written
    unsigned* words() const { return static_cast<unsigned*>(room.data()); }
  };
  std::vector<part> parts;
  std::vector<std::string> strings;

  // Room for the words of textSize characters of text: no more than its characters and a few
  // (every word stands for one character of its own: a letter, a number's first digit, a list's
  // "{", the separator after the class of a record with objects, which only a text cut there
  // lacks). Pages never written are never resident.
  static part room(size_t textSize) {
    part p;
    p.room = norms_mapping((textSize + 4) * sizeof(unsigned));
    return p;
  }
  // The words of p end at end: gives back the room not written.
  static void finish(part& p, const unsigned* end) {
    p.size = static_cast<size_t>(end - p.words());
    p.room.shrink((p.size + 1) * sizeof(unsigned));
  }
  size_t bytes() const {
    size_t n = strings.capacity() * sizeof(std::string);
    for (const part& p : parts) n += p.size * sizeof(unsigned);
    for (const std::string& x : strings)
      if (x.capacity() >= sizeof(std::string)) n += x.capacity() + 1;
    return n;
  }
};

// Runs f(i) for every i below n, i from 1 on threads of their own and 0 on the caller's, and
// returns once all are done. An exception of any of them is thrown again here, the one of the
// lowest i; a thread that cannot be started leaves its part to the caller.
template <typename F>
void run_at_once(size_t n, F f) {
  std::vector<std::exception_ptr> errors(n);
  auto guarded = [&](size_t i) {
    try {
      f(i);
    } catch (...) {
      errors[i] = std::current_exception();
    }
  };
  std::vector<size_t> here{0};
  {
    std::vector<std::jthread> threads;
    threads.reserve(n);
    for (size_t i = 1; i < n; ++i) {
      try {
        threads.emplace_back(guarded, i);
      } catch (const std::system_error&) {
        here.push_back(i);
      }
    }
    for (size_t i : here) guarded(i);
  }  // joined
  for (const std::exception_ptr& e : errors)
    if (e) std::rethrow_exception(e);
}

inline bool is_symbol_instruction(int c) {
  return c == NC_InstructionDeclaration || c == NC_InstructionDefinition ||
         c == NC_InstructionTentativeDefinition;
}

// How many pieces a text of that size is checked in at once (cache_check.cpp).
size_t pieces_for(size_t bytes);
// A check that also gives what the reader needs from it (cache_check.cpp).
norms_cache_check_result check_text(std::string_view text, type_list_tail* tail,
                                    cache_tokens* tokens, size_t pieces);

// What tells a cache file from the one checked earlier in the run without reading it again: its
// inode, size and times. The writer never changes a cache in place (it replaces it whole), and a
// replacement is a new inode with its own change time.
struct file_stamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  timespec modified{};
  timespec changed{};
  bool operator==(const file_stamp& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};

file_stamp stamp_of(const struct stat& st);

// A whole file's text: the file mapped, or read into a buffer that is not cleared first where it
// cannot be mapped. A cache runs to tens of megabytes; a mapping of it neither copies it nor
// makes fresh pages for it.
// A whole file's text, on large pages: a cache runs to tens of megabytes, and the first touch of
// each small page of a mapping of the file cost more than reading it whole.
struct whole_text {
  norms_mapping room;
  size_t size = 0;
  std::string_view view() const { return {static_cast<const char*>(room.data()), size}; }
};

// A whole file into text, and the stamp of what was read into *stamp (its size -1 when the file
// changed while it was read); false with errno set when it cannot be read.
bool read_whole(const char* fileName, whole_text* text, file_stamp* stamp);

// The texts of cache files that passed the check in this run, by path: a reuse run checks each
// cache before it decides to load it, and loading the same text need not check it again. Their
// records wait for the load while they fit in kHeldTokens together; beyond, a load parses the
// text again.
struct checked_text {
  file_stamp stamp;  // of the file as it was read for the check
  unsigned objects;
  type_list_tail types;
  std::unique_ptr<cache_tokens> tokens;  // null when they did not fit or were loaded
};
struct checked_cache_texts {
  std::unordered_map<std::string, checked_text> byPath;
  size_t heldBytes = 0;  // of all tokens held
  // About three sources of 10 MB (the SQLite amalgamation, 9.5 MB, gives 20 MB of records):
  // what the records add to a reuse run's peak stays bounded however many caches it checks.
  static constexpr size_t kHeldTokens = size_t{64} << 20;
  std::unique_ptr<cache_tokens> release(checked_text& t) {
    if (t.tokens) heldBytes -= t.tokens->bytes();
    return std::move(t.tokens);
  }
  void forget(const std::string& path) {
    auto it = byPath.find(path);
    if (it == byPath.end()) return;
    release(it->second);
    byPath.erase(it);
  }
};
// The run's checked cache texts (cache_input.cpp).
checked_cache_texts& checked_texts();

}  // namespace norms_cache_detail
