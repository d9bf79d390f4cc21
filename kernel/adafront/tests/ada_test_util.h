// Parsing Ada text in tests: the tree as an S-expression, or the position of the syntax error.
#pragma once

#include <string>
#include <vector>

#include <adafront/adafront.h>
#include <treekit/parser.h>
#include <treekit/pp.h>
#include <vmcore/exception.h>

#include "pp_print_util.h"

namespace ada_test {

// (op child ...) for nodes, op"text" for string atoms, op for void atoms.
inline void Sexp(VTP_TreeP t, std::string& out) {
  VTP_OperatorP op = VTP_TreeOperator(t);
  if (VTP_OperatorIsAtom(op)) {
    out += op->name;
    if (VTP_TreeAtomType(t) == vtp_at_string)
      out += "\"" + std::string(static_cast<const char*>(VTP_TreeAtomValue(t))) + "\"";
    return;
  }
  out += "(" + std::string(op->name);
  for (int i = 0; i < VTP_TreeLength(t); ++i) {
    out += " ";
    Sexp(VTP_TreeDown(t, i), out);
  }
  out += ")";
}

struct Parsed {
  VTP_TreeP tree = nullptr;  // owned by the caller
  bool error = false;
  Parser_ErrorS where{};
};

// Parses the input and destroys it.
inline Parsed ParseInput(CIO_InputP in, bool coordinates = true) {
  VTP_Init();
  ADA_4_Init();
  Parsed p;
  parser_buildCoord = coordinates ? 1 : 0;
  Exception_Frame frame;
  try {
    p.tree = ADA_Parse(in);
  } catch (const Exception_Unwind& u) {
    frame.Catch(u);
    p.error = _Exception_Raised(&EX_PARSER);
    if (p.error) p.where = *static_cast<const Parser_ErrorS*>(_exception_Value);
  }
  parser_buildCoord = 0;
  CIO_InputDestroy(in);
  return p;
}

inline Parsed Parse(const std::string& text, bool coordinates = true) {
  return ParseInput(StringInput_Create(text.c_str()), coordinates);
}

// The tree's S-expression, or "error L:C".
inline std::string ParseSexp(const std::string& text) {
  Parsed p = Parse(text);
  if (p.error)
    return "error " + std::to_string(p.where.line) + ":" + std::to_string(p.where.column);
  if (!p.tree) return "null";
  std::string out;
  Sexp(p.tree, out);
  VTP_TreeDestroy(p.tree);
  return out;
}

// "op frame text" for every comment hung on the tree, in tree order.
inline void Comments(VTP_TreeP t, std::vector<std::string>& out) {
  for (VTP_FrameP fr : {ADA_4_fr_prefix, ADA_4_fr_postfix}) {
    auto list = static_cast<VTP_TreeP>(VTP_TreeGetAnnotValue(t, fr));
    for (int i = 0; list != nullptr && i < VTP_TreeLength(list); ++i)
      out.push_back(std::string(VTP_TreeOperator(t)->name) + " " + fr->name + " " +
                    static_cast<const char*>(VTP_TreeAtomValue(VTP_TreeDown(list, i))));
  }
  if (VTP_OperatorIsAtom(VTP_TreeOperator(t))) return;
  for (int i = 0; i < VTP_TreeLength(t); ++i) Comments(VTP_TreeDown(t, i), out);
}

// The tree printed with ADA_4_PP_Dispatch: through a box stream (laid out at the displayer's
// width, as files are written) or a quick stream (as measure strings are made).
enum class Stream { Box, Quick };
inline std::string Print(VTP_TreeP tree, PP_Context context, int depth, Stream kind = Stream::Box) {
  return pp_test::Print(ADA_4_PP_Dispatch, tree, depth, context, kind == Stream::Quick);
}

// A unit with a comment before it, after a statement and after its last statement.
constexpr const char* kCommentedUnit =
    "-- Header of P\n"
    "procedure P is\n"
    "begin\n"
    "   X := 1;  -- after the assignment\n"
    "   null;\n"
    "   -- after the last statement\n"
    "end P;\n";

}  // namespace ada_test
