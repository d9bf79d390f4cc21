// Walkers over trees of the C formalism. Each walker is a list of shape rules; the first rule
// that matches a node decides whether the callback sees it and what is walked next.
#include <syn_c/c_walk.h>

#include <syn_c/c_formalism.h>
#include <syn_c/c_query.h>
#include <treekit/vtp_walk.h>

#include "c_op_facts.h"
#include "c_tree.h"

using namespace syn_c;

namespace {

// The operator alone is not enough: a struct_decl whose slot 0 holds type_specifiers fails here
// and is accepted by DeclaratorWalkable instead. Callers iterate Kid(t, 0) as a list without
// checking it again.
bool IsDeclarationShape(VTP_TreeP t) {
  return (Is(t, C_1_op_extdecl) || Is(t, C_1_op_struct_decl) || Is(t, C_1_op_member_decl) ||
          Is(t, C_1_op_decl)) &&
         Is(Kid(t, 0), C_1_op_declaration_specifiers);
}

// struct/union/class with a struct_decls or class_decls body: the body, else null.
VTP_TreeP AggregateBody(VTP_TreeP t) {
  // The flag test comes before slot 1 is read, so other operators are turned away without their
  // children being looked at.
  if (!Has(t, kAggregateOp)) return nullptr;
  // A mere reference, such as the specifier in "struct S x;", has no such list in slot 1 and gives
  // null, as does an enum.
  VTP_TreeP body = Kid(t, 1);
  return (Is(body, C_1_op_struct_decls) || Is(body, C_1_op_class_decls)) ? body : nullptr;
}

// Hands on the members of the aggregates, not the aggregates themselves. For "struct { int a; int
// b; } x;" walk is called twice, once for a and once for b, both at the given depth.
template <class Walk>
void AggregateBodies(VTP_TreeP specifiers, int depth, Walk&& walk) {
  // DeclarationParts and Classes pass slot 0 of a function definition without testing its shape,
  // so a slot that is not a list has to be accepted here and yields nothing.
  if (!IsList(specifiers)) return;
  VTP_EachListElement(specifiers, [&](VTP_TreeP s) {
    if (VTP_TreeP body = AggregateBody(s))
      VTP_EachListElement(body, [&](VTP_TreeP m) { walk(m, depth); });
  });
}

// #if group, then the #elif groups and the #else group.
template <class Walk>
void ConditionalGroups(VTP_TreeP node, int first, int rest, Walk&& walk) {
  // The group is passed on untested: each walker loops while its node is non-null and ends on
  // shapes it does not know. The two depths are separate because Statements puts the #if group one
  // level below the other groups.
  walk(Kid(node, 1), first);
  VTP_TreeP elifs = Kid(node, 2);
  if (Is(elifs, C_1_op_pp_elif_parts))
    VTP_EachListElement(elifs, [&](VTP_TreeP part) {
      if (Is(part, C_1_op_pp_elif_part)) walk(Kid(part, 1), rest);
    });
  VTP_TreeP elsePart = Kid(node, 3);
  if (Is(elsePart, C_1_op_pp_else_part)) walk(Kid(elsePart, 1), rest);
}

// *target is written only on success, so callers may chain this test with IsLinkageOf on the same
// variable.
bool IsTemplateLike(VTP_TreeP t, VTP_TreeP* target) {
  VTP_TreeP x = nullptr;
  if (Is(t, C_1_op_template_def))
    x = Kid(t, 2);
  else if (Is(t, C_1_op_explicit_instanciation) || Is(t, C_1_op_explicit_specialization))
    x = Kid(t, 0);
  else
    return false;
  // The wrapped node has to carry the target flag as well. Otherwise the wrapper counts as no
  // match and the caller goes on to its later tests.
  if (!Has(x, kTemplateTargetOp)) return false;
  *target = x;
  return true;
}

// Matches the form without braces, as in extern "C" int f();. With braces, slot 1 is an extdefs
// list, which the walkers test for separately.
bool IsLinkageOf(VTP_TreeP t, VTP_TreeP* target) {
  if (!Is(t, C_1_op_extern_def)) return false;
  VTP_TreeP x = Kid(t, 1);
  if (!Is(x, C_1_op_fndef) && !Is(x, C_1_op_extdecl)) return false;
  *target = x;
  return true;
}

// Declarations, class sections and function definitions, as the declaration and statement
// walkers both see them: the callback decides whether their parts are walked, one level deeper.
// False when the node is none of them; else *next is the part the caller's loop goes on with
// (null: nothing more) at *depth.
template <class Walk>
bool DeclarationParts(VTP_TreeP node, int d, C_DescentF fn, void* client, Walk&& walk,
                      VTP_TreeP* next, int* depth) {
  // Callers pass the addresses of their own node and d as next and depth. The parameters node and
  // d are copies, so clearing *next before fn is called does not change what fn receives.
  if (!Has(node, kDeclarationPartsOp)) return false;
  if (IsDeclarationShape(node)) {
    // For "struct S { int a; } s;" at depth 0, fn sees the declaration at 0 and, if it returns
    // non-zero, the member a is walked at 1. The declarators in slot 1 are not walked.
    if (fn(node, d, client)) AggregateBodies(Kid(node, 0), d + 1, walk);
    *next = nullptr;
  } else if (Is(node, C_1_op_class_decls_section) && Is(Kid(node, 1), C_1_op_component_decl_list)) {
    if (fn(node, d, client))
      VTP_EachListElement(Kid(node, 1), [&](VTP_TreeP e) { walk(e, d + 1); });
    *next = nullptr;
  } else if (Is(node, C_1_op_fndef) || Is(node, C_1_op_subfndef)) {
    *next = nullptr;
    // Returning true with *next null tells the caller that the node was handled and its loop is
    // over. Returning false here would send the definition through the remaining tests.
    if (!fn(node, d, client)) return true;
    // Aggregates defined in the return type come before the body, in source order. The body is
    // slot 3 of a fndef but slot 2 of a subfndef, and it is left to the caller's loop instead of a
    // recursive call.
    AggregateBodies(Kid(node, 0), d + 1, walk);
    *next = Kid(node, Is(node, C_1_op_fndef) ? 3 : 2);
    *depth = d + 1;
  } else {
    // A flagged operator with an unexpected shape ends here. *next must still be untouched,
    // because it is the caller's node and the caller goes on testing it.
    return false;
  }
  return true;
}

// Walks the statement-like parts common to several walkers (if, loops, try, constructor
// bodies, compound and block); false when the node is none of them. Nested parts are walked
// at depth d with walk, except the tail part, which is returned for the caller's loop.
template <class Walk>
bool StatementParts(VTP_TreeP node, int d, Walk&& walk, VTP_TreeP* tail) {
  *tail = nullptr;
  // *tail is already null at this point, so every exit leaves either a part to continue with or
  // null.
  if (!Has(node, kStatementPartsOp)) return false;
  if (Is(node, C_1_op_stmts)) {
    VTP_EachListElement(node, [&](VTP_TreeP e) { walk(e, d); });
  } else if (Is(node, C_1_op_compound) && Is(Kid(node, 0), C_1_op_stmts)) {
    VTP_EachListElement(Kid(node, 0), [&](VTP_TreeP e) { walk(e, d); });
  } else if (Is(node, C_1_op_block) && Is(Kid(node, 1), C_1_op_stmts)) {
    VTP_EachListElement(Kid(node, 1), [&](VTP_TreeP e) { walk(e, d); });
  } else if (Is(node, C_1_op_if)) {
    // The then part is walked by recursion and the else part becomes the tail, so a long else-if
    // chain is followed by the caller's loop without growing the stack. For if, loops and switch
    // the remaining slots are not handed on.
    walk(Kid(node, 1), d);
    *tail = Kid(node, 2);
  } else if (Is(node, C_1_op_for)) {
    *tail = Kid(node, 3);
  } else if (Is(node, C_1_op_do)) {
    *tail = Kid(node, 0);
  } else if (Is(node, C_1_op_while) || Is(node, C_1_op_switch)) {
    *tail = Kid(node, 1);
  } else if (Is(node, C_1_op_try_block)) {
    // The guarded body comes first, then slot 1 of each handler. All of them are walked here, so a
    // try block leaves no tail.
    walk(Kid(node, 0), d);
    VTP_TreeP handlers = Kid(node, 1);
    if (Is(handlers, C_1_op_try_handlers))
      VTP_EachListElement(handlers, [&](VTP_TreeP h) {
        if (Is(h, C_1_op_handler)) walk(Kid(h, 1), d);
      });
  } else if (Is(node, C_1_op_ctor_initializer)) {
    *tail = Kid(node, 1);
  } else {
    // Reached, for example, by a compound whose slot 0 is not a stmts list. Both callers ignore
    // the result and rely on the null tail, which ends their loop.
    return false;
  }
  return true;
}

// How a walk acting on the nodes of walkOp meets a node: not at all (the walk ends there), as a
// statement shape, whose parts are walked here and whose tail part *node becomes (statement
// shapes match none of a walk's other tests, so they go first), or through its own tests.
enum class Entry { kEnd, kStatement, kOther };

template <class Walk>
Entry Meet(VTP_TreeP* node, int d, OpFlag walkOp, Walk&& walk) {
  // One lookup of the operator's flags answers both tests below. The callers have already checked
  // that *node is not null.
  std::uint16_t flags = Facts(*node).flags;
  // This gate precedes every other test of the calling walker. A new shape rule there has no
  // effect until its operator also carries walkOp.
  if ((flags & walkOp) == 0) return Entry::kEnd;
  if ((flags & kStatementPartsOp) == 0) return Entry::kOther;
  VTP_TreeP tail = nullptr;
  StatementParts(*node, d, walk, &tail);
  *node = tail;
  // *node may be null now, so on this result a caller has to go back to its loop condition before
  // it looks at the node again.
  return Entry::kStatement;
}

// ---- declarations ----

struct Declarations {
  // A non-zero result asks for the parts of the reported node; zero skips everything below it.
  C_DescentF fn;
  void* client;

  // Recursion handles lists and side parts, while the loop follows the last part of a node. Depth
  // grows under reported nodes, not under statements: in "void f() { { int x; } }" f is reported
  // at 0 and x at 1, however many blocks surround it.
  void Walk(VTP_TreeP node, int d) {
    // The shared templates know nothing of this struct; the lambda leads them back into Walk with
    // the same fn and client.
    auto walk = [this](VTP_TreeP x, int depth) { Walk(x, depth); };
    while (node != nullptr) {
      Entry entry = Meet(&node, d, kDeclarationsWalkOp, walk);
      if (entry == Entry::kEnd) return;
      if (entry == Entry::kStatement) continue;
      // Declarations, class sections and definitions match none of the other tests: they go first.
      if (DeclarationParts(node, d, fn, client, walk, &node, &d)) {
        if (node == nullptr) return;
        continue;
      }
      VTP_TreeP x = nullptr;
      if (Is(node, C_1_op_program)) {
        if (Is(Kid(node, 0), C_1_op_extdefs))
          VTP_EachListElement(Kid(node, 0), [&](VTP_TreeP e) { Walk(e, d); });
        return;
      }
      if (Is(node, C_1_op_extdefs) || Is(node, C_1_op_class_decls) ||
          Is(node, C_1_op_struct_decls)) {
        VTP_EachListElement(node, [&](VTP_TreeP e) { Walk(e, d); });
        return;
      }
      if ((Is(node, C_1_op_namespace_def) || Is(node, C_1_op_extern_def)) &&
          Is(Kid(node, 1), C_1_op_extdefs)) {
        if (fn(node, d, client))
          VTP_EachListElement(Kid(node, 1), [&](VTP_TreeP e) { Walk(e, d + 1); });
        return;
      }
      if (Is(node, C_1_op_pp_conditional)) {
        // The conditional is not reported and both depths are d, so a declaration inside #if has
        // the depth it would have without the directive.
        ConditionalGroups(node, d, d, walk);
        return;
      }
      // The wrapper is reported before its target. For extern "C" void f() { int x; } the calls
      // are extern_def at 0, the definition at 1 and x at 2; a zero result for the wrapper hides
      // the other two.
      if (IsLinkageOf(node, &x) || IsTemplateLike(node, &x)) {
        if (!fn(node, d, client)) return;
        node = x;
        d = d + 1;
        continue;
      }
      if (Is(node, C_1_op_declaration_specifiers)) {
        // Members get d + 1, the depth they would have under a declaration at d. An aggregate node
        // met directly, handled next, gives its members d instead.
        AggregateBodies(node, d + 1, walk);
        return;
      }
      if (VTP_TreeP body = AggregateBody(node)) {
        VTP_EachListElement(body, [&](VTP_TreeP e) { Walk(e, d); });
        return;
      }
      // The result is ignored, since this rule has no parts to walk.
      if (Has(node, kDeclarationOp)) fn(node, d, client);
      return;
    }
  }
};

// ---- function definitions ----

struct Functions {
  C_DescentF fn;
  void* client;

  // Depth counts enclosing function definitions and nothing else: a method of a class in a
  // namespace is reported at 0, a method of a class local to a function body at 1. There are rules
  // for compound and block but none for if, loops or try, so those are not entered.
  void Walk(VTP_TreeP node, int d) {
    while (node != nullptr) {
      if (!Has(node, kFunctionsWalkOp)) return;
      auto walk = [this](VTP_TreeP x, int depth) { Walk(x, depth); };
      if (Is(node, C_1_op_program)) {
        if (Is(Kid(node, 0), C_1_op_extdefs))
          VTP_EachListElement(Kid(node, 0), [&](VTP_TreeP e) { Walk(e, d); });
        return;
      }
      if (Is(node, C_1_op_extdefs) || Is(node, C_1_op_class_decls)) {
        VTP_EachListElement(node, [&](VTP_TreeP e) { Walk(e, d); });
        return;
      }
      if (Is(node, C_1_op_pp_conditional)) {
        ConditionalGroups(node, d, d, walk);
        return;
      }
      // The specifiers are walked one by one to reach class bodies, which the class rule below
      // opens. The declaration itself is not reported.
      if (IsDeclarationShape(node)) {
        VTP_EachListElement(Kid(node, 0), [&](VTP_TreeP e) { Walk(e, d); });
        return;
      }
      if (Is(node, C_1_op_class)) {
        node = Kid(node, 1);
        continue;
      }
      if (Is(node, C_1_op_extern_def)) {
        // With braces, the contents are walked like top-level definitions, bodies included when fn
        // asks for them. A plain declaration in this slot matches neither branch and is skipped.
        VTP_TreeP x = Kid(node, 1);
        if (Is(x, C_1_op_extdefs))
          VTP_EachListElement(x, [&](VTP_TreeP e) { Walk(e, d); });
        else if (Is(x, C_1_op_fndef))
          fn(x, d, client);  // a definition inside a linkage specification: its body is not walked
        return;
      }
      if (Is(node, C_1_op_class_decls_section) && Is(Kid(node, 1), C_1_op_component_decl_list)) {
        VTP_EachListElement(Kid(node, 1), [&](VTP_TreeP e) { Walk(e, d); });
        return;
      }
      // The length test protects the index in the step below, which would be -1 for a node without
      // children.
      if ((Is(node, C_1_op_fndef) || Is(node, C_1_op_subfndef)) && VTP_TreeLength(node) > 0) {
        if (!fn(node, d, client)) return;
        // The body is taken as the last child: index 3 for a definition with four children. The
        // specifiers are not searched here, unlike in DeclarationParts.
        node = VTP_TreeDown(node, VTP_TreeLength(node) - 1);
        d = d + 1;
        continue;
      }
      if (Is(node, C_1_op_compound) && Is(Kid(node, 0), C_1_op_stmts)) {
        VTP_EachListElement(Kid(node, 0), [&](VTP_TreeP e) { Walk(e, d); });
        return;
      }
      if (Is(node, C_1_op_block) && Is(Kid(node, 1), C_1_op_stmts)) {
        VTP_EachListElement(Kid(node, 1), [&](VTP_TreeP e) { Walk(e, d); });
        return;
      }
      if (Is(node, C_1_op_template_def)) {
        // The target is not tested here; the flag check at the top of the loop drops whatever
        // cannot lead to a function.
        node = Kid(node, 2);
        continue;
      }
      if (Is(node, C_1_op_explicit_instanciation) || Is(node, C_1_op_explicit_specialization)) {
        node = Kid(node, 0);
        continue;
      }
      if (Is(node, C_1_op_namespace_def) && Is(Kid(node, 1), C_1_op_extdefs)) {
        VTP_EachListElement(Kid(node, 1), [&](VTP_TreeP e) { Walk(e, d); });
        return;
      }
      return;
    }
  }
};

// ---- statements ----

struct Statements {
  C_DescentF fn;
  void* client;

  // No operator flag ends this walk early, so nodes without a rule are passed through. In "{ if
  // (x) y; else z; }" the compound is reported at 0 and the if at 1, while y and z are walked at
  // 2.
  void Walk(VTP_TreeP node, int d) {
    while (node != nullptr) {
      auto walk = [this](VTP_TreeP x, int depth) { Walk(x, depth); };
      // Declarations, class sections and definitions match none of the other tests: they go first.
      if (DeclarationParts(node, d, fn, client, walk, &node, &d)) {
        if (node == nullptr) return;
        continue;
      }
      VTP_TreeP x = nullptr;
      if ((Is(node, C_1_op_namespace_def) || Is(node, C_1_op_extern_def)) &&
          Is(Kid(node, 1), C_1_op_extdefs)) {
        if (fn(node, d, client))
          VTP_EachListElement(Kid(node, 1), [&](VTP_TreeP e) { Walk(e, d + 1); });
        return;
      }
      // Of the template forms only template_def is reported as a wrapper here; explicit
      // instantiations and specializations go on to the later tests.
      if ((Is(node, C_1_op_template_def) && IsTemplateLike(node, &x)) || IsLinkageOf(node, &x)) {
        if (!fn(node, d, client)) return;
        node = x;
        d = d + 1;
        continue;
      }
      if (Is(node, C_1_op_pp_conditional)) {
        // The conditional is reported, unlike in the other walkers. For one at depth 0 the #if
        // group is walked at 1, the #elif and #else groups at 0.
        if (fn(node, d, client)) ConditionalGroups(node, d + 1, d, walk);
        return;
      }
      VTP_TreeP tail = nullptr;
      if (Has(node, kStatementPartsOp)) {
        if (!fn(node, d, client)) return;
        // The parts and the tail both get d + 1, so each link of an else-if chain lies one level
        // deeper than the one before.
        StatementParts(node, d + 1, walk, &tail);
        node = tail;
        d = d + 1;
        continue;
      }
      if (Has(node, kStatementOp)) {
        fn(node, d, client);
        return;
      }
      if (IsAtom(node)) return;
      // A node that no rule claims is transparent: it is not reported and its elements keep the
      // depth d.
      VTP_EachListElement(node, [&](VTP_TreeP e) { Walk(e, d); });
      return;
    }
  }
};

// ---- class definitions ----

struct Classes {
  // This callback has no say in the descent; class bodies are walked whatever it does.
  C_ReportF fn;
  void* client;

  void Walk(VTP_TreeP node, int d) {
    auto walk = [this](VTP_TreeP x, int depth) { Walk(x, depth); };
    while (node != nullptr) {
      Entry entry = Meet(&node, d, kClassesWalkOp, walk);
      if (entry == Entry::kEnd) return;
      if (entry == Entry::kStatement) continue;
      VTP_TreeP x = nullptr;
      if (Is(node, C_1_op_program)) {
        if (Is(Kid(node, 0), C_1_op_extdefs))
          VTP_EachListElement(Kid(node, 0), [&](VTP_TreeP e) { Walk(e, d); });
        return;
      }
      if (Is(node, C_1_op_extdefs) || Is(node, C_1_op_class_decls)) {
        VTP_EachListElement(node, [&](VTP_TreeP e) { Walk(e, d); });
        return;
      }
      if ((Is(node, C_1_op_namespace_def) || Is(node, C_1_op_extern_def)) &&
          Is(Kid(node, 1), C_1_op_extdefs)) {
        // Namespaces and linkage blocks are not reported but do add a level, in contrast to
        // Functions, where they leave the depth alone.
        VTP_EachListElement(Kid(node, 1), [&](VTP_TreeP e) { Walk(e, d + 1); });
        return;
      }
      if (Is(node, C_1_op_pp_conditional)) {
        ConditionalGroups(node, d, d, walk);
        return;
      }
      if (IsLinkageOf(node, &x) || IsTemplateLike(node, &x)) {
        node = x;
        d = d + 1;
        continue;
      }
      if (IsDeclarationShape(node)) {
        VTP_EachListElement(Kid(node, 0), [&](VTP_TreeP s) {
          // Both the head and the member list are required, so "class A;" is not reported, and
          // neither is a struct with a struct_decls body.
          if (Is(s, C_1_op_class) && Is(Kid(s, 0), C_1_op_class_head) &&
              Is(Kid(s, 1), C_1_op_class_decls)) {
            fn(s, d, client);
            VTP_EachListElement(Kid(s, 1), [&](VTP_TreeP e) { Walk(e, d + 1); });
          }
        });
        return;
      }
      if (Is(node, C_1_op_class_decls_section) && Is(Kid(node, 1), C_1_op_component_decl_list)) {
        // A section adds a level of its own. If class B stands in a section of class A, A is
        // reported at 0, the section is walked at 1 and B is reported at 2.
        VTP_EachListElement(Kid(node, 1), [&](VTP_TreeP e) { Walk(e, d + 1); });
        return;
      }
      if (Is(node, C_1_op_fndef) || Is(node, C_1_op_subfndef)) {
        // The members of aggregates in the return type are walked, but those aggregates are not
        // reported themselves.
        AggregateBodies(Kid(node, 0), d + 1, walk);
        node = Kid(node, Is(node, C_1_op_fndef) ? 3 : 2);
        d = d + 1;
        continue;
      }
      return;
    }
  }
};

// The declarator walkers accept declarations whose specifiers are a declaration_specifiers list.
// A struct member declaration holds type specifiers where the others hold declaration
// specifiers.
bool DeclaratorWalkable(VTP_TreeP t) {
  return IsDeclarationShape(t) ||
         (Is(t, C_1_op_struct_decl) && Is(Kid(t, 0), C_1_op_type_specifiers));
}

template <class Visit>
void EachDeclarator(VTP_TreeP declaration, Visit&& visit) {
  // Slot 1 holds another operator when nothing is declared, as in "struct S { int a; };", and then
  // there are no visits.
  VTP_TreeP list = Kid(declaration, 1);
  if (Is(list, C_1_op_initdecls) || Is(list, C_1_op_members)) VTP_EachListElement(list, visit);
}

}  // namespace

// This entry point and the three after it start at depth 0 and return 0 whatever the callback
// answers. A null tree results in no calls.
int C_MapDeclarations(VTP_TreeP tree, C_DescentF fn, void* client) {
  Declarations{fn, client}.Walk(tree, 0);
  return 0;
}

int C_MapFunctions(VTP_TreeP tree, C_DescentF fn, void* client) {
  Functions{fn, client}.Walk(tree, 0);
  return 0;
}

int C_MapStatements(VTP_TreeP tree, C_DescentF fn, void* client) {
  Statements{fn, client}.Walk(tree, 0);
  return 0;
}

int C_MapClassDeclarations(VTP_TreeP tree, C_ReportF fn, void* client) {
  Classes{fn, client}.Walk(tree, 0);
  return 0;
}

// The number given to fn is a tag, not a depth: 0 marks a type defined in the specifiers, 1 a
// declarator. "struct S { int a; } x, *y;" gives the struct with 0, then x and y with 1; "struct S
// x;" gives x alone.
void C_MapDeclarators(VTP_TreeP declaration, C_ReportF fn, void* client) {
  if (!DeclaratorWalkable(declaration)) return;
  VTP_EachListElement(Kid(declaration, 0), [&](VTP_TreeP s) {
    bool definition =
        ((Is(s, C_1_op_struct) || Is(s, C_1_op_union)) && Is(Kid(s, 1), C_1_op_struct_decls)) ||
        (Is(s, C_1_op_enum) && Is(Kid(s, 1), C_1_op_enumlist)) ||
        (Is(s, C_1_op_class) && Is(Kid(s, 1), C_1_op_class_decls));
    if (definition) fn(s, 0, client);
  });
  EachDeclarator(declaration, [&](VTP_TreeP d) { fn(d, 1, client); });
}

void C_MapDeclaratorsWithDeclarationType(VTP_TreeP declaration, C_ReportF fn, void* client) {
  if (!DeclaratorWalkable(declaration)) return;
  bool isTypedef = false;
  bool isConst = false;
  // The whole list is read before any declarator is reported, so "int const x" and "const int x"
  // give the same kind. Definitions are reported during this pass and do not depend on the two
  // flags; an enum definition is not reported.
  VTP_EachListElement(Kid(declaration, 0), [&](VTP_TreeP s) {
    if (NameAtomEquals(s, C_1_op_storage_class, NameTypedef()))
      isTypedef = true;
    else if (NameAtomEquals(s, C_1_op_type_qualifier, NameConst()))
      isConst = true;
    else if (Is(s, C_1_op_struct) && Is(Kid(s, 1), C_1_op_struct_decls))
      fn(s, C_DECL_STRUCT, client);
    else if (Is(s, C_1_op_union) && Is(Kid(s, 1), C_1_op_struct_decls))
      fn(s, C_DECL_UNION, client);
    else if (Is(s, C_1_op_class) && Is(Kid(s, 1), C_1_op_class_decls))
      fn(s, C_DECL_CLASS, client);
  });
  // typedef takes precedence over const: "typedef const int T;" reports T as C_DECL_TYPEDEF.
  int kind = isTypedef ? C_DECL_TYPEDEF : isConst ? C_DECL_CONST : C_DECL_PLAIN;
  EachDeclarator(declaration, [&](VTP_TreeP d) {
    // The function test is made for each declarator and overrides the shared kind, so "const int
    // a, f();" can give C_DECL_CONST for a and C_DECL_FUNCTION for f.
    fn(d, C_IsFunction(d) == 1 ? C_DECL_FUNCTION : kind, client);
  });
}

// Differs from C_MapDeclarators in needing no body: "struct S x;" reports the struct with 0 and
// then x with 1.
void C_MapSpecifiersAndDeclarators(VTP_TreeP declaration, C_ReportF fn, void* client) {
  if (!DeclaratorWalkable(declaration)) return;
  VTP_EachListElement(Kid(declaration, 0), [&](VTP_TreeP s) {
    if (Is(s, C_1_op_struct) || Is(s, C_1_op_union) || Is(s, C_1_op_enum) || Is(s, C_1_op_class))
      fn(s, 0, client);
  });
  EachDeclarator(declaration, [&](VTP_TreeP d) { fn(d, 1, client); });
}
