// Table-driven scanner engine.
#include "treekit/scanner.h"

#include <cctype>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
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

int textSize = 0;

struct AcceptEntry {
  int entry;
  int length;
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

// Room for count more entries (and a few spare, as the stack has always kept).
inline bool ReserveAccept(int count) {
  return acceptSize - acceptTop >= count + 3 || GrowAccept(count + 3);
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
  };
  std::vector<Row> rows;
  std::vector<std::uint16_t> rowOf;  // rowOf[state offset], kUnknown until made

  FlatScanner(const unsigned short* w, const unsigned char* c)
      : words(w), classes(c), next(kFirstRow * 256, kDead), rows(kFirstRow, Row{0, 0, 0}) {}

  std::uint16_t RowOf(unsigned s) {
    if (s >= rowOf.size()) rowOf.resize(s + 1, kUnknown);
    if (rowOf[s] == kUnknown) {
      // In this order, running out of memory part way leaves the tables consistent.
      const std::size_t r = rows.size();
      next.resize((r + 1) * 256, kUnknown);
      rows.push_back({s, words[s + 2], words[s + 5]});
      rowOf[s] = static_cast<std::uint16_t>(r);
    }
    return rowOf[s];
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

FlatScanner& FlatFor(const unsigned short* words, const unsigned char* classes) {
  if (lastFlat && lastFlat->words == words && lastFlat->classes == classes) return *lastFlat;
  for (auto& f : flatScanners)
    if (f->words == words && f->classes == classes) return *(lastFlat = f.get());
  flatScanners.push_back(std::make_unique<FlatScanner>(words, classes));
  return *(lastFlat = flatScanners.back().get());
}

// Readers of the scan loop: any read function, or the current stream read inline.
struct CallRead {
  Klean_ReadFunc read;
  int operator()() const { return read(); }
};
struct StreamRead {
  int operator()() const { return CIO_InputGetChar(yystream) & 0xff; }
};

template <class Read>
int ScanWith(const unsigned short* words, const unsigned char* classes, Read read, bool trace) {
  char* end;
  if (yylflags & KLEAN_REJECT) {
    if (trace) std::printf("Reject the rule\n");
    yylflags = 0;
    end = yytext + yyleng;
  } else {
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
    acceptTop = 0;
    int pos = kept;
    try {
      FlatScanner& flat = FlatFor(words, classes);
      std::uint16_t row = flat.RowOf(words[yylstart]);
      for (;;) {
        int ch = read();
        if (ch == 0 && !yywrap()) ch = read();
        if (pos >= textSize && !GrowText()) {
          acceptTop = 0;
          yyetext = yytext;
          yyleng = 0;
          return -1;
        }
        yytext[pos++] = static_cast<char>(ch);
        if (ch == 0) break;
        const std::uint16_t to = flat.Step(row, static_cast<unsigned>(ch) & 0xff);
        if (to == FlatScanner::kDead) break;
        const FlatScanner::Row& accepts = flat.rows[to];
        const unsigned first = accepts.acceptBegin, last = accepts.acceptEnd;
        // Room for the state's whole list at once, so that each entry is a plain store.
        if (first < last && !ReserveAccept(static_cast<int>(last - first))) {
          acceptTop = 0;
          yyetext = yytext;
          yyleng = 0;
          return -1;
        }
        for (unsigned a = first; a < last; ++a) {
          unsigned e = words[a];
          if ((e & KLEAN_BOL) && previous != 10) continue;
          if (e & KLEAN_TAIL) {
            unsigned rule = e & KLEAN_RULE_MASK;
            for (int i = 0; i < acceptTop; ++i)
              if ((acceptStack[i].entry & KLEAN_HEAD) &&
                  (acceptStack[i].entry & KLEAN_RULE_MASK) == (int)rule)
                acceptStack[i].entry = (acceptStack[i].entry & ~KLEAN_HEAD) | KLEAN_TAIL;
            continue;
          }
          acceptStack[acceptTop++] = {static_cast<int>(e & ~KLEAN_BOL), pos};
        }
        row = to;
      }
    } catch (const std::bad_alloc&) {
      acceptTop = 0;
      yyetext = yytext;
      yyleng = 0;
      return -1;
    }
    end = yytext + pos;
    // Without a match, yyleng names the characters to keep: the kept text and, unless
    // the input ended, the one character consumed.
    while (acceptTop > 0) {
      AcceptEntry a = acceptStack[--acceptTop];
      if (a.entry & KLEAN_HEAD) continue;
      yyleng = a.length;
      yyprevious = static_cast<unsigned char>(yytext[a.length - 1]);
      yyetext = end;
      int rule = a.entry & KLEAN_RULE_MASK;
      if (trace) std::printf("<%.*s> matches the rule %d\n", yyleng, yytext, rule);
      return rule;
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

  // Reject: the next entry of the last scan's stack.
  while (acceptTop > 0) {
    AcceptEntry a = acceptStack[--acceptTop];
    if (a.entry & KLEAN_HEAD) continue;
    yyleng = a.length;
    yyprevious = static_cast<unsigned char>(yytext[a.length - 1]);
    yyetext = end;
    int rule = a.entry & KLEAN_RULE_MASK;
    if (trace) std::printf("<%.*s> matches the rule %d\n", yyleng, yytext, rule);
    return rule;
  }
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
