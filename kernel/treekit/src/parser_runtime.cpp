// Parser run time: token stack, tree stack, coordinates, errors, recovery and comments.
#include "treekit/parser.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <treekit/scanner.h>
#include <vmcore/mem.h>

TListS _parser_TreeStackS = {};
TListS _parser_AnnotStack = {};
Parser_ContextP parser_ContextStack = nullptr;
Parser_ContextP parser_ContextPtr = nullptr;
int parser_ContextStackLen = 0;
int parser_NbrError = 0;
int parser_buildCoord = 0;
int _parser_ErrorMode = 0;

EXCEPTION_DEFINE(EX_PARSER, ExceptionFunc_EX_ANY, nullptr)

namespace {

// Token records and their texts are kept across parses; both only grow.
Parser_TokenS* tokens = nullptr;
int tokenCount = 0;
int tokenCapacity = 0;
char* textBuf = nullptr;
long textUsed = 0;
long textSize = 0;

CIO_PositionS errorPosition;  // handed to the error handler
Parser_ErrorS errorRecord;    // value of EX_PARSER
VTP_OperatorP recoverOp = nullptr;

constexpr int kContextFirst = 128;
constexpr int kContextStep = 64;

CIO_PositionS StreamPosition() {
  if (yystream) return yystream->pos;
  return CIO_PositionS{1, 0, 0};
}

CIO_PositionS CurrentPoint(int code, int* position, int* end, int index) {
  if (code > 0 && index >= 0 && index < tokenCount) return tokens[index].start;
  if (code != 0 && position && end && position < end && *position >= 0 && *position < tokenCount)
    return tokens[*position].start;
  return StreamPosition();
}

void ReleaseAnnot(Parser_AnnotP a) {
  if (a->release) a->release(a->data);
  Mem_FreeSizeSpace(a, sizeof(Parser_AnnotS), _mem_space);
}

// Releases pending comments, last registered first, until keep remain.
void ReleaseAnnotsDownTo(int keep) {
  while (_parser_AnnotStack.count > keep) {
    auto* a = static_cast<Parser_AnnotP>(_parser_AnnotStack.items[_parser_AnnotStack.count - 1]);
    --_parser_AnnotStack.count;
    ReleaseAnnot(a);
  }
}

void DestroyTreesDownTo(int keep) {
  while (_parser_TreeStackS.count > keep) {
    auto* t = static_cast<VTP_TreeP>(_parser_TreeStackS.items[--_parser_TreeStackS.count]);
    VTP_TreeDestroy(t);
  }
}

void GrowContexts() {
  const int used =
      parser_ContextPtr ? static_cast<int>(parser_ContextPtr - parser_ContextStack) : 0;
  const int oldLen = parser_ContextStackLen;
  const int newLen = parser_ContextStack ? oldLen + kContextStep : kContextFirst;
  parser_ContextStack = static_cast<Parser_ContextP>(
      Mem_ReallocSpace(parser_ContextStack, sizeof(Parser_ContextS) * oldLen,
                       sizeof(Parser_ContextS) * newLen, _mem_space));
  parser_ContextStackLen = newLen;
  parser_ContextPtr = parser_ContextStack + used;
}

VTP_TreeP RecoverWith(const Parser_ContextS& ctx, Parser_ErrorTreeF errorTree, CIO_PositionS start,
                      CIO_PositionS end) {
  DestroyTreesDownTo(ctx.treeCount);
  ReleaseAnnotsDownTo(ctx.annotCount);
  VTP_TreeP tree = errorTree(&start, &end);
  TList_Append(&_parser_TreeStackS, tree);
  if (parser_buildCoord && tree) VTP_TreeSetCoord(tree, &start, &end);
  return tree;
}

// ---------------------------------------------------------------- comment attachment

struct Span {
  bool has = false;
  CIO_PositionS start{}, end{};
};

Span SpanOf(VTP_TreeP node) {
  Span s;
  if (!node) return s;
  if (VTP_TreeGetCoord(node, &s.start, &s.end) == 0) {
    s.has = true;
    return s;
  }
  const int n = VTP_TreeLength(node);
  for (int i = 0; i < n && !s.has; ++i) {
    Span c = SpanOf(VTP_TreeDown(node, i));
    if (c.has) s = c;
  }
  if (!s.has) return s;
  for (int i = n - 1; i >= 0; --i) {
    Span c = SpanOf(VTP_TreeDown(node, i));
    if (c.has) {
      s.end = c.end;
      break;
    }
  }
  return s;
}

// First child after rank k that has a span; a null child ends the search.
int NextSpanned(VTP_TreeP node, int k, Span* span) {
  const int n = VTP_TreeLength(node);
  for (int i = k + 1; i < n; ++i) {
    VTP_TreeP c = VTP_TreeDown(node, i);
    if (!c) return -1;
    Span s = SpanOf(c);
    if (s.has) {
      *span = s;
      return i;
    }
  }
  return -1;
}

struct Cursor {
  VTP_TreeP node;
  int rank;
  int stretched;
  CIO_PositionS start, end;
};

void AttachComments(VTP_TreeP root) {
  Span rs;
  if (!root || VTP_TreeGetCoord(root, &rs.start, &rs.end) != 0) {
    ReleaseAnnotsDownTo(0);
    return;
  }
  VTP_PhylumP noa = VTP_PhylumByName("NO_AUTO_ANNOT", VTP_TreeFormalism(root));
  auto absorbs = [&](const Cursor& c) {
    return c.stretched || (noa && VTP_PhylumHasOperator(noa, VTP_TreeOperator(c.node)));
  };
  Cursor cur{root, 0, 0, rs.start, rs.end};
  std::vector<Cursor> path;
  for (int i = 0; i < _parser_AnnotStack.count; ++i) {
    auto* a = static_cast<Parser_AnnotP>(_parser_AnnotStack.items[i]);
    const CIO_PositionS cs = a->start, ce = a->end;
    while (!path.empty() &&
           (path.back().end.offset <= cs.offset || ce.offset <= path.back().start.offset)) {
      cur = path.back();
      path.pop_back();
    }
    VTP_TreeP target = nullptr;
    int after = 0;
    for (;;) {
      if (ce.offset <= cur.start.offset) {
        if (absorbs(cur) && cur.start.offset != cs.offset) {
          cur.start = cs;
          continue;
        }
        target = cur.node, after = 0;
        break;
      }
      if (cs.offset < cur.end.offset) {
        Span cspan;
        int r = VTP_TreeLength(cur.node) > 0 ? NextSpanned(cur.node, -1, &cspan) : -1;
        if (r >= 0) {
          path.push_back(cur);
          cur = Cursor{VTP_TreeDown(cur.node, r), r, 0, cspan.start, cspan.end};
          continue;
        }
        target = cur.node, after = cur.stretched ? 1 : 0;
        break;
      }
      Span sspan;
      int sr = path.empty() ? -1 : NextSpanned(path.back().node, cur.rank, &sspan);
      if (sr >= 0 &&
          (sspan.start.line <= cs.line || cur.end.line != cs.line || cur.end.offset == ce.offset ||
           (sspan.start.line == ce.line && ce.column != 0))) {
        cur = Cursor{VTP_TreeDown(path.back().node, sr), sr, 0, sspan.start, sspan.end};
        continue;
      }
      if (absorbs(cur) && !(cur.stretched && cur.end.offset == ce.offset)) {
        cur.end = ce;
        cur.stretched = 1;
        continue;
      }
      target = cur.node, after = 1;
      break;
    }
    CIO_PositionS s = cs, e = ce;
    a->attach(target, a->data, after, &s, &e);
    Mem_FreeSizeSpace(a, sizeof(Parser_AnnotS), _mem_space);
    _parser_AnnotStack.items[i] = nullptr;
  }
  _parser_AnnotStack.count = 0;
}

}  // namespace

// ---------------------------------------------------------------- tokens

int Parser_PushToken(const char* text, int length, const CIO_PositionS* start,
                     const CIO_PositionS* end) {
  if (length < 0) length = 0;
  if (tokenCount >= tokenCapacity) {
    // Geometric growth: the store can hold every token of a long trial-parsed region.
    const int step = tokenCapacity < 16 ? 16 : tokenCapacity;
    auto* p = static_cast<Parser_TokenS*>(
        std::realloc(tokens, sizeof(Parser_TokenS) * (tokenCapacity + step)));
    if (!p) {
      std::free(tokens), std::free(textBuf);
      tokens = nullptr, textBuf = nullptr;
      tokenCount = tokenCapacity = 0, textUsed = textSize = 0;
      return -1;
    }
    tokens = p;
    tokenCapacity += step;
  }
  if (textUsed + length + 1 > textSize) {
    const long want = textUsed + length + 1 > 2 * textSize ? textUsed + length + 1 : 2 * textSize;
    auto* p = static_cast<char*>(std::realloc(textBuf, want));
    if (!p) {
      std::free(tokens), std::free(textBuf);
      tokens = nullptr, textBuf = nullptr;
      tokenCount = tokenCapacity = 0, textUsed = textSize = 0;
      return -1;
    }
    textBuf = p;
    textSize = want;
  }
  Parser_TokenS& t = tokens[tokenCount];
  t.textOffset = textUsed;
  if (length > 0) std::memcpy(textBuf + textUsed, text, length);
  textBuf[textUsed + length] = 0;
  textUsed += length + 1;
  t.text = textBuf + t.textOffset;
  t.start = start ? *start : CIO_PositionS{};
  t.end = end ? *end : CIO_PositionS{};
  return tokenCount++;
}

Parser_TokenP Parser_GetToken(int index) {
  if (index < 0 || index >= tokenCount) return nullptr;
  tokens[index].text = textBuf + tokens[index].textOffset;
  return &tokens[index];
}

void _Parser_PopUntilToken(int index, int code, int* position, int* end) {
  const bool bufferEmpty = !position || !end || position >= end;
  if (code > 0 || (code != 0 && !bufferEmpty)) return;  // held tokens sit on top
  if (index < 0 || index >= tokenCount) return;
  textUsed = tokens[index].textOffset;
  tokenCount = index;
}

void _Parser_CurrentCoord(int code, int* position, int* end, int index, CIO_PositionS* out) {
  *out = CurrentPoint(code, position, end, index);
}

// ---------------------------------------------------------------- nodes and coordinates

VTP_TreeP Parser_AtomTreeCreate(VTP_OperatorP atomOperator, VTP_AtomTypeP type, const char* text) {
  VTP_TreeP node = VTP_TreeMake(atomOperator);
  if (type && type->fromText) VTP_TreeSetAtomValue(node, type->fromText(text ? text : ""));
  return node;
}

void _Parser_SetCoordTT(VTP_TreeP node, int first, int last) {
  if (!parser_buildCoord || !node) return;
  Parser_TokenP a = Parser_GetToken(first), b = Parser_GetToken(last);
  if (a && b) VTP_TreeSetCoord(node, &a->start, &b->end);
}

// A node without coordinates contributes the other end's own span.
void _Parser_SetCoordTN(VTP_TreeP node, int token, VTP_TreeP last) {
  if (!parser_buildCoord || !node) return;
  Parser_TokenP t = Parser_GetToken(token);
  if (!t) return;
  CIO_PositionS s, e;
  if (last && VTP_TreeGetCoord(last, &s, &e) == 0)
    VTP_TreeSetCoord(node, &t->start, &e);
  else
    VTP_TreeSetCoord(node, &t->start, &t->end);
}

void _Parser_SetCoordNT(VTP_TreeP node, VTP_TreeP first, int token) {
  if (!parser_buildCoord || !node) return;
  Parser_TokenP t = Parser_GetToken(token);
  if (!t) return;
  CIO_PositionS s, e;
  if (first && VTP_TreeGetCoord(first, &s, &e) == 0)
    VTP_TreeSetCoord(node, &s, &t->end);
  else
    VTP_TreeSetCoord(node, &t->start, &t->end);
}

void _Parser_SetCoordNN(VTP_TreeP node, VTP_TreeP first, VTP_TreeP last) {
  if (!parser_buildCoord || !node) return;
  CIO_PositionS s1, e1, s2, e2;
  const bool h1 = first && VTP_TreeGetCoord(first, &s1, &e1) == 0;
  const bool h2 = last && VTP_TreeGetCoord(last, &s2, &e2) == 0;
  if (h1 && h2)
    VTP_TreeSetCoord(node, &s1, &e2);
  else if (h1)
    VTP_TreeSetCoord(node, &s1, &e1);
  else if (h2)
    VTP_TreeSetCoord(node, &s2, &e2);
}

void _Parser_SetCoordYY(VTP_TreeP node, int code, int* position, int* end, int index) {
  if (!parser_buildCoord || !node) return;
  CIO_PositionS p = CurrentPoint(code, position, end, index);
  // A point in the layout skipped before the last token is moved back to the previous token.
  if (yytoken.scanStart.offset < p.offset && p.offset <= yytoken.start.offset)
    p = yytoken.scanStart;
  VTP_TreeSetCoord(node, &p, &p);
}

// ---------------------------------------------------------------- errors and recovery

int Parser_SyntaxError(Parser_ErrorHandlerF handler, int code, int* position, int* end, int index) {
  ++parser_NbrError;
  errorPosition = CurrentPoint(code, position, end, index);
  return handler ? handler(-1, &errorPosition) : 0;
}

int _Parser_ErrorCallback(int code, CIO_PositionS* position) {
  if (_parser_ErrorMode != 1) return 0;
  errorRecord.line = position ? position->line : 0;
  errorRecord.column = position ? position->column : 0;
  errorRecord.offset = position ? position->offset : 0;
  errorRecord.code = code;
  _Exception_Raise(&EX_PARSER, &errorRecord);
}

void _Parser_PushContext(int code, int* position, int* end, int index, int value) {
  if (!parser_ContextStack || parser_ContextPtr - parser_ContextStack >= parser_ContextStackLen)
    GrowContexts();
  *parser_ContextPtr = Parser_ContextS{CurrentPoint(code, position, end, index),
                                       _parser_AnnotStack.count, _parser_TreeStackS.count, value};
  ++parser_ContextPtr;
}

VTP_TreeP _Parser_Recover(VTP_OperatorP errorOp, Parser_ErrorTreeF errorTree, int code,
                          int* position, int* end, int index) {
  recoverOp = errorOp;
  if (!parser_ContextStack || parser_ContextPtr <= parser_ContextStack)
    return _Parser_RecoverAbort(errorOp, errorTree);
  const Parser_ContextS ctx = *--parser_ContextPtr;
  return RecoverWith(ctx, errorTree, ctx.position, CurrentPoint(code, position, end, index));
}

VTP_TreeP _Parser_RecoverAbort(VTP_OperatorP errorOp, Parser_ErrorTreeF errorTree) {
  recoverOp = errorOp;
  if (!parser_ContextStack) GrowContexts();
  if (parser_ContextPtr == parser_ContextStack) {  // no base context: make one at the start
    *parser_ContextPtr++ = Parser_ContextS{CIO_PositionS{1, 0, 0}, 0, 0, 0};
  }
  parser_ContextPtr = parser_ContextStack + 1;
  const Parser_ContextS ctx = parser_ContextStack[0];
  if (yystream)
    while (CIO_InputGetChar(yystream) != 0) {}
  return RecoverWith(ctx, errorTree, ctx.position, StreamPosition());
}

VTP_TreeP _Parser_RecoverCallback(CIO_PositionS* start, CIO_PositionS* end) {
  std::vector<char> text;
  if (yystream && start && end && end->offset > start->offset) {
    const CIO_PositionS back = yystream->pos;
    text.resize(end->offset - start->offset + 1);
    CIO_InputGetBlock(yystream, text.data(), *start, *end);
    CIO_InputSeek(yystream, back);
  } else {
    text.assign(1, '\0');
  }
  return Parser_AtomTreeCreate(recoverOp, vtp_at_string, text.data());
}

// ---------------------------------------------------------------- comments and parse end

void Parser_SetAnnotCallback(Parser_AttachF attach, Parser_ReleaseF release, void* data,
                             const CIO_PositionS* start, const CIO_PositionS* end) {
  auto* a = static_cast<Parser_AnnotP>(Mem_AllocSizeSpace(sizeof(Parser_AnnotS), _mem_space));
  a->attach = attach;
  a->release = release;
  a->data = data;
  a->start = start ? *start : CIO_PositionS{};
  a->end = end ? *end : CIO_PositionS{};
  TList_Append(&_parser_AnnotStack, a);
}

void Parser_TerminateParsing(void) {
  VTP_TreeP root = nullptr;
  if (_parser_TreeStackS.count > 0)
    root = static_cast<VTP_TreeP>(_parser_TreeStackS.items[--_parser_TreeStackS.count]);
  tokenCount = 0;
  textUsed = 0;
  if (root) TList_Append(&_parser_TreeStackS, root);
  AttachComments(root);
}

void Parser_Abort(void) {
  DestroyTreesDownTo(0);
  tokenCount = 0;
  textUsed = 0;
  ReleaseAnnotsDownTo(0);
}

void Parser_Init(void) {}

void Parser_BeginParse(CIO_InputP input, int firstStart) {
  yyprevious = 10;
  yystream = input;
  yylflags = 0;
  parser_NbrError = 0;
  yylstart = firstStart;
  if (!parser_ContextStack) GrowContexts();
  parser_ContextPtr = parser_ContextStack;
  *parser_ContextPtr++ = Parser_ContextS{StreamPosition(), 0, 0, 0};
}

void Parser_FreeCommentText(void* text) {
  char* t = static_cast<char*>(text);
  Mem_FreeSizeSpace(t, std::strlen(t) + 1, _mem_space);
}

void Parser_PendComment(Parser_AttachF attach) {
  char* copy = static_cast<char*>(Mem_AllocSizeSpace(yyleng + 1, _mem_space));
  std::memcpy(copy, yytext, yyleng);
  copy[yyleng] = 0;
  CIO_PositionS end = yystream->pos;
  Parser_SetAnnotCallback(attach, Parser_FreeCommentText, copy, &yytoken.start, &end);
}

// ---------------------------------------------------------------- description-language drivers

int Parser_Scan(const unsigned short* words, const unsigned char* classes, Klean_ReadFunc read) {
  const int rule = RovazArida(words, classes, read);
  while (yyetext - 1 >= yytext + yyleng) {
    --yyetext;
    CIO_InputUnput(yystream, *yyetext);
  }
  yytext[yyleng] = 0;
  return rule;
}

int Parser_PrintSyntaxError(int, CIO_PositionS* position) {
  std::fprintf(stderr, "Syntax error at line %d, col %d\n", position ? position->line : 0,
               position ? position->column : 0);
  return 0;
}

int Parser_ReadToken(int (*scan)(), int* index) {
  yytoken.scanStart = yystream->pos;
  int code;
  do {
    yytoken.start = yystream->pos;
    code = scan();
  } while (code < 0);
  CIO_PositionS end = yystream->pos;
  const int i = Parser_PushToken(yytext, yyleng, &yytoken.start, &end);
  if (i < 0) _Exception_Raise(&EX_NOMEM, nullptr);
  *index = i;
  return code;
}

void Parser_HangComment(VTP_TreeP node, VTP_TreeP comment, int where, VTP_OperatorP listOp,
                        VTP_FrameP prefix, VTP_FrameP postfix) {
  if (where != 0 && where != 1) {
    VTP_TreeAdopt(node, comment, -1);
    return;
  }
  VTP_FrameP frame = where ? postfix : prefix;
  auto list = static_cast<VTP_TreeP>(VTP_TreeGetAnnotValue(node, frame));
  if (!list) {
    list = VTP_TreeMake(listOp);
    VTP_TreeAddAnnot(node, VTP_AnnotMake(frame, list));
  }
  VTP_TreeAdopt(list, comment, -1);
}
