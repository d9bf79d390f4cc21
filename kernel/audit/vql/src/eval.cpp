// Reading and running scripts.
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "vql_internal.h"

namespace {

using vql::Text;

// The functions that scripts may call, by name. One evaluator per process: the interface
// declares functions without naming an evaluator.
std::map<std::string, vql::Function>& Functions() {
  // Built on the first call, so a function can be declared even while other static objects are
  // being set up.
  static std::map<std::string, vql::Function> functions;
  return functions;
}

// ---- Tokens ---------------------------------------------------------------------------------

struct Token {
  // Words such as let, if and undefined come as kName, and the parser tells them apart. Numbers
  // come as kText like quoted texts, so 12 and "12" give the same token.
  enum Kind { kEnd, kName, kText, kSymbol } kind;
  std::string text;
  int line;
};

// Cuts the source into tokens in one pass. at_ is the next byte to read and line_ the line it
// stands on; after a failure line_ tells where the reading stopped.
class Lexer {
 public:
  explicit Lexer(std::string source) : source_(std::move(source)) {}

  // False with the reason in error when the source holds something that is no token.
  bool Tokenize(std::vector<Token>& tokens, std::string& error) {
    while (true) {
      SkipBlanks();
      if (at_ >= source_.size()) break;
      char c = source_[at_];
      // The cast matters: the character classes are undefined for a negative char, which a byte
      // above 127 can be.
      if (std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_') {
        std::size_t start = at_;
        while (at_ < source_.size() &&
               (std::isalnum(static_cast<unsigned char>(source_[at_])) != 0 || source_[at_] == '_'))
          ++at_;
        tokens.push_back({Token::kName, source_.substr(start, at_ - start), line_});
      } else if (std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '-') {
        // A '-' always begins a number, as the language has no subtraction: 1-2 gives the texts
        // "1" and "-2", which the parser then refuses for want of an operator.
        std::size_t start = at_++;
        while (at_ < source_.size() &&
               (std::isdigit(static_cast<unsigned char>(source_[at_])) != 0 || source_[at_] == '.'))
          ++at_;
        if (c == '-' && at_ == start + 1) return Fail("'-' without a number", error);
        tokens.push_back({Token::kText, source_.substr(start, at_ - start), line_});
      } else if (c == '"') {
        std::string text;
        if (!ReadText(text, error)) return false;
        tokens.push_back({Token::kText, text, line_});
      } else {
        // The two-character symbols must stay first, since the first match wins: with "<" before
        // "<=", the source a<=b would give "<" and "=".
        static const char* const kSymbols[] = {"==", "!=", "<=", ">=", "&&", "||", "(", ")", "{",
                                               "}",  ";",  ",",  "=",  "<",  ">",  "+", "!"};
        const char* found = nullptr;
        for (const char* symbol : kSymbols)
          if (source_.compare(at_, std::strlen(symbol), symbol) == 0) {
            found = symbol;
            break;
          }
        if (found == nullptr) return Fail(std::string("unexpected character '") + c + "'", error);
        tokens.push_back({Token::kSymbol, found, line_});
        at_ += std::strlen(found);
      }
    }
    // The parser relies on this last token: it looks at the current token without checking for the
    // end of the vector.
    tokens.push_back({Token::kEnd, "", line_});
    return true;
  }

  int Line() const { return line_; }

 private:
  bool Fail(const std::string& why, std::string& error) {
    error = why;
    return false;
  }

  void SkipBlanks() {
    while (at_ < source_.size()) {
      char c = source_[at_];
      // The line break after a remark is left for the next round, which counts it.
      if (c == '#') {
        while (at_ < source_.size() && source_[at_] != '\n') ++at_;
      } else if (c == '\n') {
        ++line_;
        ++at_;
      } else if (std::isspace(static_cast<unsigned char>(c)) != 0) {
        ++at_;
      } else {
        break;
      }
    }
  }

  bool ReadText(std::string& text, std::string& error) {
    ++at_;
    while (at_ < source_.size() && source_[at_] != '"') {
      char c = source_[at_++];
      if (c == '\n') return Fail("a text goes past the end of its line", error);
      if (c == '\\') {
        if (at_ >= source_.size()) break;
        char e = source_[at_++];
        c = e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
      }
      text += c;
    }
    if (at_ >= source_.size()) return Fail("a text has no closing '\"'", error);
    ++at_;
    return true;
  }

  std::string source_;
  std::size_t at_ = 0;
  int line_ = 1;
};

// ---- Statements -----------------------------------------------------------------------------

struct Statement {
  // A kLet uses name and expression, a kIf takes expression as its condition, and a kExpression is
  // evaluated for its effects alone. Without an else, otherwise stays empty and running it does
  // nothing.
  enum Kind { kLet, kIf, kExpression } kind;
  std::string name;
  std::unique_ptr<VQL_ExprS> expression;
  std::vector<Statement> then;
  std::vector<Statement> otherwise;
  int line;
};

// Recursive descent over the tokens. Every node gets the run it will be evaluated in, so that run
// must outlive the statements. The first error is thrown as a SyntaxError and caught in Script, so
// a parser is of no use after a failure: depth_ is not wound back.
class Parser {
 public:
  Parser(std::vector<Token> tokens, vql::Run* run) : tokens_(std::move(tokens)), run_(run) {}

  // The statements of the script; false with the reason and the line on the first error.
  bool Script(std::vector<Statement>& statements, std::string& error, int& line) {
    try {
      while (Peek().kind != Token::kEnd) statements.push_back(ParseStatement());
      return true;
    } catch (const SyntaxError& e) {
      error = e.what;
      line = e.line;
      return false;
    }
  }

 private:
  struct SyntaxError {
    std::string what;
    int line;
  };
  // Blocks and unary expressions count in the same depth_, so an expression within 40 nested
  // blocks has 60 levels left. This bounds the recursion of the parser and of whatever walks the
  // tree later.
  static constexpr int kMaxDepth = 100;
  // Operators of one statement: a chain builds a tree as deep as it is long, which evaluating
  // and freeing walk recursively.
  static constexpr int kMaxOperators = 1024;

  const Token& Peek() const { return tokens_[at_]; }
  // Stays on the end token instead of stepping past it, so Peek remains valid however often this
  // is called.
  Token Next() { return tokens_[at_ < tokens_.size() - 1 ? at_++ : at_]; }
  bool IsSymbol(const char* symbol) const {
    return Peek().kind == Token::kSymbol && Peek().text == symbol;
  }
  bool IsWord(const char* word) const { return Peek().kind == Token::kName && Peek().text == word; }
  [[noreturn]] void Fail(const std::string& what) const { throw SyntaxError{what, Peek().line}; }
  void Expect(const char* symbol) {
    if (!IsSymbol(symbol)) Fail(std::string("'") + symbol + "' expected");
    Next();
  }

  Statement ParseStatement() {
    int line = Peek().line;
    // The count starts again for each statement, those inside a block included; the condition of
    // an if is complete before its block is read, so the reset loses nothing.
    operators_ = 0;
    if (IsWord("let")) {
      Next();
      if (Peek().kind != Token::kName) Fail("a variable name expected after let");
      std::string name = Next().text;
      Expect("=");
      auto value = ParseExpression(0);
      Expect(";");
      return {Statement::kLet, name, std::move(value), {}, {}, line};
    }
    if (IsWord("if")) {
      Next();
      auto condition = ParseExpression(0);
      // A block must follow in braces, also after else; a chain is written as else { if ... }.
      Statement statement{Statement::kIf, "", std::move(condition), Block(), {}, line};
      if (IsWord("else")) {
        Next();
        statement.otherwise = Block();
      }
      return statement;
    }
    auto expression = ParseExpression(0);
    Expect(";");
    return {Statement::kExpression, "", std::move(expression), {}, {}, line};
  }

  std::vector<Statement> Block() {
    Expect("{");
    if (++depth_ > kMaxDepth) Fail("blocks nested too deeply");
    std::vector<Statement> statements;
    while (!IsSymbol("}")) {
      if (Peek().kind == Token::kEnd) Fail("'}' expected");
      statements.push_back(ParseStatement());
    }
    Next();
    --depth_;
    return statements;
  }

  std::unique_ptr<VQL_ExprS> Node(VQL_ExprS::Kind kind, std::string text, int line) {
    auto node = std::make_unique<VQL_ExprS>();
    node->kind = kind;
    node->text = std::move(text);
    node->run = run_;
    node->line = line;
    return node;
  }

  // Binary operators from the loosest: || then && then comparisons then +.
  std::unique_ptr<VQL_ExprS> ParseExpression(int level) {
    // The index is the binding strength. Each level reads its operands one level higher, and past
    // the last level comes the unary expression.
    static const std::vector<std::vector<const char*>> kLevels = {
        {"||"}, {"&&"}, {"==", "!=", "<", ">", "<=", ">="}, {"+"}};
    if (level == static_cast<int>(kLevels.size())) return ParseUnary();
    auto left = ParseExpression(level + 1);
    // The loop makes operators of one level group to the left: a + b + c becomes (a + b) + c, as
    // each finished node is the left side of the next. Likewise a < b < c compares the "1" or "0"
    // of a < b with c.
    while (true) {
      const char* found = nullptr;
      for (const char* symbol : kLevels[level])
        if (IsSymbol(symbol)) found = symbol;
      if (found == nullptr) return left;
      if (++operators_ > kMaxOperators)
        Fail("expression too long (more than " + std::to_string(kMaxOperators) + " operators)");
      int line = Next().line;
      auto node = Node(VQL_ExprS::kBinary, found, line);
      node->parts.push_back(std::move(left));
      node->parts.push_back(ParseExpression(level + 1));
      left = std::move(node);
    }
  }

  std::unique_ptr<VQL_ExprS> ParseUnary() {
    if (++depth_ > kMaxDepth) Fail("expression nested too deeply");
    std::unique_ptr<VQL_ExprS> result;
    int line = Peek().line;
    if (IsSymbol("!")) {
      Next();
      result = Node(VQL_ExprS::kNot, "!", line);
      // The operand is a unary expression, so ! binds tighter than every binary operator: !a == b
      // means (!a) == b.
      result->parts.push_back(ParseUnary());
    } else if (IsSymbol("(")) {
      Next();
      result = ParseExpression(0);
      Expect(")");
    } else if (Peek().kind == Token::kText) {
      result = Node(VQL_ExprS::kText, Next().text, line);
    } else if (IsWord("undefined")) {
      Next();
      result = Node(VQL_ExprS::kUndefined, "", line);
    } else if (Peek().kind == Token::kName) {
      std::string name = Next().text;
      if (IsSymbol("(")) {
        result = Call(name, line);
      } else {
        result = Node(VQL_ExprS::kName, name, line);
      }
    } else {
      Fail(Peek().kind == Token::kEnd ? "unexpected end of the script"
                                      : "'" + Peek().text + "' unexpected");
    }
    --depth_;
    return result;
  }

  std::unique_ptr<VQL_ExprS> Call(const std::string& name, int line) {
    // Functions are looked up while parsing and copied into the node. They must be declared before
    // the script is read, and an unknown one is refused even in a branch that would never run.
    auto found = Functions().find(name);
    if (found == Functions().end()) Fail("unknown function " + name);
    auto node = Node(VQL_ExprS::kCall, name, line);
    node->function = found->second;
    Expect("(");
    if (!IsSymbol(")")) {
      node->parts.push_back(ParseExpression(0));
      while (IsSymbol(",")) {
        Next();
        node->parts.push_back(ParseExpression(0));
      }
    }
    Expect(")");
    if (static_cast<int>(node->parts.size()) != node->function.count)
      Fail(name + " takes " + std::to_string(node->function.count) + " argument(s)");
    // Plain pointers into parts, which keeps the ownership. The trailing null ends the list and
    // gives a function without arguments a valid array too.
    for (auto& part : node->parts) node->arguments.push_back(part.get());
    node->arguments.push_back(nullptr);
    return node;
  }

  std::vector<Token> tokens_;
  std::size_t at_ = 0;
  int depth_ = 0;
  int operators_ = 0;
  vql::Run* run_;
};

// Runs the statements in order and stops at the first failure, tested again after evaluating so
// that a failed let assigns nothing. Variables all live in the run: a let inside a block is still
// seen after it.
void Execute(const std::vector<Statement>& statements, vql::Run& run) {
  for (const Statement& statement : statements) {
    if (!run.failure.empty()) return;
    Text value = vql::Evaluate(*statement.expression);
    if (!run.failure.empty()) return;
    if (statement.kind == Statement::kLet)
      run.variables[statement.name] = value;
    else if (statement.kind == Statement::kIf)
      Execute(vql::IsTrue(value) ? statement.then : statement.otherwise, run);
  }
}

// A number only when the whole text is one: "12" gives 12, while "", "12a" and a value out of
// double's range give nothing.
std::optional<double> Number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != '\0') return std::nullopt;
  return value;
}

Text Truth(bool value) { return std::string(value ? "1" : "0"); }

// Equality compares the texts as written, and two undefined values are equal: "1" == "1.0" is "0".
// The orderings compare as numbers when both sides are numbers, otherwise byte by byte: "10" < "9"
// is "0", but "10" < "9a" is "1". An ordering with an undefined side is undefined.
Text Compare(const std::string& op, const Text& left, const Text& right) {
  if (op == "==") return Truth(left == right);
  if (op == "!=") return Truth(left != right);
  if (!left || !right) return std::nullopt;
  auto a = Number(*left);
  auto b = Number(*right);
  int order = a && b ? (*a < *b ? -1 : *a > *b ? 1 : 0) : left->compare(*right);
  if (op == "<") return Truth(order < 0);
  if (op == ">") return Truth(order > 0);
  if (op == "<=") return Truth(order <= 0);
  return Truth(order >= 0);
}

}  // namespace

namespace vql {

// Undefined, the empty text and exactly "0" are false; everything else is true, "0.0" included.
bool IsTrue(const Text& value) { return value && !value->empty() && *value != "0"; }

// An undefined result may be a proper value or the sign of a failure; only run.failure tells them
// apart. Once it is set, further evaluation returns at once, so the first reason is kept.
Text Evaluate(const VQL_ExprS& expression) {
  Run& run = *expression.run;
  if (!run.failure.empty()) return std::nullopt;
  switch (expression.kind) {
    case VQL_ExprS::kText: return expression.text;
    case VQL_ExprS::kUndefined: return std::nullopt;
    case VQL_ExprS::kName: {
      // The last row is searched first and variables come after all rows, so a cell hides a
      // variable of the same name. A name is looked up only here, so an unknown one in a branch
      // not taken goes unnoticed.
      for (auto row = run.rows.rbegin(); row != run.rows.rend(); ++row) {
        auto cell = (*row)->find(expression.text);
        if (cell != (*row)->end()) return cell->second;
      }
      auto variable = run.variables.find(expression.text);
      if (variable != run.variables.end()) return variable->second;
      run.failure = "line " + std::to_string(expression.line) + ": unknown name " + expression.text;
      return std::nullopt;
    }
    case VQL_ExprS::kCall: {
      // The arguments are passed unevaluated; the function evaluates those it needs, as often as
      // it likes, through VQL_ExprEval.
      VQL_ValueU value =
          expression.function.function(const_cast<VQL_ExprP*>(expression.arguments.data()));
      // The text must be taken out before the value is freed.
      Text result = FromValue(value);
      VQL_stringType->free(value);
      return result;
    }
    case VQL_ExprS::kNot: return Truth(!IsTrue(Evaluate(*expression.parts[0])));
    case VQL_ExprS::kBinary: break;
  }
  const std::string& op = expression.text;
  Text left = Evaluate(*expression.parts[0]);
  // The right side is skipped when the left one decides, so its calls do not happen. Both
  // operators give "1" or "0", never an operand itself.
  if (op == "&&" && !IsTrue(left)) return Truth(false);
  if (op == "||" && IsTrue(left)) return Truth(true);
  Text right = Evaluate(*expression.parts[1]);
  if (op == "&&" || op == "||") return Truth(IsTrue(right));
  // Joins texts, also those that look like numbers: 1 + 2 is "12". One undefined side makes the
  // whole undefined.
  if (op == "+") return left && right ? Text(*left + *right) : std::nullopt;
  return Compare(op, left, right);
}

}  // namespace vql

// Clears the table first, so a caller's own functions have to be declared after this call.
void VQL_Init() {
  Functions().clear();
  vql::DeclareOwnFunctions();
}

int VQL_DeclareFunction(VQL_FunctionF function, const char* name, VQL_TypeP result, int count,
                        const VQL_TypeP* types) {
  if (function == nullptr || name == nullptr || *name == '\0' || result != VQL_stringType ||
      count < 0)
    return 1;
  // types may be null when count is 0. As every type must be the text type, only the count is
  // kept.
  for (int i = 0; i < count; ++i)
    if (types == nullptr || types[i] != VQL_stringType) return 1;
  Functions()[name] = vql::Function{function, count};
  return 0;
}

VQL_ValueU VQL_ExprEval(VQL_ExprP argument) {
  // Reading the null after the last argument thus gives the undefined value.
  if (argument == nullptr) return VQL_stringType->undefined();
  return vql::ToValue(vql::Evaluate(*argument));
}

void VQL_ExprFreeValue(VQL_ExprP, VQL_ValueU value) { VQL_stringType->free(value); }

// Reads, tokenizes and parses the whole script before running any of it, so a syntax error leaves
// no statement half done.
int VQL_Eval(CIO_InputP input, int count, const char* const* names, const char* const* values) {
  std::string source;
  for (int c = CIO_InputGetChar(input); c != 0; c = CIO_InputGetChar(input))
    source += static_cast<char>(c);
  const char* name = input->name != nullptr ? input->name : "-";

  // Declared before the statements, whose nodes point to it, and so destroyed after them.
  vql::Run run;
  // A null name is skipped, but a null value still makes the variable known: reading it gives
  // undefined rather than a failure.
  for (int i = 0; i < count; ++i)
    if (names != nullptr && names[i] != nullptr)
      run.variables[names[i]] =
          values != nullptr && values[i] != nullptr ? Text(values[i]) : std::nullopt;

  Lexer lexer(std::move(source));
  std::vector<Token> tokens;
  std::string error;
  if (!lexer.Tokenize(tokens, error)) {
    std::cerr << name << ":" << lexer.Line() << ": " << error << "\n";
    return 1;
  }
  std::vector<Statement> statements;
  int line = 0;
  if (!Parser(std::move(tokens), &run).Script(statements, error, line)) {
    std::cerr << name << ":" << line << ": " << error << "\n";
    return 1;
  }
  Execute(statements, run);
  if (!run.failure.empty()) {
    std::cerr << name << ": " << run.failure << "\n";
    return 1;
  }
  return 0;
}
