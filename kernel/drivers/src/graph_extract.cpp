// Reading of C++ syntax trees by operator names: declaration contexts, declarators, base
// classes and function declarators.
#include "drivers/graph_extract.h"
#include "graph_tree.h"

#include <cstdarg>
#include <cstring>
#include <functional>
#include <set>
#include <unordered_set>

#include <qa_c/signature.h>
#include <syn_c/c_print.h>
#include <syn_c/c_query.h>
#include <syn_c/c_walk.h>

namespace graph {

// A null node has the kind "", so this is false for it with any real operator name. Callers rely
// on that to chain Is, Child and FindChild without testing for null between the steps.
bool Is(VTP_TreeP node, const char* name) { return std::strcmp(GraphNodeKind(node), name) == 0; }

// Takes printf arguments, and writes nothing when the extraction has no error stream. No line
// break is added; the format has to bring its own.
void Diagnose(GraphExtraction& x, const char* format, ...) {
  if (x.errors == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(x.errors, format, args);
  va_end(args);
}

bool IsAtom(VTP_TreeP node) { return node != nullptr && VTP_OperatorIsAtom(node->op); }

// Zero for a null node and for an atom, so a loop over the children needs no test of its own and
// VTP_TreeLength is not called on an atom.
int Children(VTP_TreeP node) { return node == nullptr || IsAtom(node) ? 0 : VTP_TreeLength(node); }

// A rank past the last child gives null, which the other helpers accept. The lower bound is not
// tested, so rank must not be negative.
VTP_TreeP Child(VTP_TreeP node, int rank) {
  return rank < Children(node) ? VTP_TreeDown(node, rank) : nullptr;
}

// Looks at direct children and stops at the first match; deeper nodes are not searched.
VTP_TreeP FindChild(VTP_TreeP node, const char* name) {
  for (int i = 0; i < Children(node); ++i)
    if (VTP_TreeP c = VTP_TreeDown(node, i); Is(c, name)) return c;
  return nullptr;
}

// The search starts at the parent, so a node is not its own ancestor. Code that also accepts the
// node itself has to test it with Is, as GraphDeclaratorText does for "fndef".
VTP_TreeP FindAncestor(VTP_TreeP node, const char* name) {
  for (VTP_TreeP p = node != nullptr ? VTP_TreeUp(node) : nullptr; p != nullptr; p = VTP_TreeUp(p))
    if (Is(p, name)) return p;
  return nullptr;
}

// A root has no siblings, so the parent is tested before the library is asked for one. Left does
// the same.
VTP_TreeP Right(VTP_TreeP node) {
  return node != nullptr && VTP_TreeUp(node) != nullptr ? VTP_TreeRight(node) : nullptr;
}
VTP_TreeP Left(VTP_TreeP node) {
  return node != nullptr && VTP_TreeUp(node) != nullptr ? VTP_TreeLeft(node) : nullptr;
}

// The atom's value as text; false for no node or a node that is not an atom.
bool AtomText(VTP_TreeP node, std::string& text) {
  if (node == nullptr) return false;
  if (!IsAtom(node)) {
    std::printf("Error: Not atomic tree\n");
    return false;
  }
  VTP_AtomTypeP type = VTP_TreeAtomType(node);
  // An atom whose type has no text conversion still counts as read: the text becomes empty and the
  // result is true.
  const char* value =
      type != nullptr && type->toText != nullptr ? type->toText(VTP_TreeAtomValue(node)) : nullptr;
  text = value != nullptr ? value : "";
  return true;
}

// Gives "" for null, for a non-atomic node (after AtomText has printed its message) and for an
// atom with empty text; a caller that must tell these apart needs AtomText.
std::string AtomOf(VTP_TreeP node) {
  std::string text;
  AtomText(node, text);
  return text;
}

// The library's name for the node comes first; the atom's own text is the fallback, and a
// non-atomic node without a name gives "".
std::string TreeName(VTP_TreeP node) {
  const char* name = node != nullptr ? C_TreeName(node) : nullptr;
  return name != nullptr ? name : (IsAtom(node) ? AtomOf(node) : std::string());
}

std::string TemplateText(VTP_TreeP node) {
  const char* text = C_TreeString(node, 9);
  return text != nullptr ? text : "";
}

// Start line, end line, start offset, end offset; zeros for a node without coordinates.
void Coordinates(VTP_TreeP node, int& start, int& stop, int& startChar, int& stopChar) {
  start = stop = startChar = stopChar = 0;
  CIO_PositionS a{}, b{};
  if (node == nullptr || VTP_TreeGetCoord(node, &a, &b) < 0) return;
  start = a.line;
  stop = b.line;
  startChar = static_cast<int>(a.offset);
  stopChar = static_cast<int>(b.offset);
}

// Works for records that have start, stop, start_char and stop_char. The four are overwritten
// together, with zeros if the node has no coordinates, so the last call on a record decides its
// place.
template <class Record>
void SetCoordinates(VTP_TreeP node, Record& r) {
  Coordinates(node, r.start, r.stop, r.start_char, r.stop_char);
}

// Preorder: a match is visited before its children, and the walk goes on below it, so nested
// matches such as a for inside a for are visited too.
void WalkOperator(VTP_TreeP tree, const char* name, const std::function<void(VTP_TreeP)>& visit) {
  if (tree == nullptr) return;
  if (Is(tree, name)) visit(tree);
  for (int i = 0; i < Children(tree); ++i) WalkOperator(VTP_TreeDown(tree, i), name, visit);
}

// The parameter list of a function node, or null; frees a placeholder the query made.
VTP_TreeP ParameterList(VTP_TreeP node) {
  VTP_TreeP list = C_FunctionParameters(node);
  // A list with no parent that is not the root of the node's tree hangs in no tree. It would leak
  // if it were not destroyed here, and callers could not ask for its siblings.
  if (list != nullptr && VTP_TreeUp(list) == nullptr && list != VTP_TreeRoot(node)) {
    VTP_TreeDestroy(list);
    return nullptr;
  }
  return list;
}

// Unwraps a var_parmlist to the parmlist inside it. Any other kind of node, null included, gives
// null.
VTP_TreeP PlainParameterList(VTP_TreeP list) {
  if (Is(list, "var_parmlist")) return FindChild(list, "parmlist");
  return Is(list, "parmlist") ? list : nullptr;
}

// Tells a variable of an inner block from one at the top level of a function body. GetContext uses
// the answer to choose the scope and whether block lines are recorded.
bool InNestedBlock(VTP_TreeP node) {
  VTP_TreeP stmts = FindAncestor(node, "stmts");
  if (stmts == nullptr) return false;
  VTP_TreeP parent = VTP_TreeUp(stmts);
  if (!(Is(parent, "compound") || Is(parent, "if") || Is(parent, "for") || Is(parent, "while")))
    return false;
  // The nearest compound decides. Statements directly under an if with no compound between it and
  // the function body reach the FNBODY compound, so they are not in a nested block; those in a
  // compound of their own are.
  VTP_TreeP compound = FindAncestor(stmts, "compound");
  VTP_PhylumP phylum = compound != nullptr ? VTP_TreePhylum(compound) : nullptr;
  return compound == nullptr || phylum == nullptr || std::strcmp(phylum->name, "FNBODY") != 0;
}

// Builds the path from the inside out: for a declaration in namespace b inside namespace a, the
// component is "b", the recursive call on b's namespace_def returns "a", and the result is "a::b".
// An unnamed namespace contributes "unique".
std::string NamespacePath(VTP_TreeP node) {
  static const char* const kinds[] = {"extdecl", "decl",       "member_decl",
                                      "fndef",   "func_dcltr", "namespace_def"};
  bool known = false;
  // Other kinds of node get an empty path even inside a namespace. "namespace_def" has to be in
  // the list, or the recursion would stop after one level.
  for (const char* k : kinds) known = known || Is(node, k);
  if (!known) return "";
  VTP_TreeP space = FindAncestor(node, "namespace_def");
  if (space == nullptr) return "";
  VTP_TreeP first = Child(space, 0);
  if (first == nullptr) return "";
  std::string component = Is(first, "none") ? "unique" : AtomOf(first);
  std::string prefix = NamespacePath(space);
  return prefix.empty() ? component : prefix + "::" + component;
}

// Names the nearest enclosing class and returns 1, or -1 when there is no usable class head. The
// forms of a name are tried in turn: identifier, template, qualified name, then a substitute for
// an unnamed class.
int ClassName(GraphExtraction& x, VTP_TreeP node, std::string& name) {
  VTP_TreeP cls = FindAncestor(node, "class");
  if (cls == nullptr) {
    Diagnose(x, "Error: class expected\n");
    return -1;
  }
  VTP_TreeP head = FindChild(cls, "class_head");
  if (head == nullptr) {
    Diagnose(x, "Error: class_head expected\n");
    return -1;
  }
  if (VTP_TreeP id = FindChild(head, "identifier")) {
    name = AtomOf(id);
  } else if (VTP_TreeP t = FindChild(head, "template_name")) {
    name = TemplateText(t);
  } else if (VTP_TreeP q = FindChild(head, "qualified_id")) {
    // The scope parts are each followed by "::" and then the last identifier, so the scope A, B
    // with the identifier C gives "A::B::C".
    name.clear();
    if (VTP_TreeP scope = FindChild(q, "scope"))
      for (int i = 0; i < Children(scope); ++i) name += AtomOf(Child(scope, i)) + "::";
    name += AtomOf(FindChild(q, "identifier"));
  } else {
    // An unnamed class takes the name of the first variable declared with it: "struct { int a; }
    // v;" makes the class "v". Without a declarator the quoted keyword stands in, and the quotes
    // keep it apart from real class names.
    VTP_TreeP declared = Right(VTP_TreeUp(cls));
    if (Is(declared, "initdecls")) {
      name = AtomOf(Child(Child(declared, 0), 0));
    } else if (FindChild(head, "struct_kw") != nullptr) {
      name = "'struct'";
    } else if (FindChild(head, "union_kw") != nullptr) {
      name = "'union'";
    } else if (FindChild(head, "class_kw") != nullptr) {
      name = "'class'";
    } else {
      return -1;
    }
  }
  return 1;
}

// The section is tested first because a function outside a class body is normal here; calling
// ClassName at once would report an error for it.
std::string MemberClass(GraphExtraction& x, VTP_TreeP node) {
  std::string name;
  if (FindAncestor(node, "class_decls_section") != nullptr && ClassName(x, node, name) == 1)
    return name;
  return "";
}

// The access of a member: private, protected, public as the codes given.
int Access(GraphExtraction& x, VTP_TreeP node, int privateCode) {
  VTP_TreeP cls = FindAncestor(node, "class");
  std::string keyword = GraphNodeKind(Child(Child(cls, 0), 0));
  VTP_TreeP section = FindAncestor(node, "class_decls_section");
  if (section == nullptr) {
    Diagnose(x, "Error: class_decls_section expected\n");
    return -1;
  }
  // The three codes are consecutive. With privateCode 9, as for member variables, the results are
  // 9, 10 and 11; with 2, as for functions, they are 2, 3 and 4.
  if (VTP_TreeP access = FindChild(section, "access_specifier")) {
    std::string name = TreeName(access);
    return name == "private"     ? privateCode
           : name == "protected" ? privateCode + 1
                                 : privateCode + 2;
  }
  // A section with no specifier takes the language's default: private in a class, public in a
  // struct or union.
  return keyword == "class_kw" ? privateCode : privateCode + 2;
}

// Joins namespace and class and leaves out "::" when either is empty: "a" and "C" give "a::C", and
// a free function in namespace a gets the class "a".
std::string QualifiedClass(const VariableRecord& c) {
  if (c.namespace_.empty()) return c.class_.str();
  if (c.class_.empty()) return c.namespace_.str();
  return c.namespace_.str() + "::" + c.class_.str();
}

// Looks in the nearest enclosing template_def. Outside a template both lookups give null, the loop
// does not run and the answer is 0.
int IsTemplateParameter(VTP_TreeP node, const std::string& type) {
  VTP_TreeP parms = FindChild(FindAncestor(node, "template_def"), "template_parms");
  for (int i = 0; i < Children(parms); ++i) {
    VTP_TreeP p = Child(parms, i);
    if (!Is(p, "type_parameter")) continue;
    VTP_TreeP head = FindChild(p, "class_head");
    if (head == nullptr) return 0;
    if (AtomOf(FindChild(head, "identifier")) == type) return 1;
  }
  return 0;
}

// Reads type, storage and place into the record. Returns 1 when a type was found and -1 otherwise;
// on -1 the place and perhaps the storage may already have changed.
int DeclarationSpecifiers(GraphExtraction& x, VTP_TreeP node, VariableRecord& c) {
  SetCoordinates(node, c);
  if (!Is(node, "declaration_specifiers")) {
    // A macro call in place of the specifiers is an expected case, so it fails without a message.
    if (node != nullptr && !Is(node, "macro_call"))
      Diagnose(x, "Error: declaration_specifiers expected.%d %s\n", c.start, GraphNodeKind(node));
    return -1;
  }
  if (Children(node) == 0) return -1;
  // A context read again (a function's parameters, one after the other) starts plain.
  c.complex = 0;
  std::string storage = TreeName(FindChild(node, "storage_class"));
  // Storage codes: 1 static, 2 const, 3 friend, 4 virtual, 0 for anything else. AddFunction tests
  // for 3 to leave out friends.
  c.storage = storage == "static" ? 1 : storage == "virtual" ? 4 : storage == "friend" ? 3 : 0;
  std::string type;
  if (VTP_TreeP q = FindChild(node, "type_qualifier"); q != nullptr && AtomOf(q) == "const") {
    // const replaces the code set just above, so "static const int" is stored as 2 and not as 1.
    c.storage = 2;
    if (VTP_TreeP next = Right(q); IsAtom(next)) type = AtomOf(next);
  }
  // Built-in type words come first and leave complex at 0. The branches below, for a type known by
  // a name, a class or a template, set it to 1, and variable lookup compares this flag.
  if (FindChild(node, "typespec") != nullptr) {
    type.clear();
    for (int i = 0; i < Children(node); ++i)
      if (Is(Child(node, i), "typespec")) type += AtomOf(Child(node, i));
  } else if (VTP_TreeP id = FindChild(node, "identifier")) {
    type = AtomOf(id);
    c.complex = 1;
  } else if (VTP_TreeP cls = FindChild(node, "class")) {
    VTP_TreeP id = FindChild(FindChild(cls, "class_head"), "identifier");
    if (id == nullptr) return -1;
    type = AtomOf(id);
    c.complex = 1;
  } else if (VTP_TreeP t = FindChild(node, "template_name")) {
    type = TemplateText(t);
    c.complex = 1;
  } else {
    return -1;
  }
  c.type = type;
  // Compares the bare type name with the template's type parameters, so in a template over T, "T
  // x" is marked and "int x" is not.
  c.template_ = static_cast<std::int16_t>(IsTemplateParameter(node, type));
  return 1;
}

// A function's declarator can be wrapped, for instance when it returns a pointer. The node itself
// is tried, then its children, then those of its second child, then those of that node's second
// child. Null comes with a message when the last level has been searched, and silently when the
// tree ends sooner.
VTP_TreeP HandleTree(VTP_TreeP node) {
  if (Is(node, "func_dcltr")) return node;
  if (VTP_TreeP f = FindChild(node, "func_dcltr")) return f;
  VTP_TreeP second = Child(node, 1);
  if (second == nullptr) return nullptr;
  if (VTP_TreeP f = FindChild(second, "func_dcltr")) return f;
  VTP_TreeP third = Child(second, 1);
  if (third == nullptr) return nullptr;
  if (VTP_TreeP f = FindChild(third, "func_dcltr")) return f;
  std::printf("Error[handle_tree]: func_dcltr expected\n");
  return nullptr;
}

// The function name of an "operator" node.
std::string OperatorName(VTP_TreeP op) {
  VTP_TreeP first = Child(op, 0);
  std::string name = GraphNodeKind(first);
  // Symbol operators are passed on as raw "op_" names; FunctionContext later turns them into
  // symbols with GraphOperatorSymbol. What follows handles conversion operators, whose name is
  // built from a type and its declarator marks.
  if (name.rfind("op_", 0) == 0) return name;
  std::string declarator;
  GraphDeclaratorText(first, declarator);
  return "operator " + TreeName(op) + declarator;
}

// Fills the class, function name, signature and parameter count for a function node. Returns 1, or
// -1 with the record partly filled when the parameter list, declarator or name cannot be read.
int FunctionContext(GraphExtraction& x, VTP_TreeP node, VariableRecord& c) {
  SetCoordinates(node, c);
  if (VTP_TreeP def = FindAncestor(node, "fndef")) {
    std::string text;
    GraphDeclaratorText(def, text);
    // For "char *f()" the text is "*f"; AddFunction takes the leading marks from it for the return
    // type. The text is appended, so the record should come in with an empty name.
    c.name = c.name.str() + text;
    // Inside a definition the place becomes that of the whole definition, body included, and not
    // of the declarator alone.
    SetCoordinates(def, c);
  }
  c.scopeKind = "";
  VTP_TreeP list = PlainParameterList(ParameterList(node));
  if (list == nullptr) return -1;
  std::string signature;
  c.paramCount = GraphSignature(list, signature);
  c.signature = signature;
  VTP_TreeP d = HandleTree(node);
  if (d == nullptr) {
    Diagnose(x, "Error[complex_var]: func_dcltr expected\n");
    return -1;
  }
  std::string function;
  if (VTP_TreeP id = FindChild(d, "identifier")) {
    c.class_ = MemberClass(x, d);
    function = AtomOf(id);
    // Use 5 is a free function and 6 a member function.
    c.use = c.class_.empty() ? 5 : 6;
  } else if (VTP_TreeP op = FindChild(d, "operator")) {
    c.class_ = MemberClass(x, d);
    function = OperatorName(op);
    c.use = c.class_.empty() ? 5 : 6;
  } else if (VTP_TreeP des = FindChild(d, "destructor")) {
    c.class_ = MemberClass(x, d);
    function = "~" + AtomOf(Child(des, 0));
  } else if (VTP_TreeP q = FindChild(d, "qualified_id")) {
    if (VTP_TreeP id = FindChild(q, "identifier")) {
      function = AtomOf(id);
    } else if (VTP_TreeP op2 = FindChild(q, "operator")) {
      function = OperatorName(op2);
    } else if (VTP_TreeP des2 = FindChild(q, "destructor")) {
      function = "~" + AtomOf(Child(des2, 0));
    } else {
      Diagnose(x, "Error: operator expected in line\n");
      return -1;
    }
    VTP_TreeP scope = FindChild(q, "scope");
    if (scope == nullptr) {
      Diagnose(x, "Error: scope expected\n");
      return -1;
    }
    // The parts of a scope that holds an identifier are joined with "::", so "A::B::f" gives the
    // class "A::B" and the function "f". A scope with just a template name is taken as the
    // template's text.
    if (FindChild(scope, "identifier") != nullptr) {
      std::string cls;
      for (int i = 0; i < Children(scope); ++i)
        cls += (i > 0 ? "::" : "") + AtomOf(Child(scope, i));
      c.class_ = cls;
    } else if (VTP_TreeP t = FindChild(scope, "template_name")) {
      c.class_ = TemplateText(t);
    } else {
      Diagnose(x, "Error: template_name expected %d %s\n", c.start, GraphNodeKind(d));
      return -1;
    }
    c.use = 6;
  } else {
    Diagnose(x, "Error: qualified_id expected  %s\n", GraphNodeKind(d));
    return -1;
  }
  // A constructor is stored as "Point::Point" and not as "Point". SameFunction and
  // GraphFindFunctionInBases depend on this spelling.
  if (!c.class_.empty() && function == c.class_.str()) function += "::" + c.class_.str();
  c.function = GraphOperatorSymbol(function);
  return 1;
}

// Returns 1 for a place inside or at a function, 0 for file or class level and -1 on failure, so
// callers test for a negative result. Type and storage are left alone, which lets
// DeclaredVariables read the specifiers first.
int GetContext(GraphExtraction& x, VTP_TreeP node, VariableRecord& c) {
  c.namespace_ = NamespacePath(node);
  std::string kind = GraphNodeKind(node);
  if (kind == "extdecl") {
    c.class_ = c.function = c.signature = c.scopeKind = "";
    c.use = 0;
    return 0;
  }
  if (kind == "decl") {
    VTP_TreeP def = FindAncestor(node, "fndef");
    if (def == nullptr) {
      Diagnose(x, "Error: fndef expected\n");
      return -1;
    }
    FunctionContext(x, def, c);
    bool inBlock = InNestedBlock(node);
    if (inBlock) {
      int a, b;
      // Just the lines of the block are kept; VariableMatch compares them with the lines of a
      // query. The offsets go to unused locals.
      Coordinates(FindAncestor(node, "compound"), c.blockStart, c.blockStop, a, b);
    }
    // This has to follow FunctionContext, which clears scopeKind, may set use to 5 or 6, and fills
    // the class that SetLocalScope reads.
    SetLocalScope(c, inBlock);
    return 1;
  }
  if (kind == "member_decl") {
    std::string cls;
    ClassName(x, node, cls);
    c.class_ = cls;
    c.function = c.signature = c.scopeKind = "";
    c.use = 7;
    c.access = Access(x, node, 9);
    return 0;
  }
  if (kind == "fndef" || kind == "func_dcltr") return FunctionContext(x, node, c);
  Diagnose(x, "Error: Unexpected item (%s) in get_context\n", kind.c_str());
  return -1;
}

// The use becomes 1 for a local of a free function, 2 in a member function, and 3 or 4 for the
// same two cases in a nested block.
void SetLocalScope(VariableRecord& c, bool inBlock) {
  c.scopeKind = inBlock ? "block_variable" : "";
  c.use = (inBlock ? 3 : 1) + (c.class_.empty() ? 0 : 1);
}

}  // namespace graph

using namespace graph;

namespace {

// ---- inheritance ----

int BaseClass(VTP_TreeP node, InheritanceRecord& r) {
  // Returns 0 when the record holds a complete base and -1 otherwise. The caller reuses one record
  // for all the bases of a class, so it must not insert after -1.
  if (!Is(node, "base_class")) return -1;
  SetCoordinates(node, r);
  VTP_TreeP name = Child(node, 1);
  if (name == nullptr) return -1;
  if (Is(name, "template_name")) {
    r.parent_class = TemplateText(name);
  } else if (Is(name, "qualified_id")) {
    VTP_TreeP scope = Child(name, 0);
    VTP_TreeP last = Child(name, 1);
    if (last == nullptr) return -1;
    std::string text;
    for (int i = 0; i < Children(scope); ++i)
      if (Is(Child(scope, i), "identifier")) text += AtomOf(Child(scope, i)) + "::";
    r.parent_class = text + AtomOf(last);
  } else {
    r.parent_class = AtomOf(name);
  }
  VTP_TreeP access = Left(name);
  if (!Is(access, "access_list")) {
    r.attribute = "private";
    return 0;
  }
  VTP_TreeP specifier = FindChild(access, "access_specifier");
  if (specifier == nullptr) return -1;
  r.attribute = TreeName(specifier);
  return 0;
}

void ClassBases(GraphExtraction& x, GraphTables& tables, VTP_TreeP node,
                const std::string& module) {
  // A declaration directly followed by an error tree is skipped, since what the parser made of it
  // may be incomplete. DeclarationVariables applies the same test.
  if (!Is(node, "extdecl") || Is(Right(node), "errortree")) return;
  VTP_TreeP cls = Child(Child(node, 0), 0);
  if (!Is(cls, "class")) return;
  VTP_TreeP head = FindChild(cls, "class_head");
  if (head == nullptr) {
    Diagnose(x, "Errror: class_head expected\n");
    return;
  }
  VTP_TreeP bases = FindChild(head, "base_classes");
  if (bases == nullptr) return;
  InheritanceRecord r;
  r.module = module;
  // In a class head the name stands directly to the left of the base list. A class with bases but
  // no name is stored as ANONYMOUS_CLASS.
  VTP_TreeP named = Left(bases);
  if (Is(named, "identifier"))
    r.class_ = AtomOf(named);
  else if (Is(named, "template_name"))
    r.class_ = TemplateText(named);
  else
    r.class_ = "ANONYMOUS_CLASS";
  for (int i = 0; i < Children(bases); ++i)
    if (BaseClass(Child(bases, i), r) == 0) GraphInsertInheritance(tables, r);
}

// ---- functions ----

bool SameFunction(const FunctionRecord& q, const FunctionRecord& r) {
  // Two records are the same function when parameter count and class agree and the names are equal
  // or differ just in the constructor spelling: with class "C", "C" and "C::C" match. Parameter
  // types are not compared here.
  if (q.param_number != r.param_number || !(q.class_ == r.class_)) return false;
  return q.name == r.name || q.name.str() + "::" + q.class_.str() == r.name.str() ||
         r.name.str() + "::" + r.class_.str() == q.name.str();
}

// "f()" and "f(void)" declare the same thing, so an empty signature and "void" are equal.
bool SameSignature(const GraphString& a, const GraphString& b) {
  return a == b || (a.str() == "void" && b.empty()) || (a.empty() && b.str() == "void");
}

// Returns 1 when the function was handed to the table, 0 when it is deliberately left out and -1
// when it cannot be read.
int AddFunction(GraphExtraction& x, GraphTables& tables, VTP_TreeP node,
                const std::string& module) {
  // A function declarator inside a local declaration is not a function of the module.
  if (FindAncestor(node, "decl") != nullptr) return -1;
  VTP_TreeP list = ParameterList(node);
  if (list == nullptr) {
    std::printf("Error in params\n");
    return -1;
  }
  if (!Is(list, "parmlist")) return -1;
  std::string qualifier;
  // The qualifier after the parameter list, as in "int *get() const", is found in the node to the
  // right of the list, not among the declaration specifiers.
  if (VTP_TreeP q = FindChild(Right(list), "type_qualifier")) qualifier = AtomOf(q);
  VariableRecord c;
  if (GetContext(x, node, c) < 0) return -1;
  std::string marks;
  // Takes the marks at the front of the name and stops at the first other character: "*get" gives
  // "*".
  for (char ch : c.name.str()) {
    if (ch != '*' && ch != '&') break;
    marks += ch;
  }
  FunctionRecord f;
  std::string signature;
  f.param_number = GraphSignature(list, signature);
  f.signature = signature;
  f.name = c.function;
  VTP_TreeP def = FindAncestor(node, "fndef");
  auto returnType = [&](VTP_TreeP owner) {
    VTP_TreeP specifiers = FindChild(owner, "declaration_specifiers");
    if (specifiers == nullptr) return;
    VariableRecord t;
    if (DeclarationSpecifiers(x, specifiers, t) == 1)
      f.return_ = (qualifier.empty() ? "" : qualifier + " ") + t.type.str() + marks;
    // Copied even when no type was read, as for a constructor; the friend test below needs it.
    f.storage = t.storage;
  };
  if (c.use == 5) {
    // A free function is recorded from its definition; a prototype alone adds nothing.
    if (def == nullptr) return 0;
    f.type = 1;
    returnType(def);
  } else {
    VTP_TreeP owner = def != nullptr ? def : FindAncestor(node, "member_decl");
    if (owner == nullptr) return 0;
    returnType(owner);
    // A friend declared in a class body is not a member of that class, so it is left out.
    if (f.storage == 3) return 0;
    // The type is 2, 3 or 4 for private, protected or public. A member defined outside its class
    // has no section to read and gets -1; GraphInsertFunction then keeps the type of the stored
    // declaration.
    f.type = FindAncestor(node, "class") != nullptr &&
                     FindAncestor(node, "class_decls_section") != nullptr
                 ? Access(x, node, 2)
                 : -1;
  }
  f.is_definition = def != nullptr ? 1 : 0;
  f.start = c.start;
  f.stop = c.stop;
  f.start_char = c.start_char;
  f.stop_char = c.stop_char;
  f.module = module;
  // The namespace is part of the stored class, so a lookup must give "a::C" and not "C" for a
  // class in namespace a. GraphFindFunctionInBases tries these prefixes.
  f.class_ = QualifiedClass(c);
  GraphInsertFunction(tables, f);
  return 1;
}

// ---- variables ----

int InitDeclarator(GraphExtraction& x, VTP_TreeP node, std::string& name) {
  // Returns 1 with the name, marks still in front. A function prototype outside a definition gives
  // -1 through GraphDeclaratorText, so it is not stored as a variable.
  if (Is(node, "dcltr_noinit") || Is(node, "dcltr_affinit") || Is(node, "dcltr_callinit")) {
    name.clear();
    return GraphDeclaratorText(node, name);
  }
  if (Is(node, "bit_field")) {
    name = "Bit field: not implemented";
    return -1;
  }
  Diagnose(x, "Error: initdcl operator expected\n");
  return -1;
}

// One record per declarator; they share the declaration's type, scope and place.
int AddDeclarators(GraphExtraction& x, GraphTables& tables, VTP_TreeP initdecls,
                   VariableRecord& c) {
  if (initdecls == nullptr) return -1;
  if (!Is(initdecls, "initdecls")) {
    Diagnose(x, "Error: initdecls  expected.\n");
    return -1;
  }
  for (int i = 0; i < Children(initdecls); ++i) {
    std::string name;
    if (InitDeclarator(x, Child(initdecls, i), name) != 1) continue;
    c.name = name;
    // Starts again from the plain type for each declarator, or marks would carry over: "int *p,
    // q;" must give "int*" for p and "int" for q.
    c.type_compl = c.type;
    GraphMoveDeclaratorMarks(c);
    SetCoordinates(initdecls, c);
    GraphStoreVariable(tables, c);
  }
  return 1;
}

int ParameterDeclaration(GraphExtraction& x, VTP_TreeP node, VariableRecord& c) {
  if (!Is(node, "parm_decl")) {
    Diagnose(x, "Error: parm_decl expected");
    return -1;
  }
  // This overwrites the type, storage and place in the shared record but not the function and
  // class, so each parameter keeps the context of its function.
  if (DeclarationSpecifiers(x, Child(node, 0), c) != 1) return -1;
  std::string name;
  if (GraphDeclaratorText(node, name) != 1) return -1;  // an unnamed parameter
  c.name = name;
  return 1;
}

int GetParameters(GraphExtraction& x, GraphTables& tables, VTP_TreeP list, VariableRecord& c) {
  if (!Is(list, "parmlist") && !Is(list, "var_parmlist")) {
    Diagnose(x, "Error[getParameters]: parmlist expected\n");
    return -1;
  }
  list = PlainParameterList(list);
  if (list == nullptr) return -1;
  for (int i = 0; i < Children(list); ++i) {
    if (ParameterDeclaration(x, Child(list, i), c) != 1) continue;
    c.type_compl = c.type;
    GraphMoveDeclaratorMarks(c);
    // The name has already been through this conversion in FunctionContext. A converted name
    // begins with "operator " and not "op_", so a second pass leaves it unchanged.
    c.function = GraphOperatorSymbol(c.function.str());
    GraphStoreVariable(tables, c);
  }
  return 1;
}

// A declaration of variables (extdecl, decl, member_decl) in its scope.
void DeclaredVariables(GraphExtraction& x, GraphTables& tables, VTP_TreeP node,
                       const std::string& module) {
  VariableRecord c;
  // Declarations without a readable type end here, before the costlier context is worked out.
  if (DeclarationSpecifiers(x, Child(node, 0), c) != 1) return;
  if (GetContext(x, node, c) < 0) return;
  c.module = module;
  AddDeclarators(x, tables, Child(node, 1), c);
}

void DeclarationVariables(GraphExtraction& x, GraphTables& tables, VTP_TreeP node,
                          const std::string& module) {
  if (Is(Right(node), "errortree")) return;
  if (Is(node, "extdecl") || Is(node, "decl") || Is(node, "member_decl")) {
    DeclaredVariables(x, tables, node, module);
  } else if (Is(node, "fndef")) {
    VariableRecord c;
    // The context is read once, and GetParameters uses the same record for the whole list.
    if (GetContext(x, node, c) < 0) return;
    c.module = module;
    if (VTP_TreeP list = ParameterList(node)) GetParameters(x, tables, list, c);
  }
}

// A variable declared in a for statement's initialisation.
void ForVariables(GraphExtraction& x, GraphTables& tables, VTP_TreeP node,
                  const std::string& module) {
  if (VTP_TreeP decl = FindChild(node, "decl")) DeclaredVariables(x, tables, decl, module);
}

// 0 no match, 1 a match, 2 a block variable whose block holds the query's lines.
int VariableMatch(const VariableRecord& q, const VariableRecord& s) {
  if (q.use != s.use || q.complex != s.complex || !(q.name == s.name) || !(q.class_ == s.class_) ||
      !(q.function == s.function) || !(q.scopeKind == s.scopeKind))
    return 0;
  // File-level variables (0) and class members (7) have no function, so the signature is compared
  // just for the other uses.
  if (q.use != 0 && q.use != 7 && !(q.signature == s.signature)) return 0;
  if (q.scopeKind.empty()) return 1;
  return s.blockStart <= q.start && q.stop <= s.blockStop && s.blockStart > q.lookupBound ? 2 : 0;
}

// Depth first from the query's class through its bases: found(query) is asked for each class
// tried, which the query's class is left at. Each class is tried once per query: a class met
// again (a diamond, a cycle of bases) gave no answer the first time and gives none now.
template <class Query, class Found>
int SearchBases(GraphTables& tables, Query& query, const Found& found,
                std::unordered_set<std::string>& tried) {
  std::string cls = query.class_.str();
  // An empty class is not recorded as tried: it gets one call of found and then the search ends,
  // since it has no bases.
  if (!cls.empty() && !tried.insert(cls).second) return 0;
  if (found(query)) return 1;
  if (cls.empty()) return 0;
  // By index: the chain is not added to during a search, but the query's class changes.
  const std::vector<InheritanceRecord>& chain = tables.inheritance.Chain(query.class_);
  // Bases are taken from the last inserted to the first. The test comes before the decrement, so
  // the unsigned index does not wrap and an empty chain is skipped.
  for (std::size_t i = chain.size(); i-- > 0;) {
    if (chain[i].class_.str() != cls) continue;
    // Nothing restores the class after a failed search, so the query is left at the last class
    // tried. A caller that still needs the first class must keep a copy.
    query.class_ = chain[i].parent_class;
    if (SearchBases(tables, query, found, tried)) return 1;
  }
  return 0;
}

// Entry point: each search starts with an empty set of tried classes.
template <class Query, class Found>
int SearchBases(GraphTables& tables, Query& query, const Found& found) {
  std::unordered_set<std::string> tried;
  return SearchBases(tables, query, found, tried);
}

}  // namespace

// The empty string for null, rather than a null pointer, keeps the strcmp in Is valid.
const char* GraphNodeKind(VTP_TreeP node) { return node != nullptr ? node->op->name : ""; }

// "op_plus" becomes "operator +". Names without the "op_" prefix come back unchanged, and a
// prefixed name not in the table keeps its text: "operator " and then the name.
std::string GraphOperatorSymbol(const std::string& name) {
  // name, symbol
  static const char* const table[][2] = {
      {"op_mult", "*"},          {"op_div", "/"},          {"op_mod", "%"},
      {"op_plus", "+"},          {"op_minus", "-"},        {"op_bwand", "&"},
      {"op_bwxor", "^"},         {"op_bwor", "|"},         {"op_bwnot", "~"},
      {"op_comma", ","},         {"op_eq", "=="},          {"op_less", "<"},
      {"op_greater", ">"},       {"op_leq", "<="},         {"op_geq", ">="},
      {"op_neq", "!="},          {"op_ass_plus", "+="},    {"op_ass_minus", "-="},
      {"op_ass_mult", "*="},     {"op_ass_div", "/="},     {"op_ass_mod", "%="},
      {"op_ass_bwxor", "^="},    {"op_ass_bwand", "&="},   {"op_ass_bwor", "|="},
      {"op_ass_lshift", "<<="},  {"op_ass_rshift", ">>="}, {"op_ass", "="},
      {"op_lshift", "<<"},       {"op_rshift", ">>"},      {"op_incr", "++"},
      {"op_decr", "--"},         {"op_and", "&&"},         {"op_or", "||"},
      {"op_not", "!"},           {"op_arrow", "->"},       {"op_pmap", "*"},
      {"op_parenth", "()"},      {"op_croch", "[]"},       {"op_new", "new"},
      {"op_new_array", "new[]"}, {"op_delete", "delete"},  {"op_delete_array", "delete[]"},
  };
  if (name.rfind("op_", 0) != 0) return name;
  for (const auto& row : table)
    if (name == row[0]) return std::string("operator ") + row[1];
  return "operator " + name;
}

// Appends the marks from the outside in and then the identifier: a ptr_dcltr holding an
// array_dcltr holding a gives "*[]a". Returns 1 when an identifier is reached. On -1 the text may
// already hold marks, which FunctionContext makes use of.
int GraphDeclaratorText(VTP_TreeP node, std::string& text) {
  for (int i = 0; i < Children(node); ++i) {
    VTP_TreeP c = Child(node, i);
    if (Is(c, "ptr_dcltr")) {
      text += "*";
      return GraphDeclaratorText(c, text);
    }
    if (Is(c, "array_dcltr")) {
      // An array with no size is written as a pointer, so "a[]" yields "*a" and "a[3]" yields
      // "[]a".
      text += FindChild(c, "none") != nullptr ? "*" : "[]";
      return GraphDeclaratorText(c, text);
    }
    if (Is(c, "ref_dcltr")) {
      text += "&";
      return GraphDeclaratorText(c, text);
    }
    if (Is(c, "func_dcltr")) {
      // Function declarators are followed inside a definition alone. Elsewhere they are
      // prototypes, and -1 keeps them from being taken for variables.
      if (FindAncestor(node, "fndef") == nullptr && !Is(node, "fndef")) return -1;
      return GraphDeclaratorText(c, text);
    }
    if (Is(c, "identifier")) {
      text += AtomOf(c);
      return 1;
    }
  }
  return -1;
}

// Moves leading marks from the name to the end of the full type: the name "*[]a" with the type
// "int" becomes "a" with "int*[]". The plain type in c.type stays as it is.
void GraphMoveDeclaratorMarks(VariableRecord& c) {
  std::string name = c.name.str();
  std::string compl_ = c.type_compl.str();
  while (!name.empty()) {
    const char* mark = name[0] == '*'   ? "*"
                       : name[0] == '[' ? "[]"
                       : name[0] == '&' ? "&"
                       : name[0] == '?' ? "??"
                                        : nullptr;
    if (mark == nullptr) break;
    compl_ += mark;
    name.erase(name.find(mark), std::strlen(mark));
  }
  c.name = name;
  c.type_compl = compl_;
}

int GraphSignature(VTP_TreeP list, std::string& signature) {
  if (!Is(list, "parmlist")) return 1;
  // Written as the audit writes a function's signature, so that both name a function alike.
  signature = AuditC_ParameterTypes(list);
  int count = 0;
  for (int i = 0; i < Children(list); ++i)
    if (Is(Child(list, i), "parm_decl")) ++count;
  // "f(void)" can have one parm_decl in the tree but takes no arguments, so it counts as 0. "(int,
  // char)" counts as 2.
  return signature == "void" ? 0 : count;
}

void GraphInsertInheritance(GraphTables& tables, const InheritanceRecord& r) {
  // Refuses a pair that reverses a stored one: with B derived from A in the table, A derived from
  // B is dropped. Longer cycles are not looked for here; the set of tried classes in SearchBases
  // ends those.
  for (const InheritanceRecord& stored : tables.inheritance.Chain(r.parent_class))
    if (stored.class_ == r.parent_class && stored.parent_class == r.class_) {
      std::fprintf(stderr, "ERROR: Attempt to create circular inheritance in file %s in line %d\n",
                   r.module.text(), r.start);
      return;
    }
  tables.inheritance.Insert(r);
}

void GraphInsertFunction(GraphTables& tables, const FunctionRecord& record) {
  if (record.name.empty()) return;
  std::vector<FunctionRecord>& chain = tables.functions.Chain(record.name);
  // Chain order is newest first: the vector is walked from its end.
  std::vector<FunctionRecord*> matches;
  // The pointers point into the chain's vector. They stay valid because the chain grows just when
  // there are no matches.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (SameFunction(record, *it) && SameSignature(it->signature, record.signature))
      matches.push_back(&*it);
  if (matches.empty()) {
    FunctionRecord stored = record;
    // A new function takes the next node number; the merging below keeps the number already given.
    stored.node = tables.functions.nextNode++;
    chain.push_back(stored);
    return;
  }
  // A definition replaces the newest matching declaration but keeps its node number and its type.
  // The type matters for a member defined outside its class, which arrives with -1 while the
  // declaration has the real access.
  if (record.is_definition == 1) {
    for (FunctionRecord* m : matches)
      if (m->is_definition == 0) {
        int node = m->node, type = m->type;
        *m = record;
        m->node = node;
        m->type = type;
        return;
      }
    return;  // already defined
  }
  // A declaration that comes after the definition adds no record; it passes its access on to the
  // stored definition.
  for (FunctionRecord* m : matches)
    if (m->is_definition == 1) m->type = record.type;
}

// Goes from newest to oldest and stops at the first nonzero answer, which is returned. Overloads
// with the same parameter count are all offered, as signatures are not compared. visit must not
// insert functions, since growth of the chain would invalidate the iterators.
int GraphFindFunction(GraphTables& tables, const FunctionRecord& query,
                      const std::function<int(FunctionRecord&)>& visit) {
  std::vector<FunctionRecord>& chain = tables.functions.Chain(query.name);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (SameFunction(query, *it))
      if (int answer = visit(*it)) return answer;
  return 0;
}

int GraphFunctionExists(GraphTables& tables, const FunctionRecord& query) {
  return GraphFindFunction(tables, query, [](FunctionRecord&) { return 1; });
}

int GraphFindFunctionInBases(GraphTables& tables, FunctionRecord& query, const std::string& space) {
  // The chain is chosen by name before any comparison, so a constructor has to be looked up under
  // its stored spelling "C::C".
  if (query.name == query.class_) query.name = query.class_.str() + "::" + query.class_.str();
  return SearchBases(tables, query, [&](FunctionRecord& q) {
    if (GraphFunctionExists(tables, q)) return 1;
    // The class is tried as given first, then under each enclosing namespace from the inside out:
    // for space "a::b" and class "C", that is "a::b::C" and then "a::C".
    for (std::string prefix = space; !prefix.empty();) {
      FunctionRecord inside = q;
      inside.class_ = q.class_.empty() ? prefix : prefix + "::" + q.class_.str();
      if (GraphFunctionExists(tables, inside)) {
        // Hands the qualified class back, so that the caller's query names the record that was
        // found.
        q.class_ = inside.class_;
        return 1;
      }
      std::string::size_type cut = prefix.rfind("::");
      prefix = cut == std::string::npos ? "" : prefix.substr(0, cut);
    }
    return 0;
  });
}

void GraphDeclarationPass(GraphExtraction& x, GraphTables& tables, VTP_TreeP tree,
                          const std::string& module) {
  // The library takes a plain function and a data pointer, so the lambdas cannot capture; what
  // they need travels in this struct, which outlives both calls.
  struct Client {
    GraphExtraction& x;
    GraphTables& tables;
    const std::string& module;
  } client{x, tables, module};
  C_MapDeclarations(
      tree,
      [](VTP_TreeP node, int, void* data) {
        auto* c = static_cast<Client*>(data);
        DeclarationVariables(c->x, c->tables, node, c->module);
        return 1;
      },
      &client);
  // Variables declared in a for statement's head are collected in a walk of their own, which
  // covers the whole tree.
  WalkOperator(tree, "for", [&](VTP_TreeP node) { ForVariables(x, tables, node, module); });
  C_MapDeclarations(
      tree,
      [](VTP_TreeP node, int, void* data) {
        auto* c = static_cast<Client*>(data);
        ClassBases(c->x, c->tables, node, c->module);
        return 1;
      },
      &client);
  WalkOperator(tree, "func_dcltr", [&](VTP_TreeP node) { AddFunction(x, tables, node, module); });
}

namespace {

// What a variable record and a query that can match it have alike (VariableMatch).
std::string VariableScope(const VariableRecord& r) {
  // The zero bytes keep the fields apart, so "ab" with "c" and "a" with "bc" give different keys.
  // Just fields that VariableMatch requires to be equal may go in; any other would hide records
  // that match.
  std::string key = r.name.str();
  ((key += '\0') += r.function.str()) += '\0';
  return key += r.class_.str();
}

}  // namespace

void GraphStoreVariable(GraphTables& tables, const VariableRecord& record) {
  std::vector<VariableRecord>& chain = tables.variables.Chain(record.name);
  // The size is taken before the push, so it is the index of the new record. Indexes stay valid
  // when the vector grows, where pointers would not. Variables have to be stored through this
  // function, or GraphFindVariable will not see them.
  tables.variableScopes[VariableScope(record)].push_back(chain.size());
  chain.push_back(record);
}

int GraphFindVariable(GraphTables& tables, VariableRecord& query) {
  auto scope = tables.variableScopes.find(VariableScope(query));
  if (scope == tables.variableScopes.end()) return 0;
  const std::vector<VariableRecord>& chain = tables.variables.Chain(query.name);
  const std::vector<std::size_t>& places = scope->second;
  bool inBlock = false;
  // Newest first, so outside blocks the latest matching record wins and ends the search.
  for (auto place = places.rbegin(); place != places.rend(); ++place) {
    auto it = chain.begin() + static_cast<std::ptrdiff_t>(*place);
    int match = VariableMatch(query, *it);
    if (match == 1) {
      query = *it;
      return 1;
    }
    if (match == 2) {
      // Walks on, so that the innermost enclosing block wins.
      inBlock = true;
      // Just the bound and the type fields are copied, not the whole record: the query's own lines
      // are still needed to test the remaining blocks.
      query.lookupBound = it->blockStart;
      query.type = it->type;
      query.type_compl = it->type_compl;
      query.complex = it->complex;
    }
  }
  return inBlock ? 1 : 0;
}

int GraphFindVariableAny(GraphTables& tables, VariableRecord& query) {
  // VariableMatch needs complex to be equal, and the caller may not know it, so both values are
  // tried. A failed first search leaves lookupBound unchanged, so the second starts under the same
  // conditions. After two failures complex stays at 1.
  for (std::int16_t complex : {0, 1}) {
    query.complex = complex;
    if (GraphFindVariable(tables, query)) return 1;
  }
  return 0;
}

// Just the class of the query changes from base to base; name, function and use stay, so they must
// already fit a member of the class.
int GraphFindVariableInBases(GraphTables& tables, VariableRecord& query) {
  return SearchBases(tables, query,
                     [&](VariableRecord& q) { return GraphFindVariableAny(tables, q); });
}
