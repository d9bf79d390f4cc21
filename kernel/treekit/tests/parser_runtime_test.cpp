/*
 * Drives the parser runtime by hand, without a grammar: tests push tokens, trees, contexts and
 * comments, then check spans, comment placement, error recovery and cleanup. The runtime keeps its
 * state in process globals, so the fixture begins a parse before each test and aborts it
 * afterwards. A comment handed over by a test comes back through one of two callbacks, which log
 * it in attached or released and free its text. Calls that take a lookahead get 300 for a held
 * token and -1 for none, followed by the two ends of the read-again buffer; equal ends mean that
 * the buffer is empty.
 */
#include "treekit/parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <vmcore/mem.h>

#include "mrv_test/support.h"

namespace {

struct Fx {
  VTP_FormalismP f;
  VTP_OperatorP list, id, err;
  VTP_PhylumP noa;
};

// The static inside the function builds the formalism once, on first use, with VTP_Init run before
// any other VTP call. Every test then shares the same operators, so a test that changes a phylum
// has to undo the change.
Fx& Formalism() {
  static Fx fx = [] {
    VTP_Init();
    Fx x;
    x.f = VTP_FormalismMake("PRT", 1);
    x.list = VTP_OperatorMakeList("stmts", x.f, VTP_LIST0_ARITY);
    x.id = VTP_OperatorMakeAtom("id", x.f);
    VTP_OperatorSetAtomType(x.id, vtp_at_string);
    x.err = VTP_OperatorMakeAtom("errortree", x.f);
    VTP_OperatorSetAtomType(x.err, vtp_at_string);
    x.noa = VTP_PhylumMake("NO_AUTO_ANNOT", x.f);
    return x;
  }();
  return fx;
}

// Lines count from 1 in these tests, columns and offsets from 0. An end position lies just past
// the last character, so a two-character token at the start has the offsets 0 and 2.
CIO_PositionS P(int line, int column, long offset) { return CIO_PositionS{line, column, offset}; }

// One comment that reached a tree. The node serves for comparing identity and is not owned here;
// after is 0 for a comment placed before the node and 1 for one placed after it.
struct Attached {
  VTP_TreeP node;
  std::string text;
  int after;
};
std::vector<Attached> attached;
std::vector<std::string> released;

// Takes over data: the text is copied into the string before the buffer is freed, so the log stays
// valid after the callback returns.
void Attach(VTP_TreeP node, void* data, int after, CIO_PositionS*, CIO_PositionS*) {
  attached.push_back({node, static_cast<char*>(data), after});
  delete[] static_cast<char*>(data);
}
// The counterpart of Attach for comments that find no node. The order of the entries matters,
// since tests compare the whole vector.
void Release(void* data) {
  released.push_back(static_cast<char*>(data));
  delete[] static_cast<char*>(data);
}
void Comment(const char* text, CIO_PositionS s, CIO_PositionS e) {
  // The copy comes from new[] because Attach and Release both free it with delete[]. Passing the
  // literal itself would make them free memory that was never allocated.
  char* copy = new char[strlen(text) + 1];
  strcpy(copy, text);
  Parser_SetAnnotCallback(Attach, Release, copy, &s, &e);
}

class ParserRuntime : public ::testing::Test {
 protected:
  void SetUp() override {
    // Building the formalism first makes sure that VTP is initialised before the parser runtime
    // starts, whichever test runs first.
    Formalism();
    attached.clear();
    released.clear();
    parser_buildCoord = 1;
    // There is no input by default. A test that reads text opens its own input and begins the
    // parse again with it.
    Parser_BeginParse(nullptr, 0);
  }
  void TearDown() override {
    // The abort comes before the input is destroyed, so the runtime drops its trees, comments and
    // contexts while the input still exists. Clearing yystream afterwards keeps the global from
    // pointing at a destroyed input.
    Parser_Abort();
    parser_buildCoord = 0;
    if (input) CIO_InputDestroy(input);
    yystream = nullptr;
  }
  // The caller owns the returned tree until it is adopted by a parent or put on the tree stack.
  VTP_TreeP Node(VTP_OperatorP op, CIO_PositionS s, CIO_PositionS e) {
    VTP_TreeP t = VTP_TreeMake(op);
    VTP_TreeSetCoord(t, &s, &e);
    return t;
  }
  CIO_InputP input = nullptr;
};

TEST_F(ParserRuntime, AtomFromTokenSpansExactlyThatToken) {
  CIO_PositionS s = P(1, 0, 0), e = P(1, 2, 2);
  // Four tokens go in first so that the one under test has index 4. A span wrongly taken from the
  // start of the store would show offset 0 instead of 10.
  for (int i = 0; i < 4; ++i) Parser_PushToken("ab", 2, &s, &e);
  CIO_PositionS s3 = P(2, 4, 10), e3 = P(2, 7, 13);
  // The length decides, not the terminator: 3 of the 4 characters are taken, so the token text is
  // "xyz".
  int t = Parser_PushToken("xyz!", 3, &s3, &e3);
  EXPECT_STREQ(Parser_GetToken(t)->text, "xyz");
  VTP_TreeP n = Parser_AtomTreeCreate(Formalism().id, vtp_at_string, Parser_GetToken(t)->text);
  _Parser_SetCoordTT(n, t, t);
  CIO_PositionS gs, ge;
  ASSERT_EQ(VTP_TreeGetCoord(n, &gs, &ge), 0);
  EXPECT_EQ(gs.offset, 10);
  EXPECT_EQ(ge.offset, 13);
  EXPECT_EQ(ge.column, 7);
  // With coordinates switched off, setting a span from the same token leaves the node without one,
  // and VTP_TreeGetCoord answers -1.
  parser_buildCoord = 0;
  VTP_TreeP m = Parser_AtomTreeCreate(Formalism().id, vtp_at_string, "q");
  _Parser_SetCoordTT(m, t, t);
  EXPECT_EQ(VTP_TreeGetCoord(m, &gs, &ge), -1);
  VTP_TreeDestroy(n);
  VTP_TreeDestroy(m);
}

// Tokens keep their texts and positions while the store grows past several sizes, texts of every
// length among them, and after a cut back the next token takes the freed place.
TEST_F(ParserRuntime, TokensKeepTextAndPositionsWhileTheStoreGrows) {
  std::vector<std::string> texts;
  // Lengths run from 0 to 96 and start over, so empty texts occur at 0, 97, 194 and so on, between
  // long ones.
  for (int i = 0; i < 3000; ++i)
    texts.push_back(std::string(i % 97, static_cast<char>('a' + i % 26)));
  for (int i = 0; i < 3000; ++i) {
    CIO_PositionS s = P(i + 1, i % 80, 10L * i), e = P(i + 1, i % 80 + 1, 10L * i + 5);
    ASSERT_EQ(Parser_PushToken(texts[i].c_str(), static_cast<int>(texts[i].size()), &s, &e), i);
  }
  EXPECT_EQ(Parser_PushToken("abc", -1, nullptr, nullptr), 3000);  // a negative length is empty
  EXPECT_STREQ(Parser_GetToken(3000)->text, "");
  EXPECT_EQ(Parser_GetToken(3000)->end.line, 0);
  for (int i = 0; i < 3000; ++i) {
    Parser_TokenP t = Parser_GetToken(i);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, texts[i]) << i;
    EXPECT_EQ(t->start.line, i + 1);
    EXPECT_EQ(t->end.offset, 10L * i + 5);
  }
  EXPECT_EQ(Parser_GetToken(3001), nullptr);
  EXPECT_EQ(Parser_GetToken(-1), nullptr);
  // Passing the same pointer for both ends describes an empty read-again buffer, so the array's
  // contents do not matter.
  int none[1];
  // With no lookahead, tokens 5 and up are dropped and 0 to 4 stay, so the next push returns 5.
  _Parser_PopUntilToken(5, -1, none, none);
  EXPECT_EQ(Parser_PushToken("last", 4, nullptr, nullptr), 5);
  EXPECT_STREQ(Parser_GetToken(5)->text, "last");
  EXPECT_EQ(Parser_GetToken(4)->text, texts[4]);
}

// A node's span from a token and a node, or two nodes: a side without coordinates gives way to
// the other's own span, and a list's span can grow from its own (the node being set is its own
// first part).
TEST_F(ParserRuntime, SpansFromTokensAndNodesTakeTheEndsThatHaveCoordinates) {
  CIO_PositionS ts = P(1, 2, 2), te = P(1, 4, 4);
  const int tok = Parser_PushToken("ab", 2, &ts, &te);
  struct Case {
    const char* how;  // TN, NT or NN
    bool firstHas, lastHas;
    long start, end;  // expected offsets; -1: no coordinates
  };
  // The token spans 2 to 4, first 10 to 12 and last 20 to 30. TN takes the token's start and
  // last's end, giving 2 to 30; if last has no coordinates, the token's own 2 to 4 remains. NT
  // with a first node gives 10 to 4: the two ends are combined without a check of their order.
  const Case cases[] = {
      {"TN", false, true, 2, 30},  {"TN", false, false, 2, 4},   {"NT", true, false, 10, 4},
      {"NT", false, false, 2, 4},  {"NN", true, true, 10, 30},   {"NN", true, false, 10, 12},
      {"NN", false, true, 20, 30}, {"NN", false, false, -1, -1},
  };
  for (const Case& c : cases) {
    VTP_TreeP first =
        c.firstHas ? Node(Formalism().id, P(2, 0, 10), P(2, 2, 12)) : VTP_TreeMake(Formalism().id);
    VTP_TreeP last =
        c.lastHas ? Node(Formalism().id, P(3, 0, 20), P(3, 10, 30)) : VTP_TreeMake(Formalism().id);
    VTP_TreeP node = VTP_TreeMake(Formalism().list);
    const std::string how = c.how;
    if (how == "TN") _Parser_SetCoordTN(node, tok, last);
    if (how == "NT") _Parser_SetCoordNT(node, first, tok);
    if (how == "NN") _Parser_SetCoordNN(node, first, last);
    CIO_PositionS s{}, e{};
    const int got = VTP_TreeGetCoord(node, &s, &e);
    if (c.start < 0) {
      EXPECT_EQ(got, -1) << how;
    } else {
      ASSERT_EQ(got, 0) << how << c.firstHas << c.lastHas;
      EXPECT_EQ(s.offset, c.start) << how << c.firstHas << c.lastHas;
      EXPECT_EQ(e.offset, c.end) << how << c.firstHas << c.lastHas;
    }
    // The parts were never adopted by node, so each of the three trees is destroyed on its own.
    VTP_TreeDestroy(first);
    VTP_TreeDestroy(last);
    VTP_TreeDestroy(node);
  }

  VTP_TreeP list = Node(Formalism().list, P(1, 0, 0), P(1, 3, 3));
  VTP_TreeP element = Node(Formalism().id, P(2, 5, 9), P(2, 8, 12));
  VTP_TreeAdopt(list, element, -1);
  // The list is both the target and the first part, so its old start must survive the update: 0 to
  // 3 joined with 9 to 12 gives 0 to 12.
  _Parser_SetCoordNN(list, list, element);
  CIO_PositionS s{}, e{};
  ASSERT_EQ(VTP_TreeGetCoord(list, &s, &e), 0);
  EXPECT_EQ(s.offset, 0);
  EXPECT_EQ(s.line, 1);
  EXPECT_EQ(e.offset, 12);
  EXPECT_EQ(e.column, 8);
  // The span is kept as an annotation. Setting it again has to replace the old one, not add a
  // second.
  EXPECT_EQ(VTP_TreeAnnotCount(list), 1);
  // With the parts swapped, the start comes from the element (9) and the end from the list's span
  // as just widened (12).
  _Parser_SetCoordNN(list, element, list);
  ASSERT_EQ(VTP_TreeGetCoord(list, &s, &e), 0);
  EXPECT_EQ(s.offset, 9);
  EXPECT_EQ(e.offset, 12);
  VTP_TreeDestroy(list);
}

TEST_F(ParserRuntime, PopUntilTokenKeepsHeldLookahead) {
  CIO_PositionS p = P(1, 0, 0);
  for (int i = 0; i < 3; ++i) Parser_PushToken("t", 1, &p, &p);
  int buf[2] = {2, 0};
  // Tokens 0 to 2 exist. A held lookahead may still refer to a token at or above the cut, so
  // nothing is dropped and the next index is 3. The one entry waiting between buf and buf + 1 has
  // the same effect below, giving 4. Only the third call cuts back to 1.
  _Parser_PopUntilToken(1, 300, buf, buf);  // a token is held
  EXPECT_EQ(Parser_PushToken("u", 1, &p, &p), 3);
  _Parser_PopUntilToken(1, -1, buf, buf + 1);  // tokens wait in the read-again buffer
  EXPECT_EQ(Parser_PushToken("u", 1, &p, &p), 4);
  _Parser_PopUntilToken(1, -1, buf, buf);  // nothing held
  EXPECT_EQ(Parser_PushToken("v", 1, &p, &p), 1);
  EXPECT_STREQ(Parser_GetToken(1)->text, "v");
  EXPECT_STREQ(Parser_GetToken(0)->text, "t");
}

TEST_F(ParserRuntime, EmptyConstructAfterCommentSitsAtEndOfPreviousToken) {
  // "a /* c */ b": the empty list is reduced while b is the lookahead.
  CIO_PositionS as = P(1, 0, 0), ae = P(1, 1, 1), bs = P(1, 10, 10), be = P(1, 11, 11);
  Parser_PushToken("a", 1, &as, &ae);
  int b = Parser_PushToken("b", 1, &bs, &be);
  // Scanning for b began right after a, at offset 1, while b itself starts at 10 behind the
  // comment. The empty node has to take the first of these for both its ends, so that it does not
  // seem to lie after the comment.
  yytoken.scanStart = ae;
  yytoken.start = bs;
  VTP_TreeP n = VTP_TreeMake(Formalism().list);
  int buf[1];
  _Parser_SetCoordYY(n, 300, buf, buf, b);
  CIO_PositionS gs, ge;
  ASSERT_EQ(VTP_TreeGetCoord(n, &gs, &ge), 0);
  EXPECT_EQ(gs.offset, 1);
  EXPECT_EQ(ge.offset, 1);
  VTP_TreeDestroy(n);
}

// A comment's span and the node expected to receive it. With noa set, the list operator belongs to
// NO_AUTO_ANNOT during the case, which keeps the root from being chosen.
struct AttachCase {
  const char* name;
  bool noa;
  CIO_PositionS cs, ce;
  int target;  // 0 root, 1 first statement, 2 second statement
  int after;
};

class CommentAttachment : public ParserRuntime, public ::testing::WithParamInterface<AttachCase> {};

// Root list spanning lines 1 to 3 with "a;" on line 1 and "b;" on line 3.
TEST_P(CommentAttachment, Target) {
  const AttachCase& c = GetParam();
  VTP_TreeP root = Node(Formalism().list, P(1, 0, 0), P(3, 2, 22));
  VTP_TreeP s1 = Node(Formalism().id, P(1, 0, 0), P(1, 2, 2));
  VTP_TreeP s2 = Node(Formalism().id, P(3, 0, 20), P(3, 2, 22));
  VTP_TreeAdopt(root, s1, -1);
  VTP_TreeAdopt(root, s2, -1);
  if (c.noa) VTP_PhylumAddOperator(Formalism().noa, Formalism().list);
  // The finished tree has to be on the stack before parsing is terminated, as that step looks for
  // a node for each waiting comment.
  TList_Append(&_parser_TreeStackS, root);
  Comment(c.name, c.cs, c.ce);
  Parser_TerminateParsing();
  // The fatal check on the size protects the indexing of attached[0] below.
  ASSERT_EQ(attached.size(), 1u);
  VTP_TreeP want = c.target == 0 ? root : c.target == 1 ? s1 : s2;
  EXPECT_EQ(attached[0].node, want);
  EXPECT_EQ(attached[0].after, c.after);
  // Phyla keep their operators for the process; leave the list out of NO_AUTO_ANNOT again.
  if (c.noa) Formalism().noa->operators.count = 0;
}

// A comment on its own line goes before the statement that follows, one on the line of a statement
// goes after that statement. Past the root's end at offset 22 the comment goes after the root, or
// after the last statement when the root is ruled out.
INSTANTIATE_TEST_SUITE_P(
    Parser, CommentAttachment,
    ::testing::Values(AttachCase{"own_line_between", false, P(2, 0, 3), P(2, 5, 8), 2, 0},
                      AttachCase{"same_line_after", false, P(1, 3, 3), P(1, 9, 9), 1, 1},
                      AttachCase{"before_root", false, P(1, 0, 0), P(1, 0, 0), 0, 0},
                      AttachCase{"after_last_token", false, P(3, 3, 23), P(3, 9, 29), 0, 1},
                      AttachCase{"after_last_token_noa", true, P(3, 3, 23), P(3, 9, 29), 2, 1}),
    [](const ::testing::TestParamInfo<AttachCase>& i) { return std::string(i.param.name); });

TEST_F(ParserRuntime, CommentInsideNodeWithoutSpannedChildrenGoesBefore) {
  VTP_TreeP root = Node(Formalism().list, P(1, 0, 0), P(1, 30, 30));
  // The child has no coordinates, so the comment cannot be placed relative to it. It falls back to
  // the root, and before it, although it lies within the root's span.
  VTP_TreeAdopt(root, VTP_TreeMake(Formalism().id), -1);
  TList_Append(&_parser_TreeStackS, root);
  Comment("inside", P(1, 5, 5), P(1, 8, 8));
  Parser_TerminateParsing();
  ASSERT_EQ(attached.size(), 1u);
  EXPECT_EQ(attached[0].node, root);
  EXPECT_EQ(attached[0].after, 0);
}

TEST_F(ParserRuntime, WithoutCoordinatesCommentsAreReleased) {
  parser_buildCoord = 0;
  TList_Append(&_parser_TreeStackS, VTP_TreeMake(Formalism().list));
  Comment("one", P(1, 0, 0), P(1, 3, 3));
  Comment("two", P(1, 4, 4), P(1, 7, 7));
  Parser_TerminateParsing();
  EXPECT_TRUE(attached.empty());
  // Waiting comments are released newest first.
  EXPECT_EQ(released, (std::vector<std::string>{"two", "one"}));
}

TEST_F(ParserRuntime, RecoveryDropsWorkSinceContextAndKeepsSkippedText) {
  static const char text[] = "int x = ] ; y";
  input = StringInput_Create(text);
  Parser_BeginParse(input, 0);
  // Offset 8 is where "]" stands, and the context pushed next marks this point for the recovery.
  for (int i = 0; i < 8; ++i) CIO_InputGetChar(input);                // "int x = "
  TList_Append(&_parser_TreeStackS, VTP_TreeMake(Formalism().list));  // kept: before the context
  int buf[1];
  _Parser_PushContext(-1, buf, buf, 0, 7);
  TList_Append(&_parser_TreeStackS, VTP_TreeMake(Formalism().list));
  Comment("dropped", P(1, 8, 8), P(1, 9, 9));
  for (int i = 0; i < 3; ++i) CIO_InputGetChar(input);  // "] ;"
  CIO_PositionS s = P(1, 10, 10), e = P(1, 11, 11);
  // The ";" at offsets 10 to 11 is the held token at which parsing resumes. The skipped text ends
  // where it starts, so it covers offsets 8 to 10, which is "] " with the blank.
  int t = Parser_PushToken(";", 1, &s, &e);
  VTP_TreeP err = _Parser_Recover(Formalism().err, _Parser_RecoverCallback, 300, buf, buf, t);
  // The list from before the context stays and the error tree takes the place of the later one,
  // hence two entries.
  EXPECT_EQ(_parser_TreeStackS.count, 2);
  EXPECT_EQ(_parser_TreeStackS.items[1], err);
  EXPECT_STREQ(static_cast<char*>(VTP_TreeAtomValue(err)), "] ");
  EXPECT_EQ(released, std::vector<std::string>{"dropped"});
  // The context itself survives the recovery; its work is dropped but it is not popped.
  EXPECT_EQ(parser_ContextPtr, parser_ContextStack + 1);
  // The input goes on where it was.
  EXPECT_EQ(input->pos.offset, 11);
  EXPECT_EQ(CIO_InputGetChar(input), ' ');
}

// A file read ahead in blocks, with CR LF line ends that reading folds: the skipped text of a
// recovery is the folded text wherever it starts, and the input then goes on where it was.
struct SkipCase {
  const char* name;
  long from, to;  // the skipped text, as offsets of the folded text
};

class RecoveryFromFile : public ParserRuntime, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(RecoveryFromFile, SkippedTextAndWhereReadingGoesOn) {
  const SkipCase& c = GetParam();
  std::string folded, raw;
  for (int line = 0; folded.size() < 12000; ++line) {
    const std::string text = "line " + std::to_string(line) + " of the file;";
    folded += text + "\n";
    raw += text + "\r\n";
  }
  mrv::test::ScratchDir dir;
  input = TextFileInput_Open(dir.Write("in.c", raw).c_str());
  ASSERT_NE(input, nullptr);
  Parser_BeginParse(input, 0);
  while (input->pos.offset < c.from) CIO_InputGetChar(input);
  int buf[1];
  _Parser_PushContext(-1, buf, buf, 0, 1);
  while (input->pos.offset < c.to) CIO_InputGetChar(input);
  // The single character at c.to becomes the lookahead token, so it is already consumed when the
  // recovery starts but is not part of the skipped text.
  CIO_PositionS s = input->pos;
  CIO_InputGetChar(input);
  CIO_PositionS e = input->pos;
  int t = Parser_PushToken(folded.substr(c.to, 1).c_str(), 1, &s, &e);
  VTP_TreeP err = _Parser_Recover(Formalism().err, _Parser_RecoverCallback, 300, buf, buf, t);
  EXPECT_EQ(static_cast<char*>(VTP_TreeAtomValue(err)), folded.substr(c.from, c.to - c.from));
  EXPECT_EQ(input->pos.offset, e.offset);
  EXPECT_EQ(input->pos.line, e.line);
  std::string rest;
  for (int ch; (ch = CIO_InputGetChar(input)) != 0;) rest += static_cast<char>(ch);
  // Reading goes on just after the lookahead. Comparing everything up to the end, where the read
  // returns 0, shows any character lost or repeated when the skipped text was fetched.
  EXPECT_EQ(rest, folded.substr(c.to + 1));
}

INSTANTIATE_TEST_SUITE_P(Parser, RecoveryFromFile,
                         ::testing::Values(SkipCase{"within_one_read_ahead", 100, 130},
                                           SkipCase{"begun_in_an_earlier_read_ahead", 3000, 5000},
                                           SkipCase{"longer_than_the_read_ahead", 50, 9000}),
                         [](const ::testing::TestParamInfo<SkipCase>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(ParserRuntime, RecoverAbortTakesTheRestOfTheInput) {
  static const char text[] = "ab\ncd";
  input = StringInput_Create(text);
  Parser_BeginParse(input, 0);
  CIO_InputGetChar(input);
  int buf[1];
  _Parser_PushContext(-1, buf, buf, 0, 3);
  TList_Append(&_parser_TreeStackS, VTP_TreeMake(Formalism().list));
  // The error tree covers the whole text from offset 0, not just the part after the context, which
  // was pushed when one character had been read. The list pushed after the context is dropped, so
  // the error tree is alone on the stack.
  VTP_TreeP err = _Parser_RecoverAbort(Formalism().err, _Parser_RecoverCallback);
  EXPECT_EQ(_parser_TreeStackS.count, 1);
  EXPECT_STREQ(static_cast<char*>(VTP_TreeAtomValue(err)), "ab\ncd");
  CIO_PositionS gs, ge;
  ASSERT_EQ(VTP_TreeGetCoord(err, &gs, &ge), 0);
  EXPECT_EQ(gs.offset, 0);
  EXPECT_EQ(ge.offset, 5);
  EXPECT_EQ(ge.line, 2);
}

TEST_F(ParserRuntime, ContextStackGrowsKeepingContents) {
  int buf[1];
  // Slot 0 is not filled by these pushes: push i lands in slot i + 1. So 300 pushes need at least
  // 301 slots, and the last value, 299, sits in slot 300.
  for (int i = 0; i < 300; ++i) _Parser_PushContext(-1, buf, buf, 0, i);
  EXPECT_GE(parser_ContextStackLen, 301);
  EXPECT_EQ(parser_ContextStack[1].value, 0);
  EXPECT_EQ(parser_ContextStack[300].value, 299);
}

// Packs both arguments into one number so that a single comparison checks them: offset 40 with
// code -1 gives 40 * 10 + 1 = 401.
int CountingHandler(int code, CIO_PositionS* pos) { return pos->offset * 10 + (code == -1); }

TEST_F(ParserRuntime, SyntaxErrorsAreCountedAndReported) {
  CIO_PositionS s = P(4, 2, 40);
  int t = Parser_PushToken("x", 1, &s, &s);
  int buf[1];
  EXPECT_EQ(Parser_SyntaxError(CountingHandler, 300, buf, buf, t), 401);
  EXPECT_EQ(parser_NbrError, 1);
}

TEST_F(ParserRuntime, ErrorCallbackRaisesOnlyInErrorMode) {
  CIO_PositionS p = P(3, 4, 17);
  EXPECT_EQ(_Parser_ErrorCallback(-1, &p), 0);
  _parser_ErrorMode = 1;
  const Parser_ErrorS* value = nullptr;
  // Exception_Protect returns false when its first function raised, after running the second. The
  // exception has to be examined inside that handler, while it is the current one.
  bool ok = Exception_Protect([&] { _Parser_ErrorCallback(-1, &p); },
                              [&] {
                                EXPECT_TRUE(_Exception_Raised(&EX_PARSER));
                                value = static_cast<const Parser_ErrorS*>(_exception_Value);
                              });
  // The mode is a global, so it is put back before the first fatal assertion; a failure there
  // cannot leave it set for later tests.
  _parser_ErrorMode = 0;
  EXPECT_FALSE(ok);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->line, 3);
  EXPECT_EQ(value->column, 4);
  EXPECT_EQ(value->offset, 17);
  EXPECT_EQ(value->code, -1);
}

TEST_F(ParserRuntime, AbortDestroysTreesAndReleasesComments) {
  TList_Append(&_parser_TreeStackS, VTP_TreeMake(Formalism().list));
  TList_Append(&_parser_TreeStackS, VTP_TreeMake(Formalism().list));
  Comment("a", P(1, 0, 0), P(1, 1, 1));
  Comment("b", P(1, 2, 2), P(1, 3, 3));
  // TearDown aborts once more, so an abort with nothing left to drop has to be harmless.
  Parser_Abort();
  EXPECT_EQ(_parser_TreeStackS.count, 0);
  EXPECT_EQ(released, (std::vector<std::string>{"b", "a"}));
}

}  // namespace
