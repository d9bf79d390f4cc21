// Shared set-up of the C parser tests: the ANSI C dialect, trees printed as S-expressions of
// operator names, and the syntax errors collected instead of printed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <syn_c/c_conf.h>
#include <syn_c/c_formalism.h>
#include <syn_c/c_parse.h>
#include <syn_c/c_types.h>
#include <treekit/parser.h>
#include <treekit/vtp.h>
#include <vmcore/cio.h>

#include "gnu_conf.h"

namespace cparse {

struct ErrorAt {
  int line, column;
};
inline std::vector<ErrorAt>& Errors() {
  static std::vector<ErrorAt> errors;
  return errors;
}
inline int CollectError(int, CIO_PositionS* p) {
  Errors().push_back({p->line, p->column});
  return 0;
}

// (op child ...) for nodes, op for atoms, _ for an empty slot.
inline void Print(VTP_TreeP t, std::string& out) {
  if (!t) {
    out += "_";
    return;
  }
  VTP_OperatorP op = VTP_TreeOperator(t);
  if (VTP_OperatorIsAtom(op)) {
    out += op->name;
    return;
  }
  out += "(";
  out += op->name;
  const int n = VTP_TreeLength(t);
  for (int i = 0; i < n; ++i) {
    out += " ";
    Print(VTP_TreeDown(t, i), out);
  }
  out += ")";
}
inline std::string Sexp(VTP_TreeP t) {
  std::string s;
  Print(t, s);
  return s;
}

// Parses text with the ANSI C dialect; the type-name tables at the given level.
inline VTP_TreeP ParseText(const std::string& text, int typeLevel = 1) {
  InitOnce();
  C_SetCurrentConf(C_PredefConfs[1]);
  C_ParserSetTypeTableUseLevel(typeLevel);
  C_ParserSetModuleName(nullptr);
  Errors().clear();
  C_SetErrorHandler(CollectError);
  CIO_InputP in = StringInput_Create(text.c_str());
  VTP_TreeP t = C_Parse(in, nullptr);
  CIO_InputDestroy(in);
  return t;
}

inline std::string ParseSexp(const std::string& text, int typeLevel = 1) {
  VTP_TreeP t = ParseText(text, typeLevel);
  std::string s = Sexp(t);
  VTP_TreeDestroy(t);
  return s;
}

// An engine reads YYDEBUG when a parse starts and keeps that level until a later parse reads
// another, so a test that traces must leave the level at 0 or every later test of the program
// prints its trace. The scope traces at `level`; on the way out it parses once through
// `parseNothing` at level 0.
class TraceScope {
 public:
  TraceScope(const char* level, std::function<void()> parseNothing)
      : parseNothing_(std::move(parseNothing)) {
    setenv("YYDEBUG", level, 1);
  }
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;
  ~TraceScope() {
    setenv("YYDEBUG", "0", 1);
    parseNothing_();
    unsetenv("YYDEBUG");
  }

 private:
  std::function<void()> parseNothing_;
};

}  // namespace cparse

namespace cparse {

// Parses a file with a dialect; the tree is destroyed, the syntax errors are left in Errors().
inline void ParseFile(const std::string& path, C_ConfP conf, int typeLevel = 1) {
  InitOnce();
  C_SetCurrentConf(conf);
  C_ParserSetTypeTableUseLevel(typeLevel);
  C_ParserSetModuleName(nullptr);
  Errors().clear();
  C_SetErrorHandler(CollectError);
  CIO_InputP in = TextFileInput_Open(path.c_str());
  ASSERT_NE(in, nullptr) << path;
  VTP_TreeP t = C_Parse(in, nullptr);
  CIO_InputDestroy(in);
  VTP_TreeDestroy(t);
}

}  // namespace cparse
