// Parser run time: token stack, tree stack, coordinates, errors, recovery and comments.
#include "treekit/parser.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <treekit/scanner.h>
#include <vmcore/mem.h>

#include "vtp_internal.h"

// Supports generated parsers while they read input: it keeps scanned tokens, built trees and
// pending comments on separate stacks until the parse ends. Nodes get their coordinates from token
// positions or from the records of other nodes. A context remembers how deep the tree and comment
// stacks were at some input position, so recovery can cut both back to that depth and push one
// error tree in their place. Parser_BeginParse sets up the input and a base context, and
// Parser_TerminateParsing then hangs the pending comments on the finished root. The state is
// global, so one parse at a time uses it.
TListS _parser_TreeStackS = {};
TListS _parser_AnnotStack = {};
Parser_ContextP parser_ContextStack = nullptr;
Parser_ContextP parser_ContextPtr = nullptr;
int parser_ContextStackLen = 0;
int parser_NbrError = 0;
// While this is zero, the _Parser_SetCoord functions return at once and RecoverWith leaves its
// error tree without coordinates.
int parser_buildCoord = 0;
// With the value 1, _Parser_ErrorCallback raises EX_PARSER; with other values it returns 0 and the
// parse goes on.
int _parser_ErrorMode = 0;

Parser_TokenStoreS _parser_tokens = {};

EXCEPTION_DEFINE(EX_PARSER, ExceptionFunc_EX_ANY, nullptr)

namespace {

// Static, because the handler receives a pointer to it; the next syntax error overwrites it.
CIO_PositionS errorPosition;  // handed to the error handler
Parser_ErrorS errorRecord;    // value of EX_PARSER
// _Parser_RecoverCallback has no operator parameter, so both recovery functions leave the error
// operator here before they call the error tree function.
VTP_OperatorP recoverOp = nullptr;

constexpr int kContextFirst = 128;
constexpr int kContextStep = 64;

CIO_PositionS StreamPosition() {
  if (yystream) return yystream->pos;
  return CIO_PositionS{1, 0, 0};
}

CIO_PositionS CurrentPoint(int code, int* position, int* end, int index) {
  const Parser_TokenStoreS& store = _parser_tokens;
  if (code > 0 && index >= 0 && index < store.count) return store.tokens[index].start;
  if (code != 0 && position && end && position < end && *position >= 0 && *position < store.count)
    return store.tokens[*position].start;
  return StreamPosition();
}

// The two ends of a node's coordinates record.
CIO_PositionS StartOf(const VTP_CoordS& c) {
  return CIO_PositionS{c.startLine, c.startColumn, c.startChar};
}
CIO_PositionS EndOf(const VTP_CoordS& c) {
  return CIO_PositionS{c.endLine, c.endColumn, c.endChar};
}

void ReleaseAnnot(Parser_AnnotP a) {
  if (a->release) a->release(a->data);
  Mem_FreeSizeSpace(a, sizeof(Parser_AnnotS), _mem_space);
}

// Releases pending comments, last registered first, until keep remain.
void ReleaseAnnotsDownTo(int keep) {
  // Walking from the top keeps the records below keep untouched, and count drops before the
  // release callback runs, so the stack no longer lists a record that is being freed.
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

// Makes the first block of 128 contexts or adds 64 to the present one, so sizes run 128, 192, 256.
// The block may move, so addresses of contexts taken earlier are invalid afterwards.
void GrowContexts() {
  // The depth is taken as an index before the reallocation, because parser_ContextPtr points into
  // the old block; it is rebuilt from the new one below.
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

// Drops the trees and comments gathered since ctx was pushed, then pushes the tree from errorTree,
// so the tree stack ends exactly one higher than at ctx. A null tree is pushed too and gets no
// coordinates. errorTree receives the addresses of the local start and end, so a change it makes
// there also shows in the coordinates.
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

// A node's own record wins. Without one, the span runs from the start of the first child that has
// a span to the end of the last such child, recursively: children with no span, 5-8 and 9-12 give
// 5-12. A null node has no span.
Span SpanOf(VTP_TreeP node) {
  Span s;
  if (!node) return s;
  if (const VTP_CoordS* c = VTP_TreeCoord(node)) {
    s.start = StartOf(*c);
    s.end = EndOf(*c);
    s.has = true;
    return s;
  }
  // This pass finds the start; it also takes that child's end, which stands when no later child
  // has a span.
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

// A place in the tree during comment attachment. start and end may have been widened over comments
// and so differ from the node's record; rank is the position among the siblings, and stretched is
// set once end was moved.
struct Cursor {
  VTP_TreeP node;
  int rank;
  int stretched;
  CIO_PositionS start, end;
};

// Hands each pending comment to its callback with a target node and a flag, 0 for before and 1 for
// after. It walks the tree with one cursor that is kept from comment to comment, and path holds
// the cursor's ancestors. Without a root or root coordinates there is nothing to compare with, so
// the comments are released instead.
void AttachComments(VTP_TreeP root) {
  Span rs;
  if (!root || VTP_TreeGetCoord(root, &rs.start, &rs.end) != 0) {
    ReleaseAnnotsDownTo(0);
    return;
  }
  VTP_PhylumP noa = VTP_PhylumByName("NO_AUTO_ANNOT", VTP_TreeFormalism(root));
  // Nodes with an operator in NO_AUTO_ANNOT do not take an outside comment directly: their span is
  // widened over it, so the next round looks for a target further down.
  auto absorbs = [&](const Cursor& c) {
    return c.stretched || (noa && VTP_PhylumHasOperator(noa, VTP_TreeOperator(c.node)));
  };
  Cursor cur{root, 0, 0, rs.start, rs.end};
  std::vector<Cursor> path;
  for (int i = 0; i < _parser_AnnotStack.count; ++i) {
    auto* a = static_cast<Parser_AnnotP>(_parser_AnnotStack.items[i]);
    const CIO_PositionS cs = a->start, ce = a->end;
    // Climbs while the parent's span does not overlap the comment, since neither the cursor nor
    // its siblings can then be the right neighbourhood.
    while (!path.empty() &&
           (path.back().end.offset <= cs.offset || ce.offset <= path.back().start.offset)) {
      cur = path.back();
      path.pop_back();
    }
    VTP_TreeP target = nullptr;
    int after = 0;
    for (;;) {
      // The comment lies wholly before the cursor. The test on equal starts lets widening happen
      // once; an empty comment would otherwise satisfy this condition again and loop.
      if (ce.offset <= cur.start.offset) {
        if (absorbs(cur) && cur.start.offset != cs.offset) {
          cur.start = cs;
          continue;
        }
        target = cur.node, after = 0;
        break;
      }
      // The comment begins inside the span, so the search goes down to the first child with a span
      // and moves right from there. A node without such a child takes the comment itself.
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
      // Widens the end and goes round again, now into the branch for comments inside the span. The
      // second test stops an empty comment at the new end from repeating this.
      if (absorbs(cur) && !(cur.stretched && cur.end.offset == ce.offset)) {
        cur.end = ce;
        cur.stretched = 1;
        continue;
      }
      target = cur.node, after = 1;
      break;
    }
    CIO_PositionS s = cs, e = ce;
    // The callback takes over the data: just the record is freed here, and release is not called
    // for an attached comment.
    a->attach(target, a->data, after, &s, &e);
    Mem_FreeSizeSpace(a, sizeof(Parser_AnnotS), _mem_space);
    _parser_AnnotStack.items[i] = nullptr;
  }
  _parser_AnnotStack.count = 0;
}

}  // namespace

// ---------------------------------------------------------------- tokens

bool _Parser_ReserveToken(int length) {
  Parser_TokenStoreS& store = _parser_tokens;
  if (store.count >= store.capacity) {
    // Geometric growth: the store can hold every token of a long trial-parsed region.
    const int step = store.capacity < 16 ? 16 : store.capacity;
    auto* p = static_cast<Parser_TokenS*>(
        std::realloc(store.tokens, sizeof(Parser_TokenS) * (store.capacity + step)));
    if (!p) {
      std::free(store.tokens), std::free(store.text);
      store = Parser_TokenStoreS{};
      return false;
    }
    store.tokens = p;
    store.capacity += step;
  }
  if (store.used + length + 1 > store.size) {
    const long need = store.used + length + 1;
    // At least doubles the text block, or takes the exact need when that is larger: with size 100,
    // a need of 101 gives 200 and a need of 500 gives 500.
    const long want = need > 2 * store.size ? need : 2 * store.size;
    auto* p = static_cast<char*>(std::realloc(store.text, want));
    if (!p) {
      std::free(store.tokens), std::free(store.text);
      store = Parser_TokenStoreS{};
      return false;
    }
    store.text = p;
    store.size = want;
  }
  return true;
}

// Cuts the token store back to index, which discards that token, the ones after it and their text.
// Nothing happens while a token is held or the index is out of range.
void _Parser_PopUntilToken(int index, int code, int* position, int* end) {
  const bool bufferEmpty = !position || !end || position >= end;
  if (code > 0 || (code != 0 && !bufferEmpty)) return;  // held tokens sit on top
  if (index < 0 || index >= _parser_tokens.count) return;
  _parser_tokens.used = _parser_tokens.tokens[index].textOffset;
  _parser_tokens.count = index;
}

void _Parser_CurrentCoord(int code, int* position, int* end, int index, CIO_PositionS* out) {
  *out = CurrentPoint(code, position, end, index);
}

// ---------------------------------------------------------------- nodes and coordinates

VTP_TreeP Parser_AtomTreeCreate(VTP_OperatorP atomOperator, VTP_AtomTypeP type, const char* text) {
  VTP_TreeP node = vtp_MakeNode(atomOperator);
  if (type && type->fromText) {
    VTP_AtomP value = type->fromText(text ? text : "");
    if (VTP_OperatorIsAtom(atomOperator)) reinterpret_cast<VTP_AtomTreeS*>(node)->value = value;
  }
  return node;
}

// The coordinates of tokens and nodes are read straight from the token store and the nodes'
// records, and written through the kit's inline setter: parsers set them on nearly every node.
namespace {

// Gives null for an index outside the store, which the setters below use to leave the node's
// coordinates unchanged.
const Parser_TokenS* TokenAt(int index) {
  return index >= 0 && index < _parser_tokens.count ? &_parser_tokens.tokens[index] : nullptr;
}

}  // namespace

void _Parser_SetCoordTT(VTP_TreeP node, int first, int last) {
  if (!parser_buildCoord || !node) return;
  const Parser_TokenS* a = TokenAt(first);
  const Parser_TokenS* b = TokenAt(last);
  if (a && b) vtp_SetCoord(node, a->start, b->end);
}

// A node without coordinates contributes the other end's own span.
void _Parser_SetCoordTN(VTP_TreeP node, int token, VTP_TreeP last) {
  if (!parser_buildCoord || !node) return;
  const Parser_TokenS* t = TokenAt(token);
  if (!t) return;
  const VTP_CoordS* c = VTP_TreeCoord(last);
  vtp_SetCoord(node, t->start, c ? EndOf(*c) : t->end);
}

void _Parser_SetCoordNT(VTP_TreeP node, VTP_TreeP first, int token) {
  if (!parser_buildCoord || !node) return;
  const Parser_TokenS* t = TokenAt(token);
  if (!t) return;
  const VTP_CoordS* c = VTP_TreeCoord(first);
  vtp_SetCoord(node, c ? StartOf(*c) : t->start, t->end);
}

// When one of the two nodes has no coordinates, the other supplies both ends; when neither has
// any, the node is left as it is.
void _Parser_SetCoordNN(VTP_TreeP node, VTP_TreeP first, VTP_TreeP last) {
  if (!parser_buildCoord || !node) return;
  const VTP_CoordS* c1 = VTP_TreeCoord(first);
  const VTP_CoordS* c2 = VTP_TreeCoord(last);
  if (!c1 && !c2) return;
  vtp_SetCoord(node, StartOf(c1 ? *c1 : *c2), EndOf(c2 ? *c2 : *c1));
}

// Gives a node an empty span at the current point, with start and end equal. If the last token was
// preceded by layout from offset 10 to 15 and the point is 15, the node is placed at 10.
void _Parser_SetCoordYY(VTP_TreeP node, int code, int* position, int* end, int index) {
  if (!parser_buildCoord || !node) return;
  CIO_PositionS p = CurrentPoint(code, position, end, index);
  // A point in the layout skipped before the last token is moved back to the previous token.
  if (yytoken.scanStart.offset < p.offset && p.offset <= yytoken.start.offset)
    p = yytoken.scanStart;
  vtp_SetCoord(node, p, p);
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
  // The record is static, so it outlives this call when the exception leaves it. There is no
  // return value after this statement, so control must not come back here.
  _Exception_Raise(&EX_PARSER, &errorRecord);
}

// Saves the current point and the depth of the comment and tree stacks, which is what RecoverWith
// needs to undo later work. The stack grows before the write, so parser_ContextPtr is valid when
// it is used.
void _Parser_PushContext(int code, int* position, int* end, int index, int value) {
  if (!parser_ContextStack || parser_ContextPtr - parser_ContextStack >= parser_ContextStackLen)
    GrowContexts();
  *parser_ContextPtr = Parser_ContextS{CurrentPoint(code, position, end, index),
                                       _parser_AnnotStack.count, _parser_TreeStackS.count, value};
  ++parser_ContextPtr;
}

// Uses up the innermost context and replaces what was built since then by an error tree reaching
// to the current point. With no context left it gives up on the whole input through
// _Parser_RecoverAbort.
VTP_TreeP _Parser_Recover(VTP_OperatorP errorOp, Parser_ErrorTreeF errorTree, int code,
                          int* position, int* end, int index) {
  recoverOp = errorOp;
  if (!parser_ContextStack || parser_ContextPtr <= parser_ContextStack)
    return _Parser_RecoverAbort(errorOp, errorTree);
  const Parser_ContextS ctx = *--parser_ContextPtr;
  return RecoverWith(ctx, errorTree, ctx.position, CurrentPoint(code, position, end, index));
}

// Falls back to the base context and leaves it as the one remaining entry. The rest of the input
// is read before the end position is taken, so the error tree spans from the base position to
// where reading stopped.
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

namespace {

// Copies the text between two positions when the input still holds all of it in its read-ahead
// (nothing pushed back, so the read-ahead's next character is at the input's position): reading
// it from the source instead drops the read-ahead and moves the source back and forth.
bool CopyFromReadAhead(CIO_InputP in, const CIO_PositionS& start, const CIO_PositionS& end,
                       char* out) {
  if (in->pushTop != in->pushBase || in->aheadBase == nullptr) return false;
  // The buffer's range follows from the input position: at offset 100, with 20 characters consumed
  // and 30 still ahead, it covers offsets 80 to 130. The copy is refused if the wanted text sticks
  // out at either end.
  const long base = in->pos.offset - static_cast<long>(in->aheadNext - in->aheadBase);
  const long last = in->pos.offset + static_cast<long>(in->aheadEnd - in->aheadNext);
  if (start.offset < base || end.offset > last) return false;
  const long n = end.offset - start.offset;
  std::memcpy(out, in->aheadBase + (start.offset - base), static_cast<std::size_t>(n));
  out[n] = 0;
  return true;
}

}  // namespace

// Builds an atom holding the skipped source text. A missing stream or an empty range gives an
// empty string.
VTP_TreeP _Parser_RecoverCallback(CIO_PositionS* start, CIO_PositionS* end) {
  std::vector<char> text;
  if (yystream && start && end && end->offset > start->offset) {
    text.resize(end->offset - start->offset + 1);
    if (!CopyFromReadAhead(yystream, *start, *end, text.data())) {
      const CIO_PositionS back = yystream->pos;
      CIO_InputGetBlock(yystream, text.data(), *start, *end);
      // Reading the block moves the input, so the saved position is restored for the scanner to
      // continue from.
      CIO_InputSeek(yystream, back);
    }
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

// Leaves the root on top of the tree stack for the caller. The token counts are reset but the
// blocks stay allocated for the next parse.
void Parser_TerminateParsing(void) {
  VTP_TreeP root = nullptr;
  if (_parser_TreeStackS.count > 0)
    root = static_cast<VTP_TreeP>(_parser_TreeStackS.items[--_parser_TreeStackS.count]);
  _parser_tokens.count = 0;
  _parser_tokens.used = 0;
  if (root) TList_Append(&_parser_TreeStackS, root);
  AttachComments(root);
}

// Discards trees, tokens and comments, but leaves the context stack and the input variables alone.
void Parser_Abort(void) {
  DestroyTreesDownTo(0);
  _parser_tokens.count = 0;
  _parser_tokens.used = 0;
  ReleaseAnnotsDownTo(0);
}

void Parser_Init(void) {}

// Must run before tokens are read. The stream is set before the base context is built, because
// that context records the stream's position. Its counts are zero, so an aborting recovery empties
// both stacks.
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

// The block size is worked out again from the text, so the text must keep its length and hold no
// zero byte before its end.
void Parser_FreeCommentText(void* text) {
  char* t = static_cast<char*>(text);
  Mem_FreeSizeSpace(t, std::strlen(t) + 1, _mem_space);
}

// Call this while yytext still holds the comment and yytoken.start its beginning. The text is
// copied because the scanner's buffer will be reused.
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
  // Characters read beyond the match go back last first, so they are read again in their original
  // order: with 5 read and 3 matched, the character at index 4 is returned, then the one at 3. The
  // closing zero comes afterwards, since it overwrites index 3.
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

// Reads until the scanner gives a code of zero or more; negative codes mark input to skip.
// scanStart stays at the beginning of the skipped part while start moves each round, and
// _Parser_SetCoordYY relies on that gap. A failed push raises EX_NOMEM, so *index is set just on
// success.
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

// With where 0 or 1, the comment joins a list kept as an annotation under the prefix or postfix
// frame, and the list is made on the first comment. Other values make the comment a child of the
// node itself.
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
