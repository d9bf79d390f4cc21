// Parsing grammar descriptions in tests: the tree as an S-expression with spans, the syntax
// errors printed, and the comments found in prefix/postfix annotations.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <treekit/parser.h>
#include <treekit/vtp.h>
#include <treekit/ziror.h>
#include <vmcore/cio.h>

namespace ziror_test {

inline std::string Span(VTP_TreeP t) {
  CIO_PositionS s{}, e{};
  if (VTP_TreeGetCoord(t, &s, &e) != 0) return "";
  return "@" + std::to_string(s.line) + ":" + std::to_string(s.column) + "-" +
         std::to_string(e.line) + ":" + std::to_string(e.column);
}

// (op@span child ...) for nodes, op"text"@span for atoms.
inline void Print(VTP_TreeP t, std::string& out) {
  if (!t) {
    out += "_";
    return;
  }
  VTP_OperatorP op = VTP_TreeOperator(t);
  if (VTP_OperatorIsAtom(op)) {
    const char* text = VTP_TreeAtomType(t) == vtp_at_string
                           ? static_cast<const char*>(VTP_TreeAtomValue(t))
                           : nullptr;
    out += std::string(op->name) + "\"" + (text ? text : "") + "\"" + Span(t);
    return;
  }
  out += "(" + std::string(op->name) + Span(t);
  for (int i = 0; i < VTP_TreeLength(t); ++i) {
    out += " ";
    Print(VTP_TreeDown(t, i), out);
  }
  out += ")";
}

// (op child ...) for nodes; op"text" for string, name and integer atoms and op for void ones;
// with spans, each node and atom is followed by @line:col-line:col.
inline void Sexp(VTP_TreeP t, std::string& out, bool spans = false) {
  if (!t) {
    out += "_";
    return;
  }
  VTP_OperatorP op = VTP_TreeOperator(t);
  const std::string span = spans ? Span(t) : "";
  if (VTP_OperatorIsAtom(op)) {
    out += op->name;
    VTP_AtomTypeP type = VTP_TreeAtomType(t);
    if (type == vtp_at_string)
      out += "\"" + std::string(static_cast<const char*>(VTP_TreeAtomValue(t))) + "\"";
    else if (type == vtp_at_name || type == vtp_at_integer)
      out += "\"" + std::string(type->toText(VTP_TreeAtomValue(t))) + "\"";
    out += span;
    return;
  }
  out += "(" + std::string(op->name) + span;
  for (int i = 0; i < VTP_TreeLength(t); ++i) {
    out += " ";
    Sexp(VTP_TreeDown(t, i), out, spans);
  }
  out += ")";
}

inline void Comments(VTP_TreeP t, std::vector<std::string>& out) {
  if (!t) return;
  for (VTP_FrameP fr : {RAROD_1_fr_prefix, RAROD_1_fr_postfix}) {
    auto list = static_cast<VTP_TreeP>(VTP_TreeGetAnnotValue(t, fr));
    for (int i = 0; list && i < VTP_TreeLength(list); ++i)
      out.push_back(std::string(VTP_TreeOperator(t)->name) + " " + fr->name + " " +
                    static_cast<const char*>(VTP_TreeAtomValue(VTP_TreeDown(list, i))));
  }
  if (VTP_OperatorIsAtom(VTP_TreeOperator(t))) return;
  for (int i = 0; i < VTP_TreeLength(t); ++i) Comments(VTP_TreeDown(t, i), out);
}

// Parses with RAROD_Parse or another parser of ZIROR (one made from ziror.zr).
using ParseF = VTP_TreeP (*)(CIO_InputP);

inline VTP_TreeP ParseTree(const std::string& text, std::vector<std::string>* errors,
                           ParseF parse = RAROD_Parse) {
  VTP_Init();
  RAROD_1_Init();
  CIO_InputP in = StringInput_Create(text.c_str());
  parser_buildCoord = 1;
  ::testing::internal::CaptureStderr();
  VTP_TreeP t = parse(in);
  parser_buildCoord = 0;
  std::istringstream err(::testing::internal::GetCapturedStderr());
  CIO_InputDestroy(in);
  for (std::string line; std::getline(err, line);)
    if (errors) errors->push_back(line);
  return t;
}

struct Result {
  std::string sexp;
  std::vector<std::string> errors;
  std::vector<std::string> comments;
};

inline Result Parse(const std::string& text, ParseF parse = RAROD_Parse) {
  Result r;
  VTP_TreeP t = ParseTree(text, &r.errors, parse);
  Print(t, r.sexp);
  Comments(t, r.comments);
  VTP_TreeDestroy(t);
  return r;
}

}  // namespace ziror_test
