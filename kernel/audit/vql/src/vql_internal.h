// What the evaluator and the language's own functions share.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vql/vql.h"

namespace vql {

using Text = std::optional<std::string>;  // nullopt: undefined

// A row of a view table while a function evaluates an expression for it: column name → cell.
using Row = std::map<std::string, std::string>;

// A script's run: its variables and the rows being looked at, innermost last.
struct Run {
  std::map<std::string, Text> variables;
  std::vector<const Row*> rows;
  std::string failure;  // set by the first failure; stops the script
};

struct Function {
  VQL_FunctionF function;
  int count;
};

}  // namespace vql

struct VQL_ExprS {
  enum Kind { kText, kUndefined, kName, kCall, kNot, kBinary } kind;
  std::string text;  // the literal, the name, the function's name or the operator
  vql::Function function{};
  std::vector<std::unique_ptr<VQL_ExprS>> parts;
  std::vector<VQL_ExprP> arguments;  // the parts as a call hands them over
  vql::Run* run;
  int line;
};

namespace vql {

Text Evaluate(const VQL_ExprS& expression);
bool IsTrue(const Text& value);
void DeclareOwnFunctions();

// Texts crossing the C interface.
VQL_ValueU ToValue(const Text& text);
Text FromValue(VQL_ValueU value);

}  // namespace vql
