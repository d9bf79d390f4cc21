// Post-parse rewrites of statements and declarations that the grammar could not tell apart
// without knowing which names are types.
#include <syn_c/c_rewrite.h>

#include <initializer_list>

#include <syn_c/c_formalism.h>
#include <treekit/trans.h>

namespace {

bool Is(VTP_TreeP t, VTP_OperatorP op, int length) {
  return t != nullptr && VTP_TreeOperator(t) == op && VTP_TreeLength(t) == length;
}
bool IsName(VTP_TreeP t) {
  return t != nullptr && VTP_PhylumHasOperator(C_1_ph_QUALIFIED_ID, VTP_TreeOperator(t));
}
bool IsNone(VTP_TreeP t) { return t != nullptr && VTP_TreeOperator(t) == C_1_op_none; }

// A node of a fixed or list operator with the given children.
VTP_TreeP Make(VTP_OperatorP op, std::initializer_list<VTP_TreeP> kids) {
  VTP_TreeP t = VTP_TreeMake(op);
  int rank = 0;
  for (VTP_TreeP kid : kids) {
    if (VTP_OperatorIsList(op))
      VTP_TreeAdopt(t, kid, -1);
    else
      VTP_TreeSetChild(t, kid, rank++);
  }
  return t;
}

VTP_TreeP Placeholder() {
  VTP_TreeP t = VTP_TreeMake(C_1_op_meta);
  VTP_TreeSetAtomValue(t, vtp_at_string->fromText("..."));
  return t;
}

// Takes a subtree out of its place, leaving a placeholder there.
VTP_TreeP Detach(VTP_TreeP t) {
  VTP_TreeReplace(t, Placeholder());
  return t;
}

bool HasCoord(VTP_TreeP t) { return VTP_TreeGetStartLine(t) != -1; }

void CopyCoordFrom(VTP_TreeP to, VTP_TreeP from) {
  CIO_PositionS start, end;
  if (VTP_TreeGetCoord(from, &start, &end) == 0) VTP_TreeSetCoord(to, &start, &end);
}

// Gives inner nodes without coordinates the span of their children.
void FillCoord(VTP_TreeP n) {
  int length = VTP_TreeLength(n);
  if (length == 0) return;
  if (length == 1) {
    VTP_TreeP child = VTP_TreeDown(n, 0);
    if (child == nullptr) return;
    if (!HasCoord(child)) FillCoord(child);
    CopyCoordFrom(n, child);
    return;
  }
  VTP_TreeP first = nullptr;
  VTP_TreeP last = nullptr;
  for (int i = 0; i < length; ++i) {
    VTP_TreeP child = VTP_TreeDown(n, i);
    if (child == nullptr) continue;
    if (!HasCoord(child)) FillCoord(child);
    if (HasCoord(child)) {
      if (first == nullptr) first = child;
      last = child;
    }
  }
  if (first == nullptr) return;
  CIO_PositionS start, end, unused;
  VTP_TreeGetCoord(first, &start, &unused);
  VTP_TreeGetCoord(last, &unused, &end);
  VTP_TreeSetCoord(n, &start, &end);
}

// Gives the new tree the place in the source of the tree it replaces.
void CopyCoord(VTP_TreeP n, VTP_TreeP replaced) {
  CIO_PositionS start, end;
  if (VTP_TreeGetCoord(replaced, &start, &end) != 0) return;
  FillCoord(n);
  VTP_TreeSetCoord(n, &start, &end);
}

// An absent part standing just before the node.
VTP_TreeP AbsentBefore(VTP_TreeP before) {
  VTP_TreeP t = VTP_TreeMake(C_1_op_none);
  VTP_TreeSetAtomValue(t, vtp_at_void->fromText(""));
  CIO_PositionS start, end;
  if (before != nullptr && VTP_TreeGetCoord(before, &start, &end) == 0)
    VTP_TreeSetCoord(t, &start, &start);
  return t;
}

// Strips pointer, parenthesis (and in C++ reference) layers: is a name behind them?
bool PassesDeclaratorTest(VTP_TreeP t, bool cxx) {
  while (t != nullptr) {
    if (Is(t, C_1_op_deref, 1) || Is(t, C_1_op_parenth_expr, 1) || (cxx && Is(t, C_1_op_addr, 1)))
      t = VTP_TreeDown(t, 0);
    else
      break;
  }
  return IsName(t);
}

// The declarator that an expression spells.
VTP_TreeP BuildDeclarator(VTP_TreeP x) {
  VTP_TreeP made;
  if (Is(x, C_1_op_mul, 2) || Is(x, C_1_op_bwand, 2)) {
    VTP_TreeP operand = VTP_TreeDown(x, 1);
    VTP_OperatorP op = VTP_TreeOperator(x) == C_1_op_mul ? C_1_op_ptr_dcltr : C_1_op_ref_dcltr;
    made = Make(op, {AbsentBefore(operand), BuildDeclarator(operand)});
  } else if (Is(x, C_1_op_deref, 1) || Is(x, C_1_op_addr, 1)) {
    VTP_TreeP operand = VTP_TreeDown(x, 0);
    VTP_OperatorP op = VTP_TreeOperator(x) == C_1_op_deref ? C_1_op_ptr_dcltr : C_1_op_ref_dcltr;
    made = Make(op, {AbsentBefore(operand), BuildDeclarator(operand)});
  } else if (Is(x, C_1_op_parenth_expr, 1)) {
    made = Make(C_1_op_parenth_dcltr, {BuildDeclarator(VTP_TreeDown(x, 0))});
  } else {
    made = VTP_TreeCopy(x);
  }
  CopyCoordFrom(made, x);
  return made;
}

// The new tree takes the statement's place, and the statement (with its placeholders) goes.
VTP_TreeP Finish(VTP_TreeP stmt, VTP_TreeP made) {
  CopyCoord(made, stmt);
  // A statement still hanging in a tree would leave a dangling child behind.
  if (VTP_TreeUp(stmt) != nullptr) VTP_TreeReplace(stmt, made);
  VTP_TreeDestroy(stmt);
  return made;
}

VTP_TreeP RewriteStmt(VTP_TreeP s, bool cxx) {
  if (!Is(s, C_1_op_expr_stmt, 1)) return s;
  VTP_TreeP e = VTP_TreeDown(s, 0);
  auto isProduct = [cxx](VTP_TreeP t) {
    return Is(t, C_1_op_mul, 2) || (cxx && Is(t, C_1_op_bwand, 2));
  };

  if (Is(e, C_1_op_ass, 2) && isProduct(VTP_TreeDown(e, 0))) {
    VTP_TreeP m = VTP_TreeDown(e, 0);
    VTP_TreeP type = VTP_TreeDown(m, 0);
    if (IsName(type) && PassesDeclaratorTest(VTP_TreeDown(m, 1), cxx)) {
      Detach(type);
      VTP_TreeP value = Detach(VTP_TreeDown(e, 1));
      VTP_TreeP declarator = BuildDeclarator(m);
      VTP_TreeP decl = Make(
          C_1_op_decl, {Make(C_1_op_declaration_specifiers, {type}),
                        Make(C_1_op_initdecls, {Make(C_1_op_dcltr_affinit, {declarator, value})})});
      return Finish(s, decl);
    }
  }
  if (isProduct(e)) {
    VTP_TreeP type = VTP_TreeDown(e, 0);
    if (type != nullptr && VTP_TreeOperator(type) == C_1_op_identifier &&
        PassesDeclaratorTest(VTP_TreeDown(e, 1), cxx)) {
      Detach(type);
      VTP_TreeP declarator = BuildDeclarator(e);
      VTP_TreeP decl =
          Make(C_1_op_decl, {Make(C_1_op_declaration_specifiers, {type}),
                             Make(C_1_op_initdecls, {Make(C_1_op_dcltr_noinit, {declarator})})});
      return Finish(s, decl);
    }
  }
  return s;
}

// A parameter made of one name and nothing else: the name, else null.
VTP_TreeP PlainNameParameter(VTP_TreeP parm) {
  if (!Is(parm, C_1_op_parm_decl, 3)) return nullptr;
  VTP_TreeP specifiers = VTP_TreeDown(parm, 0);
  if (!Is(specifiers, C_1_op_declaration_specifiers, 1) || !IsName(VTP_TreeDown(specifiers, 0)))
    return nullptr;
  VTP_TreeP abs = VTP_TreeDown(parm, 1);
  if (abs == nullptr || VTP_TreeOperator(abs) != C_1_op_absdcltr || !IsNone(VTP_TreeDown(parm, 2)))
    return nullptr;
  return VTP_TreeDown(specifiers, 0);
}

// When the declarator holds a function declarator that is really an object with constructor
// arguments, puts the plain name in its place and returns the arguments; else null.
VTP_TreeP ExtractCallArguments(VTP_TreeP d) {
  if (d == nullptr) return nullptr;
  if (Is(d, C_1_op_ptr_dcltr, 2) || Is(d, C_1_op_ref_dcltr, 2))
    return ExtractCallArguments(VTP_TreeDown(d, 1));
  if (Is(d, C_1_op_memptr_dcltr, 3)) return ExtractCallArguments(VTP_TreeDown(d, 2));
  if (Is(d, C_1_op_array_dcltr, 2)) return ExtractCallArguments(VTP_TreeDown(d, 0));
  if (Is(d, C_1_op_parenth_dcltr, 1)) return ExtractCallArguments(VTP_TreeDown(d, 0));
  if (!Is(d, C_1_op_func_dcltr, 4)) return nullptr;

  VTP_TreeP name = VTP_TreeDown(d, 0);
  VTP_TreeP parms = VTP_TreeDown(d, 1);
  if (!IsName(name) || !IsNone(VTP_TreeDown(d, 2)) || !IsNone(VTP_TreeDown(d, 3))) return nullptr;
  if (parms == nullptr || VTP_TreeOperator(parms) != C_1_op_parmlist) return nullptr;
  int count = VTP_TreeLength(parms);
  if (count == 0) return nullptr;  // empty parentheses stay a function declarator
  for (int i = 0; i < count; ++i)
    if (PlainNameParameter(VTP_TreeDown(parms, i)) == nullptr) return nullptr;

  VTP_TreeP args = VTP_TreeMake(C_1_op_exprlist);
  for (int i = 0; i < count; ++i)
    VTP_TreeAdopt(args, Detach(PlainNameParameter(VTP_TreeDown(parms, i))), -1);
  CopyCoord(args, parms);
  Detach(name);
  VTP_TreeReplace(d, name);
  _Trans_DeleteTree(d, 1);
  return args;
}

}  // namespace

VTP_TreeP C_RewriteStmt(VTP_TreeP stmt) { return RewriteStmt(stmt, false); }

VTP_TreeP Cxx_RewriteStmt(VTP_TreeP stmt) { return RewriteStmt(stmt, true); }

VTP_TreeP C_RewriteDecl(VTP_TreeP decl) { return decl; }

VTP_TreeP Cxx_RewriteDecl(VTP_TreeP s) {
  if (!Is(s, C_1_op_decl, 2)) return s;
  VTP_TreeP list = VTP_TreeDown(s, 1);
  if (list == nullptr || VTP_TreeOperator(list) != C_1_op_initdecls) return s;
  for (int i = 0; i < VTP_TreeLength(list); ++i) {
    VTP_TreeP item = VTP_TreeDown(list, i);
    if (!Is(item, C_1_op_dcltr_noinit, 1)) continue;
    VTP_TreeP args = ExtractCallArguments(VTP_TreeDown(item, 0));
    if (args == nullptr) continue;
    VTP_TreeP declarator = Detach(VTP_TreeDown(item, 0));
    VTP_TreeP init = Make(C_1_op_dcltr_callinit, {declarator, args});
    CopyCoord(init, item);
    VTP_TreeReplace(item, init);
    VTP_TreeDestroy(item);
  }
  return s;
}
