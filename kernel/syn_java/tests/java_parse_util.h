// JAVA_Parse in tests: the tree as an S-expression, the comments hung on it, what the error
// handler heard and what went to the standard streams.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include <syn_java/java.h>
#include <treekit/parser.h>
#include <treekit/ppmlrt.h>
#include <treekit/vtp_make.h>

#include "ziror_test_util.h"

namespace java_test {

// What the handler heard, in order.
inline std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}
inline int Record(int code, CIO_PositionS* position) {
  Heard().push_back(std::to_string(code) + " " + std::to_string(position->line) + ":" +
                    std::to_string(position->column));
  return 0;
}

struct Parsed {
  std::string tree;
  std::vector<std::string> comments;  // "<operator> <frame> <text>[@span]"
  std::string out;                    // standard output
  std::string err;                    // standard error
  int errors = 0;
};

inline void Comments(VTP_TreeP t, std::vector<std::string>& out) {
  for (VTP_FrameP frame : {JAVA_1_fr_prefix, JAVA_1_fr_postfix}) {
    auto list = static_cast<VTP_TreeP>(VTP_TreeGetAnnotValue(t, frame));
    for (int i = 0; list && i < VTP_TreeLength(list); ++i)
      out.push_back(std::string(VTP_TreeOperator(t)->name) + " " + frame->name + " " +
                    static_cast<const char*>(VTP_TreeAtomValue(VTP_TreeDown(list, i))) +
                    ziror_test::Span(list));
  }
  if (VTP_OperatorIsAtom(VTP_TreeOperator(t))) return;
  for (int i = 0; i < VTP_TreeLength(t); ++i) Comments(VTP_TreeDown(t, i), out);
}

// A node of op with the children in order (an atom when op is one).
inline VTP_TreeP Make(VTP_OperatorP op, std::initializer_list<VTP_TreeP> children = {}) {
  if (VTP_OperatorIsAtom(op)) return VTP_TreeMake(op);
  return VTP_TreeMakeWith(op, children.begin(), static_cast<int>(children.size()));
}

// The tree of a source, parsed without coordinates and without a word on syntax errors; the
// caller destroys it.
inline VTP_TreeP ParseTree(const std::string& text) {
  VTP_Init();
  JAVA_1_Init();
  CIO_InputP in = StringInput_Create(text.c_str());
  JAVA_SetErrorHandler([](int, CIO_PositionS*) { return 0; });
  VTP_TreeP t = JAVA_Parse(in);
  JAVA_SetErrorHandler(nullptr);
  CIO_InputDestroy(in);
  return t;
}

// focus: the child positions leading from the root to the subtree printed as the tree; the whole
// tree when the path leads nowhere.
inline Parsed Parse(const std::string& text, bool coordinates = true,
                    const std::vector<int>& focus = {}) {
  VTP_Init();
  JAVA_1_Init();
  CIO_InputP in = StringInput_Create(text.c_str());
  parser_buildCoord = coordinates ? 1 : 0;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  VTP_TreeP t = JAVA_Parse(in);
  Parsed p;
  p.err = ::testing::internal::GetCapturedStderr();
  p.out = ::testing::internal::GetCapturedStdout();
  parser_buildCoord = 0;
  p.errors = parser_NbrError;
  CIO_InputDestroy(in);
  EXPECT_NE(t, nullptr);
  VTP_TreeP shown = t;
  for (int i : focus) {
    if (shown == nullptr || VTP_OperatorIsAtom(VTP_TreeOperator(shown)) ||
        i >= VTP_TreeLength(shown)) {
      shown = t;
      break;
    }
    shown = VTP_TreeDown(shown, i);
  }
  ziror_test::Sexp(shown, p.tree);
  Comments(t, p.comments);
  VTP_TreeDestroy(t);
  EXPECT_EQ(_parser_TreeStackS.count, 0);
  EXPECT_EQ(_parser_AnnotStack.count, 0);
  return p;
}

// The node printed through the table (or the given rule), in the plain stream (the quick stream,
// less the line feed that ends its document) or the box stream with a recorder.
inline std::string Print(VTP_TreeP tree, PP_Context cont = 0, int depth = -1,
                         PP_TreeCoordP recorder = nullptr, PP_RuleF rule = nullptr) {
  PP_DisplayerP d = PP_StringDisplayerMake();
  PP_StreamP s = recorder != nullptr ? PP_BoxStreamMake() : PP_QuickStreamMake();
  if (recorder != nullptr)
    PP_BoxStreamSetDisplayer(s, d);
  else
    PP_QuickStreamSetDisplayer(s, d);
  s->udata = recorder;
  s->operations->begin(s);
  if (rule != nullptr)
    rule(s, JAVA_1_PP_Dispatch, tree, cont, depth);
  else
    PP_CallRule(JAVA_1_PP_Dispatch, s, tree, cont, depth);
  PP_DocumentP doc = s->operations->end(s);
  s->operations->display(s, doc);
  std::string text = PP_StringDisplayerGetString(d);
  if (recorder != nullptr) {
    PP_BoxStreamDestroy(s);
  } else {
    PP_QuickStreamDestroy(s);
    if (!text.empty() && text.back() == '\n') text.pop_back();
  }
  PP_StringDisplayerDestroy(d);
  return text;
}
// The comment texts that the node's frame holds, one line each. The lines after a comment's
// first are printed at the column where the comment stands, so their leading blanks are set
// aside.
inline std::string CommentTexts(VTP_TreeP t, VTP_FrameP frame) {
  std::string out;
  auto list = static_cast<VTP_TreeP>(VTP_TreeGetAnnotValue(t, frame));
  for (int i = 0; list != nullptr && i < VTP_TreeLength(list); ++i) {
    const std::string text = static_cast<const char*>(VTP_TreeAtomValue(VTP_TreeDown(list, i)));
    bool lineStart = false;
    for (char c : text) {
      if (lineStart && (c == ' ' || c == '\t')) continue;
      lineStart = c == '\n';
      out += c;
    }
    out += '\n';
  }
  return out;
}

// Every comment of the tree in the order of the text: a node's leading comments, its children's,
// its trailing comments.
inline void AllComments(VTP_TreeP t, std::string& out) {
  out += CommentTexts(t, JAVA_1_fr_prefix);
  if (!VTP_OperatorIsAtom(VTP_TreeOperator(t)))
    for (int i = 0; i < VTP_TreeLength(t); ++i) AllComments(VTP_TreeDown(t, i), out);
  out += CommentTexts(t, JAVA_1_fr_postfix);
}

// The first place where two trees differ, by operator, atom, length or (with onNodes) the
// comments hung on a node, as the path of child positions and the operators there; empty when
// they are equal.
inline std::string FirstDifference(VTP_TreeP a, VTP_TreeP b, bool onNodes,
                                   const std::string& at = "") {
  const auto name = [](VTP_TreeP t) { return std::string(VTP_TreeOperator(t)->name); };
  if (VTP_TreeOperator(a) != VTP_TreeOperator(b)) return at + ": " + name(a) + " | " + name(b);
  for (VTP_FrameP frame : {JAVA_1_fr_prefix, JAVA_1_fr_postfix})
    if (onNodes && CommentTexts(a, frame) != CommentTexts(b, frame))
      return at + ": " + name(a) + " " + frame->name + " comments\n" + CommentTexts(a, frame) +
             "| " + CommentTexts(b, frame);
  if (VTP_OperatorIsAtom(VTP_TreeOperator(a))) {
    // The values alone: coordinates differ between the two parses.
    VTP_AtomTypeP type = VTP_OperatorAtomType(VTP_TreeOperator(a));
    const bool same = type == nullptr || type->equal == nullptr
                          ? VTP_TreeAtomValue(a) == VTP_TreeAtomValue(b)
                          : type->equal(VTP_TreeAtomValue(a), VTP_TreeAtomValue(b)) != 0;
    return same ? std::string() : at + ": " + name(a) + " value";
  }
  // A stray ";" among types or members is a none, which prints nothing: set aside.
  const bool members = VTP_TreeOperator(a) == JAVA_1_op_type_decl_list ||
                       VTP_TreeOperator(a) == JAVA_1_op_field_decl_list;
  const auto kept = [members](VTP_TreeP t) {
    std::vector<VTP_TreeP> out;
    for (int i = 0; i < VTP_TreeLength(t); ++i)
      if (!members || VTP_TreeOperator(VTP_TreeDown(t, i)) != JAVA_1_op_none)
        out.push_back(VTP_TreeDown(t, i));
    return out;
  };
  const std::vector<VTP_TreeP> ka = kept(a), kb = kept(b);
  if (ka.size() != kb.size()) return at + ": " + name(a) + " length";
  for (size_t i = 0; i < ka.size(); ++i) {
    std::string d = FirstDifference(ka[i], kb[i], onNodes, at + "/" + std::to_string(i));
    if (!d.empty()) return d;
  }
  return {};
}

inline bool HasErrorTree(VTP_TreeP t) {
  if (VTP_TreeOperator(t) == JAVA_1_op_errortree) return true;
  if (VTP_OperatorIsAtom(VTP_TreeOperator(t))) return false;
  for (int i = 0; i < VTP_TreeLength(t); ++i)
    if (HasErrorTree(VTP_TreeDown(t, i))) return true;
  return false;
}

// The tree printed with comments and parsed again: empty when the second tree has no error tree
// and equals the first, with the same comments in the same order, each on the same node with
// onNodes; else what differs, with the printed text. text, when given, receives the printed
// text. (A comment between a list's element and its "," prints before the ",", and may come back
// on a neighbouring node.)
inline std::string RoundTrip(VTP_TreeP tree, bool onNodes, std::string* text = nullptr) {
  const std::string printed = Print(tree);
  if (text != nullptr) *text = printed;
  VTP_TreeP again = ParseTree(printed);
  std::string wrong = HasErrorTree(again) ? "the printed text does not parse"
                                          : FirstDifference(tree, again, onNodes);
  if (wrong.empty()) {
    std::string before, after;
    AllComments(tree, before);
    AllComments(again, after);
    if (before != after) wrong = "the comments differ:\n" + before + "| " + after;
  }
  VTP_TreeDestroy(again);
  return wrong.empty() ? wrong : wrong + "\n" + printed;
}
}  // namespace java_test
