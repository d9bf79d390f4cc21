// Table-driven scanner engine.
#include "treekit/scanner.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

char* yytext = nullptr;
int yyleng = 0;
char* yyetext = nullptr;
int yylflags = 0;
int yylstart = 0;
int yyprevious = 10;
CIO_InputP yystream = nullptr;
Klean_TokenS yytoken = {};
int kleanDebug = 0;

namespace {

// Both buffers grow in fixed steps and are never shrunk, so steady scanning allocates nothing.
constexpr int kTextStep = 256;
constexpr int kAcceptStep = 128;
// Longest run of read-ahead characters scanned at once: the accept stack holds room for a run.
constexpr long kRun = 1024;

int textSize = 0;

// An accepting entry of the word table met at text length `length`; or, when entry is
// negative, the entries [-1 - entry, end) of a list without heads or tails, kept unexpanded.
// Such a list met again and again by a state that keeps itself over a run of characters is one
// entry for every length from `from` to `length`; any other entry has from == length.
struct AcceptEntry {
  int entry;
  int length;
  unsigned end;
  int from;
};
AcceptEntry* acceptStack = nullptr;
int acceptSize = 0;
int acceptTop = 0;

bool GrowText() {
  char* p = static_cast<char*>(std::realloc(yytext, textSize + kTextStep));
  if (!p) return false;
  yytext = p;
  textSize += kTextStep;
  return true;
}

bool GrowAccept(int count) {
  int size = acceptSize;
  while (size - acceptTop < count) size += kAcceptStep;
  auto* p = static_cast<AcceptEntry*>(std::realloc(acceptStack, sizeof(AcceptEntry) * size));
  if (!p) return false;
  acceptStack = p;
  acceptSize = size;
  return true;
}

// The tables flattened, one row of 256 next rows per state, so that a character costs one
// look-up instead of three dependent ones. Rows are filled as the scans first reach them, and
// a scanner's rows are kept for the rest of the process: its tables are static data.
struct FlatScanner {
  static constexpr std::uint16_t kUnknown = 0;  // not looked up yet
  static constexpr std::uint16_t kDead = 1;     // no transition
  static constexpr std::uint16_t kFirstRow = 2;

  const unsigned short* words;
  const unsigned char* classes;
  std::vector<std::uint16_t> next;  // next[row * 256 + c]
  struct Row {
    unsigned state;                   // the state's offset in the word table
    unsigned acceptBegin, acceptEnd;  // its accept list in the word table
    bool plain;                       // no entry of the list is a head or a tail
  };
  std::vector<Row> rows;
  std::vector<std::uint16_t> rowOf;      // rowOf[state offset], kUnknown until made
  std::vector<std::uint16_t> startRows;  // row of each start condition, kUnknown until asked

  FlatScanner(const unsigned short* w, const unsigned char* c)
      : words(w), classes(c), next(kFirstRow * 256, kDead), rows(kFirstRow, Row{0, 0, 0, true}) {}

  std::uint16_t RowOf(unsigned s) {
    if (s >= rowOf.size()) rowOf.resize(s + 1, kUnknown);
    if (rowOf[s] == kUnknown) {
      // In this order, running out of memory part way leaves the tables consistent.
      const std::size_t r = rows.size();
      next.resize((r + 1) * 256, kUnknown);
      const unsigned first = words[s + 2], last = words[s + 5];
      bool plain = true;
      for (unsigned a = first; a < last; ++a)
        if (words[a] & (KLEAN_HEAD | KLEAN_TAIL)) plain = false;
      rows.push_back({s, first, last, plain});
      rowOf[s] = static_cast<std::uint16_t>(r);
    }
    return rowOf[s];
  }

  // The row a scan in start condition start begins in: asked once per token.
  std::uint16_t StartRow(int start) {
    const auto s = static_cast<std::size_t>(start);
    if (s < startRows.size() && startRows[s] != kUnknown) return startRows[s];
    const std::uint16_t r = RowOf(words[start]);
    if (s >= startRows.size()) startRows.resize(s + 1, kUnknown);
    startRows[s] = r;
    return r;
  }

  // The next row from row r on character c (1 to 255), looked up in the tables once.
  std::uint16_t Step(std::uint16_t r, unsigned c) {
    std::uint16_t n = next[r * 256u + c];
    if (n != kUnknown) return n;
    const unsigned s = rows[r].state;
    const unsigned offset = words[words[s] + (c >> 4)];
    const unsigned cls = classes[offset + (c & 15)];
    const unsigned to = words[words[s + 1] + cls];
    n = to == 0 ? kDead : RowOf(to);
    next[r * 256u + c] = n;
    return n;
  }
};

std::vector<std::unique_ptr<FlatScanner>> flatScanners;
FlatScanner* lastFlat = nullptr;

FlatScanner& FlatForSlow(const unsigned short* words, const unsigned char* classes) {
  for (auto& f : flatScanners)
    if (f->words == words && f->classes == classes) return *(lastFlat = f.get());
  flatScanners.push_back(std::make_unique<FlatScanner>(words, classes));
  return *(lastFlat = flatScanners.back().get());
}

inline FlatScanner& FlatFor(const unsigned short* words, const unsigned char* classes) {
  if (lastFlat && lastFlat->words == words && lastFlat->classes == classes) return *lastFlat;
  return FlatForSlow(words, classes);
}

// Readers of the scan loop: any read function, or the current stream read inline.
struct CallRead {
  Klean_ReadFunc read;
  int operator()() const { return read(); }
};
struct StreamRead {
  int operator()() const { return CIO_InputGetChar(yystream) & 0xff; }
};

// The word table the accept stack refers to and the previous character its scan began after:
// a reject asks for more of that stack later.
const unsigned short* acceptWords = nullptr;
int acceptPrevious = 10;

// Pushes a state's accept list entry by entry, its entries at text length pos; a list with
// heads or tails. False when memory ran out.
bool PushList(const unsigned short* words, const FlatScanner::Row& state, int pos, int previous,
              AcceptEntry*& stack, int& top) {
  const unsigned first = state.acceptBegin, last = state.acceptEnd;
  // Room for the state's whole list at once, so that each entry is a plain store.
  if (acceptSize - top < static_cast<int>(last - first) + 3) {
    acceptTop = top;
    if (!GrowAccept(static_cast<int>(last - first) + 3)) return false;
    stack = acceptStack;
  }
  for (unsigned a = first; a < last; ++a) {
    unsigned e = words[a];
    if ((e & KLEAN_BOL) && previous != 10) continue;
    if (e & KLEAN_TAIL) {
      unsigned rule = e & KLEAN_RULE_MASK;
      for (int i = 0; i < top; ++i)
        if (stack[i].entry >= 0 && (stack[i].entry & KLEAN_HEAD) &&
            (stack[i].entry & KLEAN_RULE_MASK) == (int)rule)
          stack[i].entry = (stack[i].entry & ~KLEAN_HEAD) | KLEAN_TAIL;
      continue;
    }
    stack[top++] = {static_cast<int>(e & ~KLEAN_BOL), pos, 0, pos};
  }
  return true;
}

// Records the accepting entries of the state just entered, at text length pos. A list
// without heads or tails is one stack entry, looked into only if the scan's end pops it:
// most of what a scan passes is never asked for. The stack and its top are the caller's
// locals, written back once the scan ends. False when memory ran out.
inline bool Accept(const unsigned short* words, const FlatScanner::Row& state, int pos,
                   int previous, AcceptEntry*& stack, int& top) {
  if (state.acceptBegin == state.acceptEnd) return true;
  if (!state.plain) return PushList(words, state, pos, previous, stack, top);
  if (acceptSize - top < 4) {
    acceptTop = top;
    if (!GrowAccept(4)) return false;
    stack = acceptStack;
  }
  stack[top++] = {-1 - static_cast<int>(state.acceptBegin), pos, state.acceptEnd, pos};
  return true;
}

// Makes room for count more entries above top (plus the few a single push may need). False
// when memory ran out.
inline bool RoomFor(long count, int top, AcceptEntry*& stack) {
  if (acceptSize - top >= count + 4) return true;
  acceptTop = top;
  if (!GrowAccept(static_cast<int>(count) + 4)) return false;
  stack = acceptStack;
  return true;
}

// The longest match of the last scan, from the top of the accept stack; what a reject asks
// for next. end is one past the last character read. -2 when the stack holds no match.
int Matched(char* end, bool trace) {
  while (acceptTop > 0) {
    AcceptEntry a = acceptStack[--acceptTop];
    if (a.from < a.length) {
      // A run: its shorter lengths stay below for a reject, the list at the longest is taken.
      acceptStack[acceptTop++] = {a.entry, a.length - 1, a.end, a.from};
      a.from = a.length;
      if (acceptSize - acceptTop < 1 && !GrowAccept(1)) return -2;
    }
    int entry = a.entry;
    if (entry < 0) {
      // The last entry of the list that applies; the ones before it stay for a reject.
      const auto first = static_cast<unsigned>(-1 - entry);
      unsigned k = a.end;
      entry = -1;
      while (k > first) {
        const unsigned e = acceptWords[--k];
        if ((e & KLEAN_BOL) && acceptPrevious != 10) continue;
        entry = static_cast<int>(e & ~KLEAN_BOL);
        break;
      }
      if (entry < 0) continue;
      if (k > first) acceptStack[acceptTop++] = {a.entry, a.length, k, a.length};
    }
    if (entry & KLEAN_HEAD) continue;
    yyleng = a.length;
    yyprevious = static_cast<unsigned char>(yytext[a.length - 1]);
    yyetext = end;
    int rule = entry & KLEAN_RULE_MASK;
    if (trace) std::printf("<%.*s> matches the rule %d\n", yyleng, yytext, rule);
    return rule;
  }
  return -2;
}

int OutOfMemory() {
  acceptTop = 0;
  yyetext = yytext;
  yyleng = 0;
  return -1;
}

template <class Read>
int ScanWith(const unsigned short* words, const unsigned char* classes, Read read, bool trace) {
  constexpr bool kStream = std::is_same_v<Read, StreamRead>;
  if (yylflags & KLEAN_REJECT) {
    if (trace) std::printf("Reject the rule\n");
    yylflags = 0;
    char* end = yytext + yyleng;
    const int rule = Matched(end, trace);
    if (rule != -2) return rule;
    yyetext = end;
    if (yytext[0] == 0) {
      yyleng = 0;
      if (trace) std::printf("Reach end of file\n");
      return 0;
    }
    yyleng = 1;
    yyprevious = static_cast<unsigned char>(yytext[0]);
    return -1;
  }
  if (!yytext) {
    if (!GrowText()) return -1;
    yytext[0] = 0;
    yyleng = 0;
  }
  int kept = 0;
  if (yylflags & KLEAN_MORE) {
    kept = yyleng;
    yytext[kept] = 0;
    if (trace) std::printf("Keep <%s> in yytext\n", yytext);
  }
  const int previous = yyprevious;
  yylflags = 0;
  // The accept stack lives in locals while the scan runs: the text's char stores could
  // otherwise alias the globals and reload them on every character.
  AcceptEntry* stack = acceptStack;
  int top = 0;
  int pos = kept;
  bool unread = false;  // the scan stopped before the character no transition takes
  try {
    FlatScanner& flat = FlatFor(words, classes);
    acceptWords = words;
    acceptPrevious = previous;
    std::uint16_t row = flat.StartRow(yylstart);
    for (;;) {
      if constexpr (kStream) {
        // What the stream has read ahead is scanned where it lies, its positions counted in
        // registers and written back once.
        CIO_InputP in = yystream;
        if (in->pushTop == in->pushBase && in->aheadNext != in->aheadEnd && pos < textSize) {
          const char* p = in->aheadNext;
          const char* const from = p;
          const char* const stop = p + std::min({in->aheadEnd - p, long{textSize - pos}, kRun});
          // Room for an entry per character of the run, so that the loop stores them unchecked.
          if (!RoomFor(stop - p, top, stack)) return OutOfMemory();
          char* const text = yytext;
          CIO_PositionS at = in->pos;
          int prevColumn = in->prevColumn;
          // The position after a character taken into the match.
          auto advance = [&at, &prevColumn](char c) {
            if (c == '\n') {
              prevColumn = at.column;
              at.line++;
              at.column = 0;
            } else {
              at.column++;
            }
          };
          bool dead = false, failed = false;
          const std::uint16_t* next = flat.next.data();
          const FlatScanner::Row* rows = flat.rows.data();
          while (p != stop) {
            const unsigned ch = static_cast<unsigned char>(*p);
            std::uint16_t to = next[row * 256u + ch];
            if (to <= FlatScanner::kDead) [[unlikely]] {
              if (to == FlatScanner::kUnknown) {
                to = flat.Step(row, ch);
                next = flat.next.data();
                rows = flat.rows.data();
              }
              if (to == FlatScanner::kDead) {
                // The character that ends the match is left unread: nothing to give back.
                dead = unread = true;
                break;
              }
            }
            ++p;
            text[pos++] = static_cast<char>(ch);
            advance(static_cast<char>(ch));
            const FlatScanner::Row& state = rows[to];
            if (state.acceptBegin != state.acceptEnd) {
              if (state.plain) {
                stack[top++] = {-1 - static_cast<int>(state.acceptBegin), pos, state.acceptEnd,
                                pos};
              } else if (!PushList(words, state, pos, previous, stack, top) ||
                         !RoomFor(stop - p, top, stack)) {
                failed = true;
                break;
              }
            }
            if (to == row && state.plain) {
              // A state that keeps itself over a run of characters (a comment's body, the rest of
              // a name) takes them in a tighter loop; if it accepts, the entry just pushed
              // becomes a run up to the run's end.
              const std::uint16_t* const same = next + row * 256u;
              while (p != stop && same[static_cast<unsigned char>(*p)] == row) {
                const char c = *p++;
                text[pos++] = c;
                advance(c);
              }
              if (state.acceptBegin != state.acceptEnd) stack[top - 1].length = pos;
            }
            row = to;
          }
          at.offset += p - from;
          in->pos = at;
          in->prevColumn = prevColumn;
          in->aheadNext = p;
          if (failed) return OutOfMemory();
          if (dead) break;
          continue;
        }
      }
      int ch = read();
      if (ch == 0 && !yywrap()) ch = read();
      if (pos >= textSize && !GrowText()) return OutOfMemory();
      yytext[pos++] = static_cast<char>(ch);
      if (ch == 0) break;
      const std::uint16_t to = flat.Step(row, static_cast<unsigned>(ch) & 0xff);
      if (to == FlatScanner::kDead) break;
      if (!Accept(words, flat.rows[to], pos, previous, stack, top)) return OutOfMemory();
      row = to;
    }
  } catch (const std::bad_alloc&) {
    return OutOfMemory();
  }
  char* end = yytext + pos;
  // The usual end, taken here: the last state that accepted has a list without heads or
  // tails whose last entry applies. What Matched does for it, without the call.
  if (top > 0 && stack[top - 1].entry < 0 && !trace) {
    AcceptEntry& a = stack[top - 1];
    const unsigned e = words[a.end - 1];
    if (!(e & KLEAN_BOL)) {
      const int length = a.length;
      const bool rest = a.end - 1 > static_cast<unsigned>(-1 - a.entry);
      if (a.from < length) {
        // A run: its shorter lengths stay for a reject, below the rest of this length's list.
        const AcceptEntry restOfList{a.entry, length, a.end - 1, length};
        --a.length;
        if (rest) stack[top++] = restOfList;
      } else if (rest) {
        --a.end;  // the rest of the list stays for a reject
      } else {
        --top;
      }
      acceptTop = top;
      yyleng = length;
      yyprevious = static_cast<unsigned char>(yytext[length - 1]);
      yyetext = end;
      return static_cast<int>(e & KLEAN_RULE_MASK);
    }
  }
  acceptTop = top;
  // Without a match, yyleng names the characters to keep: the kept text and, unless
  // the input ended, the one character consumed.
  const int rule = Matched(end, trace);
  if (rule != -2) return rule;
  if (unread) {
    // No match: that character is taken after all, as a scan that reads it takes it.
    if (pos >= textSize && !GrowText()) return OutOfMemory();
    yytext[pos++] = static_cast<char>(read());
    end = yytext + pos;
  }
  yyetext = end;
  if (yytext[kept] == 0) {
    yyleng = kept;
    if (trace) std::printf("Reach end of file\n");
    return 0;
  }
  yyleng = kept + 1;
  yyprevious = static_cast<unsigned char>(yytext[kept]);
  return -1;
}

int Scan(const unsigned short* words, const unsigned char* classes, Klean_ReadFunc read,
         bool trace) {
  if (read == Klean_ReadStream) return ScanWith(words, classes, StreamRead{}, trace);
  return ScanWith(words, classes, CallRead{read}, trace);
}

// Push-back buffer of yyKlInput.
char* unputBuf = nullptr;
int unputSize = 0;
int unputTop = 0;

}  // namespace

int Klean_ReadStream(void) { return StreamRead{}(); }

int RovazArida(const unsigned short* words, const unsigned char* classes, Klean_ReadFunc read) {
  return Scan(words, classes, read, false);
}

int KleanDParse(const unsigned short* words, const unsigned char* classes, Klean_ReadFunc read) {
  return Scan(words, classes, read, kleanDebug != 0);
}

int yywrap(void) { return 1; }

int yyKlInput(void) {
  if (unputTop > 0) return static_cast<unsigned char>(unputBuf[--unputTop]);
  int c = std::getchar();
  return c == EOF ? 0 : c;
}

void yyKlUnput(int ch) {
  if (unputTop >= unputSize) {
    char* p = static_cast<char*>(std::realloc(unputBuf, unputSize + 256));
    if (!p) return;
    unputBuf = p;
    unputSize += 256;
  }
  unputBuf[unputTop++] = static_cast<char>(ch);
}

namespace {

int Search(const char* const* texts, const int* firstCodes, int longest, bool ignoreCase) {
  const int len = yyleng;
  if (len <= 0 || len > longest || !yytext) return -1;
  const char* t = texts[len - 1];
  if (!t || !*t) return -1;
  const signed char first = static_cast<signed char>(yytext[0]);
  const size_t count = std::strlen(t) / len;
  int code = firstCodes[len - 1] + 1;
  for (size_t k = 0; k < count; ++k, t += len, ++code) {
    if (static_cast<signed char>(t[0]) > first) return -1;
    int i = 0;
    for (; i < len; ++i) {
      char kc = t[i], c = yytext[i];
      if (c == kc || (ignoreCase && c == kc + 32)) continue;
      break;
    }
    if (i == len) return code;
  }
  return -1;
}

}  // namespace

int Parser_SearchTable(const char* const* texts, const int* firstCodes, int longest) {
  return Search(texts, firstCodes, longest, false);
}

int Parser_SearchITable(const char* const* texts, const int* firstCodes, int longest) {
  return Search(texts, firstCodes, longest, true);
}

int Parser_SearchCountedTable(const char* const* texts, const int* ind, int longest, int zero) {
  if (longest <= 0) return -1;
  std::vector<int> firstCodes;
  firstCodes.reserve(static_cast<std::size_t>(longest));
  for (int l = 0; l < longest; ++l) firstCodes.push_back(zero + ind[l]);
  return Search(texts, firstCodes.data(), longest, false);
}

void Parser_DelLeft(int n) {
  if (n <= 0 || !yytext) return;
  if (n > yyleng) n = yyleng;
  std::memmove(yytext, yytext + n, yyleng - n);
  yyleng -= n;
  yytext[yyleng] = 0;
}

void Parser_DelRight(int n) {
  if (n <= 0 || !yytext) return;
  if (n > yyleng) n = yyleng;
  yyleng -= n;
  yytext[yyleng] = 0;
}

void Parser_DelFirst(int ch) {
  if (yytext && yyleng > 0 && yytext[0] == static_cast<char>(ch)) Parser_DelLeft(1);
}

void Parser_DelChar(int ch) {
  if (!yytext) return;
  int w = 0;
  for (int r = 0; r < yyleng; ++r)
    if (yytext[r] != static_cast<char>(ch)) yytext[w++] = yytext[r];
  yyleng = w;
  yytext[yyleng] = 0;
}

void Parser_SubstChar(int from, int to) {
  if (!yytext) return;
  for (int i = 0; i < yyleng; ++i)
    if (yytext[i] == static_cast<char>(from)) yytext[i] = static_cast<char>(to);
}

void Parser_AdjustChar(int ch) {
  if (!yytext) return;
  if (yyleng < 2) {
    yyleng = 0;
    yytext[0] = 0;
    return;
  }
  // Drop the enclosing quotes, then collapse each ch with the character after it.
  const int n = yyleng - 2;
  const char* src = yytext + 1;
  int w = 0;
  for (int r = 0; r < n; ++r) {
    if (src[r] == static_cast<char>(ch)) {
      if (r + 1 < n) yytext[w++] = src[++r];
      continue;  // a lone ch at the very end is dropped
    }
    yytext[w++] = src[r];
  }
  yyleng = w;
  yytext[yyleng] = 0;
}

void Parser_UpperCase(void) {
  for (int i = 0; yytext && i < yyleng; ++i)
    if (std::islower(static_cast<unsigned char>(yytext[i])))
      yytext[i] = static_cast<char>(yytext[i] - 32);
}

void Parser_LowerCase(void) {
  for (int i = 0; yytext && i < yyleng; ++i)
    if (std::isupper(static_cast<unsigned char>(yytext[i])))
      yytext[i] = static_cast<char>(yytext[i] + 32);
}
