// Parsing Ada text in tests: the tree as an S-expression, or the position of the syntax error.
#pragma once

#include <string>
#include <vector>

#include <adafront/adafront.h>
#include <treekit/parser.h>
#include <vmcore/exception.h>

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

}  // namespace ada_test
