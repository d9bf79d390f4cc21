#include "ccrules/cache.h"

#include <tcl.h>

#include <algorithm>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "ccrules/model.h"

namespace {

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

// A class that a record can have: a concrete kind, or a family with a single class.
bool creatable(int c) {
  if (c < 1 || c > NORMS_CLASS_COUNT) return false;
  const ClassInfo& info = kClasses[c];
  if (info.kind != 0) return true;
  switch (info.family) {
    case norms_family::Application:
    case norms_family::Comment:
    case norms_family::EnumValue:
    case norms_family::File:
    case norms_family::FileInclusion:
    case norms_family::Variable:
      return true;
    default:
      return false;
  }
}

// Values of one object in an "o"/"g" record; the index of its string value (-1 when none).
struct ValueShape {
  int count;
  int stringAt;
};

ValueShape values_of(int c) {
  switch (kClasses[c].family) {
    case norms_family::Comment: return {3, -1};
    case norms_family::Expression: return c == NC_ExpressionConstant ? ValueShape{4, 3} : ValueShape{3, -1};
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
        case NC_TypeInt: case NC_TypeLong: case NC_TypeLongLong: case NC_TypeShort:
        case NC_TypeUnsignedInt: case NC_TypeUnsignedLong: case NC_TypeUnsignedLongLong:
        case NC_TypeUnsignedShort: case NC_TypeFunction: case NC_TypeStruct: case NC_TypeUnion:
          return {3, -1};
        default: return {2, -1};
      }
    case norms_family::Variable: return {1, -1};
    default: return {0, -1};  // written with "n"
  }
}

// Links of one object in an "l" record: 'L' a list, '1' a single id.
const char* links_of(int c) {
  switch (c) {
    case NC_Application: return "LLLLLLL";
    case NC_EnumValue: return "11";
    case NC_ExpressionComplex: return "L1";
    case NC_ExpressionConstant: case NC_ExpressionType: case NC_ExpressionSymbol:
    case NC_ExpressionInstruction: return "1";
    case NC_File: return "L";
    case NC_FileInclusion: return "1";
    case NC_InstructionBreak: case NC_InstructionContinue: return "L";
    case NC_InstructionGoto: case NC_InstructionExpression: case NC_InstructionReturn: return "L1";
    case NC_InstructionFor: return "L11111";
    case NC_InstructionDoWhile: case NC_InstructionSwitch: case NC_InstructionWhile: return "L11";
    case NC_InstructionIf: return "L111";
    case NC_InstructionBlock: return "LL1";
    case NC_InstructionDeclaration: case NC_InstructionTentativeDefinition: return "L11";
    case NC_InstructionDefinition: return "L111";
    case NC_LabelCase: case NC_LabelIdent: return "1";
    case NC_ScopeStructure: return "LLLL1";
    case NC_SymbolTag: return "1";
    case NC_TypeArray: return "L11";
    case NC_TypePointer: case NC_TypeMeta: return "L1";
    case NC_TypeSymbol: return "L11";
    case NC_TypeStruct: case NC_TypeUnion: case NC_TypeEnum: return "LL";
    case NC_TypeFunction: return "L1L";
    case NC_TypeTypeof: return "L1";
    case NC_TypeField: return "11";
    case NC_TypeBitField: return "111";
    case NC_Variable: return "L1";
    default: break;
  }
  switch (kClasses[c].family) {
    case norms_family::Function: return "L11";
    case norms_family::Instruction: return "L";
    case norms_family::Scope: return "LLLL";
    case norms_family::Type: return "L";
    default: return nullptr;  // no "l" record
  }
}

class Checker {
 public:
  explicit Checker(std::string_view text) : t_(text) {}

  norms_cache_check_result run() {
    norms_cache_check_result r;
    if (!header()) return fail(r);
    while (err_.empty()) {
      skip_space();
      if (p_ >= t_.size()) break;
      const char letter = t_[p_++];
      switch (letter) {
        case 's': string_line(); break;
        case 'n': run_record(); break;
        case 'o':
        case 'g': value_record(letter == 'g'); break;
        case 'l': link_record(); break;
        default: err_ = std::string("unknown record \"") + letter + "\""; break;
      }
    }
    if (err_.empty() && strings_ != size_) err_ = "string table shorter than its size";
    if (err_.empty() && std::find(classOf_.begin(), classOf_.end(), NC_Application) == classOf_.end())
      err_ = "truncated cache: no application";
    // No end marker: a file cut at a record boundary shows as objects left without links.
    for (size_t i = 0; err_.empty() && i < classOf_.size(); ++i)
      if (!linked_[i] && links_of(classOf_[i]))
        err_ = "truncated cache: object " + std::to_string(i + 1) + " has no links";
    if (!err_.empty()) return fail(r);
    r.ok = true;
    r.objects = static_cast<unsigned>(classOf_.size());
    r.strings = strings_;
    return r;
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
    p_ = kHead.size();
    if (t_.substr(p_, 2) != "S ") {
      err_ = "missing string table size";
      return false;
    }
    p_ += 2;
    unsigned long n = 0;
    size_t digits = 0;
    while (p_ < t_.size() && t_[p_] >= '0' && t_[p_] <= '9' && digits < 10) {
      n = n * 10 + static_cast<unsigned>(t_[p_++] - '0');
      ++digits;
    }
    if (digits == 0 || p_ >= t_.size() || t_[p_] != '\n' || n > t_.size()) {
      err_ = "bad string table size";
      return false;
    }
    ++p_;
    size_ = static_cast<unsigned>(n);
    return true;
  }

  void skip_space() {
    while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\n')) ++p_;
  }
  bool at_number() {
    size_t q = p_;
    while (q < t_.size() && t_[q] == ' ') ++q;
    return q < t_.size() && std::isxdigit(static_cast<unsigned char>(t_[q]));
  }
  // A hexadecimal number on the current line; sets the error when absent.
  bool number(unsigned* out, const char* what) {
    while (p_ < t_.size() && t_[p_] == ' ') ++p_;
    if (p_ >= t_.size()) {
      err_ = std::string("truncated cache: ") + what + " missing";
      return false;
    }
    unsigned long v = 0;
    size_t digits = 0;
    while (p_ < t_.size() && std::isxdigit(static_cast<unsigned char>(t_[p_]))) {
      const char ch = t_[p_++];
      v = v * 16 + static_cast<unsigned>(ch <= '9' ? ch - '0' : (ch | 0x20) - 'a' + 10);
      if (++digits > 8) break;
    }
    const bool ends = p_ >= t_.size() || t_[p_] == ' ' || t_[p_] == '\n' || t_[p_] == '}';
    if (digits == 0 || digits > 8 || !ends) {
      err_ = std::string("bad number for ") + what;
      return false;
    }
    *out = static_cast<unsigned>(v);
    return true;
  }

  bool class_number(unsigned* c) {
    if (!number(c, "class")) return false;
    if (!creatable(static_cast<int>(*c))) {
      err_ = "bad class " + std::to_string(*c);
      return false;
    }
    return true;
  }

  void string_line() {
    size_t end = t_.find('\n', p_);
    if (end == std::string_view::npos) end = t_.size();
    std::string rest(t_.substr(p_, end - p_));
    p_ = end;
    if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    if (strings_ >= size_) {
      err_ = "more strings than the table's size";
      return;
    }
    int count = 0;
    const char** elements = nullptr;
    if (Tcl_SplitList(nullptr, rest.c_str(), &count, &elements) != TCL_OK) {
      err_ = "malformed string " + std::to_string(strings_ + 1);
      return;
    }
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
    classOf_.insert(classOf_.end(), count, static_cast<int>(c));
    linked_.resize(classOf_.size(), false);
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
    do {
      for (int i = 0; i < shape.count; ++i) {
        unsigned v = 0;
        if (!number(&v, "value")) return;
        if (i == shape.stringAt && (v == 0 || v > size_)) {
          err_ = "string number " + std::to_string(v) + " out of the table";
          return;
        }
      }
      classOf_.push_back(static_cast<int>(c));
      linked_.push_back(false);
    } while (at_number());
  }

  bool link_id(unsigned id) {
    if (id > classOf_.size()) {
      err_ = "link to object " + std::to_string(id) + " that does not exist";
      return false;
    }
    return true;
  }

  bool link_list() {
    while (p_ < t_.size() && t_[p_] == ' ') ++p_;
    if (p_ >= t_.size()) {
      err_ = "truncated cache: list missing";
      return false;
    }
    if (t_[p_] == '0') {
      unsigned zero = 0;
      return number(&zero, "list") && (zero == 0 || (err_ = "malformed list", false));
    }
    if (t_[p_] != '{') {
      err_ = "malformed list";
      return false;
    }
    ++p_;
    for (;;) {
      while (p_ < t_.size() && t_[p_] == ' ') ++p_;
      if (p_ >= t_.size() || t_[p_] == '\n') {
        err_ = "truncated cache: list not closed";
        return false;
      }
      if (t_[p_] == '}') {
        ++p_;
        return true;
      }
      unsigned id = 0;
      if (!number(&id, "list element") || !link_id(id)) return false;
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
    do {
      unsigned id = 0;
      if (!number(&id, "object id")) return;
      if (id == 0 || id > classOf_.size() || classOf_[id - 1] != static_cast<int>(c)) {
        err_ = "object " + std::to_string(id) + " is not of class " + std::to_string(c);
        return;
      }
      if (linked_[id - 1]) {
        err_ = "object " + std::to_string(id) + " linked twice";
        return;
      }
      linked_[id - 1] = true;
      for (const char* s = shape; *s; ++s) {
        if (*s == 'L') {
          if (!link_list()) return;
        } else {
          unsigned target = 0;
          if (!number(&target, "link") || !link_id(target)) return;
        }
      }
    } while (at_number());
  }

  std::string_view t_;
  size_t p_ = 0;
  unsigned size_ = 0;
  unsigned strings_ = 0;
  std::vector<int> classOf_;
  std::vector<bool> linked_;
  std::string err_;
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

norms_cache_check_result norms_cache_check(std::string_view text) { return Checker(text).run(); }

norms_cache_check_result norms_cache_check_file(const char* fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    norms_cache_check_result r;
    r.error = std::string(fileName) + ": " + std::strerror(errno);
    return r;
  }
  std::ostringstream all;
  all << in.rdbuf();
  return norms_cache_check(all.str());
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

void put_hex(std::string& out, unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, " %x", v);
  out += buf;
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
      for (size_t i = 0; i < l.ids.size(); ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, i ? " %x" : "%x", l.ids[i]);
        out_ += buf;
      }
      out_ += '}';
    }
  }
}

const std::string& norms_cache_records::text() {
  flush_run();
  return out_;
}
