// The ZIROR compiler's parser generator: the grammar text for the backtracking LR parser
// generator (keyword tables, token declarations, rules with their tree-building actions,
// recovery rules and conflict markers) and the scanner fragment of the fixed tokens.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "rarodc_internal.h"

namespace rarodc {
namespace {

// Length of a text as the keyword tables count it: a backslash and the character after it
// are one character.
int TextLength(const std::string& text) {
  int n = 0;
  // The bounds test lets a lone backslash at the end count as one character. The four bytes a\nb
  // count as 3.
  for (size_t i = 0; i < text.size(); ++i, ++n)
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
  return n;
}

// Bytes above 127 sort after ASCII whether or not plain char is signed, so the generated tables
// come out the same on each platform.
bool ByText(const Symbol& a, const Symbol& b) {
  // Bytes compare unsigned.
  return std::lexicographical_compare(
      a.text.begin(), a.text.end(), b.text.begin(), b.text.end(),
      [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
}

// WriteWordTable depends on this order: it opens a new string when the length changes and takes
// the first word of a length as the start of its group.
bool ByLengthThenText(const Symbol& a, const Symbol& b) {
  const int la = TextLength(a.text), lb = TextLength(b.text);
  if (la != lb) return la < lb;
  return ByText(a, b);
}

// The prefix, then the text with each byte that is no ASCII letter or underscore (nor a digit,
// when digits are kept) written as three octal digits of the byte taken as signed.
std::string MakeSymbol(const std::string& prefix, const std::string& text,
                       bool keepDigits = false) {
  std::string out = prefix;
  for (char c : text) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
                        (keepDigits && c >= '0' && c <= '9');
    if (letter) {
      out += c;
      continue;
    }
    // An octal escape keeps different texts apart: "+" is 43, so it becomes 053, and a digit 1
    // that is not kept becomes 061. A byte above 127 is negative here, and its sign bits reach the
    // first digit: 0xE9 is -23 and gives 751, not 351.
    const int value = static_cast<signed char>(c);
    out += static_cast<char>('0' + ((value >> 6) & 7));
    out += static_cast<char>('0' + ((value >> 3) & 7));
    out += static_cast<char>('0' + (value & 7));
  }
  return out;
}

// The result points into the vector, so a later Enter into the same table can leave it dangling.
// Pointers that are dereferenced come from lookups made once Collect has filled the tables.
const Symbol* Find(const std::vector<Symbol>& table, const std::string& text) {
  for (const auto& s : table)
    if (s.text == text) return &s;
  return nullptr;
}

// Enters a text once; ordered tables are kept sorted, the non-terminals in order of arrival.
void Enter(std::vector<Symbol>& table, const std::string& text, const std::string& symbol,
           bool (*order)(const Symbol&, const Symbol&)) {
  if (Find(table, text) != nullptr) return;
  Symbol s{text, symbol};
  if (order == nullptr) {
    table.push_back(std::move(s));
    return;
  }
  // The binary search needs a table already sorted by this same order, so a table must be given
  // one order throughout, as EnterToken does.
  table.insert(std::upper_bound(table.begin(), table.end(), s, order), std::move(s));
}

void EnterNonTerminal(const std::string& name) {
  State& st = Module();
  if (Find(st.nonTerminals, name) != nullptr) return;
  // The number is the table size before entry: a fourth name expr2 becomes N3_expr2. It also keeps
  // symbols unique where a kept digit could look like part of an octal escape.
  const std::string prefix = Format("N%zu_", st.nonTerminals.size());
  // A non-terminal's name is an identifier: its digits stay readable in the rule texts.
  Enter(st.nonTerminals, name, MakeSymbol(prefix, name, true), nullptr);
}

// Enters a token element in its table; false for a node of another kind.
bool EnterToken(VTP_TreeP node) {
  State& st = Module();
  // A generic's own text serves as its symbol, without prefix or escapes, so it must already be a
  // name the parser generator accepts. Collect ignores the result, which is how C code and
  // conflict markers among the elements pass by without an entry.
  const std::string text = AtomText(node);
  if (Is(node, RAROD_1_op_entry))
    Enter(st.entries, text, MakeSymbol("E_", text), ByLengthThenText);
  else if (Is(node, RAROD_1_op_keyword))
    Enter(st.keywords, text, MakeSymbol("K_", text), ByLengthThenText);
  else if (Is(node, RAROD_1_op_terminal))
    Enter(st.terminals, text, MakeSymbol("T_", text), ByText);
  else if (Is(node, RAROD_1_op_generic))
    Enter(st.generics, text, text, ByText);
  else
    return false;
  return true;
}

// Symbol of a keyword, terminal or generic token node; null for other nodes.
const Symbol* TokenSymbol(VTP_TreeP node) {
  State& st = Module();
  const std::string text = AtomText(node);
  if (Is(node, RAROD_1_op_keyword)) return Find(st.keywords, text);
  if (Is(node, RAROD_1_op_terminal)) return Find(st.terminals, text);
  if (Is(node, RAROD_1_op_generic)) return Find(st.generics, text);
  // An entry node ends here as well; WriteRule looks entries up in their own table.
  return nullptr;
}

std::string NonTerminalSymbol(const std::string& name) {
  const Symbol* s = Find(Module().nonTerminals, name);
  return s != nullptr ? s->symbol : name;
}

// Null means the non-terminal has no recovery. Collect uses this to drop repeated declarations,
// WriteRule and WriteRecovery to choose between the plain symbol and its E form.
const RecoverEntry* RecoverOf(const std::string& name) {
  for (const auto& r : Module().recovers)
    if (r.name == name) return &r;
  return nullptr;
}

VTP_TreeP SyntaxOf(VTP_TreeP rule) { return Child(rule, 0, RAROD_1_op_syntax); }
VTP_TreeP ActionOf(VTP_TreeP rule) {
  // A rule with a precedence token holds that token as child 1, which moves its action to child 2.
  return AnyChild(rule, Is(rule, RAROD_1_op_prec_rule) ? 2 : 1);
}

VTP_TreeP MakeAtom(VTP_OperatorP op, const char* text) {
  VTP_TreeP t = VTP_TreeMake(op);
  VTP_TreeSetAtomValue(t, vtp_at_string->fromText(text));
  return t;
}

// The rule written before the description's: axiom := '[COMMENT]' ; :meta["comment"].
VTP_TreeP MakeCommentRule(VTP_TreeP axiom) {
  VTP_TreeP elems = VTP_TreeMake(RAROD_1_op_elems);
  VTP_TreeAdopt(elems, MakeAtom(RAROD_1_op_entry, "COMMENT"), -1);
  VTP_TreeP syntax = VTP_TreeMake(RAROD_1_op_syntax);
  // The axiom node still hangs in the description tree, while this rule is destroyed on its own,
  // so the rule needs a copy.
  VTP_TreeSetChild(syntax, VTP_TreeCopy(axiom), 0);
  VTP_TreeSetChild(syntax, elems, 1);
  // An operator name and a string value are the shape that ActionWriter::Expression turns into a
  // Parser_AtomTreeCreate call, so this rule is written by the same path as the others.
  VTP_TreeP action = VTP_TreeMake(RAROD_1_op_atomop);
  VTP_TreeSetChild(action, MakeAtom(RAROD_1_op_ident, "meta"), 0);
  VTP_TreeSetChild(action, MakeAtom(RAROD_1_op_string, "comment"), 1);
  VTP_TreeP rule = VTP_TreeMake(RAROD_1_op_rule);
  VTP_TreeSetChild(rule, syntax, 0);
  VTP_TreeSetChild(rule, action, 1);
  return rule;
}

struct TreeDeleter {
  void operator()(VTP_TreeS* t) const { VTP_TreeDestroy(t); }
};
using TreePtr = std::unique_ptr<VTP_TreeS, TreeDeleter>;

void Collect(VTP_TreeP root, const std::vector<VTP_TreeP>& rules,
             const std::vector<VTP_TreeP>& recovers) {
  // Tokens of the precedence declarations and of the rules are entered first. Recoveries come last
  // because they look their names up in the finished tables.
  State& st = Module();
  VTP_TreeP head = Child(root, 2, RAROD_1_op_yacc_head);
  for (int i = 0; i < VTP_TreeLength(head); ++i) {
    VTP_TreeP tokens = Child(AnyChild(head, i), 0, RAROD_1_op_tokens);
    for (int k = 0; k < VTP_TreeLength(tokens); ++k) {
      VTP_TreeP token = AnyChild(tokens, k);
      // An entry in a precedence declaration is left out of the tables here, and TokenSymbol
      // returns null for it, so it does not reach the precedence line either.
      if (!Is(token, RAROD_1_op_entry)) EnterToken(token);
    }
  }
  for (VTP_TreeP rule : rules) {
    VTP_TreeP syntax = SyntaxOf(rule);
    // The left side is entered before the elements, so the numbers follow the order of first
    // appearance, with the axiom first.
    EnterNonTerminal(AtomText(Child(syntax, 0, RAROD_1_op_non_terminal)));
    VTP_TreeP elems = Child(syntax, 1, RAROD_1_op_elems);
    for (int k = 0; k < VTP_TreeLength(elems); ++k) {
      VTP_TreeP e = AnyChild(elems, k);
      if (Is(e, RAROD_1_op_non_terminal))
        EnterNonTerminal(AtomText(e));
      else
        EnterToken(e);
    }
  }
  for (VTP_TreeP decl : recovers) {
    VTP_TreeP nt = Child(decl, 0, RAROD_1_op_non_terminal);
    const std::string name = AtomText(nt);
    const Symbol* s = Find(st.nonTerminals, name);
    // A recovery may only name a non-terminal that some rule uses, on its left side or among its
    // elements.
    if (s == nullptr) Fail(RAROD_RU_UNDEF, nt, name);
    // The first declaration for a non-terminal wins; later ones are skipped without a report.
    if (RecoverOf(name) != nullptr) continue;
    RecoverEntry entry{name, s->symbol, RecoverEntry::End::None, ""};
    VTP_TreeP end = AnyChild(decl, 1);
    if (Is(end, RAROD_1_op_void)) {
    } else if (Is(end, RAROD_1_op_recover_as)) {
      entry.end = RecoverEntry::End::As;
      // This target stays a name because WriteRule compares it with the element texts. The other
      // kind of target is stored as a symbol, ready to be printed.
      entry.target = AtomText(Child(end, 0, RAROD_1_op_non_terminal));
    } else if (Is(end, RAROD_1_op_non_terminal) || Is(end, RAROD_1_op_keyword) ||
               Is(end, RAROD_1_op_terminal) || Is(end, RAROD_1_op_generic)) {
      const std::string text = AtomText(end);
      const Symbol* target =
          Is(end, RAROD_1_op_non_terminal) ? Find(st.nonTerminals, text) : TokenSymbol(end);
      if (target == nullptr) Fail(RAROD_RU_UNDEF, end, text);
      entry.end = RecoverEntry::End::Symbol;
      entry.target = target->symbol;
    } else {
      Fail(RAROD_TR_ILLEGAL, decl);
    }
    st.recovers.push_back(std::move(entry));
  }
}

void WriteWordTable(std::string& out, const std::vector<Symbol>& table, const char* name) {
  // Words of one length are joined into one string, found at index length - 1. For do, if and end,
  // the strings are "", "doif" and "end", the index array is 0,0,2 and the maximum is 3. A reader
  // can then step through a group by the word length, without separators.
  out += Format("static char *%stab[] = {\n", name);
  int previous = 0;
  int line = 0;
  for (size_t i = 0; i < table.size(); ++i) {
    const std::string& text = table[i].text;
    const int length = TextLength(text);
    if (i == 0 || length != previous) {
      if (i != 0) out += "\",\n";
      // Each length that has no words still gets an empty string; otherwise the longer groups
      // would move to a wrong index.
      for (int l = previous + 1; l < length; ++l) out += "   \"\",\n";
      out += "   \"" + text;
      line = length + 4;
      previous = length;
    } else if (line + length > 80) {
      // A backslash before the line break joins the two lines inside the C string literal. The
      // next word must start in the first column, since indentation would become part of the
      // string.
      out += "\\\n" + text;
      line = length;
    } else {
      out += text;
      line += length;
    }
  }
  // With no words the loop opened no string, so one is opened here for the next line to close. The
  // index array then holds a single 0 and the maximum is 0.
  if (table.empty()) out += "   \"";
  out += "\"};\n\n";
  out += Format("static int %sind[] = {\n", name);
  if (table.empty()) out += "0";
  for (int l = 1; l <= previous; ++l) {
    // This finds the first word of at least this length, so a length without words gets the
    // position of the next longer group.
    size_t at = 0;
    while (at < table.size() && TextLength(table[at].text) < l) ++at;
    out += Format(l > 1 ? ",%zu" : "%zu", at);
  }
  out += "};\n\n";
  out += Format("static int %smax = %d;\n\n", name, previous);
}

// ---------------------------------------------------------------- actions

// A piece of a block: the declaration of an intermediate node or a statement.
struct Block {
  // The position of an expression is its y number, so entries are only appended. WriteAction
  // prints these declarations before any statement; an expression may therefore name only x
  // variables and earlier y variables.
  std::vector<std::string> nodes;       // expressions of y0, y1 ...
  std::vector<std::string> statements;  // in order
};

std::string Call(const std::string& function, const std::vector<std::string>& args) {
  std::string out = function + "(";
  for (size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + args[i];
  return out + ")";
}

// Turns an action tree into C text. Each call of Expression returns the name of the C variable
// that holds its result and appends what is needed to build it to the block. The variables must
// already have been entered in Module() by WriteRule.
class ActionWriter {
 public:
  explicit ActionWriter(VTP_FormalismP formalism) : formalism_(formalism) {}

  std::string Expression(VTP_TreeP node, Block& block) {
    VTP_OperatorP kind = VTP_TreeOperator(node);
    // A name without a number means the first occurrence among the elements, which is number 0;
    // expr.1 is the second.
    if (kind == RAROD_1_op_non_terminal) return Use(AtomText(node), 0, node);
    if (kind == RAROD_1_op_dot_non_terminal) {
      const std::string name = AtomText(Child(node, 0, RAROD_1_op_non_terminal));
      const int occurrence = std::atoi(AtomText(Child(node, 1, RAROD_1_op_integer)).c_str());
      return Use(name, occurrence, node);
    }
    if (kind == RAROD_1_op_singop) {
      VTP_OperatorP op = Operator(AnyChild(node, 0));
      // With no value given, only an atom of void type is accepted, and the generated call passes
      // an empty string.
      if (!VTP_OperatorIsAtom(op) || VTP_OperatorAtomType(op) != vtp_at_void)
        Fail(RAROD_OP_ARITY, node, op->name);
      return NewNode(block, Call("Parser_AtomTreeCreate", {OpName(op), TypeName(op), "\"\""}));
    }
    if (kind == RAROD_1_op_atomop) {
      VTP_OperatorP op = Operator(AnyChild(node, 0));
      if (!VTP_OperatorIsAtom(op)) Fail(RAROD_OP_ARITY, node, op->name);
      VTP_TreeP value = AnyChild(node, 1);
      std::string text;
      if (Is(value, RAROD_1_op_generic)) {
        Variable& v = Lookup(AtomText(value), 0, value);
        if (v.used) Fail(RAROD_VAR_REUSED, value, v.name);
        v.used = true;
        // Positions count from 0 over all the elements, while $n counts from 1: a generic at
        // position 2 is read as $3. It comes from the token value, so WriteAction pops nothing for
        // it.
        text = Call("Parser_GetGeneric", {Format("$%d", v.position + 1)});
      } else if (Is(value, RAROD_1_op_string)) {
        // The text goes into the C literal as it stands, so escapes written in the description
        // reach the C compiler unchanged.
        text = "\"" + AtomText(value) + "\"";
      } else {
        Fail(RAROD_TR_ILLEGAL, node);
      }
      return NewNode(block, Call("Parser_AtomTreeCreate", {OpName(op), TypeName(op), text}));
    }
    if (kind == RAROD_1_op_nodeop) {
      VTP_OperatorP op = Operator(AnyChild(node, 0));
      VTP_TreeP factors = Child(node, 1, RAROD_1_op_factors);
      const int count = VTP_TreeLength(factors);
      // A fixed operator needs exactly its arity in factors and a VTP_LIST1_ARITY list at least
      // one; another list may be empty.
      if (VTP_OperatorIsAtom(op) || (VTP_OperatorIsFixed(op) && count != op->arity) ||
          (op->arity == VTP_LIST1_ARITY && count < 1))
        Fail(RAROD_OP_ARITY, node, op->name);
      // Nested nodes are declared and filled before the node that holds them.
      std::vector<std::string> children;
      for (int k = 0; k < count; ++k) children.push_back(Expression(AnyChild(factors, k), block));
      const std::string self = NewNode(block, Call("VTP_TreeMake", {OpName(op)}));
      const char* set = VTP_OperatorIsList(op) ? "VTP_TreeAdopt" : "VTP_TreeSetChild";
      // Children are attached in ascending order, so with a list each index equals the number of
      // children already adopted.
      for (int k = 0; k < count; ++k)
        block.statements.push_back(Call(set, {self, children[k], Format("%d", k)}));
      return self;
    }
    if (kind == RAROD_1_op_preop || kind == RAROD_1_op_postop) {
      // The operands are built in separate statements because the order in which C++ evaluates
      // function arguments is not fixed, and building them hands out y numbers.
      const std::string a = Expression(AnyChild(node, 0), block);
      const std::string b = Expression(AnyChild(node, 1), block);
      return NewNode(block, Call(kind == RAROD_1_op_preop ? "Parser_Pre" : "Parser_Post", {a, b}));
    }
    Fail(RAROD_TR_ILLEGAL, node);
  }

 private:
  VTP_OperatorP Operator(VTP_TreeP nameNode) {
    const std::string name = Name(nameNode);
    VTP_OperatorP op = VTP_OperatorByName(name.c_str(), formalism_);
    if (op == nullptr) Fail(RAROD_OP_UNDEF, nameNode, name);
    return op;
  }
  std::string OpName(VTP_OperatorP op) const { return CName(formalism_) + "_op_" + op->name; }
  static std::string TypeName(VTP_OperatorP op) {
    VTP_AtomTypeP type = VTP_OperatorAtomType(op);
    // A missing type, or one without a name, is written as the void type.
    return std::string("vtp_at_") +
           (type != nullptr && type->name != nullptr ? type->name : "void");
  }
  static std::string NewNode(Block& block, const std::string& expression) {
    block.nodes.push_back(expression);
    return Format("y%zu", block.nodes.size() - 1);
  }
  // The reference points into the variables vector, and Use derives the x number from its address.
  // The vector must not grow while an action is being written; WriteRule fills it beforehand.
  static Variable& Lookup(const std::string& name, int occurrence, VTP_TreeP at) {
    for (auto& v : Module().variables)
      if (v.name == name && v.occurrence == occurrence) return v;
    Fail(RAROD_VAR_UNDEF, at, name);
  }
  std::string Use(const std::string& name, int occurrence, VTP_TreeP at) {
    Variable& v = Lookup(name, occurrence, at);
    // A popped tree may be placed only once in the result. The same flag tells WriteAction which
    // trees were left over and must be destroyed.
    if (v.used) Fail(RAROD_VAR_REUSED, at, name);
    v.used = true;
    // The number is the index among all variables, generics included. For the elements A, a
    // generic and B, the trees are x0 and x2.
    return Format("x%ld", static_cast<long>(&v - Module().variables.data()));
  }

  VTP_FormalismP formalism_;
};

// "x<n>" of the variable of a non-terminal bound, without marking it used.
std::string BoundVariable(const Bound& b) {
  const auto& vars = Module().variables;
  for (size_t i = 0; i < vars.size(); ++i)
    if (vars[i].name == b.name && vars[i].occurrence == b.occurrence) return Format("x%zu", i);
  // WriteRule enters a variable for each non-terminal bound it makes, so the loop finds a match
  // for those.
  return "x0";
}

std::string CoordinateStatement(const std::string& e) {
  const State& st = Module();
  std::string out;
  // The last two letters of the function name tell what bounds the rule: T for a token, passed as
  // $n, N for a tree, passed as its x variable, and YY when no element gives a position. For expr
  // '+' expr this is Parser_SetCoordNN with x0 and x1, then Parser_PopUntilToken($2).
  if (!st.first.present) {
    out = "Parser_SetCoordYY(" + e + ");\n";
  } else if (st.first.token && st.last.token) {
    out = "Parser_SetCoordTT(" + e +
          Format(", $%d, $%d);\n", st.first.position + 1, st.last.position + 1);
  } else if (st.first.token) {
    out = "Parser_SetCoordTN(" + e + Format(", $%d, ", st.first.position + 1) +
          BoundVariable(st.last) + ");\n";
  } else if (st.last.token) {
    out = "Parser_SetCoordNT(" + e + ", " + BoundVariable(st.first) +
          Format(", $%d);\n", st.last.position + 1);
  } else {
    out = "Parser_SetCoordNN(" + e + ", " + BoundVariable(st.first) + ", " +
          BoundVariable(st.last) + ");\n";
  }
  // firstToken counts from 1, so 0 means the rule has no token. WriteAction adds the last
  // semicolon, which leaves a harmless empty statement in that case.
  if (st.firstToken > 0) out += Format("Parser_PopUntilToken($%d)", st.firstToken);
  return out;
}

void WriteAction(std::string& out, VTP_TreeP action, VTP_FormalismP formalism, int elementCount) {
  State& st = Module();
  // A rule with one non-terminal that is also its result needs no action: its tree is already on
  // the parser's stack. The element count matters, because a rule with tokens as well still has to
  // set coordinates and pop up to its first token.
  if (elementCount == 1 && st.variables.size() == 1 && Is(action, RAROD_1_op_non_terminal) &&
      AtomText(action) == st.variables[0].name) {
    out += ";\n\n";
    return;
  }
  // Written C code is copied as it is. No pops, coordinates or push are added, so it must handle
  // the parser's stack itself.
  if (Is(action, RAROD_1_op_c_code)) {
    out += AtomText(action) + "\n\n";
    return;
  }
  Block block;
  ActionWriter writer(formalism);
  const std::string e = writer.Expression(action, block);
  block.statements.push_back(CoordinateStatement(e));
  block.statements.push_back("Parser_Push(" + e + ")");
  out += "{\n";
  // The last non-terminal lies on top of the stack, so the pops run from the highest x number
  // down.
  for (size_t i = st.variables.size(); i-- > 0;)
    if (st.variables[i].nonTerminal) out += Format("VTP_TreeP x%zu = Parser_Pop();\n", i);
  for (size_t i = 0; i < block.nodes.size(); ++i)
    out += Format("VTP_TreeP y%zu = ", i) + block.nodes[i] + ";\n";
  for (const auto& s : block.statements) out += s + ";\n";
  // Leftover trees are destroyed after all statements, because the coordinate call may still read
  // from a tree that the result does not contain.
  for (size_t i = 0; i < st.variables.size(); ++i)
    if (st.variables[i].nonTerminal && !st.variables[i].used)
      out += Format("VTP_TreeDestroy(x%zu);\n", i);
  out += "}\n\n";
}

void WriteRule(std::string& out, VTP_TreeP rule, VTP_FormalismP formalism) {
  State& st = Module();
  // These fields belong to one rule and must be cleared, or the previous rule's variables would be
  // found. The conflict flags are kept, since they gather over all the rules.
  st.variables.clear();
  st.first = st.last = Bound{};
  st.firstToken = 0;
  VTP_TreeP syntax = SyntaxOf(rule);
  const std::string lhs = AtomText(Child(syntax, 0, RAROD_1_op_non_terminal));
  const RecoverEntry* own = RecoverOf(lhs);
  const bool recoverAs = own != nullptr && own->end == RecoverEntry::End::As;
  out += NonTerminalSymbol(lhs) + " :";

  VTP_TreeP elems = Child(syntax, 1, RAROD_1_op_elems);
  const int count = VTP_TreeLength(elems);
  auto occurrences = [&](const std::string& name) {
    int n = 0;
    for (const auto& v : st.variables)
      if (v.name == name) ++n;
    return n;
  };
  for (int position = 0; position < count; ++position) {
    VTP_TreeP e = AnyChild(elems, position);
    if (!VTP_OperatorIsAtom(VTP_TreeOperator(e))) Fail(RAROD_TR_ILLEGAL, e);
    const std::string text = AtomText(e);
    Bound bound;
    bound.present = true;
    if (Is(e, RAROD_1_op_non_terminal)) {
      const std::string symbol = NonTerminalSymbol(text);
      // In the rules of a non-terminal recovered as another, that other one is replaced by the EE
      // form of the left side, and the remaining elements stay plain. Elsewhere an element with a
      // recovery is written in its E form, such as EN3_expr.
      if (recoverAs)
        out += text == own->target ? " EE" + NonTerminalSymbol(lhs) : " " + symbol;
      else
        out += (RecoverOf(text) != nullptr ? " E" : " ") + symbol;
      bound.name = text;
      // The count is taken before the variable is added, so the first occurrence gets 0.
      bound.occurrence = occurrences(text);
      st.variables.push_back({text, true, position, bound.occurrence, false});
    } else if (Is(e, RAROD_1_op_generic) || Is(e, RAROD_1_op_entry) || Is(e, RAROD_1_op_keyword) ||
               Is(e, RAROD_1_op_terminal)) {
      const Symbol* s = Is(e, RAROD_1_op_entry) ? Find(st.entries, text) : TokenSymbol(e);
      out += " " + (s != nullptr ? s->symbol : text);
      if (Is(e, RAROD_1_op_generic))
        st.variables.push_back({text, false, position, occurrences(text), false});
      bound.token = true;
      bound.position = position;
      if (st.firstToken == 0) st.firstToken = position + 1;
    } else if (Is(e, RAROD_1_op_c_code)) {
      // Code inside a rule, like a conflict marker, takes up a $ position, so it counts in
      // position although it gives no bound.
      out += " " + text;
      bound.present = false;
    } else if (Is(e, RAROD_1_op_cblock_begin)) {
      out += " RarodConflictStart";
      st.conflictStart = true;
      bound.present = false;
    } else if (Is(e, RAROD_1_op_cblock_end)) {
      out += " RarodConflictEnd";
      st.conflictEnd = true;
      bound.present = false;
    } else {
      Fail(RAROD_TR_ILLEGAL, e);
    }
    if (bound.present) {
      // The first bound is set once and the last is overwritten by each later one; a rule with a
      // single bounding element uses it for both.
      if (!st.first.present) st.first = bound;
      st.last = bound;
    }
  }
  if (Is(rule, RAROD_1_op_prec_rule)) {
    VTP_TreeP prec = AnyChild(rule, 1);
    if (!VTP_OperatorIsAtom(VTP_TreeOperator(prec))) Fail(RAROD_TR_ILLEGAL, prec);
    if (const Symbol* s = TokenSymbol(prec)) out += " %prec " + s->symbol;
  }
  out += "\n";
  WriteAction(out, ActionOf(rule), formalism, count);
}

void WriteRecovery(std::string& out) {
  State& st = Module();
  if (st.recovers.empty()) return;
  out += "  /******** ERROR RECOVERY ********/\n";
  // An empty rule whose action opens a context. The alternatives below close it with
  // Parser_PopContext when the text parses, or end in Parser_Recover after an error.
  out += "RarodPushContext : { Parser_PushContext(); } \n";
  for (const auto& r : st.recovers) {
    const char* x = r.symbol.c_str();
    if (r.end == RecoverEntry::End::As) {
      out += Format("E%s : %s RarodPushContext { Parser_PopContext(); }\n", x, x);
      if (const Symbol* y = Find(st.nonTerminals, r.target)) {
        // A target with a recovery of its own is reached through its E form, as it is when it
        // stands in an ordinary rule.
        out += Format(RecoverOf(r.target) != nullptr
                          ? "EE%s : RarodPushContext E%s { Parser_PopContext(); }\n"
                          : "EE%s : RarodPushContext %s { Parser_PopContext(); }\n",
                      x, y->symbol.c_str());
      } else {
        std::fprintf(stderr, "Unable to recover %s as : %s\n", r.name.c_str(), r.target.c_str());
      }
      out += Format("EE%s : RarodPushContext error RarodVoidToken\n", x);
      out += Format("EE%s : RarodPushContext error { Parser_Recover(); }\n", x);
    } else {
      // The E form opens the context and hands over to the EE form, which accepts either the plain
      // non-terminal or an error. With an end symbol, the error alternative reads up to that
      // symbol before it recovers.
      out += Format("E%s : RarodPushContext EE%s\n", x, x);
      out += Format("EE%s : %s { Parser_PopContext(); }\n", x, x);
      if (r.end == RecoverEntry::End::Symbol) {
        out += Format("EE%s : error %s { Parser_Recover(); }\n", x, r.target.c_str());
      } else {
        out += Format("EE%s : %s RarodVoidToken\n", x, x);
        out += Format("EE%s : error RarodVoidToken\n", x);
        out += Format("EE%s : error { Parser_Recover(); }\n", x);
      }
    }
  }
}

}  // namespace
}  // namespace rarodc

using namespace rarodc;

// RarodC_SearchAxiom must have run on this tree, because the start symbol and the comment rule
// come from the axiom it stores. Checks report by raising, so a return is always 0.
int RarodC_CreateParser(VTP_TreeP tree, VTP_FormalismP formalism, const char* base) {
  RAROD_1_Init();
  State& st = Module();
  st.ResetParserTables();
  if (st.axiom == nullptr) Fail(RAROD_TR_ILLEGAL, tree);

  std::vector<VTP_TreeP> rules, recovers;
  for (VTP_TreeP item : Items(tree)) {
    if (Is(item, RAROD_1_op_rule) || Is(item, RAROD_1_op_prec_rule)) rules.push_back(item);
    if (Is(item, RAROD_1_op_recover)) recovers.push_back(item);
  }
  TreePtr commentRule(MakeCommentRule(st.axiom));
  // Being first makes the axiom the first non-terminal entered. The vector only borrows the rule;
  // commentRule keeps it alive until the last rule is written.
  rules.insert(rules.begin(), commentRule.get());
  Collect(tree, rules, recovers);

  const std::string cname = CName(formalism);
  std::string y = "%{\n";
  WriteWordTable(y, st.entries, "entry");
  WriteWordTable(y, st.keywords, "keywd");
  y += Format("\n#define PARSER_ERROR_OP %s_op_errortree\n", cname.c_str());
  y += "%}\n";
  // Yacc numbers tokens in order of declaration, so each marker must stand directly before its
  // group, and the group must keep the order of its word table for token numbers and table
  // positions to agree.
  y += "%token ENTR0\n";
  for (const auto& s : st.entries) y += "%token " + s.symbol + "\n";
  y += "%token KWRD0\n";
  for (const auto& s : st.keywords) y += "%token " + s.symbol + " /* " + s.text + " */\n";
  for (const auto& s : st.generics) y += "%token " + s.symbol + "\n";
  for (const auto& s : st.terminals) y += "%token " + s.symbol + " /* " + s.text + " */\n";
  y += "%token ERROR_TOKEN /* token returned by lex for error */\n";
  if (!st.recovers.empty()) y += "%token RarodVoidToken /* dummy token */\n";

  VTP_TreeP head = Child(tree, 2, RAROD_1_op_yacc_head);
  // Yacc gives later precedence lines a higher precedence, so the declarations must keep the order
  // of the description.
  for (int i = 0; i < VTP_TreeLength(head); ++i) {
    VTP_TreeP decl = AnyChild(head, i);
    const char* word = Is(decl, RAROD_1_op_left_assoc)    ? "%left"
                       : Is(decl, RAROD_1_op_right_assoc) ? "%right"
                       : Is(decl, RAROD_1_op_non_assoc)   ? "%nonassoc"
                                                          : nullptr;
    if (word == nullptr) continue;
    y += word;
    VTP_TreeP tokens = Child(decl, 0, RAROD_1_op_tokens);
    bool first = true;
    for (int k = 0; k < VTP_TreeLength(tokens); ++k) {
      const Symbol* s = TokenSymbol(AnyChild(tokens, k));
      if (s == nullptr) continue;
      y += (first ? " " : ", ") + s->symbol;
      first = false;
    }
    y += ";\n";
  }
  y += "%start " + NonTerminalSymbol(AtomText(st.axiom)) + "\n";
  y += "%%\n";
  for (VTP_TreeP rule : rules) WriteRule(y, rule, formalism);
  WriteRecovery(y);
  // The flags are set while the rules are written, so this has to follow the loop over WriteRule.
  // A marker gets its rule only if some rule used it.
  if (st.conflictStart) y += "RarodConflictStart : [ YY_CONFLICT_START(); ]";
  if (st.conflictEnd) y += "RarodConflictEnd : [ YY_CONFLICT_END(); ]";
  y += "%%\n";

  std::string l;
  // Only terminals become scanner patterns here; keywords and entries are given out through the
  // word tables in the grammar.
  for (const auto& s : st.terminals) l += "<INITIAL>\"" + s.text + "\" return(" + s.symbol + ");\n";
  l += "\n";

  // Both texts are complete before a file is touched, so a failed check leaves earlier output in
  // place. A base of out/lang gives out/lang.y and out/lang2.l.
  const std::string prefix = base != nullptr ? base : "";
  WriteWhole(prefix + ".y", y);
  WriteWhole(prefix + "2.l", l);
  return 0;
}
