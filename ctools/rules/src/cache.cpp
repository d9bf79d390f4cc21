#include "ccrules/cache.h"

#include <tcl.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <fstream>
#include <limits>
#include <span>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

#include "ccrules/helpers.h"
#include "ccrules/lifetime.h"
#include "ccrules/model.h"
#include "ctutil/files.h"
#include "ctutil/msg.h"

namespace {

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
bool plain_element(std::string_view rest) {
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
      switch (c) {
        case NC_TypeInt:
        case NC_TypeLong:
        case NC_TypeLongLong:
        case NC_TypeShort:
        case NC_TypeUnsignedInt:
        case NC_TypeUnsignedLong:
        case NC_TypeUnsignedLongLong:
        case NC_TypeUnsignedShort:
        case NC_TypeFunction:
        case NC_TypeStruct:
        case NC_TypeUnion: return {3, -1};
        default: return {2, -1};
      }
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
    case NC_InstructionTentativeDefinition: return "LBg1Y-1S-";
    case NC_InstructionDefinition: return "LBg1Y-1S-1X-";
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

class Checker {
 public:
  // tokens: where the text's records go as the reader takes them, or null.
  explicit Checker(std::string_view text, cache_tokens* tokens = nullptr)
      : t_(text), p_(text.data()), e_(text.data() + text.size()), out_(tokens ? tokens : &own_) {}

  norms_cache_check_result run() {
    out_->parts.push_back(cache_tokens::room(t_.size()));
    w_ = out_->parts.back().words();
    // Every object takes a few characters at least, but a run record makes many in a few: an
    // estimate, which pushing beyond still grows.
    reserve_large(objs_, t_.size() / 8);
    norms_cache_check_result r;
    if (!header()) return fail(r);
    while (err_.empty()) {
      skip_space();
      if (p_ >= e_) break;
      const char letter = *p_++;
      switch (letter) {
        case 's': string_line(); break;
        case 'n': run_record(); break;
        case 'o':
        case 'g': value_record(letter == 'g'); break;
        case 'l':
          if (!appLine_ && p_ - 2 >= t_.data() && p_[-2] == '\n' && e_ - p_ >= 3 &&
              std::string_view(p_, 3) == " 1 ")  // NC_Application, the same in hexadecimal
            appLine_ = p_;
          link_record();
          break;
        default: err_ = std::string("unknown record \"") + letter + "\""; break;
      }
    }
    if (err_.empty() && strings_ != size_) err_ = "string table shorter than its size";
    if (err_.empty() && acyclic(parent_)) acyclic(copied_);
    if (err_.empty() && !application_) err_ = "truncated cache, no application";
    // No end marker: a file cut at a record boundary shows as objects left without links.
    for (size_t i = 0; err_.empty() && i < objs_.size(); ++i)
      if (!(objs_[i].flags & kLinked) && kTables.linked[objs_[i].cls])
        err_ = "truncated cache, object " + std::to_string(i + 1) + " has no links";
    if (!err_.empty()) return fail(r);
    cache_tokens::finish(out_->parts.back(), w_);
    r.ok = true;
    r.objects = static_cast<unsigned>(objs_.size());
    r.strings = strings_;
    return r;
  }

  // After a check that passed: the tail of the application's type list.
  type_list_tail tail() {
    type_list_tail out;
    if (!appLine_) return out;
    out.found = true;
    std::span<const unsigned> ids;
    std::vector<unsigned> read;
    if (appWords_) {
      // Its records, written by the piece that read the line: the object's id, then the list as
      // its length and its ids (a "0" for none is a length of 0).
      ids = std::span<const unsigned>(appWords_ + 2, appWords_[1]);
    } else {
      p_ = appLine_;
      unsigned number_ = 0;
      number(&number_, "class");
      number(&number_, "object id");
      while (p_ < e_ && *p_ == ' ') ++p_;
      if (p_ < e_ && *p_ == '{') {
        ++p_;
        for (unsigned id = 0; p_ < e_ && *p_ != '}' && number(&id, "list element");)
          read.push_back(id);
      }
      ids = read;
    }
    out.size = ids.size();
    for (size_t i = ids.size() > type_list_tail::kKept ? ids.size() - type_list_tail::kKept : 0;
         i < ids.size(); ++i)
      out.last.emplace_back(ids[i],
                            ids[i] >= 1 && ids[i] <= objs_.size() ? objs_[ids[i] - 1].cls : 0);
    return out;
  }

  // The check of a text as the writer lays it out, in up to `pieces` pieces at once: the
  // header and the string table, then every "n", "o" and "g" line, then every "l" line, a
  // record a line, one blank between fields. True when the text passes, with the result in *r
  // and the records in the tokens as run() gives them. False when the text fails or is laid out
  // otherwise: run() on a fresh checker then decides, and says why a text fails. Whatever it
  // takes, it takes as run() does: what run() refuses, this refuses too.
  bool run_in_pieces(size_t pieces, norms_cache_check_result* r) {
    if (!header()) return false;
    // The string table's lines open the text, each beginning with "s", and no later line does: the
    // table is read beside the first objects. A text where that is not so fails in one of them.
    const char* const objectsAt = first_line_where(p_, e_, [](char c) { return c != 's'; });
    const char* const links = first_line_where(objectsAt, e_, [](char c) { return c == 'l'; });
    const std::vector<const char*> objectCuts = cuts(objectsAt, links, pieces);
    const std::vector<const char*> linkCuts = cuts(links, e_, pieces);
    const size_t objectPieces = objectCuts.size() - 1;
    const size_t linkPieces = linkCuts.size() - 1;

    std::vector<object_piece> objects(objectPieces);
    for (size_t i = 0; i < objectPieces; ++i) {
      objects[i].b = objectCuts[i];
      objects[i].e = objectCuts[i + 1];
      objects[i].prepare();
    }
    // A word a string at most: string_line refuses more than the table's size.
    out_->parts.push_back(cache_tokens::room(size_));
    bool stringsRead = false;
    run_at_once(objectPieces + 1, [&](size_t i) {
      if (i == 0) {
        stringsRead = read_strings(objectsAt);
        return;
      }
      read_objects(objects[i - 1]);
    });
    if (!stringsRead) return false;
    size_t count = 0;
    for (const object_piece& o : objects) {
      if (!o.ok) return false;
      count += o.objs.size();
      application_ = application_ || o.application;
    }
    if (count > std::numeric_limits<unsigned>::max()) return false;
    reserve_large(objs_, count);
    for (object_piece& o : objects) {
      objs_.insert(objs_.end(), o.objs.begin(), o.objs.end());
      o.objs = {};
    }

    std::vector<link_piece> linked(linkPieces);
    for (size_t i = 0; i < linkPieces; ++i) {
      linked[i].b = linkCuts[i];
      linked[i].e = linkCuts[i + 1];
      linked[i].prepare();
    }
    if (linkPieces > 0) resize_large(parent_, objs_.size());
    // The pieces' marks, zeroed pages of one mapping.
    norms_mapping marks(std::max<size_t>(linkPieces * objs_.size(), 1) * sizeof(uint16_t));
    for (size_t i = 0; i < linkPieces; ++i)
      linked[i].marks = static_cast<uint16_t*>(marks.data()) + i * objs_.size();
    run_at_once(linkPieces, [&](size_t i) { read_links(linked[i]); });
    for (const link_piece& l : linked) {
      if (!l.ok) return false;
      if (!appLine_ && l.appLine) {
        appLine_ = l.appLine;
        appWords_ = l.appWords;
      }
      if (!l.copies.empty() && copied_.size() < objs_.size()) resize_large(copied_, objs_.size());
      for (const auto& [id, first] : l.copies) copied_[id - 1] = first;
    }
    if (!application_) return false;
    // The last checks read apart what no other changes: at once.
    std::array<bool, 3> passed{};
    run_at_once(passed.size(), [&](size_t i) {
      if (i == 0) passed[i] = walked_acyclic(parent_);
      if (i == 1) passed[i] = walked_acyclic(copied_);
      if (i == 2) passed[i] = clash_free(linked);
    });
    if (!passed[0] || !passed[1] || !passed[2]) return false;
    for (object_piece& o : objects) out_->parts.push_back(std::move(o.words));
    for (link_piece& l : linked) out_->parts.push_back(std::move(l.words));
    norms_records_recycle(std::move(marks));
    r->ok = true;
    r->objects = static_cast<unsigned>(objs_.size());
    r->strings = strings_;
    return true;
  }

 private:
  norms_cache_check_result fail(norms_cache_check_result& r) {
    r.ok = false;
    r.error = err_;
    return r;
  }

  bool header() {
    static constexpr std::string_view kHead = "v 3\n";
    if (t_.substr(0, kHead.size()) != kHead) {
      err_ = "not a version 3 cache";
      return false;
    }
    p_ += kHead.size();
    if (t_.substr(kHead.size(), 2) != "S ") {
      err_ = "missing string table size";
      return false;
    }
    p_ += 2;
    unsigned long n = 0;
    size_t digits = 0;
    while (p_ < e_ && *p_ >= '0' && *p_ <= '9' && digits < 10) {
      n = n * 10 + static_cast<unsigned>(*p_++ - '0');
      ++digits;
    }
    if (digits == 0 || p_ >= e_ || *p_ != '\n' || n > t_.size()) {
      err_ = "bad string table size";
      return false;
    }
    ++p_;
    size_ = static_cast<unsigned>(n);
    return true;
  }

  void skip_space() {
    while (p_ < e_ && (*p_ == ' ' || *p_ == '\n')) ++p_;
  }
  bool at_number() const {
    const char* q = p_;
    while (q < e_ && *q == ' ') ++q;
    return q < e_ && hex_digit(*q) >= 0;
  }
  // A hexadecimal number on the current line; sets the error when absent. Inline, with the
  // cursor in a local (the text is chars, whose stores the compiler would otherwise assume
  // alias it) and the error texts out of line: most of the check is reading numbers.
  [[gnu::always_inline]] bool number(unsigned* out, const char* what) {
    // Most numbers: one blank at most before them and far enough from the end that their eight
    // digits and the character after them are in the text. Any other case takes the loop below,
    // which decides the same where both apply.
    if (e_ - p_ >= 10) [[likely]] {
      const auto* p = reinterpret_cast<const unsigned char*>(p_ + (*p_ == ' '));
      unsigned v = kNumberChars[p[0]];
      if (v < kEnd) {
        // Past the eighth digit, the ninth character is read: a digit there is one too many.
        size_t n = 1;
        unsigned d;
        while ((d = kNumberChars[p[n]]) < kEnd && n < 8) {
          v = v * 16 + d;
          ++n;
        }
        if (d == kEnd) {
          *out = v;
          p_ = reinterpret_cast<const char*>(p + n);
          return true;
        }
      }
    }
    return number_loop(out, what);
  }
  [[gnu::noinline]] bool number_loop(unsigned* out, const char* what) {
    const char* p = p_;
    const char* const e = e_;
    while (p < e && *p == ' ') ++p;
    if (p >= e) {
      p_ = p;
      return number_error(what, true);
    }
    const char* const start = p;
    const char* const last = e - p > 9 ? p + 9 : e;  // a ninth digit is already too many
    unsigned long v = 0;
    for (int d; p < last && (d = hex_digit(*p)) >= 0; ++p) v = v * 16 + static_cast<unsigned>(d);
    p_ = p;
    const auto digits = p - start;
    if (digits == 0 || digits > 8 || (p < e && *p != ' ' && *p != '\n' && *p != '}'))
      return number_error(what, false);
    *out = static_cast<unsigned>(v);
    return true;
  }
  [[gnu::noinline, gnu::cold]] bool number_error(const char* what, bool missing) {
    err_ = missing ? std::string("truncated cache, ") + what + " missing"
                   : std::string("bad number for ") + what;
    return false;
  }

  [[gnu::always_inline]] bool class_number(unsigned* c) {
    if (!number(c, "class")) return false;
    return creatable(static_cast<int>(*c)) || class_error(*c);
  }
  [[gnu::noinline, gnu::cold]] bool class_error(unsigned c) {
    err_ = "bad class " + std::to_string(c);
    return false;
  }

  void string_line() {
    const char* end = static_cast<const char*>(std::memchr(p_, '\n', static_cast<size_t>(e_ - p_)));
    if (!end) end = e_;
    std::string_view line(p_, static_cast<size_t>(end - p_));
    p_ = end;
    if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    if (strings_ >= size_) {
      err_ = "more strings than the table's size";
      return;
    }
    if (plain_element(line)) {
      ++strings_;
      word('s');
      out_->strings.emplace_back(line);
      return;
    }
    const std::string rest(line);
    int count = 0;
    const char** elements = nullptr;
    if (Tcl_SplitList(nullptr, rest.c_str(), &count, &elements) != TCL_OK) {
      err_ = "malformed string " + std::to_string(strings_ + 1);
      return;
    }
    word('s');
    out_->strings.emplace_back(count > 0 ? elements[0] : "");
    Tcl_Free(reinterpret_cast<char*>(elements));
    ++strings_;
  }

  void run_record() {
    unsigned c = 0, count = 0;
    if (!class_number(&c) || !number(&count, "count")) return;
    if (values_of(static_cast<int>(c)).count != 0) {
      err_ = "class " + std::to_string(c) + " written without its values";
      return;
    }
    if (count == 0 || count > t_.size()) {
      err_ = "bad object count";
      return;
    }
    add_objects(c, count, 0);
    word('n');
    word(c);
    word(count);
  }

  void value_record(bool global) {
    unsigned c = 0;
    if (!class_number(&c)) return;
    if (global && c != NC_SymbolFunction && c != NC_SymbolVariable) {
      err_ = "global record of class " + std::to_string(c);
      return;
    }
    const ValueShape shape = values_of(static_cast<int>(c));
    if (shape.count == 0) {
      err_ = "class " + std::to_string(c) + " written with values";
      return;
    }
    // Every record with values but a file's or a variable's starts with its line, which the
    // model holds in norms_line_t: a larger value would come back as a negative line.
    const norms_family family = kClasses[c].family;
    const bool lined = family != norms_family::File && family != norms_family::Variable;
    constexpr unsigned kLastLine = std::numeric_limits<norms_line_t>::max();
    unsigned* const objects = begin_record(global ? 'g' : 'o', c);
    do {
      unsigned last = 0;
      for (int i = 0; i < shape.count; ++i) {
        unsigned v = 0;
        if (!number(&v, "value")) return;
        word(v);
        if (i == 0 && lined && v > kLastLine) {
          err_ = "line " + std::to_string(v) + " out of range";
          return;
        }
        if (i == shape.stringAt && (v == 0 || v > size_)) {
          err_ = "string number " + std::to_string(v) + " out of the table";
          return;
        }
        last = v;
      }
      add_objects(c, 1, (c == NC_TypeStruct || c == NC_TypeUnion) && last != 0 ? kStands : 0);
      count_one(objects);
    } while (at_number());
  }

  // The words of a record with objects: its letter, its class and its count of objects, which
  // count_one raises. Gives the count's place.
  unsigned* begin_record(char letter, unsigned c) {
    word(static_cast<unsigned>(letter));
    word(c);
    unsigned* count = w_;
    word(0);
    return count;
  }
  void count_one(unsigned* at) { ++*at; }
  void word(unsigned v) { *w_++ = v; }
  void add_objects(unsigned c, unsigned count, uint8_t flags) {
    const object_state o{static_cast<uint8_t>(c), kTables.family[static_cast<size_t>(c)], flags, 0};
    if (count == 1)
      objs_.push_back(o);  // most records: far cheaper than the general insert
    else
      objs_.insert(objs_.end(), count, o);
    if (c == NC_Application) application_ = true;
  }

  // An element is in one list of a link field at most (else the lists run into each other), and
  // a tree's element has one parent.
  // Inline, with its messages out of line: it is asked at every link.
  [[gnu::always_inline]] bool held(unsigned id, char chain, unsigned owner) {
    if (id == 0 || chain == '-') return true;
    if (chain == 't') {
      // Sized by link_record.
      if (parent_[id - 1] != 0 || id == owner) return object_error(id, " held twice");
      parent_[id - 1] = owner;
      return true;
    }
    object_state& o = objs_[id - 1];
    const auto bit = static_cast<uint8_t>(chain_bit(chain));
    if (o.chains & bit) return object_error(id, " in two lists");
    o.chains |= bit;
    return true;
  }
  [[gnu::noinline, gnu::cold]] bool object_error(unsigned id, const char* what) {
    err_ = "object " + std::to_string(id) + what;
    return false;
  }

  // No tree holds itself and no copy stands for itself: following the holders (or the copied
  // declarations) from any object ends.
  bool acyclic(const std::vector<unsigned>& parent_) {
    // Per object, the walk that reached it first (the position of its start, from 1), 0 for
    // none: a walk that meets its own mark went round, one that meets another's ends there.
    // One table for both searches: megabytes, whose fresh pages cost more than clearing them.
    std::vector<unsigned>& walk = walk_;
    std::fill_n(walk.begin(), std::min(walk.size(), parent_.size()), 0u);
    if (walk.size() < parent_.size()) resize_large(walk, parent_.size());
    for (size_t start = 0; start < parent_.size(); ++start) {
      // A walk from an object without holder, or from one already walked, ends where it starts.
      if (parent_[start] == 0 || walk[start] != 0) continue;
      const auto mark = static_cast<unsigned>(start + 1);
      for (size_t i = start;;) {
        if (walk[i] == mark) {
          err_ = "object " + std::to_string(i + 1) + " holds itself";
          return false;
        }
        if (walk[i] != 0) break;
        walk[i] = mark;
        if (parent_[i] == 0) break;
        i = parent_[i] - 1;
      }
    }
    return true;
  }

  // A link names an existing object of the family the link holds (0 for none): a record of
  // another family would be taken for what it is not.
  [[gnu::always_inline]] bool link_id(unsigned id, char family) {
    if (id <= objs_.size() && (id == 0 || objs_[id - 1].family == family)) return true;
    return link_error(id, family);
  }
  [[gnu::noinline, gnu::cold]] bool link_error(unsigned id, char family) {
    if (id > objs_.size()) {
      err_ = "link to object " + std::to_string(id) + " that does not exist";
      return false;
    }
    if (id != 0 && objs_[id - 1].family != family) {
      err_ = "link to object " + std::to_string(id) + " of class " +
             std::to_string(objs_[id - 1].cls) + " where a link of family " + family + " is due";
      return false;
    }
    return true;
  }

  bool link_list(char family, char chain, unsigned owner) {
    firstInList_ = 0;
    while (p_ < e_ && *p_ == ' ') ++p_;
    if (p_ >= e_) {
      err_ = "truncated cache, list missing";
      return false;
    }
    if (*p_ == '0') {
      unsigned zero = 0;
      word(0);
      return number(&zero, "list") && (zero == 0 || (err_ = "malformed list", false));
    }
    if (*p_ != '{') {
      err_ = "malformed list";
      return false;
    }
    ++p_;
    unsigned* const length = w_;
    word(0);
    for (;;) {
      while (p_ < e_ && *p_ == ' ') ++p_;
      if (p_ >= e_ || *p_ == '\n') {
        err_ = "truncated cache, list not closed";
        return false;
      }
      if (*p_ == '}') {
        ++p_;
        *length = static_cast<unsigned>(w_ - length - 1);
        return true;
      }
      unsigned id = 0;
      if (!number(&id, "list element") || !link_id(id, family) || !held(id, chain, owner))
        return false;
      word(id);
      if (firstInList_ == 0) firstInList_ = id;
      if (id == 0) {
        err_ = "null element in a list";
        return false;
      }
    }
  }

  void link_record() {
    unsigned c = 0;
    if (!class_number(&c)) return;
    const char* shape = links_of(static_cast<int>(c));
    if (!shape) {
      err_ = "links for class " + std::to_string(c);
      return;
    }
    unsigned* const objects = begin_record('l', c);
    if (parent_.size() < objs_.size()) resize_large(parent_, objs_.size());  // see held
    do {
      unsigned id = 0;
      if (!number(&id, "object id")) return;
      word(id);
      count_one(objects);
      if (id == 0 || id > objs_.size() || objs_[id - 1].cls != c) {
        err_ = "object " + std::to_string(id) + " is not of class " + std::to_string(c);
        return;
      }
      object_state& o = objs_[id - 1];
      if (o.flags & kLinked) {
        err_ = "object " + std::to_string(id) + " linked twice";
        return;
      }
      o.flags |= kLinked;
      const bool stands = o.flags & kStands;
      for (const char* s = shape; *s; s += 3) {
        char family = s[1];
        char chain = s[2];
        if (family == '*') {
          family = stands ? 'T' : 'D';
          if (family == 'T') chain = '-';  // the one complete declaration, not a chain
        }
        if (*s == 'L') {
          if (!link_list(family, chain, id)) return;
          if (s[1] == '*' && family == 'T' && firstInList_ != 0) {
            if (copied_.size() < objs_.size()) resize_large(copied_, objs_.size());
            copied_[id - 1] = firstInList_;
          }
        } else {
          unsigned target = 0;
          if (!number(&target, "link") || !link_id(target, family) || !held(target, chain, id))
            return;
          word(target);
        }
      }
    } while (at_number());
  }

  std::string_view t_;
  const char* p_;                       // the cursor in t_
  const char* e_;                       // the end of t_
  const char* appLine_ = nullptr;       // after the "l" of the first line "l 1 ..."
  const unsigned* appWords_ = nullptr;  // its records, when a piece read it (see tail)
  unsigned size_ = 0;
  unsigned strings_ = 0;
  // Per object, four bytes: the check asks for them at every link, and they are gone before
  // the model is loaded.
  struct object_state {
    uint8_t cls;
    char family;     // its letter in links_of
    uint8_t flags;   // kLinked, kStands
    uint8_t chains;  // the chain_bit of every list chain that holds it
  };
  static constexpr uint8_t kLinked = 1;  // its "l" entry was read
  static constexpr uint8_t kStands = 2;  // a structure or union that stands for another one
  std::vector<object_state> objs_;
  bool application_ = false;      // an object of class Application was read
  std::vector<unsigned> parent_;  // a tree's element -> its holder (id), 0 for none
  std::vector<unsigned> copied_;  // a structure or union copy -> the declaration it stands for
  std::vector<unsigned> walk_;    // see acyclic
  unsigned firstInList_ = 0;      // the first element of the list last read
  cache_tokens own_;              // the records when nobody asked for them
  cache_tokens* out_;             // where the records go for the reader
  unsigned* w_ = nullptr;         // the next word of out_
  // Why the cache is refused. No colon: the message layer ends a text at its next colon.
  std::string err_;

  // ---- the check in pieces (run_in_pieces)

  // The first line of [b, e) that starts with "l" (e when none), for lines in the writer's
  // order: those that do not start with "l" before those that do. In another order the pieces
  // find a line out of place.
  // The first line at or after b (a line start) that begins with a character `is` takes, where the
  // lines that do come after those that do not (as the writer lays a text out); e when none does.
  template <typename Is>
  static const char* first_line_where(const char* b, const char* e, Is is) {
    auto next_line = [e](const char* q) {
      const auto* nl = static_cast<const char*>(std::memchr(q, '\n', static_cast<size_t>(e - q)));
      return nl ? nl + 1 : e;
    };
    if (b < e && is(*b)) return b;
    const char* lo = b;  // the start of a line that is not taken
    const char* hi = e;  // the start of one that is, or e; the first one is in (lo, hi]
    for (;;) {
      const char* mid = next_line(lo + (hi - lo) / 2);
      if (mid >= hi) break;
      if (is(*mid))
        hi = mid;
      else
        lo = mid;
    }
    for (const char* q = next_line(lo); q < hi; q = next_line(q))
      if (is(*q)) return q;
    return hi;
  }

  // The string table of run_in_pieces, up to end: the same reading as run()'s. True when it holds
  // as many strings as its size says and nothing else.
  bool read_strings(const char* end) {
    w_ = out_->parts.back().words();
    for (;;) {
      const char* q = p_;
      while (q < end && (*q == ' ' || *q == '\n')) ++q;
      if (q >= end) break;
      if (*q != 's') return false;
      p_ = q + 1;
      string_line();
      if (!err_.empty()) return false;
    }
    cache_tokens::finish(out_->parts.back(), w_);
    return strings_ == size_;
  }

  // acyclic over a table that is not needed after: the walks mark it in place, without a
  // table of marks (an entry once walked holds its walk's start with the top bit set instead of
  // its holder, which no other walk asks for again). Ids must leave the top bit free.
  // The pieces' marks joined: no two pieces claimed the same of an object, and every object
  // whose class has an "l" entry was linked.
  template <typename Pieces>
  bool clash_free(const Pieces& pieces) const {
    const size_t n = objs_.size();
    constexpr size_t kBlock = 4096;
    std::array<uint16_t, kBlock> seen{};
    for (size_t from = 0; from < n; from += kBlock) {
      const size_t k = std::min(kBlock, n - from);
      std::fill_n(seen.begin(), k, uint16_t{0});
      uint16_t clash = 0;
      for (const auto& piece : pieces) {
        const uint16_t* m = piece.marks + from;
        for (size_t i = 0; i < k; ++i) {
          clash |= seen[i] & m[i];
          seen[i] |= m[i];
        }
      }
      if (clash) return false;
      for (size_t i = 0; i < k; ++i)
        if (!(seen[i] & kLinkedMark) && kTables.linked[objs_[from + i].cls]) return false;
    }
    return true;
  }

  static bool walked_acyclic(std::vector<unsigned>& parent) {
    constexpr unsigned kWalked = 1u << 31;
    if (parent.size() >= kWalked) return false;
    for (size_t start = 0; start < parent.size(); ++start) {
      if (parent[start] == 0 || (parent[start] & kWalked)) continue;
      const unsigned mark = kWalked | static_cast<unsigned>(start);
      for (size_t i = start;;) {
        const unsigned up = parent[i];
        if (up == mark) return false;  // round to an object of this walk
        if (up == 0 || (up & kWalked)) break;
        parent[i] = mark;
        i = up - 1;
      }
    }
    return true;
  }

  // [b, e) cut at line starts into up to n pieces of about the same size, as their bounds.
  static std::vector<const char*> cuts(const char* b, const char* e, size_t n) {
    std::vector<const char*> at{b};
    for (size_t i = 1; i < n; ++i) {
      const char* q = b + static_cast<size_t>(e - b) * i / n;
      if (q <= at.back()) continue;
      const auto* nl = static_cast<const char*>(std::memchr(q, '\n', static_cast<size_t>(e - q)));
      if (!nl || nl + 1 >= e) break;
      if (nl + 1 > at.back()) at.push_back(nl + 1);
    }
    if (e > at.back()) at.push_back(e);
    if (at.size() == 1) at.push_back(e);  // one empty piece
    return at;
  }

  // A number of one to eight hexadecimal digits at p, before e; p goes past it.
  [[gnu::always_inline]] static bool digits(const char*& p, const char* e, unsigned* out) {
    if (e - p > 8) [[likely]] {  // the ninth character is in the text: no bound to watch
      const auto* q = reinterpret_cast<const unsigned char*>(p);
      unsigned v = kNumberChars[q[0]];
      if (v >= kEnd) return false;
      size_t n = 1;
      for (unsigned d; (d = kNumberChars[q[n]]) < kEnd;) {
        v = v * 16 + d;
        if (++n > 8) return false;
      }
      *out = v;
      p += n;
      return true;
    }
    const auto* q = reinterpret_cast<const unsigned char*>(p);
    const auto* const end = reinterpret_cast<const unsigned char*>(e);
    const auto* const last = end - q > 8 ? q + 8 : end;
    const auto* const start = q;
    unsigned v = 0;
    for (unsigned d; q < last && (d = kNumberChars[*q]) < kEnd; ++q) v = v * 16 + d;
    if (q == start || (q < end && kNumberChars[*q] < kEnd)) return false;
    *out = v;
    p = reinterpret_cast<const char*>(q);
    return true;
  }
  // A blank, then a number.
  [[gnu::always_inline]] static bool field(const char*& p, const char* e, unsigned* out) {
    if (p >= e || *p != ' ') return false;
    ++p;
    return digits(p, e, out);
  }
  static bool line_end(const char* p, const char* e) { return p >= e || *p == '\n'; }

  // A piece of "n", "o" and "g" lines: its objects, as objs_ takes them, and its records.
  struct object_piece {
    const char* b = nullptr;
    const char* e = nullptr;
    cache_tokens::part words;
    std::vector<object_state> objs;
    bool application = false;
    bool ok = false;
    // Its room, made by the caller before the pieces start: a thread that allocates gets an
    // allocator's arena of its own, whose fresh pages cost more than the thread saves.
    void prepare() {
      words = cache_tokens::room(static_cast<size_t>(e - b));
      reserve_large(objs, static_cast<size_t>(e - b) / 8);
    }
  };

  // The checks of run_record and value_record on a piece; on a thread of its own, it reads
  // nothing of the checker but the text and the table's size.
  void read_objects(object_piece& piece) const {
    const char* p = piece.b;
    const char* const e = piece.e;
    unsigned* w = piece.words.words();
    std::vector<object_state>& objs = piece.objs;
    constexpr unsigned kLastLine = std::numeric_limits<norms_line_t>::max();
    while (p < e) {
      const char letter = *p;
      if (letter == '\n') {
        ++p;
        continue;
      }
      ++p;
      unsigned c = 0;
      if (!field(p, e, &c) || !creatable(static_cast<int>(c))) return;
      const object_state o{static_cast<uint8_t>(c), kTables.family[c], 0, 0};
      if (c == NC_Application) piece.application = true;
      const ValueShape shape = values_of(static_cast<int>(c));
      if (letter == 'n') {
        unsigned count = 0;
        if (shape.count != 0 || !field(p, e, &count) || count == 0 || count > t_.size() ||
            !line_end(p, e))
          return;
        objs.insert(objs.end(), count, o);
        *w++ = 'n';
        *w++ = c;
        *w++ = count;
        continue;
      }
      if ((letter != 'o' && letter != 'g') || shape.count == 0 ||
          (letter == 'g' && c != NC_SymbolFunction && c != NC_SymbolVariable))
        return;
      const norms_family family = kClasses[c].family;
      const bool lined = family != norms_family::File && family != norms_family::Variable;
      const bool structured = c == NC_TypeStruct || c == NC_TypeUnion;
      *w++ = static_cast<unsigned>(letter);
      *w++ = c;
      unsigned* const count = w++;
      *count = 0;
      do {
        unsigned v = 0;
        for (int i = 0; i < shape.count; ++i) {
          if (!field(p, e, &v)) return;
          *w++ = v;
          if (i == 0 && lined && v > kLastLine) return;
          if (i == shape.stringAt && (v == 0 || v > size_)) return;
        }
        object_state one = o;
        if (structured && v != 0) one.flags = kStands;
        objs.push_back(one);
        ++*count;
      } while (!line_end(p, e));
    }
    cache_tokens::finish(piece.words, w);
    piece.ok = true;
  }

  // A piece of "l" lines: its records, its first line of the application's links, the copies
  // it names (a copy -> the declaration it stands for).
  struct link_piece {
    const char* b = nullptr;
    const char* e = nullptr;
    cache_tokens::part words;
    const char* appLine = nullptr;
    const unsigned* appWords = nullptr;  // its first object's id in words, then its links
    std::vector<std::pair<unsigned, unsigned>> copies;
    uint16_t* marks = nullptr;  // what the piece claimed, by object (see read_links)
    bool ok = false;
    // As object_piece::prepare; a piece names few copies, if any.
    void prepare() {
      words = cache_tokens::room(static_cast<size_t>(e - b));
      copies.reserve(64);
    }
  };
  // A piece's claims on an object: its "l" entry, a place in a tree, a place in a list chain.
  static constexpr uint16_t kLinkedMark = 1;
  static constexpr uint16_t kHeldMark = 2;
  static constexpr int kChainShift = 2;  // the chain_bit of a list chain, shifted
  static_assert((0xffu << kChainShift) <= 0xffffu);

  // The checks of link_record on a piece. Pieces run at once, each marking its claims in marks of
  // its own: two claims of one piece clash here, claims of two pieces when the marks are joined
  // (see clash_free). The holders in parent_ are stored by the piece that claims the place, so
  // the value there counts only when no two pieces claimed it.
  void read_links(link_piece& piece) {
    const char* p = piece.b;
    const char* const e = piece.e;
    unsigned* w = piece.words.words();
    uint16_t* const marks = piece.marks;
    const size_t n = objs_.size();
    auto link_id = [&](unsigned id, char family) {
      return id <= n && (id == 0 || objs_[id - 1].family == family);
    };
    auto held = [&](unsigned id, char chain, unsigned owner) {
      if (id == 0 || chain == '-') return true;
      uint16_t& mark = marks[id - 1];
      if (chain == 't') {
        if (id == owner || (mark & kHeldMark)) return false;
        mark |= kHeldMark;
        std::atomic_ref<unsigned>(parent_[id - 1]).store(owner, std::memory_order_relaxed);
        return true;
      }
      const auto bit = static_cast<uint16_t>(chain_bit(chain) << kChainShift);
      if (mark & bit) return false;
      mark |= bit;
      return true;
    };
    while (p < e) {
      if (*p == '\n') {
        ++p;
        continue;
      }
      if (*p != 'l') return;
      ++p;
      unsigned c = 0;
      if (!field(p, e, &c) || !creatable(static_cast<int>(c))) return;
      const char* const shape = links_of(static_cast<int>(c));
      if (!shape) return;
      if (!piece.appLine && c == NC_Application && p < e && p[-1] == '1' && p[-2] == ' ' &&
          p[-3] == 'l' && *p == ' ') {
        piece.appLine = p - 2;
        piece.appWords = w + 3;  // past the letter, the class and the count
      }
      *w++ = 'l';
      *w++ = c;
      unsigned* const count = w++;
      *count = 0;
      do {
        unsigned id = 0;
        if (!field(p, e, &id)) return;
        *w++ = id;
        ++*count;
        if (id == 0 || id > n || objs_[id - 1].cls != c) return;
        if (marks[id - 1] & kLinkedMark) return;
        marks[id - 1] |= kLinkedMark;
        const bool stands = objs_[id - 1].flags & kStands;
        for (const char* s = shape; *s; s += 3) {
          char family = s[1];
          char chain = s[2];
          if (family == '*') {
            family = stands ? 'T' : 'D';
            if (family == 'T') chain = '-';
          }
          if (p >= e || *p != ' ') return;
          ++p;
          if (*s != 'L') {
            unsigned target = 0;
            if (!digits(p, e, &target) || !link_id(target, family) || !held(target, chain, id))
              return;
            *w++ = target;
            continue;
          }
          if (p < e && *p == '0') {
            unsigned zero = 0;
            if (!digits(p, e, &zero) || zero != 0) return;
            *w++ = 0;
            continue;
          }
          if (p >= e || *p != '{') return;
          ++p;
          unsigned* const length = w++;
          unsigned first = 0;
          if (p < e && *p == '}') {
            ++p;
          } else {
            for (;;) {
              unsigned x = 0;
              if (!digits(p, e, &x) || x == 0 || !link_id(x, family) || !held(x, chain, id)) return;
              *w++ = x;
              if (first == 0) first = x;
              if (p < e && *p == ' ') {
                ++p;
              } else if (p < e && *p == '}') {
                ++p;
                break;
              } else {
                return;
              }
            }
          }
          *length = static_cast<unsigned>(w - length - 1);
          if (s[1] == '*' && family == 'T' && first != 0) piece.copies.emplace_back(id, first);
        }
      } while (!line_end(p, e));
    }
    cache_tokens::finish(piece.words, w);
    piece.ok = true;
  }
};

}  // namespace

int norms_cache_valid(const char* fileName) {
  std::FILE* f = std::fopen(fileName, "rb");
  if (!f) return 0;
  char head[5] = {};
  const size_t n = std::fread(head, 1, 4, f);
  std::fclose(f);
  return n == 4 && std::memcmp(head, "v 3\n", 4) == 0 ? 1 : 0;
}

namespace {

// How many pieces a text of that size is checked in at once: one below a few megabytes, where a
// thread would cost more than it saves; four at most. On the SQLite amalgamation's cache (20 MB)
// two to four pieces took the check from 35 to about 25 ms on a busy machine, and four left the
// lowest peak (each piece's records go as soon as they are loaded); more gained nothing, their
// threads clashing on the objects' flags and faulting their fresh pages in at once.
size_t pieces_for(size_t bytes) {
  constexpr size_t kPiece = size_t{2} << 20;
  constexpr size_t kMost = 4;
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp<size_t>(bytes / kPiece, 1, std::min(cores, kMost));
}

// A check that also gives what the reader needs from it (when it passes): the tail of the
// type list and the text's records in *tokens. A text as the writer lays it out is checked in
// pieces at once (none: never); any other, or one that fails, is checked again whole, which
// says why.
norms_cache_check_result check_text(std::string_view text, type_list_tail* tail,
                                    cache_tokens* tokens, size_t pieces) {
  if (pieces > 0) {
    Checker checker(text, tokens);
    norms_cache_check_result r;
    if (checker.run_in_pieces(pieces, &r)) {
      *tail = checker.tail();
      return r;
    }
  }
  *tokens = cache_tokens();
  Checker checker(text, tokens);
  norms_cache_check_result r = checker.run();
  if (r.ok)
    *tail = checker.tail();
  else
    *tokens = cache_tokens();
  return r;
}

}  // namespace

norms_cache_check_result norms_cache_check(std::string_view text) {
  return norms_cache_check(text, pieces_for(text.size()));
}

norms_cache_check_result norms_cache_check(std::string_view text, size_t pieces) {
  type_list_tail tail;
  cache_tokens tokens;
  return check_text(text, &tail, &tokens, pieces);
}

namespace {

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

file_stamp stamp_of(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// A file's times advance by the file system's clock tick, which may be coarse: a file changed in
// place within the tick of its check would keep its stamp. A stamp is trusted only once its
// times are older than the check by more than any tick.
bool settled(const file_stamp& stamp) {
  constexpr time_t kTick = 2;  // seconds
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  return stamp.modified.tv_sec + kTick < now.tv_sec && stamp.changed.tv_sec + kTick < now.tv_sec;
}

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

// Reads the first size bytes of a file into out, in slices of 4 MB or more, each on a thread of
// its own (four at most); false with errno set when a read fails or the file ends before.
bool read_at_once(int fd, char* out, size_t size) {
  constexpr size_t kSlice = size_t{4} << 20;
  const size_t slices = std::clamp<size_t>(size / kSlice, 1, 4);
  std::vector<int> errors(slices, 0);
  run_at_once(slices, [&](size_t i) {
    size_t at = size * i / slices;
    const size_t to = size * (i + 1) / slices;
    while (at < to) {
      const ssize_t n = pread(fd, out + at, to - at, static_cast<off_t>(at));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        errors[i] = n < 0 ? errno : EIO;
        return;
      }
      at += static_cast<size_t>(n);
    }
  });
  for (int e : errors)
    if (e) {
      errno = e;
      return false;
    }
  return true;
}

// A whole file into text, and the stamp of what was read into *stamp (its size -1 when the file
// changed while it was read); false with errno set when it cannot be read.
bool read_whole(const char* fileName, whole_text* text, file_stamp* stamp) {
  std::FILE* f = std::fopen(fileName, "rb");
  if (!f) return false;
  struct stat st {};
  const bool known = fstat(fileno(f), &st) == 0;
  *stamp = known ? stamp_of(st) : file_stamp{};
  *text = whole_text();
  size_t capacity = known && S_ISREG(st.st_mode) && st.st_size > 0
                        ? static_cast<size_t>(st.st_size) + 1  // + 1: the end is seen at once
                        : size_t{1} << 16;
  text->room = norms_mapping(capacity);
  capacity = text->room.size();
  bool ok = true;
  int error = 0;
  if (known && S_ISREG(st.st_mode) && st.st_size > 0) {
    ok = read_at_once(fileno(f), static_cast<char*>(text->room.data()),
                      static_cast<size_t>(st.st_size));
    error = errno;
    if (ok) {
      text->size = static_cast<size_t>(st.st_size);
      // A file that grew since its size was taken is read to its end below.
      if (std::fseek(f, st.st_size, SEEK_SET) != 0) ok = false, error = errno;
    }
  }
  // Up to the end, growing the room for a file that grew since its size was taken (or whose size
  // is not known: a pipe).
  for (size_t n; ok && (n = std::fread(static_cast<char*>(text->room.data()) + text->size, 1,
                                       capacity - text->size, f)) > 0;) {
    text->size += n;
    if (text->size < capacity) continue;
    norms_mapping larger(capacity * 2);
    std::memcpy(larger.data(), text->room.data(), text->size);
    text->room = std::move(larger);
    capacity = text->room.size();
  }
  if (ok && std::ferror(f)) ok = false, error = errno;
  struct stat after {};
  if (!known || fstat(fileno(f), &after) != 0 || !(stamp_of(after) == *stamp) ||
      static_cast<off_t>(text->size) != st.st_size)
    stamp->size = -1;
  std::fclose(f);
  if (!ok) errno = error ? error : EIO;
  return ok;
}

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
checked_cache_texts& checked_texts() {
  static checked_cache_texts texts;
  return texts;
}

}  // namespace

norms_cache_check_result norms_cache_check_file(const char* fileName) {
  whole_text whole;
  file_stamp stamp;
  if (!read_whole(fileName, &whole, &stamp)) {
    norms_cache_check_result r;
    r.error = std::string(fileName) + ": " + std::strerror(errno);
    return r;
  }
  const std::string_view text = whole.view();
  type_list_tail types;
  auto tokens = std::make_unique<cache_tokens>();
  norms_cache_check_result r = check_text(text, &types, tokens.get(), pieces_for(text.size()));
  checked_cache_texts& checked = checked_texts();
  checked.forget(fileName);
  // A file that changed while it was read, or whose stamp may yet stay the same through a
  // change, is read and checked again when it is loaded.
  if (r.ok && stamp.size >= 0 && settled(stamp)) {
    const size_t bytes = tokens->bytes();
    if (checked.heldBytes + bytes <= checked_cache_texts::kHeldTokens)
      checked.heldBytes += bytes;
    else
      tokens.reset();
    checked.byPath[fileName] = {stamp, r.objects, std::move(types), std::move(tokens)};
  }
  norms_records_recycle(std::move(whole.room));
  return r;
}

namespace {

// A string as one Tcl list element on a single line: braces when they quote it cleanly,
// backslashes when it holds a line break (the reader takes the rest of the line).
std::string tcl_element(const std::string& s) {
  int flags = 0;
  int need = Tcl_ScanElement(s.c_str(), &flags);
  if (s.find_first_of("\r\n") != std::string::npos) flags |= TCL_DONT_USE_BRACES;
  std::string out(static_cast<size_t>(need) + 1, '\0');
  int len = Tcl_ConvertElement(s.c_str(), out.data(), flags);
  out.resize(static_cast<size_t>(len));
  return out;
}

// A number in lower-case hexadecimal (as "%x" writes it) after a blank, or without one.
void put_hex(std::string& out, unsigned v, bool blank = true) {
  char buf[16];
  buf[0] = ' ';
  const auto r = std::to_chars(buf + 1, buf + sizeof buf, v, 16);
  out.append(blank ? buf : buf + 1, r.ptr);
}

}  // namespace

unsigned norms_cache_records::string(const char* text) {
  std::string s = text ? text : "";
  auto [it, added] = numbers_.try_emplace(s, static_cast<unsigned>(strings_.size() + 1));
  if (added) strings_.push_back(s);
  return it->second;
}

void norms_cache_records::begin() {
  out_ = "v 3\nS " + std::to_string(strings_.size()) + "\n";
  for (const std::string& s : strings_) out_ += "s " + tcl_element(s) + "\n";
}

void norms_cache_records::flush_run() {
  if (runCount_ == 0) return;
  out_ += "\nn";
  put_hex(out_, static_cast<unsigned>(runClass_));
  put_hex(out_, runCount_);
  runCount_ = 0;
  runClass_ = 0;
}

unsigned norms_cache_records::object(int cls) {
  if (runCount_ != 0 && runClass_ != cls) flush_run();
  runClass_ = cls;
  ++runCount_;
  lineKind_ = 0;  // a run between value lines ends the open line
  return nextId_++;
}

unsigned norms_cache_records::object(int cls, std::initializer_list<unsigned> values, bool global) {
  flush_run();
  char kind = global ? 'g' : 'o';
  if (lineKind_ != kind || lineClass_ != cls) {
    out_ += '\n';
    out_ += kind;
    put_hex(out_, static_cast<unsigned>(cls));
    lineKind_ = kind;
    lineClass_ = cls;
  }
  for (unsigned v : values) put_hex(out_, v);
  return nextId_++;
}

void norms_cache_records::links(int cls, unsigned id, std::initializer_list<link> ls) {
  links(cls, id, std::vector<link>(ls));
}

void norms_cache_records::links(int cls, unsigned id, const std::vector<link>& ls) {
  flush_run();
  if (lineKind_ != 'l' || lineClass_ != cls) {
    out_ += "\nl";
    put_hex(out_, static_cast<unsigned>(cls));
    lineKind_ = 'l';
    lineClass_ = cls;
  }
  put_hex(out_, id);
  for (const link& l : ls) {
    if (!l.isList) {
      put_hex(out_, l.id);
    } else if (l.ids.empty()) {
      out_ += " 0";
    } else {
      out_ += " {";
      for (size_t i = 0; i < l.ids.size(); ++i) put_hex(out_, l.ids[i], i != 0);
      out_ += '}';
    }
  }
}

const std::string& norms_cache_records::text() {
  flush_run();
  return out_;
}

// ---- writer --------------------------------------------------------------------------------

namespace {

struct Walked {
  norms_family family;
  MRecord* rec;
  int cls;
};

template <typename T>
std::vector<T*> list_of(T* head, T* T::*next) {
  std::vector<T*> out;
  for (T* e = head; e; e = e->*next) out.push_back(e);
  return out;
}

// The walk that all three passes follow; a record reached twice is kept once.
class ModelWalk {
 public:
  explicit ModelWalk(MApplication* app) {
    // At most every live record is walked: the table is made once at that size.
    size_t live = 0;
    for (int f = 0; f <= static_cast<int>(norms_family::Variable); ++f)
      live += norms_live_count(static_cast<norms_family>(f));
    ids_.reserve(live);
    order.reserve(live);
    for (MFile* f = app->file; f; f = f->next) {
      add(norms_family::File, f);
      for (MComment* c = f->comment; c; c = c->next) add(norms_family::Comment, c);
    }
    if (app->scopeGlobal) scope(app->scopeGlobal);
    add(norms_family::Application, app);
    for (MFileInclusion* i = app->fileInclusion; i; i = i->next)
      add(norms_family::FileInclusion, i);
    for (MInstruction* i = app->instruction; i; i = i->nextApp) add(norms_family::Instruction, i);
    for (MLabel* l = app->label; l; l = l->nextApp) add(norms_family::Label, l);
    for (MExpression* e = app->expression; e; e = e->nextApp) add(norms_family::Expression, e);
    types(app->type);
    types(app->relayType);
  }

  std::vector<Walked> order;
  // Object ids: the position in the walk, from 1 (0 for a record outside it).
  unsigned id(const MRecord* r) const {
    if (!r) return 0;
    auto it = ids_.find(r);
    return it == ids_.end() ? 0 : it->second;
  }

 private:
  bool add(norms_family f, MRecord* r) {
    if (!r) return false;
    const int cls = norms_record_class(f, r);
    if (cls == 0 || !ids_.try_emplace(r, static_cast<unsigned>(order.size() + 1)).second)
      return false;
    order.push_back({f, r, cls});
    return true;
  }
  void scope(MScope* s) {
    if (ids_.count(s)) return;  // never walk a scope tree twice (nor round a cycle)
    for (MSymbol* y = s->symbolDef; y; y = y->next) add(norms_family::Symbol, y);
    for (MFunction* f = s->functionDef; f; f = f->next) add(norms_family::Function, f);
    for (MVariable* v = s->variableDef; v; v = v->next) add(norms_family::Variable, v);
    if (!add(norms_family::Scope, s)) return;
    for (MScope* c = s->subScope; c; c = c->nextSibling) scope(c);
  }
  void types(MType* head) {
    for (MType* t = head; t; t = t->nextApp) {
      add(norms_family::Type, t);
      for (MQualifier* q = t->qualifier; q; q = q->next) add(norms_family::Qualifier, q);
      if (t->kind == K_TypeStruct || t->kind == K_TypeUnion)
        for (MTypeField* f = t->typeField; f; f = f->next) add(norms_family::TypeField, f);
      if (t->kind == K_TypeEnum)
        for (MEnumValue* v = t->enumValue; v; v = v->next) add(norms_family::EnumValue, v);
    }
  }
  std::unordered_map<const MRecord*, unsigned> ids_;
};

bool is_integer_type(int c) {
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

bool is_symbol_instruction(int c) {
  return c == NC_InstructionDeclaration || c == NC_InstructionDefinition ||
         c == NC_InstructionTentativeDefinition;
}

unsigned uvalue(long v) { return v < 0 ? 0u : static_cast<unsigned>(v); }

class Writer {
 public:
  explicit Writer(MApplication* app) : app_(app), walk_(app) {
    unsigned n = 0;
    for (MFile* f = app->file; f; f = f->next) position_.try_emplace(f->fileNumber, ++n);
  }

  std::string run() {
    strings();
    out_.begin();
    objects();
    links();
    return out_.text();
  }

 private:
  unsigned file_position(uint16_t number) const {
    auto it = position_.find(number);
    return it == position_.end() ? 0 : it->second;
  }

  // Pass 1: every constant value, file pathname and symbol name, in walk order.
  void strings() {
    for (const Walked& w : walk_.order) {
      switch (w.family) {
        case norms_family::Expression:
          if (w.cls == NC_ExpressionConstant)
            out_.string(norms_text(static_cast<MExpression*>(w.rec)->value).c_str());
          break;
        case norms_family::File:
          out_.string(norms_text(static_cast<MFile*>(w.rec)->pathname).c_str());
          break;
        case norms_family::Symbol:
          out_.string(norms_text(static_cast<MSymbol*>(w.rec)->name).c_str());
          break;
        default: break;
      }
    }
  }

  // Pass 0: the objects with their values.
  void objects() {
    for (const Walked& w : walk_.order) {
      const MHeader* h = norms_header(w.cls, w.rec);
      const unsigned line = h ? h->line : 0;
      const unsigned file = h ? file_position(h->fileNumber) : 0;
      switch (w.family) {
        case norms_family::Comment:
          out_.object(w.cls,
                      {line, file, uvalue(norms_int(static_cast<MComment*>(w.rec)->lineCount))});
          break;
        case norms_family::Expression: {
          auto* e = static_cast<MExpression*>(w.rec);
          const unsigned paren = uvalue(norms_int(e->parenCount));
          if (w.cls == NC_ExpressionConstant)
            out_.object(w.cls, {line, file, paren, out_.string(norms_text(e->value).c_str())});
          else
            out_.object(w.cls, {line, file, paren});
          break;
        }
        case norms_family::File:
          out_.object(w.cls,
                      {out_.string(norms_text(static_cast<MFile*>(w.rec)->pathname).c_str())});
          break;
        case norms_family::FileInclusion:
        case norms_family::Label:
        case norms_family::Scope: out_.object(w.cls, {line, file}); break;
        case norms_family::Instruction:
          if (is_symbol_instruction(w.cls)) {
            const unsigned storage = uvalue(static_cast<MInstruction*>(w.rec)->storage);
            out_.object(w.cls, {line, file, storage, storage});
          } else {
            out_.object(w.cls, {line, file});
          }
          break;
        case norms_family::Symbol: {
          auto* y = static_cast<MSymbol*>(w.rec);
          const bool global = (w.cls == NC_SymbolFunction || w.cls == NC_SymbolVariable) &&
                              y->definedIn && y->definedIn == app_->scopeGlobal;
          out_.object(w.cls, {line, file, out_.string(norms_text(y->name).c_str())}, global);
          break;
        }
        case norms_family::Type: {
          auto* t = static_cast<MType*>(w.rec);
          if (is_integer_type(w.cls))
            out_.object(w.cls, {line, file, norms_int(t->implicit) != 0 ? 1u : 0u});
          else if (w.cls == NC_TypeFunction)
            out_.object(w.cls, {line, file, uvalue(norms_int(t->arity))});
          else if (w.cls == NC_TypeStruct || w.cls == NC_TypeUnion)
            out_.object(w.cls, {line, file, t->relayMark ? 1u : 0u});
          else
            out_.object(w.cls, {line, file});
          break;
        }
        case norms_family::Variable:
          out_.object(w.cls,
                      {norms_int(static_cast<MVariable*>(w.rec)->persistent) != 0 ? 1u : 0u});
          break;
        default: out_.object(w.cls); break;
      }
    }
  }

  using link = norms_cache_records::link;
  link one(const MRecord* r) const { return norms_cache_records::one(walk_.id(r)); }
  template <typename T>
  link many(T* head, T* T::*next) const {
    std::vector<unsigned> ids;
    for (T* e = head; e; e = e->*next)
      if (unsigned i = walk_.id(e)) ids.push_back(i);  // a record outside the walk is left out
    return norms_cache_records::list(std::move(ids));
  }

  // Pass 2: the links, for the classes that have them.
  void links() {
    for (const Walked& w : walk_.order) {
      if (!links_of(w.cls)) continue;
      std::vector<link> ls;
      switch (w.family) {
        case norms_family::Application: {
          auto* a = static_cast<MApplication*>(w.rec);
          ls = {many(a->type, &MType::nextApp),
                many(a->relayType, &MType::nextApp),
                many(a->expression, &MExpression::nextApp),
                many(a->label, &MLabel::nextApp),
                many(a->instruction, &MInstruction::nextApp),
                many(a->file, &MFile::next),
                many(a->fileInclusion, &MFileInclusion::next)};
          break;
        }
        case norms_family::EnumValue: {
          auto* v = static_cast<MEnumValue*>(w.rec);
          ls = {one(v->value), one(v->symbol)};
          break;
        }
        case norms_family::Expression: {
          auto* e = static_cast<MExpression*>(w.rec);
          if (w.cls == NC_ExpressionComplex)
            ls = {many(e->operand, &MExpression::nextOperand), one(e->function)};
          else if (w.cls == NC_ExpressionSymbol)
            ls = {one(e->symbol)};
          else if (w.cls == NC_ExpressionInstruction)
            ls = {one(e->instruction)};
          else
            ls = {one(e->type)};
          break;
        }
        case norms_family::File:
          ls = {many(static_cast<MFile*>(w.rec)->comment, &MComment::next)};
          break;
        case norms_family::FileInclusion:
          ls = {one(static_cast<MFileInclusion*>(w.rec)->included)};
          break;
        case norms_family::Function: {
          auto* f = static_cast<MFunction*>(w.rec);
          ls = {many(f->symbol, &MSymbol::nextOwner), one(f->scopeFunction), one(f->typeFunction)};
          break;
        }
        case norms_family::Instruction: {
          auto* i = static_cast<MInstruction*>(w.rec);
          ls = {many(i->tag, &MLabel::nextTag)};
          switch (w.cls) {
            case NC_InstructionGoto: ls.push_back(one(i->target)); break;
            case NC_InstructionExpression:
            case NC_InstructionReturn: ls.push_back(one(i->expression)); break;
            case NC_InstructionFor:
              for (const MRecord* r :
                   {static_cast<MRecord*>(i->initialization), static_cast<MRecord*>(i->condition),
                    static_cast<MRecord*>(i->increment), static_cast<MRecord*>(i->body),
                    static_cast<MRecord*>(i->scopeBlock)})
                ls.push_back(one(r));
              break;
            case NC_InstructionDoWhile:
            case NC_InstructionSwitch:
            case NC_InstructionWhile: ls.insert(ls.end(), {one(i->condition), one(i->body)}); break;
            case NC_InstructionIf:
              ls.insert(ls.end(), {one(i->condition), one(i->ifFalse), one(i->ifTrue)});
              break;
            case NC_InstructionBlock:
              ls.insert(ls.end(),
                        {many(i->sequence, &MInstruction::nextBlock), one(i->scopeBlock)});
              break;
            case NC_InstructionDeclaration:
            case NC_InstructionTentativeDefinition:
              ls.insert(ls.end(), {one(i->symbol), one(i->definedIn)});
              break;
            case NC_InstructionDefinition:
              ls.insert(ls.end(), {one(i->symbol), one(i->definedIn), one(i->initialization)});
              break;
            default: break;
          }
          break;
        }
        case norms_family::Label: {
          auto* l = static_cast<MLabel*>(w.rec);
          ls = {w.cls == NC_LabelCase ? one(l->target) : one(l->symbol)};
          break;
        }
        case norms_family::Scope: {
          auto* s = static_cast<MScope*>(w.rec);
          ls = {many(s->symbolDef, &MSymbol::next), many(s->subScope, &MScope::nextSibling),
                many(s->variableDef, &MVariable::next), many(s->functionDef, &MFunction::next)};
          if (w.cls == NC_ScopeStructure) ls.push_back(one(s->typeStructured));
          break;
        }
        case norms_family::Symbol: ls = {one(static_cast<MSymbol*>(w.rec)->typeTagged)}; break;
        case norms_family::Type: {
          auto* t = static_cast<MType*>(w.rec);
          ls = {many(t->qualifier, &MQualifier::next)};
          switch (w.cls) {
            case NC_TypeArray: ls.insert(ls.end(), {one(t->type), one(t->size)}); break;
            case NC_TypePointer:
            case NC_TypeMeta: ls.push_back(one(t->type)); break;
            case NC_TypeSymbol: ls.insert(ls.end(), {one(t->symbol), one(t->ancestor)}); break;
            case NC_TypeStruct:
            case NC_TypeUnion:
              if (t->relayMark) {
                std::vector<unsigned> ids;
                if (unsigned c = walk_.id(t->copied)) ids.push_back(c);
                ls.push_back(norms_cache_records::list(std::move(ids)));
              } else {
                ls.push_back(many(t->typeField, &MTypeField::next));
              }
              break;
            // A copy shares the values of the enumeration it copies; they are written there.
            case NC_TypeEnum:
              ls.push_back(t->relayMark ? norms_cache_records::list({})
                                        : many(t->enumValue, &MEnumValue::next));
              break;
            case NC_TypeFunction: {
              std::vector<unsigned> ids;
              for (MTypeCell* c = t->parameter; c; c = c->next)
                if (unsigned i = walk_.id(c->type)) ids.push_back(i);
              ls.insert(ls.end(), {one(t->type), norms_cache_records::list(std::move(ids))});
              break;
            }
            case NC_TypeTypeof: ls.push_back(one(t->expression)); break;
            default: break;
          }
          break;
        }
        case norms_family::TypeField: {
          auto* f = static_cast<MTypeField*>(w.rec);
          ls = {one(f->type), one(f->symbol)};
          if (w.cls == NC_TypeBitField) ls.push_back(one(f->length));
          break;
        }
        case norms_family::Variable: {
          auto* v = static_cast<MVariable*>(w.rec);
          ls = {many(v->symbol, &MSymbol::nextOwner), one(v->type)};
          break;
        }
        default: continue;
      }
      out_.links(w.cls, walk_.id(w.rec), ls);
    }
  }

  MApplication* app_;
  ModelWalk walk_;
  std::unordered_map<uint16_t, unsigned> position_;  // file number -> position in the file list
  norms_cache_records out_;
};

}  // namespace

std::string norms_cache_write(MApplication* app) { return app ? Writer(app).run() : std::string(); }

int norms_cache_save(const char* fileName) {
  const std::string text = norms_cache_write(norms_application);
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(fileName).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (!file_replace_utf8(fileName, text)) {
    msg_report_errno(MSG_ERROR, fileName);
    return 0;
  }
  return 1;
}

// ---- reader --------------------------------------------------------------------------------

namespace {

template <typename T>
bool in_list(T* head, T* T::*next, const T* e) {
  for (T* x = head; x; x = x->*next)
    if (x == e) return true;
  return false;
}

struct FindSymbol {
  int kind;
  MSymbol* found;
};

int symbol_of_kind(MSymbol* s, void* data) {
  auto* f = static_cast<FindSymbol*>(data);
  if (s->kind != f->kind) return 0;
  f->found = s;
  return 1;
}

// Reads a checked cache text into the current model. Records that the model already holds
// (its application, global scope, built-in operators and types, a File of the same pathname,
// a global function or variable symbol of the same name) are "old": they are reused, are not
// put in a list that holds them already, and keep the single links they have.
class Loader {
 public:
  // tokens: the records of a text that passed the check, let go as soon as they are read.
  // objects: how many the text creates (from its check), so that their table is made once.
  // types: the tail of the application's type list, from the check.
  Loader(cache_tokens tokens, unsigned objects, const type_list_tail* types)
      : tokens_(std::move(tokens)), types_(types) {
    reserve_large(objs_, objects);
  }
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;
  ~Loader() {
    for (Tcl_Obj* t : texts_)
      if (t) Tcl_DecrRefCount(t);
  }

  void run() {
    find_builtin_types();
    // A part read goes at once: the model grows as the records go.
    for (cache_tokens::part& part : tokens_.parts) {
      w_ = part.words();
      e_ = w_ + part.size;
      read();
      norms_records_recycle(std::move(part.room));
    }
    tokens_.parts.clear();
    finish();
  }

 private:
  // The records of one part.
  void read() {
    while (w_ < e_) {
      const unsigned letter = number();
      switch (letter) {
        case 's': ++stringsRead_; break;
        case 'n': {
          const int c = static_cast<int>(number());
          const unsigned count = number();
          for (unsigned i = 0; i < count; ++i) create(c, {}, false);
          break;
        }
        case 'o':
        case 'g': {
          const int c = static_cast<int>(number());
          const unsigned count = number();
          const auto n = static_cast<size_t>(values_of(c).count);
          for (unsigned i = 0; i < count; ++i, w_ += n)
            create(c, std::span<const unsigned>(w_, n), letter == 'g');
          break;
        }
        case 'l': {
          const int c = static_cast<int>(number());
          const unsigned count = number();
          for (unsigned i = 0; i < count; ++i) link(c, number());
          break;
        }
        default: break;  // not written by the check
      }
    }
  }

  void finish() {
    for (auto it = bySymbol_.rbegin(); it != bySymbol_.rend(); ++it)
      norms_symbol_add_instruction(it->first, it->second);
    for (auto it = byScope_.rbegin(); it != byScope_.rend(); ++it)
      norms_scope_add_instruction(it->first, it->second);
    for (auto it = typeSymbols_.rbegin(); it != typeSymbols_.rend(); ++it) {
      it->second->symbol = it->first;
      it->second->nextSymbolType = it->first->typeSymbol;
      it->first->typeSymbol = it->second;
    }
    bodies();
    relays();
    // A unit's name table serves only while it is parsed.
    for (MScope* unit : units_) unit->names.reset();
  }

  // Eight bytes: one per object of the cache, held while the load is at its memory peak. Its
  // record, and in the low bit whether the record is the model's own (old) rather than made by
  // this cache. A reused global symbol's position in this cache is in reusedAt_.
  class Obj {
   public:
    MRecord* rec() const { return reinterpret_cast<MRecord*>(bits_ & ~uintptr_t{1}); }
    bool old() const { return bits_ & 1; }
    void set(MRecord* r, bool old) { bits_ = reinterpret_cast<uintptr_t>(r) | (old ? 1 : 0); }

   private:
    uintptr_t bits_ = 0;
  };
  static_assert(sizeof(Obj) == 8);
  struct Position {
    norms_line_t line;
    uint16_t file;
  };

  // ---- the records (their text passed the check, which gave them in the order they are read)
  unsigned number() { return w_ < e_ ? *w_++ : 0; }
  // The ids of a list, valid while the records are.
  std::span<const unsigned> list() {
    const size_t n = std::min<size_t>(number(), static_cast<size_t>(e_ - w_));
    const std::span<const unsigned> ids(w_, n);
    w_ += n;
    return ids;
  }
  // A string of the table read so far (the text may name one of a later line).
  const std::string& str(unsigned n) const {
    static const std::string none;
    return n >= 1 && n <= stringsRead_ ? tokens_.strings[n - 1] : none;
  }
  // A number as a value into a record's slot. The model's shared small numbers are asked for once
  // each: a large cache sets hundreds of thousands of counts.
  void set_int(Tcl_Obj** slot, unsigned v) {
    Tcl_Obj* value = nullptr;
    if (v < kInts) {
      if (ints_.empty()) ints_.resize(kInts, nullptr);
      value = ints_[v];
      if (!value) value = ints_[v] = norms_value_int(v);
    } else {
      value = norms_value_int(v);
    }
    if (*slot) return norms_value_store(slot, value);
    Tcl_IncrRefCount(value);
    *slot = value;
  }
  static constexpr unsigned kInts = 64;
  // A text of the string table as a value, made once for all the records that hold it (the same
  // constant recurs thousands of times in a large source).
  void set_text(Tcl_Obj** slot, unsigned n) {
    if (n < 1 || n > stringsRead_) return norms_set_text(slot, "");
    if (texts_.size() < stringsRead_) texts_.resize(tokens_.strings.size());
    Tcl_Obj*& t = texts_[n - 1];
    if (!t) {
      const std::string& x = tokens_.strings[n - 1];
      t = Tcl_NewStringObj(x.data(), static_cast<int>(x.size()));
      Tcl_IncrRefCount(t);
    }
    norms_value_store(slot, t);
  }
  uint16_t file_number(unsigned position) const {
    return position >= 1 && position <= files_.size() ? files_[position - 1] : 0;
  }
  Obj* obj(unsigned id) { return id >= 1 && id <= objs_.size() ? &objs_[id - 1] : nullptr; }
  template <typename T>
  T* rec(unsigned id) {
    Obj* o = obj(id);
    return o ? static_cast<T*>(o->rec()) : nullptr;
  }

  // ---- objects
  void create(int c, std::span<const unsigned> v, bool global) {
    const norms_family f = family_of(c);
    MRecord* r = nullptr;
    if (c == NC_Application) {
      r = norms_application;
    } else if (c == NC_ScopeGlobal) {
      r = norms_global_scope;
    } else if (f == norms_family::Function && norms_builtin_function(c)) {
      r = norms_builtin_function(c);
    } else if (MType* builtin = builtin_type(static_cast<unsigned>(objs_.size() + 1))) {
      r = builtin;
    } else if (f == norms_family::File) {
      const std::string& path = str(v[0]);
      for (MFile* x = norms_application->file; x; x = x->next)
        if (norms_text(x->pathname) == path) r = x;
    } else if (global) {
      FindSymbol find{norms_class_kind(c), nullptr};
      norms_scope_find(norms_global_scope, str(v[2]), symbol_of_kind, &find);
      if (find.found) {
        r = find.found;
        reusedAt_[static_cast<unsigned>(objs_.size() + 1)] = {static_cast<norms_line_t>(v[0]),
                                                              file_number(v[1])};
      }
    }
    const bool old = r != nullptr;
    if (!r) {
      r = norms_new(c);
      values(c, f, r, v);
      // What the passes after the links look at, so that they need not go over every object.
      if (c == NC_InstructionBlock) blocks_.push_back(static_cast<MInstruction*>(r));
      if (c == NC_ScopeFunction) functionScopes_.push_back(static_cast<MScope*>(r));
      if (c == NC_ScopeTranslationUnit) units_.push_back(static_cast<MScope*>(r));
      if (f == norms_family::Type) madeTypes_.emplace_back(c, static_cast<MType*>(r));
    }
    if (f == norms_family::File) files_.push_back(static_cast<MFile*>(r)->fileNumber);
    objs_.emplace_back().set(r, old);
  }

  void values(int c, norms_family f, MRecord* r, std::span<const unsigned> v) {
    if (MHeader* h = norms_family_header(f, r); h && v.size() >= 2) {
      h->line = static_cast<norms_line_t>(v[0]);
      h->fileNumber = file_number(v[1]);
    }
    switch (f) {
      case norms_family::Comment: set_int(&static_cast<MComment*>(r)->lineCount, v[2]); break;
      case norms_family::Expression: {
        auto* e = static_cast<MExpression*>(r);
        set_int(&e->parenCount, v[2]);
        if (c == NC_ExpressionConstant) set_text(&e->value, v[3]);
        break;
      }
      case norms_family::File: set_text(&static_cast<MFile*>(r)->pathname, v[0]); break;
      case norms_family::Instruction:
        if (is_symbol_instruction(c))
          static_cast<MInstruction*>(r)->storage = static_cast<int>(v[2] & 0xff);
        break;
      case norms_family::Symbol: norms_set_name(&static_cast<MSymbol*>(r)->name, str(v[2])); break;
      case norms_family::Type: {
        auto* t = static_cast<MType*>(r);
        if (is_integer_type(c))
          norms_set_bool(&t->implicit, v[2] != 0);
        else if (c == NC_TypeFunction)
          set_int(&t->arity, v[2]);
        else if (c == NC_TypeStruct || c == NC_TypeUnion)
          t->relayMark = v[2] != 0;
        break;
      }
      case norms_family::Variable:
        norms_set_bool(&static_cast<MVariable*>(r)->persistent, v[0] != 0);
        break;
      default: break;
    }
  }

  // A relay copy (a qualified structure, union or enumeration, in the relay list) shares the
  // tag, structure scope, fields and values of the type it copies, as the analysis makes it.
  // For an enumeration the file has no mark and no copied type: the copy is the one of the same
  // place among this cache's plain enumerations, when there is exactly one.
  void relays() {
    std::unordered_set<const MType*> relay;
    for (MType* t = norms_application->relayType; t; t = t->nextApp) relay.insert(t);
    std::vector<MType*> enums;
    for (const auto& [cls, t] : madeTypes_)
      if (cls == NC_TypeEnum && !relay.count(t)) enums.push_back(t);
    for (const auto& [cls, c] : madeTypes_) {
      if (!relay.count(c)) continue;
      if (cls == NC_TypeEnum && !c->copied) {
        MType* found = nullptr;
        int n = 0;
        for (MType* e : enums)
          if (e->line == c->line && e->fileNumber == c->fileNumber) found = e, ++n;
        if (n != 1) continue;
        c->relayMark = true;
        c->copied = found;
      }
      if (!c->relayMark || !c->copied || c->copied == c) continue;
      const MType* t = c->copied;
      if (!c->tag) c->tag = t->tag;
      if (!c->scopeStructure) c->scopeStructure = t->scopeStructure;
      if (!c->typeField) c->typeField = t->typeField;
      if (!c->enumValue) c->enumValue = t->enumValue;
    }
  }

  // The shared built-in types are the oldest of a model's types: the end of its type list. The
  // cache's application lists them at the end of its type list as well, in the same order; those
  // objects are the model's built-in types (a type without position is not enough: qualified
  // and derived copies have none either).
  void find_builtin_types() {
    std::vector<MType*> model;
    for (MType* t = norms_application->type; t; t = t->nextApp) model.push_back(t);
    size_t k = 0;
    while (k < model.size() &&
           norms_builtin_type(norms_record_class(
               norms_family::Type, model[model.size() - 1 - k])) == model[model.size() - 1 - k])
      ++k;
    if (k == 0 || !types_->found || types_->size < k) return;
    // k is at most the number of type classes, fewer than the check keeps.
    const auto tail = types_->last.end() - static_cast<std::ptrdiff_t>(k);
    for (size_t i = 0; i < k; ++i) {
      const auto [id, cls] = tail[static_cast<std::ptrdiff_t>(i)];
      MType* builtin = model[model.size() - k + i];
      if (cls == 0 || cls != norms_record_class(norms_family::Type, builtin)) {
        builtinTypes_.clear();  // not the layout of a model's start: no type is taken as built-in
        return;
      }
      builtinTypes_.emplace_back(id, builtin);
    }
    std::stable_sort(builtinTypes_.begin(), builtinTypes_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }

  // The body of a function scope is not written: it is the outermost block of the function,
  // a block that no instruction or expression holds. Its block scope names the function scope;
  // a body whose scope was dissolved is the first such block at or after the function's line.
  void hold(const MInstruction* x) {
    if (x && x->kind == K_InstructionBlock) held_.push_back(x);
  }
  void bodies() {
    std::vector<MScope*> functions;
    for (MScope* sf : functionScopes_)
      if (sf->function && sf->function->kind == K_FunctionBuiltout) functions.push_back(sf);
    std::vector<const MInstruction*>& held = held_;
    std::sort(held.begin(), held.end(), std::less<>());
    std::vector<MInstruction*> roots;
    for (MInstruction* b : blocks_) {
      if (std::binary_search(held.begin(), held.end(), b, std::less<>())) continue;
      MScope* up = b->scopeBlock ? b->scopeBlock->superScope : nullptr;
      if (up && up->kind == K_ScopeFunction && !up->body)
        up->body = b;
      else
        roots.push_back(b);
    }
    for (MScope* sf : functions) {
      if (sf->body) continue;
      MInstruction* best = nullptr;
      for (MInstruction* b : roots)
        if (b->fileNumber == sf->fileNumber && b->line >= sf->line &&
            (!best || b->line < best->line))
          best = b;
      if (!best) continue;
      sf->body = best;
      roots.erase(std::find(roots.begin(), roots.end(), best));
    }
  }

  // ---- links
  template <typename T>
  void set(bool old, T*& field, T* value) {
    if (value && (!old || !field)) field = value;
  }

  // Adds the list's elements in front of a list in reverse, so that the list reads as written.
  // An old element stays where the model has it: it joins a list only when mayJoin allows (a
  // reused symbol that no function or variable owns yet), and never one that holds it already.
  template <typename Owner, typename Elem>
  void add_all(Owner* owner, std::span<const unsigned> ids, Elem* Owner::*head, Elem* Elem::*next,
               void (*push)(Owner*, Elem*), bool (*mayJoin)(const Elem*) = nullptr) {
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
      Obj* o = obj(*it);
      if (!o || !o->rec()) continue;
      auto* e = static_cast<Elem*>(o->rec());
      if (o->old() && (!mayJoin || !mayJoin(e) || in_list(owner->*head, next, e))) continue;
      push(owner, e);
    }
  }
  static bool no_function(const MSymbol* y) { return !y->function; }
  static bool no_variable(const MSymbol* y) { return !y->variable; }

  // A link target that this cache made: a reverse link is never written into the model's own
  // records (its global scope, built-in types, reused symbols).
  template <typename T>
  T* fresh(unsigned id) {
    Obj* o = obj(id);
    return o && !o->old() ? static_cast<T*>(o->rec()) : nullptr;
  }

  void link(int c, unsigned id) {
    Obj* o = obj(id);
    const norms_family f = family_of(c);
    switch (f) {
      case norms_family::Application: {
        auto* a = static_cast<MApplication*>(o->rec());
        add_all(a, list(), &MApplication::type, &MType::nextApp, norms_app_add_type);
        add_all(a, list(), &MApplication::relayType, &MType::nextApp, norms_app_add_relay_type);
        add_all(a, list(), &MApplication::expression, &MExpression::nextApp,
                norms_app_add_expression);
        add_all(a, list(), &MApplication::label, &MLabel::nextApp, norms_app_add_label);
        add_all(a, list(), &MApplication::instruction, &MInstruction::nextApp,
                norms_app_add_instruction);
        add_all(a, list(), &MApplication::file, &MFile::next, norms_app_add_file);
        add_all(a, list(), &MApplication::fileInclusion, &MFileInclusion::next,
                norms_app_add_inclusion);
        break;
      }
      case norms_family::EnumValue: {
        auto* v = static_cast<MEnumValue*>(o->rec());
        v->value = rec<MExpression>(number());
        v->symbol = fresh<MSymbol>(number());
        if (v->symbol) v->symbol->enumValue = v;
        break;
      }
      case norms_family::Expression: {
        auto* e = static_cast<MExpression*>(o->rec());
        if (c == NC_ExpressionComplex) {
          add_all(e, list(), &MExpression::operand, &MExpression::nextOperand,
                  norms_expression_add_operand);
          e->function = rec<MFunction>(number());
        } else if (c == NC_ExpressionSymbol) {
          e->symbol = rec<MSymbol>(number());
        } else if (c == NC_ExpressionInstruction) {
          e->instruction = rec<MInstruction>(number());
          hold(e->instruction);
        } else {
          e->type = rec<MType>(number());
        }
        break;
      }
      case norms_family::File: {
        auto* file = static_cast<MFile*>(o->rec());
        const std::span<const unsigned> ids = list();
        for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
          Obj* co = obj(*it);
          auto* cm = static_cast<MComment*>(co->rec());
          if (o->old()) {
            // A file that an earlier cache brought: its comments merge as the analysis does.
            norms_comment_add(file, cm->line, static_cast<int>(norms_int(cm->lineCount)));
            norms_destroy(norms_family::Comment, cm);
            co->set(nullptr, co->old());
          } else {
            cm->next = file->comment;
            file->comment = cm;
          }
        }
        break;
      }
      case norms_family::FileInclusion:
        static_cast<MFileInclusion*>(o->rec())->included = rec<MFile>(number());
        break;
      case norms_family::Function: link_function(o); break;
      case norms_family::Instruction:
        link_instruction(c, static_cast<MInstruction*>(o->rec()));
        break;
      case norms_family::Label: {
        auto* l = static_cast<MLabel*>(o->rec());
        if (c == NC_LabelCase) {
          l->target = rec<MExpression>(number());
        } else {
          l->symbol = fresh<MSymbol>(number());
          if (l->symbol) l->symbol->labelIdent = l;
        }
        break;
      }
      case norms_family::Scope: {
        auto* s = static_cast<MScope*>(o->rec());
        add_all(s, list(), &MScope::symbolDef, &MSymbol::next, norms_scope_add_symbol);
        add_all(s, list(), &MScope::subScope, &MScope::nextSibling, norms_scope_add_subscope);
        add_all(s, list(), &MScope::variableDef, &MVariable::next, norms_scope_add_variable);
        add_all(s, list(), &MScope::functionDef, &MFunction::next, norms_scope_add_function);
        if (c == NC_ScopeStructure) {
          s->typeStructured = fresh<MType>(number());
          if (s->typeStructured) s->typeStructured->scopeStructure = s;
        }
        break;
      }
      case norms_family::Symbol: {
        auto* y = static_cast<MSymbol*>(o->rec());
        y->typeTagged = fresh<MType>(number());
        if (y->typeTagged) y->typeTagged->tag = y;
        break;
      }
      case norms_family::Type: link_type(c, o); break;
      case norms_family::TypeField: {
        auto* tf = static_cast<MTypeField*>(o->rec());
        tf->type = rec<MType>(number());
        tf->symbol = fresh<MSymbol>(number());
        if (tf->symbol) tf->symbol->typeField = tf;
        if (c == NC_TypeBitField) tf->length = rec<MExpression>(number());
        break;
      }
      case norms_family::Variable: link_variable(o); break;
      default: break;
    }
  }

  // A function of a reused global symbol is the model's function of that symbol.
  void link_function(Obj* o) {
    const std::span<const unsigned> symbols = list();
    const unsigned scopeId = number();
    const unsigned typeId = number();
    Obj* reused = nullptr;
    Position at{};  // where this cache defines the reused symbol
    for (unsigned id : symbols) {
      Obj* s = obj(id);
      if (s && s->old() && static_cast<MSymbol*>(s->rec())->function) {
        reused = s;
        const auto p = reusedAt_.find(id);
        at = p != reusedAt_.end() ? p->second : Position{};
      }
    }
    if (reused && !o->old()) {
      norms_destroy(norms_family::Function, o->rec());
      o->set(static_cast<MSymbol*>(reused->rec())->function, o->old());
      o->set(o->rec(), true);
    }
    auto* fn = static_cast<MFunction*>(o->rec());
    add_all(fn, symbols, &MFunction::symbol, &MSymbol::nextOwner, norms_function_add_symbol,
            no_function);
    if (auto* scope = fresh<MScope>(scopeId)) {
      if (!fn->scopeFunction) {
        fn->scopeFunction = scope;
        scope->function = fn;
        // The definition gives the symbol its position, as in the analysis.
        if (reused) {
          auto* y = static_cast<MSymbol*>(reused->rec());
          y->line = at.line;
          y->fileNumber = at.file;
        }
      } else if (fn->scopeFunction != scope && reused) {
        auto* y = static_cast<MSymbol*>(reused->rec());
        const MFile* where = norms_file_by_number(at.file);
        const std::string message = "Component " + norms_text(y->name) + " already defined.";
        msg_report_at(MSG_WARNING, where ? norms_text(where->pathname).c_str() : "", at.line,
                      message.c_str());
      }
    }
    set(o->old(), fn->typeFunction, rec<MType>(typeId));
  }

  void link_variable(Obj* o) {
    const std::span<const unsigned> symbols = list();
    const unsigned typeId = number();
    for (unsigned id : symbols) {
      Obj* s = obj(id);
      if (s && s->old() && static_cast<MSymbol*>(s->rec())->variable && !o->old()) {
        norms_destroy(norms_family::Variable, o->rec());
        o->set(static_cast<MSymbol*>(s->rec())->variable, o->old());
        o->set(o->rec(), true);
      }
    }
    auto* v = static_cast<MVariable*>(o->rec());
    add_all(v, symbols, &MVariable::symbol, &MSymbol::nextOwner, norms_variable_add_symbol,
            no_variable);
    set(o->old(), v->type, rec<MType>(typeId));
  }

  void link_instruction(int c, MInstruction* i) {
    add_all(i, list(), &MInstruction::tag, &MLabel::nextTag, norms_instruction_add_tag);
    auto scope_block = [&](unsigned id) {
      i->scopeBlock = fresh<MScope>(id);
      if (i->scopeBlock) i->scopeBlock->instruction = i;
    };
    switch (c) {
      case NC_InstructionGoto: i->target = rec<MLabel>(number()); break;
      case NC_InstructionExpression:
      case NC_InstructionReturn: i->expression = rec<MExpression>(number()); break;
      case NC_InstructionFor:
        i->initialization = rec<MExpression>(number());
        i->condition = rec<MExpression>(number());
        i->increment = rec<MExpression>(number());
        i->body = rec<MInstruction>(number());
        scope_block(number());
        break;
      case NC_InstructionDoWhile:
      case NC_InstructionSwitch:
      case NC_InstructionWhile:
        i->condition = rec<MExpression>(number());
        i->body = rec<MInstruction>(number());
        break;
      case NC_InstructionIf:
        i->condition = rec<MExpression>(number());
        i->ifFalse = rec<MInstruction>(number());
        i->ifTrue = rec<MInstruction>(number());
        break;
      case NC_InstructionBlock:
        add_all(i, list(), &MInstruction::sequence, &MInstruction::nextBlock, norms_block_add);
        scope_block(number());
        break;
      case NC_InstructionDeclaration:
      case NC_InstructionTentativeDefinition:
      case NC_InstructionDefinition: {
        MSymbol* y = rec<MSymbol>(number());
        MScope* s = rec<MScope>(number());
        // Put on the symbol's and the scope's lists after all links, oldest first, so that
        // these lists read newest first as the analysis leaves them.
        if (y) bySymbol_.emplace_back(y, i);
        if (s) byScope_.emplace_back(s, i);
        if (c == NC_InstructionDefinition) i->initialization = rec<MExpression>(number());
        break;
      }
      default: break;
    }
    for (const MInstruction* x : {i->body, i->ifTrue, i->ifFalse}) hold(x);
    for (const MInstruction* x = i->sequence; x; x = x->nextBlock) hold(x);
  }

  void link_type(int c, Obj* o) {
    auto* t = static_cast<MType*>(o->rec());
    const std::span<const unsigned> qualifiers = list();
    // A shared built-in type holds nothing that a cache could add.
    if (!o->old())
      add_all(t, qualifiers, &MType::qualifier, &MQualifier::next, norms_type_add_qualifier);
    switch (c) {
      case NC_TypeArray:
        set(o->old(), t->type, rec<MType>(number()));
        set(o->old(), t->size, rec<MExpression>(number()));
        break;
      case NC_TypePointer:
      case NC_TypeMeta: set(o->old(), t->type, rec<MType>(number())); break;
      case NC_TypeSymbol: {
        MSymbol* y = fresh<MSymbol>(number());
        if (y && !o->old()) typeSymbols_.emplace_back(y, t);
        set(o->old(), t->ancestor, rec<MType>(number()));
        break;
      }
      case NC_TypeStruct:
      case NC_TypeUnion: {
        const std::span<const unsigned> ids = list();
        if (o->old()) break;
        if (t->relayMark)
          t->copied = ids.empty() ? nullptr : rec<MType>(ids.front());
        else
          add_all(t, ids, &MType::typeField, &MTypeField::next, norms_type_add_field);
        break;
      }
      case NC_TypeEnum: {
        const std::span<const unsigned> ids = list();
        if (!o->old())
          add_all(t, ids, &MType::enumValue, &MEnumValue::next, norms_type_add_enum_value);
        break;
      }
      case NC_TypeFunction: {
        set(o->old(), t->type, rec<MType>(number()));
        const std::span<const unsigned> ids = list();
        if (o->old()) break;
        for (auto it = ids.rbegin(); it != ids.rend(); ++it)
          if (MType* p = rec<MType>(*it)) norms_type_add_parameter(t, p);
        break;
      }
      case NC_TypeTypeof: set(o->old(), t->expression, rec<MExpression>(number())); break;
      default: break;
    }
  }

  cache_tokens tokens_;
  const unsigned* w_ = nullptr;  // the cursor in the part of tokens_ being read
  const unsigned* e_ = nullptr;  // its end
  size_t stringsRead_ = 0;
  const type_list_tail* types_;
  std::vector<uint16_t> files_;  // cache file position - 1 -> the model's file number
  std::vector<Obj> objs_;
  std::vector<Tcl_Obj*> texts_;                      // see set_text, each held once
  std::vector<Tcl_Obj*> ints_;                       // see set_int, held by the model's value table
  std::unordered_map<unsigned, Position> reusedAt_;  // object id -> position, see Obj
  // Object id -> the model's built-in type, by id; few, and asked about for every object.
  std::vector<std::pair<unsigned, MType*>> builtinTypes_;
  MType* builtin_type(unsigned id) const {
    if (builtinTypes_.empty() || id < builtinTypes_.front().first ||
        id > builtinTypes_.back().first)
      return nullptr;
    auto it = std::lower_bound(builtinTypes_.begin(), builtinTypes_.end(), id,
                               [](const auto& a, unsigned b) { return a.first < b; });
    return it != builtinTypes_.end() && it->first == id ? it->second : nullptr;
  }
  // Records this cache made that the passes after the links look at, in the order made.
  std::vector<MInstruction*> blocks_;
  std::vector<MScope*> functionScopes_;
  std::vector<MScope*> units_;
  std::vector<std::pair<int, MType*>> madeTypes_;
  std::vector<const MInstruction*> held_;  // the blocks an instruction or expression holds
  // Reverse lists, filled once every link is read.
  std::vector<std::pair<MSymbol*, MInstruction*>> bySymbol_;
  std::vector<std::pair<MScope*, MInstruction*>> byScope_;
  std::vector<std::pair<MSymbol*, MType*>> typeSymbols_;
};

}  // namespace

namespace {

// Checks a text and reads it into the model; before the model grows, *release lets the text go
// (the records hold all the reader needs).
bool check_and_load(std::string_view text, std::string* error, whole_text* release = nullptr) {
  type_list_tail types;
  cache_tokens tokens;
  const norms_cache_check_result check = check_text(text, &types, &tokens, pieces_for(text.size()));
  if (!check.ok) {
    if (error) *error = check.error;
    return false;
  }
  if (!norms_application || !norms_global_scope) {
    if (error) *error = "no model to load into";
    return false;
  }
  if (release) norms_records_recycle(std::move(release->room));
  Loader(std::move(tokens), check.objects, &types).run();
  return true;
}

}  // namespace

bool norms_cache_parse(std::string_view text, std::string* error) {
  return check_and_load(text, error);
}

int norms_cache_load(const char* fileName) {
  // The very file checked before (the same stamp) goes to the model without being read or
  // checked again, from the records the check kept when it kept them.
  checked_cache_texts& checked = checked_texts();
  auto it = checked.byPath.find(fileName);
  struct stat st {};
  if (it != checked.byPath.end() && it->second.tokens && norms_application && norms_global_scope &&
      stat(fileName, &st) == 0 && stamp_of(st) == it->second.stamp) {
    std::unique_ptr<cache_tokens> tokens = checked.release(it->second);
    Loader(std::move(*tokens), it->second.objects, &it->second.types).run();
    return 1;
  }
  whole_text whole;
  file_stamp stamp;
  if (!read_whole(fileName, &whole, &stamp)) {
    msg_report_errno(MSG_ERROR, fileName);
    return 0;
  }
  std::string error;
  if (!check_and_load(whole.view(), &error, &whole)) {
    msg_report(MSG_ERROR, (std::string(fileName) + ": corrupt cache (" + error + ")").c_str());
    return 0;
  }
  return 1;
}
