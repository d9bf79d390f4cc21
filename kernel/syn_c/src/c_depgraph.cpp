// Include-dependency graph: a small scanner of its own finds the #include directives of every
// application file; included names are mapped onto application files, the nodes are linked
// both ways and ordered headers first.
#include <syn_c/c_depgraph.h>

#include <array>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <syn_c/c_query.h>
#include <syn_c/c_types.h>
#include <vmcore/mem.h>
#include <vmcore/path.h>

#include "c_env.h"

namespace {

const char* DependencyText(const Exception_ObjectS*, const void* value) {
  return value != nullptr ? static_cast<const char*>(value) : "";
}

const Exception_HandlerTableS kDependencyHandlers[] = {{EX_HANDLER_STRING, DependencyText},
                                                       {nullptr, nullptr}};

int nextId = 1;

// The value of the last EX_C_DEPENDENCY raised; it must outlive the raise.
std::string& RaisedText() {
  static std::string text;
  return text;
}

C_DependencyNodeP At(const TListS& list, int i) {
  return static_cast<C_DependencyNodeP>(list.items[i]);
}

C_DependencyNodeP NewNode(const char* name, int scanned) {
  auto* node =
      static_cast<C_DependencyNodeP>(Mem_AllocSizeSpace(sizeof(C_DependencyNodeS), _mem_space));
  node->name = C_CopyText(name);
  node->id = nextId++;
  node->scanned = scanned;
  return node;
}

void FreeNode(C_DependencyNodeP node) {
  C_FreeText(node->name);
  for (int i = 0; i < node->includes.count; ++i)
    C_FreeText(static_cast<char*>(node->includes.items[i]));
  TList_Destroy(&node->includes);
  TList_Destroy(&node->included);
  TList_Destroy(&node->includers);
  Mem_FreeSizeSpace(node, sizeof(C_DependencyNodeS), _mem_space);
}

void FreeGraph(C_DependencyGraphP graph) {
  if (graph == nullptr) return;
  for (int i = 0; i < graph->count; ++i) FreeNode(At(*graph, i));
  TList_Destroy(graph);
  Mem_FreeSizeSpace(graph, sizeof(TListS), _mem_space);
}

TListS* NewList() { return static_cast<TListS*>(Mem_AllocSizeSpace(sizeof(TListS), _mem_space)); }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The name of a file in any directory: name equals wanted, or ends with a separator and wanted.
// Both separators count alike; names taken from sources are compared literally, never as
// wildcard patterns.
bool InAnyDirectory(const char* name, const std::string& wanted) {
  std::size_t n = std::strlen(name), w = wanted.size();
  if (w == 0 || n < w) return false;
  const char* tail = name + (n - w);
  for (std::size_t i = 0; i < w; ++i) {
    char a = tail[i], b = wanted[i];
    if (a != b && !(IsSeparator(a) && IsSeparator(b))) return false;
  }
  return n == w || IsSeparator(tail[-1]);
}

// ---- scanning ----

constexpr int kEnd = -1;

// A line end inside a quoted token, reported with the token read so far.
struct TokenError {
  const char* key;
  std::string detail;
};
// A malformed include directive; dropped without a message.
struct DirectiveError {};

enum class Kind { LineEnd, Identifier, String, Char, Other };

struct Token {
  Kind kind = Kind::LineEnd;
  std::string text;
  bool Is(char c) const { return kind == Kind::Other && text.size() == 1 && text[0] == c; }
};

struct FileCloser {
  void operator()(FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};

// The bytes that matter in one context; every other byte is passed over inside the block
// without going through Get(). NUL always stops, as it ends the text. A CR needs no stop: alone
// it changes nothing there, and before LF the LF is read as the line end all the same. A set of
// a few bytes also lists them, so that a block is searched sixteen bytes a step.
struct StopSet {
  std::array<bool, 256> table{};
  std::array<char, 8> bytes{};
  std::size_t count = 0;  // of bytes; 0 for a set searched through its table alone
};
constexpr StopSet Stops(std::string_view bytes) {
  StopSet stops{};
  stops.table[0] = true;
  stops.count = 1;
  for (char b : bytes) {
    stops.table[static_cast<unsigned char>(b)] = true;
    stops.bytes[stops.count++] = b;
  }
  return stops;
}
// At a line's start blanks keep the state; the first other byte decides.
constexpr StopSet kLineStartStops = [] {
  StopSet stops{};
  stops.table.fill(true);
  for (char b : std::string_view(" \t\v\f\r")) stops.table[static_cast<unsigned char>(b)] = false;
  return stops;
}();
constexpr StopSet kCodeStops = Stops("\n/\\\"'");
// The first bytes of a line, after blanks, that leave the scan in code as any code byte does.
constexpr StopSet kOrdinaryLineStarts = [] {
  StopSet starts{};
  starts.table.fill(true);
  for (char b : std::string_view("#/\\\"'\n \t\v\f\r"))
    starts.table[static_cast<unsigned char>(b)] = false;
  starts.table[0] = false;
  return starts;
}();
// A comment ends at the first slash whose byte before is one of its stars: the slashes are few.
constexpr StopSet kBlockCommentStops = Stops("/");
constexpr StopSet kLineCommentStops = Stops("\n\\");
constexpr StopSet kStringStops = Stops("\"\n\\");
constexpr StopSet kCharStops = Stops("'\n\\");

#if defined(__SSE2__)
template <std::size_t N>
std::size_t FindStopOf(const char* text, std::size_t from, std::size_t length,
                       const std::array<char, 8>& bytes) {
  __m128i wanted[N];
  for (std::size_t i = 0; i < N; ++i) wanted[i] = _mm_set1_epi8(bytes[i]);
  for (; from + 16 <= length; from += 16) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
    __m128i hit = _mm_cmpeq_epi8(chunk, wanted[0]);
    for (std::size_t i = 1; i < N; ++i) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(chunk, wanted[i]));
    if (int mask = _mm_movemask_epi8(hit); mask != 0)
      return from + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
  }
  return from;
}
#endif

// The offset of the first of the stops' bytes in text[from, length), or of the last fifteen or
// fewer bytes when none comes before them.
std::size_t FindStop(const char* text, std::size_t from, std::size_t length, const StopSet& stops) {
#if defined(__SSE2__)
  switch (stops.count) {
    case 2: return FindStopOf<2>(text, from, length, stops.bytes);
    case 3: return FindStopOf<3>(text, from, length, stops.bytes);
    case 4: return FindStopOf<4>(text, from, length, stops.bytes);
    case 6: return FindStopOf<6>(text, from, length, stops.bytes);
    default: break;
  }
#else
  (void)text;
  (void)length;
  (void)stops;
#endif
  return from;
}

class Scanner {
 public:
  explicit Scanner(FILE* f) : f_(f) {}

  // The bytes read so far: the file's size once the whole text has been read.
  long Consumed() const { return consumed_; }

  // Calls onInclude(name, local) for each well-formed #include directive.
  template <class OnInclude>
  void Run(OnInclude&& onInclude) {
    bool lineStart = true;
    for (;;) {
      // Away from a line's start only these bytes can change what follows.
      if (lineStart)
        SkipTo(kLineStartStops);
      else
        SkipCodeLines();
      int c = Get();
      if (c == kEnd) return;
      if (c == '\n') {
        lineStart = true;
      } else if (IsBlank(c)) {
        // blanks keep the state
      } else if (c == '/') {
        int d = Get();
        if (d == '*') {
          SkipBlockComment();
          lineStart = false;
        } else if (d == '/') {
          SkipLineComment();
          lineStart = true;
        } else {
          Unget(d);
          lineStart = false;
        }
      } else if (c == '\\') {
        int d = Get();
        if (d != '\n') Unget(d);
        lineStart = false;
      } else if (c == '#' && lineStart) {
        Token t = NextToken();
        if (t.kind == Kind::Identifier && t.text == "include")
          lineStart = Directive(onInclude);
        else
          lineStart = t.kind == Kind::LineEnd;
      } else if (c == '"' || c == '\'') {
        // A quoted text may hold "/*" or "//"; it never hides the next line.
        SkipQuoted(c);
        lineStart = false;
      } else {
        lineStart = false;
      }
    }
  }

 private:
  // Moves over code up to a stop, and over the lines that follow it inside the block as long as
  // each starts, after blanks, with a byte that changes nothing there: most lines of a source.
  void SkipCodeLines() {
    for (;;) {
      SkipTo(kCodeStops);
      if (!back_.empty() || ended_ || pos_ >= length_ || block_[pos_] != '\n') return;
      std::size_t p = pos_ + 1;
      while (p < length_ && (block_[p] == ' ' || block_[p] == '\t')) ++p;
      if (p >= length_ || !kOrdinaryLineStarts.table[static_cast<unsigned char>(block_[p])]) return;
      consumed_ += static_cast<long>(p + 1 - pos_);
      pos_ = p + 1;
    }
  }

  // Moves over the bytes of the current block up to the first one in stops; leaves the rest
  // (a pushed-back byte, the end of the block or of the text) to Get().
  void SkipTo(const StopSet& stops) {
    if (!back_.empty() || ended_) return;
    std::size_t p = stops.count != 0 ? FindStop(block_, pos_, length_, stops) : pos_;
    const auto stopAt = [&](std::size_t at) {
      return stops.table[static_cast<unsigned char>(block_[at])];
    };
    // Four bytes a step: most bytes of a source are passed over here.
    while (p + 4 <= length_ && !stopAt(p) && !stopAt(p + 1) && !stopAt(p + 2) && !stopAt(p + 3))
      p += 4;
    while (p < length_ && !stopAt(p)) ++p;
    consumed_ += static_cast<long>(p - pos_);
    pos_ = p;
  }

  static bool IsBlank(int c) { return c != '\n' && c >= 0 && std::isspace(c); }
  static bool IsIdentStart(int c) { return c == '_' || (c >= 0 && c < 128 && std::isalpha(c)); }
  static bool IsIdentPart(int c) { return c == '_' || (c >= 0 && c < 128 && std::isalnum(c)); }

  // Text-mode reading: CR LF reads as a line end; the end of the file reads as two line ends
  // and then the end; a NUL byte ends the text too.
  int Get() {
    if (!back_.empty()) {
      int c = back_.back();
      back_.pop_back();
      return c;
    }
    if (ended_) return kEnd;
    int c = NextByte();
    if (c == '\r' && PeekByte() == '\n') c = NextByte();
    if (c == EOF) {
      if (trailingLineEnds_ < 2) {
        ++trailingLineEnds_;
        return '\n';
      }
      ended_ = true;
      return kEnd;
    }
    if (c == 0) {
      ended_ = true;
      return kEnd;
    }
    return c;
  }
  void Unget(int c) {
    if (c != kEnd) back_.push_back(c);
  }

  void SkipBlockComment() {
    bool star = false;  // the byte read last is a star of the comment
    for (;;) {
      std::size_t from = pos_;
      SkipTo(kBlockCommentStops);
      if (pos_ != from) star = block_[pos_ - 1] == '*';
      int c = Get();
      if (c == kEnd || (c == '/' && star)) return;
      star = c == '*';
    }
  }

  // Up to and including the line end; a backslash before the line end continues the comment,
  // as it does for the compiler.
  void SkipLineComment() {
    for (;;) {
      SkipTo(kLineCommentStops);
      int c = Get();
      if (c == kEnd || c == '\n') return;
      if (c == '\\') {
        int d = Get();
        if (d != '\n') Unget(d);
      }
    }
  }

  // Ordinary text: a quoted text ends at its closing quote or before the line end.
  void SkipQuoted(int quote) {
    const StopSet& stops = quote == '"' ? kStringStops : kCharStops;
    for (;;) {
      SkipTo(stops);
      int c = Get();
      if (c == kEnd || c == quote) return;
      if (c == '\n') {
        Unget(c);
        return;
      }
      if (c == '\\') {
        int d = Get();
        if (d == kEnd) return;
      }
    }
  }

  Token Quoted(int quote, Kind kind, const char* key) {
    Token t;
    t.kind = kind;
    for (;;) {
      int c = Get();
      if (c == quote) return t;
      if (c == '\n' || c == kEnd) throw TokenError{key, t.text};
      if (c == '\\') {
        t.text.push_back('\\');
        c = Get();
        if (c == kEnd) throw TokenError{key, t.text};
      }
      t.text.push_back(static_cast<char>(c));
    }
  }

  Token NextToken() {
    for (;;) {
      int c = Get();
      if (c == kEnd || c == '\n') return Token{};
      if (IsBlank(c)) continue;
      if (c == '\\') {
        int d = Get();
        if (d == '\n') continue;
        Unget(d);
      } else if (c == '/') {
        int d = Get();
        if (d == '*') {
          SkipBlockComment();
          continue;
        }
        if (d == '/') {
          SkipLineComment();
          return Token{};
        }
        Unget(d);
      } else if (IsIdentStart(c)) {
        Token t{Kind::Identifier, std::string(1, static_cast<char>(c))};
        int d;
        while (IsIdentPart(d = Get())) t.text.push_back(static_cast<char>(d));
        Unget(d);
        return t;
      } else if (c == '"') {
        return Quoted('"', Kind::String, "syn_c:streol");
      } else if (c == '\'') {
        return Quoted('\'', Kind::Char, "syn_c:chareol");
      }
      return Token{Kind::Other, std::string(1, static_cast<char>(c))};
    }
  }

  // Reads an include directive after its word; true when its line end has been read.
  template <class OnInclude>
  bool Directive(OnInclude& onInclude) {
    bool lineEndRead = false;
    auto next = [&] {
      try {
        Token t = NextToken();
        lineEndRead = t.kind == Kind::LineEnd;
        return t;
      } catch (const TokenError&) {
        lineEndRead = true;  // the line end that ended the quoted text
        throw DirectiveError{};
      }
    };
    try {
      Token t = next();
      std::string name;
      bool local = false;
      if (t.kind == Kind::String) {
        name = t.text;
        local = true;
      } else if (t.Is('<')) {
        for (t = next(); !t.Is('>'); t = next()) {
          if (t.kind == Kind::LineEnd) throw DirectiveError{};
          name += t.text;
        }
      } else {
        throw DirectiveError{};
      }
      if (next().kind != Kind::LineEnd) throw DirectiveError{};
      onInclude(name, local);
    } catch (const DirectiveError&) {
      // Dropped; the rest of its line is ordinary text.
    }
    return lineEndRead;
  }

  // The file is read a block at a time: the scan looks at every byte of sources that can be
  // megabytes long.
  int PeekByte() {
    if (pos_ == length_) {
      length_ = std::fread(block_, 1, sizeof block_, f_);
      pos_ = 0;
      if (length_ == 0) return EOF;
    }
    return static_cast<unsigned char>(block_[pos_]);
  }
  int NextByte() {
    int c = PeekByte();
    if (c != EOF) {
      ++pos_;
      ++consumed_;
    }
    return c;
  }

  FILE* f_;
  char block_[65536];
  std::size_t pos_ = 0;
  std::size_t length_ = 0;
  long consumed_ = 0;
  std::vector<int> back_;
  int trailingLineEnds_ = 0;
  bool ended_ = false;
};

bool StartsWithDots(const std::string& s, std::size_t dots) {
  if (s.size() <= dots) return false;
  for (std::size_t i = 0; i < dots; ++i)
    if (s[i] != '.') return false;
  return IsSeparator(s[dots]);
}

// The application file that an included name denotes, or the name itself.
std::string MapInclude(const char* scannedName, std::string included, bool local,
                       const TListS& files) {
  const std::string written = included;
  std::string dir = scannedName;
  for (;;) {
    if (StartsWithDots(included, 2)) {
      std::size_t cut = dir.find_last_of("/\\");
      dir.resize(cut == std::string::npos ? 0 : cut);
      included.erase(0, 3);
    } else if (StartsWithDots(included, 1)) {
      included.erase(0, 2);
    } else {
      break;
    }
  }
  auto firstFile = [&](const std::string& wanted) -> const char* {
    for (int i = 0; i < files.count; ++i) {
      auto* file = static_cast<const char*>(files.items[i]);
      if (file != nullptr && InAnyDirectory(file, wanted)) return file;
    }
    return nullptr;
  };
  if (local) {
    std::size_t cut = dir.find_last_of("/\\");
    std::string candidate =
        (cut == std::string::npos ? std::string() : dir.substr(0, cut + 1)) + included;
    if (const char* file = firstFile(candidate)) return file;
  }
  if (const char* file = firstFile(included)) return file;
  return written;
}

std::string FilePath(const char* name) {
  const char* dir = C_ParserGetApplicationDirectory();
  if (dir == nullptr || *dir == '\0') return name;
  return Path_Append(dir, name);
}

[[noreturn]] void RaiseDependency(const char* key, const char* file, const std::string& detail) {
  RaisedText() = syn_c::Message(key, {file, detail.c_str()});
  _Exception_Raise(&EX_C_DEPENDENCY, RaisedText().c_str());
}

void ScanFile(C_DependencyGraphP graph, const char* name, const TListS& files) {
  C_DependencyNodeP node = NewNode(name, 1);
  TList_Append(graph, node);
  std::unique_ptr<FILE, FileCloser> f(utffopen(FilePath(name).c_str(), "r"));
  if (!f) RaiseDependency("syn_c:open", name, name);
  auto scanner = std::make_unique<Scanner>(f.get());
  try {
    scanner->Run([&](const std::string& included, bool local) {
      std::string mapped = MapInclude(name, included, local, files);
      TList_Append(&node->includes, C_CopyText(mapped.c_str()));
    });
  } catch (const TokenError& e) {
    f.reset();
    RaiseDependency(e.key, name, e.detail);
  }
  node->size = static_cast<int>(scanner->Consumed());
}

void Link(C_DependencyGraphP graph) {
  std::vector<C_DependencyNodeP> unscanned;
  for (int i = 0; i < graph->count; ++i) {
    C_DependencyNodeP node = At(*graph, i);
    for (int k = 0; k < node->includes.count; ++k) {
      auto* text = static_cast<const char*>(node->includes.items[k]);
      C_DependencyNodeP target = nullptr;
      for (int j = 0; j < graph->count && target == nullptr; ++j)
        if (std::strcmp(At(*graph, j)->name, text) == 0) target = At(*graph, j);
      for (std::size_t j = 0; j < unscanned.size() && target == nullptr; ++j)
        if (std::strcmp(unscanned[j]->name, text) == 0) target = unscanned[j];
      if (target == nullptr) {
        target = NewNode(text, 0);
        unscanned.push_back(target);
      }
      TList_Append(&node->included, target);
      TList_Append(&target->includers, node);
    }
  }
  for (C_DependencyNodeP node : unscanned) TList_Append(graph, node);
}

void ClearMarks(C_DependencyGraphP graph) {
  for (int i = 0; i < graph->count; ++i) At(*graph, i)->mark = 0;
}

// Marks the node and everything it includes; appends each scanned file after its includes.
// Iterative, so that long include chains cannot exhaust the stack.
void Visit(C_DependencyNodeP start, TListS* result) {
  std::vector<std::pair<C_DependencyNodeP, int>> stack;
  start->mark = 1;
  if (!start->scanned) return;
  stack.emplace_back(start, 0);
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next < node->included.count) {
      C_DependencyNodeP child = At(node->included, next++);
      if (child->mark != 0) continue;
      child->mark = 1;
      if (child->scanned) stack.emplace_back(child, 0);
      continue;
    }
    node->mark = 3;
    TList_Append(result, C_CopyText(node->name));
    stack.pop_back();
  }
}

C_DependencyNodeP FindNode(C_DependencyGraphP graph, const char* fileName, bool last) {
  C_DependencyNodeP found = nullptr;
  std::string wanted = fileName != nullptr ? fileName : "";
  for (int i = 0; i < graph->count; ++i) {
    if (!InAnyDirectory(At(*graph, i)->name, wanted)) continue;
    found = At(*graph, i);
    if (!last) break;
  }
  return found;
}

}  // namespace

EXCEPTION_DEFINE(EX_C_DEPENDENCY, ExceptionFunc_EX_ANY, kDependencyHandlers)

C_DependencyGraphP C_Get_DependencyGraph(TListS* files, C_DependencyCallbackF callback) {
  struct Guard {
    C_DependencyGraphP graph = NewList();
    ~Guard() { FreeGraph(graph); }
  } guard;
  const TListS empty{};
  const TListS& list = files != nullptr ? *files : empty;
  for (int i = 0; i < list.count; ++i) {
    auto* name = static_cast<const char*>(list.items[i]);
    if (name == nullptr) continue;
    if (callback != nullptr && callback(name) == 0) return std::exchange(guard.graph, nullptr);
    ScanFile(guard.graph, name, list);
  }
  Link(guard.graph);
  return std::exchange(guard.graph, nullptr);
}

void C_Free_DependencyGraph(C_DependencyGraphP graph) {
  FreeGraph(graph);
  nextId = 1;
}

TListS* C_DependencyOrder(C_DependencyGraphP graph, TListS* list) {
  if (graph == nullptr) return nullptr;
  // Marks left by an earlier walk would hide every file from this one.
  ClearMarks(graph);
  for (int includers = 0;; ++includers) {
    bool unvisited = false;
    for (int i = 0; i < graph->count; ++i) {
      C_DependencyNodeP node = At(*graph, i);
      if (node->mark != 0) continue;
      unvisited = true;
      if (node->includers.count == includers) Visit(node, list);
    }
    if (!unvisited) break;
  }
  return list;
}

TListS* C_IncludedFiles(const char* fileName, C_DependencyGraphP graph) {
  if (graph == nullptr) return nullptr;
  ClearMarks(graph);
  TListS* result = NewList();
  if (C_DependencyNodeP node = FindNode(graph, fileName, false)) Visit(node, result);
  return result;
}

TListS* C_DependencyContexts(const char* fileName, C_DependencyGraphP graph) {
  if (graph == nullptr) return nullptr;
  ClearMarks(graph);
  TListS* result = NewList();
  C_DependencyNodeP target = FindNode(graph, fileName, true);
  if (target == nullptr) return result;
  for (int p = 0; p < target->includers.count; ++p) {
    C_DependencyNodeP includer = At(target->includers, p);
    for (int s = 0; s < includer->included.count; ++s) {
      C_DependencyNodeP sibling = At(includer->included, s);
      if (sibling == target) break;
      if (sibling->mark != 0) continue;
      sibling->mark = 1;
      if (sibling->scanned) TList_Append(result, C_CopyText(sibling->name));
    }
  }
  return result;
}
