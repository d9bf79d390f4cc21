// Scanner of the C and C++ parsers: the rule dispatcher over the generated tables.
#include "syn_c/c_scanner.h"

#include <cstring>
#include <string>
#include <vector>

#include <syn_c/c_formalism.h>
#include <treekit/parser.h>
#include <treekit/scanner.h>
#include <treekit/word_table.h>
#include <vmcore/exception.h>
#include <vmcore/mem.h>

#include "c_scan.h"
#include "cxx_scan.h"

// The dialect configuration answers for every word; until one is linked in, no word has a kind.
__attribute__((weak)) int C_CurrentConfGetType(const char*) { return 0; }

// The C++ table adds rules at its end only, so both tables number the common actions alike.
static_assert(static_cast<int>(CXX_SCAN_SQL_LAST) == static_cast<int>(C_SCAN_SQL_LAST),
              "C and C++ scanner actions must agree");
static_assert(C_SCAN_SC_SQL == 13 && C_SCAN_SC_TEXTSTART == 1,
              "start conditions are numbered as the parsers expect");

namespace {

// Word kinds of the dialect configuration.
enum Kind {
  kStorageClass = 1,
  kTypeSpecifier,
  kTypeQualifier,
  kTypeName,
  kIdentifier,
  kAccessSpecifier,
  kStringMacro,
  kExpressionMacro,
  kStatementMacro,
  kDeclarationMacro,
  kTypeMacro,
  kOpenBlockMacro,
  kCloseBlockMacro,
  kOpenLoopMacro,
  kCloseLoopMacro,
  kStringFuncMacro,
  kExpressionFuncMacro,
  kStatementFuncMacro,
  kDeclarationFuncMacro,
  kTypeFuncMacro,
  kIdentifierFuncMacro,
  kOpenBlockFuncMacro,
  kCloseBlockFuncMacro,
  kOpenLoopFuncMacro,
  kCloseLoopFuncMacro,
  kCommentMacro,
  kCommentFuncMacro,
  kCommentLineMacro,
  kSqlMacroStart,
  kSqlMacroType
};

// Token codes the dispatcher returns, per parser.
struct Codes {
  int IDENT, INTEGER, FLOAT, CHARACTER, STRING, ERROR_TOKEN;
  int STORAGECLASS, TYPESPEC, TYPEQUAL, TYPENAME, ACCESSPEC;
  int STRINGMACRO, EXPRMACRO, STMTMACRO, DECLMACRO, TYPEMACRO, OPENBLOCKMACRO, CLOSEBLOCKMACRO,
      OPENLOOPMACRO, CLOSELOOPMACRO;
  int SQLSTART, SQLMACRO, SQLLINE;
  int PPDEFINE, PPUNDEF, PPIF, PPELIF, PPELSE, PPENDIF, PPLINE, PPERROR, PPPRAGMA, PPIFDEF,
      PPIFNDEF, PPINCLUDE, PPNONE, PPTEXTLINE, PPMACRONAME, PPDEBARGS, PPENDARGS, PPIFDEFIDENT,
      PPEXTFILE, PPLOCFILE;
};
#define MAKE_CODES(P)                                                                              \
  Codes {                                                                                          \
    P##IDENT, P##INTEGER, P##FLOAT, P##CHARACTER, P##STRING, P##ERROR_TOKEN, P##STORAGECLASS,      \
        P##TYPESPEC, P##TYPEQUAL, P##TYPENAME, P##ACCESSPEC, P##STRINGMACRO, P##EXPRMACRO,         \
        P##STMTMACRO, P##DECLMACRO, P##TYPEMACRO, P##OPENBLOCKMACRO, P##CLOSEBLOCKMACRO,           \
        P##OPENLOOPMACRO, P##CLOSELOOPMACRO, P##SQLSTART, P##SQLMACRO, P##SQLLINE, P##PPDEFINE,    \
        P##PPUNDEF, P##PPIF, P##PPELIF, P##PPELSE, P##PPENDIF, P##PPLINE, P##PPERROR, P##PPPRAGMA, \
        P##PPIFDEF, P##PPIFNDEF, P##PPINCLUDE, P##PPNONE, P##PPTEXTLINE, P##PPMACRONAME,           \
        P##PPDEBARGS, P##PPENDARGS, P##PPIFDEFIDENT, P##PPEXTFILE, P##PPLOCFILE                    \
  }

// Punctuator actions, named after the tokens they return.
// clang-format off
#define C_PUNCTUATORS(X)                                                                       \
  X(T_041) X(T_041075) X(T_045) X(T_045075) X(T_046) X(T_046046) X(T_046075) X(T_050)          \
  X(T_051) X(T_052) X(T_052075) X(T_053) X(T_053053) X(T_053075) X(T_054) X(T_055)            \
  X(T_055055) X(T_055075) X(T_055076) X(T_056) X(T_056056056) X(T_057) X(T_057075) X(T_072)   \
  X(T_073) X(T_074) X(T_074074) X(T_074074075) X(T_074075) X(T_075) X(T_075075) X(T_076)      \
  X(T_076075) X(T_076076) X(T_076076075) X(T_077) X(T_133) X(T_135) X(T_136) X(T_136075)      \
  X(T_173) X(T_174) X(T_174075) X(T_174174) X(T_175) X(T_176)
// clang-format on
#define CXX_PUNCTUATORS(X) C_PUNCTUATORS(X) X(T_055076052) X(T_056052) X(T_072072)

enum CommentState { kNone, kBlock, kLine };

struct Instance {
  const unsigned short* words;
  const unsigned char* classes;
  const unsigned short* actions;
  Codes c;
  std::vector<int> punct;  // action -> token code
  Parser_WordTable keywords, entries;
  // For each keyword length, the first characters a word of that length must begin with to be
  // one, as the case-folding search compares them: most identifiers are told apart here.
  std::vector<unsigned char> keywordStarts;
  // Flags of the current parse.
  bool skip = false;
  bool sql = false;
  int depth = 0;
  int macroCode = 0;
  bool macroComment = false;
  int comment = kNone;
  int quote = 0;
  int sqlLen = 0;

  void ClearLineState() {
    comment = kNone;
    quote = 0;
  }
};

void MarkKeywordStarts(Instance& in) {
  const Parser_WordTable& k = in.keywords;
  in.keywordStarts.assign(static_cast<std::size_t>(k.longest) * 256, 0);
  for (int len = 1; len <= k.longest; ++len) {
    const std::string& words = k.texts[len - 1];
    for (std::size_t at = 0; at + len <= words.size(); at += len) {
      const char first = words[at];
      unsigned char* row = &in.keywordStarts[static_cast<std::size_t>(len - 1) * 256];
      row[static_cast<unsigned char>(first)] = 1;
      row[static_cast<unsigned char>(first + 32)] = 1;  // the search's case folding
    }
  }
}

// The keyword code of yytext, or -1.
int Keyword(const Instance& in) {
  const int len = yyleng;
  if (len <= 0 || len > in.keywords.longest ||
      !in.keywordStarts[static_cast<std::size_t>(len - 1) * 256 +
                        static_cast<unsigned char>(yytext[0])])
    return -1;
  return Parser_SearchITable(in.keywords.ptrs.data(), in.keywords.first.data(),
                             in.keywords.longest);
}

[[gnu::noinline]] Instance MakeC() {
  Instance in{c_scan_words, c_scan_classes, c_scan_actions, MAKE_CODES(C_), {}, {}, {}, {}};
  in.punct.assign(C_SCAN_SQL_LAST + 8, 0);
#define PUNCT(n) in.punct[C_SCAN_##n] = C_##n;
  C_PUNCTUATORS(PUNCT)
#undef PUNCT
#define TOK(n)
#define KW(n, t) in.keywords.Add(t, C_##n);
#define ENTRY(n, t) in.entries.Add(t, C_##n);
#include "../scanner/c_tokens.def"
#undef TOK
#undef KW
#undef ENTRY
  in.keywords.Finish();
  in.entries.Finish();
  MarkKeywordStarts(in);
  return in;
}

[[gnu::noinline]] Instance MakeCxx() {
  Instance in{cxx_scan_words, cxx_scan_classes, cxx_scan_actions, MAKE_CODES(Cxx_), {}, {}, {}, {}};
  in.punct.assign(CXX_SCAN_T_072072 + 8, 0);
#define PUNCT(n) in.punct[CXX_SCAN_##n] = Cxx_##n;
  CXX_PUNCTUATORS(PUNCT)
#undef PUNCT
#define TOK(n)
#define KW(n, t) in.keywords.Add(t, Cxx_##n);
#define ENTRY(n, t) in.entries.Add(t, Cxx_##n);
#include "../scanner/cxx_tokens.def"
#undef TOK
#undef KW
#undef ENTRY
  in.keywords.Finish();
  in.entries.Finish();
  MarkKeywordStarts(in);
  return in;
}

// The token functions ask for these once per token: the question stays inline, the making
// of the tables does not.
inline Instance& CInstance() {
  static Instance in = MakeC();
  return in;
}
inline Instance& CxxInstance() {
  static Instance in = MakeCxx();
  return in;
}
// ---------------------------------------------------------------- comments

void AttachComment(VTP_TreeP node, void* data, int after, CIO_PositionS* start,
                   CIO_PositionS* end) {
  VTP_FrameP frame = after ? C_1_fr_postfix : C_1_fr_prefix;
  auto list = static_cast<VTP_TreeP>(VTP_TreeGetAnnotValue(node, frame));
  if (!list) {
    list = VTP_TreeMake(C_1_op_comment_s);
    VTP_TreeAddAnnot(node, VTP_AnnotMake(frame, list));
  }
  VTP_TreeAdopt(list,
                Parser_AtomTreeCreate(C_1_op_comment, vtp_at_string, static_cast<char*>(data)), -1);
  Parser_FreeCommentText(data);
  if (VTP_TreeOperator(node) == C_1_op_fndef) {
    // A function's comment lists carry the extent of their comments.
    CIO_PositionS s, e;
    if (VTP_TreeGetCoord(list, &s, &e) != 0) {
      VTP_TreeSetCoord(list, start, end);
    } else {
      if (start->offset < s.offset) s = *start;
      if (end->offset > e.offset) e = *end;
      VTP_TreeSetCoord(list, &s, &e);
    }
  }
}

void RegisterComment() { Parser_PendComment(AttachComment); }

// ---------------------------------------------------------------- helpers

// Follows quotes and comments over yytext[from..yyleng).
void TrackLineState(Instance& in, int from) {
  const char* t = yytext;
  const int n = yyleng;
  for (int i = from; i < n; ++i) {
    const char c = t[i];
    const char next = i + 1 < n ? t[i + 1] : 0;
    if (in.comment == kLine) {
      if (c == '\n') in.comment = kNone;
    } else if (in.comment == kBlock) {
      if (c == '*' && next == '/') in.comment = kNone, ++i;
    } else if (in.quote) {
      if (c == '\\')
        ++i;
      else if (c == in.quote)
        in.quote = 0;
    } else if (c == '/' && next == '*') {
      in.comment = kBlock, ++i;
    } else if (c == '/' && next == '/') {
      in.comment = kLine, ++i;
    } else if (c == '"' || c == '\'') {
      in.quote = c;
    }
  }
}

// Gives back the characters [from, end) read beyond a match, last first, as CIO_InputUnput
// does one by one; returns from. The usual case, characters of one line still in the input's
// read-ahead, steps back over them at once.
char* GiveBack(CIO_InputP stream, char* end, char* const from) {
  if (stream->pushTop == stream->pushBase) {
    const char* ahead = stream->aheadNext;
    const char* const base = stream->aheadBase;
    char* back = end;
    while (back > from && ahead != base) {
      const char c = back[-1];
      const auto u = static_cast<unsigned char>(c);
      if (u == 0 || u >= 0x80 || u == '\n' || ahead[-1] != c) break;
      --back;
      --ahead;
    }
    const auto n = static_cast<int>(end - back);
    stream->aheadNext = ahead;
    stream->pos.column -= n;
    stream->pos.offset -= n;
    end = back;
  }
  while (end > from) CIO_InputUnput(stream, *--end);
  return end;
}

void PushBackText() { CIO_InputUnputString(yystream, yytext); }

void PushBackLast() {
  if (yyleng <= 0) return;
  CIO_InputUnput(yystream, yytext[yyleng - 1]);
  Parser_DelRight(1);
}

void ToDirectiveLine(Instance& in) {
  yylstart = C_SCAN_SC_DIRLINE;
  in.ClearLineState();
}

// The rest of the directive line turns into comments.
void SkipLine(Instance& in) {
  in.skip = true;
  ToDirectiveLine(in);
}

constexpr int kKeep = -2;  // go on scanning, appending to the text

int Classify(Instance& in, bool again) {
  const int kind = C_CurrentConfGetType(yytext);
  const Codes& c = in.c;
  switch (kind) {
    case kStorageClass: return c.STORAGECLASS;
    case kTypeSpecifier: return c.TYPESPEC;
    case kTypeQualifier: return c.TYPEQUAL;
    case kTypeName: return c.TYPENAME;
    case kIdentifier: return c.IDENT;
    case kAccessSpecifier: return c.ACCESSPEC;
    case kStringMacro: return c.STRINGMACRO;
    case kExpressionMacro: return c.EXPRMACRO;
    case kStatementMacro: return c.STMTMACRO;
    case kDeclarationMacro: return c.DECLMACRO;
    case kTypeMacro: return c.TYPEMACRO;
    case kOpenBlockMacro: return c.OPENBLOCKMACRO;
    case kCloseBlockMacro: return c.CLOSEBLOCKMACRO;
    case kOpenLoopMacro: return c.OPENLOOPMACRO;
    case kCloseLoopMacro: return c.CLOSELOOPMACRO;
    case kStringFuncMacro:
    case kExpressionFuncMacro:
    case kStatementFuncMacro:
    case kDeclarationFuncMacro:
    case kTypeFuncMacro:
    case kIdentifierFuncMacro:
    case kOpenBlockFuncMacro:
    case kCloseBlockFuncMacro:
    case kOpenLoopFuncMacro:
    case kCloseLoopFuncMacro: {
      if (again) return c.IDENT;
      static const int Codes::*plain[] = {&Codes::STRINGMACRO,    &Codes::EXPRMACRO,
                                          &Codes::STMTMACRO,      &Codes::DECLMACRO,
                                          &Codes::TYPEMACRO,      &Codes::IDENT,
                                          &Codes::OPENBLOCKMACRO, &Codes::CLOSEBLOCKMACRO,
                                          &Codes::OPENLOOPMACRO,  &Codes::CLOSELOOPMACRO};
      in.macroCode = c.*plain[kind - kStringFuncMacro];
      in.macroComment = false;
      in.depth = 0;
      yylstart = C_SCAN_SC_MACNAME;
      return kKeep;
    }
    case kCommentMacro: RegisterComment(); return -1;
    case kCommentFuncMacro:
    case kCommentLineMacro:
      if (again) return c.IDENT;
      in.macroComment = true;
      in.macroCode = 0;
      in.depth = 0;
      yylstart = C_SCAN_SC_MACNAME;
      return kKeep;
    case kSqlMacroStart: in.sql = true; return c.SQLSTART;
    case kSqlMacroType:
      if (!in.sql) return c.IDENT;
      yylstart = C_SCAN_SC_SQL;
      in.ClearLineState();
      in.sqlLen = 0;
      return c.SQLMACRO;
    default: {
      yylstart = C_SCAN_SC_NORMAL;
      const int k = Keyword(in);
      return k >= 0 ? k : c.IDENT;
    }
  }
}

// A configured directive word ("#define", "#pragma", ...) makes its line comments.
bool Configured(const char* directive) { return C_CurrentConfGetType(directive) != 0; }

int Directive(Instance& in, int action) {
  const Codes& c = in.c;
  switch (action) {
    case C_SCAN_DIR_UNDEF:
      if (Configured("#undef")) return SkipLine(in), -1;
      yylstart = C_SCAN_SC_UNDEF;
      return c.PPUNDEF;
    case C_SCAN_DIR_DEFINE:
      if (Configured("#define")) return SkipLine(in), -1;
      yylstart = C_SCAN_SC_DEFINE;
      return c.PPDEFINE;
    case C_SCAN_DIR_IF: ToDirectiveLine(in); return c.PPIF;
    case C_SCAN_DIR_ELIF: ToDirectiveLine(in); return c.PPELIF;
    case C_SCAN_DIR_ELSE: ToDirectiveLine(in); return c.PPELSE;
    case C_SCAN_DIR_ENDIF: ToDirectiveLine(in); return c.PPENDIF;
    case C_SCAN_DIR_LINE:
    case C_SCAN_DIR_ERROR:
    case C_SCAN_DIR_PRAGMA: {
      const char* word = action == C_SCAN_DIR_LINE    ? "#line"
                         : action == C_SCAN_DIR_ERROR ? "#error"
                                                      : "#pragma";
      if (Configured(word)) return SkipLine(in), -1;
      ToDirectiveLine(in);
      return action == C_SCAN_DIR_LINE    ? c.PPLINE
             : action == C_SCAN_DIR_ERROR ? c.PPERROR
                                          : c.PPPRAGMA;
    }
    case C_SCAN_DIR_IFDEF: yylstart = C_SCAN_SC_IFDEF; return c.PPIFDEF;
    case C_SCAN_DIR_IFNDEF: yylstart = C_SCAN_SC_IFDEF; return c.PPIFNDEF;
    case C_SCAN_DIR_INCLUDE:
      if (Configured("#include")) return SkipLine(in), -1;
      yylstart = C_SCAN_SC_INCLUDE;
      return c.PPINCLUDE;
    default:  // C_SCAN_DIR_OTHER
      if (Configured("#")) return SkipLine(in), -1;
      PushBackLast();
      ToDirectiveLine(in);
      return c.PPNONE;
  }
}

int Action(Instance& in) {
  const Codes& c = in.c;
  for (;;) {
    const int rule = KleanDParse(in.words, in.classes, Klean_ReadStream);
    // Give back what was read beyond the match. The engine's globals are read once: the
    // stream's stores could otherwise alias them and reload them for every character.
    char* const matchEnd = yytext + yyleng;
    if (yyetext > matchEnd) yyetext = GiveBack(yystream, yyetext, matchEnd);
    *matchEnd = 0;
    if (rule == 0) {
      if (yywrap()) return 0;
      continue;
    }
    if (rule < 0) return -1;  // a character no rule takes is skipped

    const int action = in.actions[rule];
    int code;
    switch (action) {
      case C_SCAN_SKIP: return -1;
      case C_SCAN_COMMENT:
      case C_SCAN_REST_COMMENT: RegisterComment(); return -1;
      case C_SCAN_ENTRY: {
        Parser_DelLeft(1);
        Parser_DelRight(1);
        yylstart = C_SCAN_SC_NORMAL;
        int k =
            Parser_SearchTable(in.entries.ptrs.data(), in.entries.first.data(), in.entries.longest);
        return k >= 0 ? k : c.ERROR_TOKEN;
      }
      case C_SCAN_HASH_LINE:
        if (yylstart == C_SCAN_SC_NORMAL) in.skip = false;
        PushBackText();
        yylstart = C_SCAN_SC_HASH;
        return -1;
      case C_SCAN_TO_NORMAL:
        PushBackText();
        yylstart = C_SCAN_SC_NORMAL;
        return -1;
      case C_SCAN_TO_DIRNAME: yylstart = C_SCAN_SC_DIRNAME; return -1;
      case C_SCAN_IDENTIFIER: code = Classify(in, false); break;
      case C_SCAN_INTEGER: return c.INTEGER;
      case C_SCAN_FLOAT: return c.FLOAT;
      case C_SCAN_CHARACTER: return c.CHARACTER;
      case C_SCAN_STRING: return c.STRING;
      case C_SCAN_ERROR_TOKEN: return c.ERROR_TOKEN;
      case C_SCAN_IDENT: return c.IDENT;
      case C_SCAN_DIR_UNDEF:
      case C_SCAN_DIR_DEFINE:
      case C_SCAN_DIR_IF:
      case C_SCAN_DIR_ELIF:
      case C_SCAN_DIR_ELSE:
      case C_SCAN_DIR_ENDIF:
      case C_SCAN_DIR_LINE:
      case C_SCAN_DIR_ERROR:
      case C_SCAN_DIR_PRAGMA:
      case C_SCAN_DIR_IFDEF:
      case C_SCAN_DIR_IFNDEF:
      case C_SCAN_DIR_INCLUDE:
      case C_SCAN_DIR_OTHER: return Directive(in, action);
      case C_SCAN_MACRO_FUNC_NAME: yylstart = C_SCAN_SC_DEFARGS; return c.PPMACRONAME;
      case C_SCAN_MACRO_NAME: ToDirectiveLine(in); return c.PPMACRONAME;
      case C_SCAN_PPDEBARGS: return c.PPDEBARGS;
      case C_SCAN_PARAMS_END: ToDirectiveLine(in); return c.PPENDARGS;
      case C_SCAN_IFDEF_NAME: ToDirectiveLine(in); return c.PPIFDEFIDENT;
      case C_SCAN_EXTFILE:
      case C_SCAN_LOCFILE:
        Parser_DelLeft(1);
        Parser_DelRight(1);
        ToDirectiveLine(in);
        return action == C_SCAN_EXTFILE ? c.PPEXTFILE : c.PPLOCFILE;
      case C_SCAN_INCLUDE_OTHER:
        PushBackText();
        ToDirectiveLine(in);
        return -1;
      case C_SCAN_LINE_CONTINUED:
        TrackLineState(in, 0);
        if (in.skip) return -1;
        Parser_DelRight(2);
        return c.PPTEXTLINE;
      case C_SCAN_LINE_END:
        TrackLineState(in, 0);
        if (in.comment == kBlock) {
          if (in.skip) return -1;
          Parser_DelRight(1);
          return c.PPTEXTLINE;
        }
        in.ClearLineState();
        yylstart = C_SCAN_SC_NORMAL;
        if (in.skip) return RegisterComment(), -1;
        Parser_DelRight(1);
        return c.PPTEXTLINE;
      case C_SCAN_LINE_LAST:
        TrackLineState(in, 0);
        in.ClearLineState();
        yylstart = C_SCAN_SC_NORMAL;
        if (in.skip) return RegisterComment(), -1;
        return c.PPTEXTLINE;
      case C_SCAN_MACRO_OPEN:
        in.depth = 1;
        yylstart = C_SCAN_SC_MACARGS;
        code = kKeep;
        break;
      case C_SCAN_MACRO_NO_ARGS:
        // A function-like macro without arguments: its name is in error, what follows is read anew.
        PushBackLast();
        yylstart = C_SCAN_SC_NORMAL;
        return c.ERROR_TOKEN;
      case C_SCAN_MACRO_LPAREN:
        ++in.depth;
        code = kKeep;
        break;
      case C_SCAN_MACRO_RPAREN:
        if (--in.depth > 0) {
          code = kKeep;
          break;
        }
        yylstart = C_SCAN_SC_NORMAL;
        if (in.macroComment) return RegisterComment(), -1;
        if (in.macroCode == c.IDENT) {
          code = Classify(in, true);
          yylstart = C_SCAN_SC_NORMAL;
          break;
        }
        return in.macroCode;
      case C_SCAN_MACRO_TEXT: code = kKeep; break;
      case C_SCAN_SQL_SEMI:
        TrackLineState(in, in.sqlLen);
        if (in.comment != kNone || in.quote) {
          in.sqlLen = yyleng;
          code = kKeep;
          break;
        }
        PushBackLast();
        in.sqlLen = 0;
        yylstart = C_SCAN_SC_NORMAL;
        return c.SQLLINE;
      case C_SCAN_SQL_LINE_END:
        TrackLineState(in, in.sqlLen);
        in.sqlLen = 0;
        Parser_DelRight(1);
        return c.SQLLINE;
      case C_SCAN_SQL_LAST:
        TrackLineState(in, in.sqlLen);
        in.sqlLen = 0;
        yylstart = C_SCAN_SC_NORMAL;
        return c.SQLLINE;
      default:
        if (action >= 0 && action < static_cast<int>(in.punct.size()) && in.punct[action])
          return in.punct[action];
        return c.ERROR_TOKEN;
    }
    if (code != kKeep) return code;
    yylflags = KLEAN_MORE;
  }
}

void Begin(Instance& in, CIO_InputP input) {
  // Every parse starts afresh: one file's words must not change how the next is read.
  in.skip = false;
  in.sql = false;
  in.depth = 0;
  in.macroCode = 0;
  in.macroComment = false;
  in.ClearLineState();
  in.sqlLen = 0;
  yytoken = Klean_TokenS{};
  Parser_BeginParse(input, C_SCAN_SC_TEXTSTART);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\r' || c == '\n'; }

// Passes over the blanks and line ends before the next token of normal text where the rules
// would only skip them, scan after scan: a run that lies whole in the input's read-ahead and
// is followed by a character that cannot begin a directive line. What the scans would leave
// behind is left: the position, and the previous character that line starts are told by.
void SkipBlanks() {
  if (yylstart != C_SCAN_SC_NORMAL || yylflags != 0) return;
  CIO_InputP const stream = yystream;
  if (stream->pushTop != stream->pushBase) return;
  const char* const from = stream->aheadNext;
  const char* const end = stream->aheadEnd;
  const char* p = from;
  while (p != end && IsBlank(*p)) ++p;
  if (p == from || p == end || *p == '#' || *p == '%' || *p == '?') return;
  CIO_PositionS at = stream->pos;
  int prevColumn = stream->prevColumn;
  for (const char* c = from; c != p; ++c) {
    if (*c == '\n') {
      prevColumn = at.column;
      at.line++;
      at.column = 0;
    } else {
      at.column++;
    }
  }
  at.offset += p - from;
  stream->pos = at;
  stream->prevColumn = prevColumn;
  stream->aheadNext = p;
  yyprevious = static_cast<unsigned char>(p[-1]);
}

int Token(Instance& in, int* index) {
  yytoken.scanStart = yystream->pos;
  int code;
  do {
    SkipBlanks();
    yytoken.start = yystream->pos;
    code = Action(in);
  } while (code < 0);
  CIO_PositionS end = yystream->pos;
  int i = Parser_PushToken(yytext, yyleng, &yytoken.start, &end);
  if (i < 0) _Exception_Raise(&EX_NOMEM, nullptr);
  if (index) *index = i;
  return code;
}

}  // namespace

void C_ScannerBegin(CIO_InputP input) { Begin(CInstance(), input); }
void Cxx_ScannerBegin(CIO_InputP input) { Begin(CxxInstance(), input); }
int C_ScannerAction(void) { return Action(CInstance()); }
int Cxx_ScannerAction(void) { return Action(CxxInstance()); }
int C_ScannerToken(int* index) { return Token(CInstance(), index); }
int Cxx_ScannerToken(int* index) { return Token(CxxInstance(), index); }
