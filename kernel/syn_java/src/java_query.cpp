// Names and walkers over Java trees. Each walker is a list of shape rules, the first that
// matches a node deciding whether the visitor sees it and what is walked next; every list is
// walked so that a visitor may change it (VTP_EachListElement).
#include "syn_java/java_query.h"

#include <treekit/vtp_walk.h>

#include "syn_java/java.h"

namespace {

// Turns a Java syntax tree into calls on a visitor, and finds the name that a node declares. Each
// JAVA_Map function builds a walker from the visitor and its data and starts it at depth 0; the
// walker tries its rules on a node in order and hands children back to itself through Each. In the
// declaration and statement walkers a zero from the visitor keeps a composite node's children from
// being walked; the other two ignore the result. The shape tests accept null, so a missing child
// matches none of them.
bool Is(VTP_TreeP t, VTP_OperatorP op) { return t != nullptr && VTP_TreeOperator(t) == op; }

bool IsAtom(VTP_TreeP t) { return t != nullptr && VTP_OperatorIsAtom(VTP_TreeOperator(t)); }

// Child i, or null when the node has no such child.
VTP_TreeP Child(VTP_TreeP t, int i) {
  if (t == nullptr || IsAtom(t) || i >= VTP_TreeLength(t)) return nullptr;
  return VTP_TreeDown(t, i);
}

// A class or interface declaration (a type declaration with four children).
bool IsClassLike(VTP_TreeP t) {
  return t != nullptr && VTP_PhylumHasOperator(JAVA_1_ph_TYPE_DECL, VTP_TreeOperator(t)) == 1 &&
         !IsAtom(t) && VTP_TreeLength(t) == 4;
}

// A class or interface whose body is a member list.
bool IsClassWithBody(VTP_TreeP t) {
  // A class whose fourth child is not a member list, for example an error tree, fails here, and
  // the walkers then do not treat it as a class.
  return (Is(t, JAVA_1_op_class_decl) || Is(t, JAVA_1_op_interface_decl)) &&
         Is(Child(t, 3), JAVA_1_op_field_decl_list);
}

// The types of a comp_unit whose third child is its type list, else null.
VTP_TreeP UnitTypes(VTP_TreeP t) {
  if (!Is(t, JAVA_1_op_comp_unit)) return nullptr;
  VTP_TreeP types = Child(t, 2);
  return Is(types, JAVA_1_op_type_decl_list) ? types : nullptr;
}

// The statement list of a compound whose only child is one.
VTP_TreeP BlockStatements(VTP_TreeP t) {
  if (!Is(t, JAVA_1_op_compound) || VTP_TreeLength(t) != 1) return nullptr;
  VTP_TreeP list = Child(t, 0);
  return Is(list, JAVA_1_op_stmts) ? list : nullptr;
}

// The walker comes by reference and callers pass *this, so the whole recursion shares one visitor
// and one data pointer. The caller chooses whether the depth grows.
template <class Walk>
void Each(VTP_TreeP list, int depth, Walk& walk) {
  VTP_EachListElement(list, [&](VTP_TreeP e) { walk(e, depth); });
}

struct ClassWalk {
  JAVA_VisitF fn;
  void* data;
  void operator()(VTP_TreeP t, int d) {
    if (VTP_TreeP types = UnitTypes(t)) {
      Each(types, d, *this);
    } else if (Is(t, JAVA_1_op_type_decl_list)) {
      Each(t, d, *this);
    } else if (IsClassWithBody(t)) {
      // For class A { class B { } } the visitor gets A at depth 0 and B at depth 1. Method bodies
      // are not entered, so local classes are not reported.
      fn(t, d, data);
      Each(Child(t, 3), d + 1, *this);
    }
  }
};

struct MethodWalk {
  JAVA_VisitF fn;
  void* data;
  void operator()(VTP_TreeP t, int d) {
    if (VTP_TreeP types = UnitTypes(t)) {
      Each(types, d, *this);
    } else if (Is(t, JAVA_1_op_type_decl_list) || Is(t, JAVA_1_op_field_decl_list)) {
      Each(t, d, *this);
    } else if (IsClassWithBody(t)) {
      // The class itself is not reported but still counts as a level: a method of a top class has
      // depth 1, one of a class nested in it depth 2.
      Each(Child(t, 3), d + 1, *this);
    } else if (Is(t, JAVA_1_op_method_decl)) {
      fn(t, d, data);
    }
  }
};

struct DeclarationWalk {
  JAVA_VisitF fn;
  void* data;
  void operator()(VTP_TreeP t, int d) {
    // Needed because IsAtom(null) is false: without this test a null child would reach the last
    // rule and be walked as a list.
    if (t == nullptr) return;
    if (VTP_TreeP types = UnitTypes(t)) {
      Each(types, d, *this);
    } else if (Is(t, JAVA_1_op_annotation_type_decl) || Is(t, JAVA_1_op_enum_decl)) {
      // Neither they nor their members.
    } else if (IsClassWithBody(t)) {
      if (fn(t, d, data) != 0) Each(Child(t, 3), d + 1, *this);
    } else if (Is(t, JAVA_1_op_method_decl) && BlockStatements(Child(t, 5)) != nullptr) {
      if (fn(t, d, data) == 0) return;
      (*this)(Child(t, 3), d + 1);
      // Child 5 is the method's body. Its statements come after the declarator in child 3, so
      // parameters are reported before locals, both one level deeper.
      Each(BlockStatements(Child(t, 5)), d + 1, *this);
    } else if (Is(t, JAVA_1_op_variable_decl) && Is(Child(t, 2), JAVA_1_op_var_dcltr_list)) {
      // The declarators have no rule of their own and go to the last one, so the visitor sees the
      // variable_decl and not each name in it.
      if (fn(t, d, data) != 0) Each(Child(t, 2), d + 1, *this);
    } else if (Is(t, JAVA_1_op_parameter_list)) {
      // Parameters get the same depth as their list and go straight to the visitor, whose result
      // for them is not used.
      if (fn(t, d, data) != 0) VTP_EachListElement(t, [&](VTP_TreeP p) { fn(p, d, data); });
    } else if (!IsAtom(t)) {
      Each(t, d, *this);
    }
  }
};

struct StatementWalk {
  JAVA_VisitF fn;
  void* data;
  bool Ask(VTP_TreeP t, int d) { return fn(t, d, data) != 0; }
  void operator()(VTP_TreeP t, int d) {
    if (t == nullptr) return;
    VTP_TreeP list = nullptr;
    if (VTP_TreeP types = UnitTypes(t)) {
      Each(types, d, *this);
    } else if (Is(t, JAVA_1_op_type_decl_list)) {
      if (Ask(t, d)) Each(t, d, *this);
    } else if (IsClassWithBody(t)) {
      if (Ask(t, d)) Each(Child(t, 3), d + 1, *this);
    } else if (Is(t, JAVA_1_op_stmts)) {
      if (Ask(t, d)) Each(t, d + 1, *this);
    } else if ((list = BlockStatements(t)) != nullptr) {
      // The inner stmts is skipped: the visitor sees the compound at d and its statements at d +
      // 1, while a bare stmts is reported itself.
      if (Ask(t, d)) Each(list, d + 1, *this);
    } else if (Is(t, JAVA_1_op_if)) {
      if (!Ask(t, d)) return;
      (*this)(Child(t, 1), d + 1);
      (*this)(Child(t, 2), d + 1);
    } else if (Is(t, JAVA_1_op_for) || Is(t, JAVA_1_op_do) || Is(t, JAVA_1_op_while) ||
               Is(t, JAVA_1_op_switch)) {
      // The body's position follows the operator: for has three parts before it, do starts with
      // it, while and switch have one expression first.
      const int body = Is(t, JAVA_1_op_for) ? 3 : Is(t, JAVA_1_op_do) ? 0 : 1;
      if (Ask(t, d)) (*this)(Child(t, body), d + 1);
    } else if (Is(t, JAVA_1_op_try_block) && Is(Child(t, 1), JAVA_1_op_try_handlers)) {
      if (!Ask(t, d)) return;
      (*this)(Child(t, 0), d + 1);
      // Only the handler's body, child 1, is walked; the visitor sees neither the handler nor its
      // parameters.
      VTP_EachListElement(Child(t, 1), [&](VTP_TreeP h) {
        if (Is(h, JAVA_1_op_handler)) (*this)(Child(h, 1), d + 1);
      });
      (*this)(Child(t, 2), d + 1);
    } else if (VTP_PhylumHasOperator(JAVA_1_ph_STMT_AND_DECL, VTP_TreeOperator(t)) == 1 &&
               !Is(t, JAVA_1_op_meta) && !Is(t, JAVA_1_op_edited_text)) {
      // A simple statement ends the walk here, so an anonymous class inside its expression is not
      // visited.
      fn(t, d, data);
    } else if (!IsAtom(t)) {
      Each(t, d, *this);
    }
  }
};

const char* AtomText(VTP_TreeP t) {
  if (VTP_TreeAtomType(t) == vtp_at_string) return static_cast<const char*>(VTP_TreeAtomValue(t));
  if (VTP_TreeAtomType(t) == vtp_at_name) {
    auto* name = static_cast<VTP_NameP>(VTP_TreeAtomValue(t));
    return name != nullptr ? name->text : nullptr;
  }
  return nullptr;
}

// The child of a class head, method or declarator that holds its name, or null.
VTP_TreeP NamePart(VTP_TreeP t) {
  // Names are reached in steps: a class gives its head and the head its child 1; a method gives
  // its declarator and the declarator its child 0.
  if (IsClassLike(t)) return Child(t, 0);
  if ((Is(t, JAVA_1_op_class_head) || Is(t, JAVA_1_op_interface_head)) && VTP_TreeLength(t) == 2)
    return Child(t, 1);
  if (Is(t, JAVA_1_op_method_decl) && VTP_TreeLength(t) == 6) return Child(t, 3);
  if (Is(t, JAVA_1_op_method_dcltr) && VTP_TreeLength(t) == 3) return Child(t, 0);
  return nullptr;
}

}  // namespace

VTP_TreeP JAVA_TreeId(VTP_TreeP node) {
  if (node == nullptr) return nullptr;
  if (VTP_TreeP part = NamePart(node)) return JAVA_TreeId(part);
  if (Is(node, JAVA_1_op_qualified_id) || Is(node, JAVA_1_op_identifier) ||
      Is(node, JAVA_1_op_generic_name))
    return node;
  if (IsAtom(node) &&
      (VTP_TreeAtomType(node) == vtp_at_string || VTP_TreeAtomType(node) == vtp_at_name))
    return node;
  return nullptr;
}

const char* JAVA_TreeName(VTP_TreeP node) {
  if (node == nullptr) return nullptr;
  if (VTP_TreeP part = NamePart(node)) return JAVA_TreeName(part);
  // For a.b.c the name is "c", while JAVA_TreeId returns the whole qualified_id.
  if (Is(node, JAVA_1_op_qualified_id)) return JAVA_TreeName(Child(node, 1));
  if (Is(node, JAVA_1_op_var_dcltr_affinit) || Is(node, JAVA_1_op_var_dcltr_noinit))
    return JAVA_TreeName(Child(node, 0));
  return IsAtom(node) ? AtomText(node) : nullptr;
}

int JAVA_IsConstructor(VTP_TreeP node) {
  // A constructor has none where other methods have their return type.
  return Is(node, JAVA_1_op_method_decl) && VTP_TreeLength(node) == 6 &&
                 Is(Child(node, 2), JAVA_1_op_none)
             ? 1
             : 0;
}

void JAVA_MapDeclarations(VTP_TreeP tree, JAVA_VisitF fn, void* data) {
  DeclarationWalk{fn, data}(tree, 0);
}

void JAVA_MapMethods(VTP_TreeP tree, JAVA_VisitF fn, void* data) { MethodWalk{fn, data}(tree, 0); }

void JAVA_MapClassDeclarations(VTP_TreeP tree, JAVA_VisitF fn, void* data) {
  ClassWalk{fn, data}(tree, 0);
}

void JAVA_MapStatements(VTP_TreeP tree, JAVA_VisitF fn, void* data) {
  StatementWalk{fn, data}(tree, 0);
}
