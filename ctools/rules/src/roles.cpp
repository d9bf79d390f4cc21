// Role walks, role gets and attribute getters of the meta-model.
#include "roles.h"

namespace norms_roles {

namespace {

// Walks an intrusive list; the next link is read before the visit so that the visitor may
// unlink the visited element.
template <typename T>
int walk_list(T* head, T* T::*next, norms_visitor visit, void* data) {
  // The link to follow is a pointer to member, because one record can sit on several chains at
  // once: an MInstruction has nextSymbol, nextBlock and nextScope, an MSymbol has next and
  // nextOwner. The link must belong to the chain that head starts.
  for (T* e = head; e;) {
    T* n = e->*next;
    // An answer other than 0 ends the walk and becomes its result. With elements A, B, C and a
    // visitor answering 0 and then 3, the walk returns 3 and C is not visited.
    if (int r = visit(e, data)) return r;
    e = n;
  }
  return 0;
}

// The cast has no run-time check, so a role or getter must be called on a record of the type it
// names; otherwise it reads fields that are not there.
template <typename T>
T* as(MRecord* r) {
  return static_cast<T*>(r);
}

// Makes an optional link behave like a list of none or one: a null link counts as a finished walk
// and the visitor is not called with it.
int visit_one(MRecord* r, norms_visitor visit, void* data) { return r ? visit(r, data) : 0; }

// Scope trees, children before parents.
int scope_tree(MScope* s, int (*each)(MScope*, norms_visitor, void*), norms_visitor visit,
               void* data) {
  // Recursion handles the nested scopes before the scope itself. For a global scope holding A and
  // B, with A1 inside A, the order is A1, A, B, global. The sibling link is read before the
  // descent, so the visitor may unlink the child scope.
  for (MScope* c = s->subScope; c;) {
    MScope* n = c->nextSibling;
    if (int r = scope_tree(c, each, visit, data)) return r;
    c = n;
  }
  // The scope's own turn comes last, through the function given as each, which decides whether the
  // scope or one of its lists is visited. The scope is dereferenced without a test, so callers
  // rule out null first.
  return each(s, visit, data);
}

// This and the three functions after it have the signature scope_tree expects for its each
// argument. They handle one scope without descending, which lets the w_scope_ roles reuse them for
// a single scope.
int scope_itself(MScope* s, norms_visitor visit, void* data) { return visit(s, data); }
int scope_symbols(MScope* s, norms_visitor visit, void* data) {
  return walk_list(s->symbolDef, &MSymbol::next, visit, data);
}
int scope_functions(MScope* s, norms_visitor visit, void* data) {
  return walk_list(s->functionDef, &MFunction::next, visit, data);
}
int scope_variables(MScope* s, norms_visitor visit, void* data) {
  return walk_list(s->variableDef, &MVariable::next, visit, data);
}

// Filters the chain of instructions that concern one symbol. An instruction of another kind is
// passed over without ending the walk, and its successor is read before the visit, as in
// walk_list.
int symbol_instructions_of_kind(MSymbol* s, int kind, norms_visitor visit, void* data) {
  for (MInstruction* i = s->instruction; i;) {
    MInstruction* n = i->nextSymbol;
    if (i->kind == kind) {
      if (int r = visit(i, data)) return r;
    }
    i = n;
  }
  return 0;
}

// A structure, union or enumeration relay copy stands for the type it copies.
MType* through_relays(MType* t) {
  while (t && t->relayMark && t->copied && t->copied != t) t = t->copied;
  // The result is the first type that is not a relay, or the last relay reached if it copies
  // nothing or copies itself. A null argument comes back as null.
  return t;
}

}  // namespace

// ---- Application ---------------------------------------------------------------------------
int w_app_comment(MRecord* r, norms_visitor v, void* d) {
  // Comments hang on their files, so they come out file by file. The step to the next file is
  // taken after the visits, so a visitor may unlink the comment it is given but must leave the
  // file in place.
  for (MFile* f = as<MApplication>(r)->file; f; f = f->next) {
    if (int x = walk_list(f->comment, &MComment::next, v, d)) return x;
  }
  return 0;
}
// The l_ functions come in pairs, one for the head of a list and one for the link to the next
// element. They are meant as the template arguments of w_list, which does the walking.
MRecord* l_app_expression(MRecord* r) { return as<MApplication>(r)->expression; }
MRecord* l_expr_next_app(MRecord* r) { return as<MExpression>(r)->nextApp; }
int w_app_file(MRecord* r, norms_visitor v, void* d) {
  return walk_list(as<MApplication>(r)->file, &MFile::next, v, d);
}
int w_app_inclusion(MRecord* r, norms_visitor v, void* d) {
  return walk_list(as<MApplication>(r)->fileInclusion, &MFileInclusion::next, v, d);
}
MRecord* l_app_instruction(MRecord* r) { return as<MApplication>(r)->instruction; }
MRecord* l_instr_next_app(MRecord* r) { return as<MInstruction>(r)->nextApp; }
MRecord* l_app_label(MRecord* r) { return as<MApplication>(r)->label; }
MRecord* l_label_next_app(MRecord* r) { return as<MLabel>(r)->nextApp; }
int w_app_type(MRecord* r, norms_visitor v, void* d) {
  return walk_list(as<MApplication>(r)->type, &MType::nextApp, v, d);
}
// Relay types have a list of their own but are chained through the same nextApp link as the
// ordinary types, so a type can be on one of the two lists at a time.
int w_app_relay(MRecord* r, norms_visitor v, void* d) {
  return walk_list(as<MApplication>(r)->relayType, &MType::nextApp, v, d);
}
int w_app_scope(MRecord* r, norms_visitor v, void* d) {
  // Without a global scope there is nothing to walk. The test is needed because scope_tree
  // dereferences the scope it is given.
  MScope* g = as<MApplication>(r)->scopeGlobal;
  return g ? scope_tree(g, scope_itself, v, d) : 0;
}
// Symbols have no list at application level; they are gathered by running through the scope tree.
// Those of inner scopes therefore come before those of the scopes around them, and the global ones
// come last. Functions and variables below are gathered in the same way.
int w_app_symbol(MRecord* r, norms_visitor v, void* d) {
  MScope* g = as<MApplication>(r)->scopeGlobal;
  return g ? scope_tree(g, scope_symbols, v, d) : 0;
}
int w_app_function(MRecord* r, norms_visitor v, void* d) {
  MScope* g = as<MApplication>(r)->scopeGlobal;
  return g ? scope_tree(g, scope_functions, v, d) : 0;
}
int w_app_variable(MRecord* r, norms_visitor v, void* d) {
  MScope* g = as<MApplication>(r)->scopeGlobal;
  return g ? scope_tree(g, scope_variables, v, d) : 0;
}
MRecord* g_app_global(MRecord* r) { return as<MApplication>(r)->scopeGlobal; }

// ---- header --------------------------------------------------------------------------------
MRecord* g_file(MRecord* r) { return norms_file_by_number(static_cast<MHeader*>(r)->fileNumber); }

// ---- File, FileInclusion -------------------------------------------------------------------
int w_file_comment(MRecord* r, norms_visitor v, void* d) {
  return walk_list(as<MFile>(r)->comment, &MComment::next, v, d);
}
MRecord* g_incl_included(MRecord* r) { return as<MFileInclusion>(r)->included; }

// ---- EnumValue -----------------------------------------------------------------------------
MRecord* g_enum_symbol(MRecord* r) { return as<MEnumValue>(r)->symbol; }
MRecord* g_enum_type(MRecord* r) { return as<MEnumValue>(r)->typeEnum; }
MRecord* g_enum_value(MRecord* r) { return as<MEnumValue>(r)->value; }

// ---- Expression ----------------------------------------------------------------------------
int w_expr_operand(MRecord* r, norms_visitor v, void* d) {
  return walk_list(as<MExpression>(r)->operand, &MExpression::nextOperand, v, d);
}
// Differs from w_expr_operand in looking at the kind first: an expression that is not complex has
// no sub-expressions here, whatever its operand link holds.
int w_expr_sub(MRecord* r, norms_visitor v, void* d) {
  MExpression* e = as<MExpression>(r);
  return e->kind == K_ExpressionComplex ? walk_list(e->operand, &MExpression::nextOperand, v, d)
                                        : 0;
}
// Visits operands before the expression that uses them. If e has operands x and y, and y is
// complex with operands p and q, the order is x, p, q, y, e. An expression of another kind yields
// just itself.
int w_expr_all(MRecord* r, norms_visitor v, void* d) {
  MExpression* e = as<MExpression>(r);
  if (e->kind == K_ExpressionComplex) {
    for (MExpression* o = e->operand; o;) {
      // Read before the recursion, which ends by visiting o itself and may unlink it.
      MExpression* n = o->nextOperand;
      if (int x = w_expr_all(o, v, d)) return x;
      o = n;
    }
  }
  return v(e, d);
}
MRecord* g_expr_function(MRecord* r) { return as<MExpression>(r)->function; }
MRecord* g_expr_type(MRecord* r) { return as<MExpression>(r)->type; }
MRecord* g_expr_instruction(MRecord* r) { return as<MExpression>(r)->instruction; }
MRecord* g_expr_symbol(MRecord* r) { return as<MExpression>(r)->symbol; }

// ---- Function ------------------------------------------------------------------------------
MRecord* g_fn_definedIn(MRecord* r) { return as<MFunction>(r)->definedIn; }
MRecord* g_fn_scopeFunction(MRecord* r) { return as<MFunction>(r)->scopeFunction; }
MRecord* g_fn_typeFunction(MRecord* r) { return as<MFunction>(r)->typeFunction; }
int w_fn_symbol(MRecord* r, norms_visitor v, void* d) {
  // Follows nextOwner, the chain of symbols sharing one owner, and not next, which chains the
  // symbols of a scope.
  return walk_list(as<MFunction>(r)->symbol, &MSymbol::nextOwner, v, d);
}
// Covers the function's own scope and the blocks nested in it, innermost first. A function without
// a scope yields no variables.
int w_fn_variable(MRecord* r, norms_visitor v, void* d) {
  MScope* s = as<MFunction>(r)->scopeFunction;
  return s ? scope_tree(s, scope_variables, v, d) : 0;
}

// ---- Instruction ---------------------------------------------------------------------------
int w_instr_tag(MRecord* r, norms_visitor v, void* d) {
  return walk_list(as<MInstruction>(r)->tag, &MLabel::nextTag, v, d);
}
int w_block_sequence(MRecord* r, norms_visitor v, void* d) {
  return walk_list(as<MInstruction>(r)->sequence, &MInstruction::nextBlock, v, d);
}
// Which links count as expressions depends on the kind of instruction. Links that are null are
// skipped by visit_one, so a return without a value gives an empty walk.
int w_instr_expression(MRecord* r, norms_visitor v, void* d) {
  MInstruction* i = as<MInstruction>(r);
  switch (i->kind) {
    case K_InstructionExpression:
    case K_InstructionReturn: return visit_one(i->expression, v, d);
    case K_InstructionFor:
      // The clauses come in source order, each of them optional: for (; i < n; ) visits the
      // condition alone, and for (;;) visits nothing. A visitor that stops at the first clause
      // keeps the others from being visited.
      if (int x = visit_one(i->initialization, v, d)) return x;
      if (int x = visit_one(i->condition, v, d)) return x;
      return visit_one(i->increment, v, d);
    case K_InstructionDoWhile:
    case K_InstructionWhile:
    case K_InstructionSwitch:
    case K_InstructionIf: return visit_one(i->condition, v, d);
    case K_InstructionDefinition: return visit_one(i->initialization, v, d);
    default: return 0;
  }
}
namespace {
// The sub-instructions of an instruction, in the order of its subInstruction role, given to f;
// an answer other than 0 stops the walk and is its result.
template <typename F>
int each_sub_instruction(MInstruction* i, F& f) {
  switch (i->kind) {
    case K_InstructionFor:
    case K_InstructionDoWhile:
    case K_InstructionSwitch:
    // These four kinds have a single sub-instruction. The expressions that control them belong to
    // w_instr_expression and are not reported here.
    case K_InstructionWhile: return i->body ? f(i->body) : 0;
    case K_InstructionIf:
      // The true branch goes first, and an answer other than 0 from it keeps the false branch from
      // being handled.
      if (i->ifTrue)
        if (int x = f(i->ifTrue)) return x;
      return i->ifFalse ? f(i->ifFalse) : 0;
    case K_InstructionBlock:
      for (MInstruction* e = i->sequence; e;) {
        // Read before f runs, since f may lead to a visitor that unlinks e from the block.
        MInstruction* n = e->nextBlock;
        if (int x = f(e)) return x;
        e = n;
      }
      return 0;
    // Other kinds, such as return or goto, have no instructions under them and count as a finished
    // walk.
    default: return 0;
  }
}
// An instruction's tree, each instruction after those under it (the allInstruction role),
// recursing directly rather than through a visitor per level.
int all_instructions(MInstruction* i, norms_visitor v, void* d) {
  // This lambda makes each_sub_instruction recursive: every sub-instruction it finds starts a walk
  // of its own tree.
  auto below = [v, d](MInstruction* s) { return all_instructions(s, v, d); };
  // A stop from below is passed up at once, without visiting this instruction. For an if whose
  // true branch is a block of a and b, the full order is a, b, block, if.
  if (int x = each_sub_instruction(i, below)) return x;
  return v(i, d);
}
}  // namespace
// One level only, by the same helper as the full tree, so both roles agree on what a
// sub-instruction is and on its order.
int w_instr_sub(MRecord* r, norms_visitor v, void* d) {
  auto visit = [v, d](MInstruction* s) { return v(s, d); };
  return each_sub_instruction(as<MInstruction>(r), visit);
}
int w_instr_all(MRecord* r, norms_visitor v, void* d) {
  return all_instructions(as<MInstruction>(r), v, d);
}
int w_instr_same(MRecord* r, norms_visitor v, void* d) {
  // The same links may form a ring, so the walk ends on returning to its start as well as on null.
  // The start is not visited: in a ring A, B, C, starting from B gives C and then A. An
  // instruction linked to itself or to nothing gives an empty walk.
  MInstruction* start = as<MInstruction>(r);
  for (MInstruction* i = start->same; i && i != start;) {
    MInstruction* n = i->same;
    if (int x = v(i, d)) return x;
    i = n;
  }
  return 0;
}
// The getters from here on return the link whatever the instruction's kind; a link that is not set
// comes back as null.
MRecord* g_instr_scopeBlock(MRecord* r) { return as<MInstruction>(r)->scopeBlock; }
MRecord* g_instr_definedIn(MRecord* r) { return as<MInstruction>(r)->definedIn; }
MRecord* g_instr_symbol(MRecord* r) { return as<MInstruction>(r)->symbol; }
MRecord* g_instr_initialization(MRecord* r) { return as<MInstruction>(r)->initialization; }
MRecord* g_instr_body(MRecord* r) { return as<MInstruction>(r)->body; }
MRecord* g_instr_condition(MRecord* r) { return as<MInstruction>(r)->condition; }
MRecord* g_instr_expression(MRecord* r) { return as<MInstruction>(r)->expression; }
MRecord* g_instr_increment(MRecord* r) { return as<MInstruction>(r)->increment; }
MRecord* g_instr_target(MRecord* r) { return as<MInstruction>(r)->target; }
MRecord* g_instr_ifFalse(MRecord* r) { return as<MInstruction>(r)->ifFalse; }
MRecord* g_instr_ifTrue(MRecord* r) { return as<MInstruction>(r)->ifTrue; }

// ---- Label ---------------------------------------------------------------------------------
MRecord* g_label_instruction(MRecord* r) { return as<MLabel>(r)->instruction; }
MRecord* g_label_target(MRecord* r) { return as<MLabel>(r)->target; }
MRecord* g_label_symbol(MRecord* r) { return as<MLabel>(r)->symbol; }

// ---- Scope ---------------------------------------------------------------------------------
int w_scope_all(MRecord* r, norms_visitor v, void* d) {
  // The scope itself is part of the result and comes last, after its descendants.
  return scope_tree(as<MScope>(r), scope_itself, v, d);
}
int w_scope_functions(MRecord* r, norms_visitor v, void* d) {
  return scope_functions(as<MScope>(r), v, d);
}
int w_scope_variables(MRecord* r, norms_visitor v, void* d) {
  return scope_variables(as<MScope>(r), v, d);
}
int w_scope_symbols(MRecord* r, norms_visitor v, void* d) {
  return scope_symbols(as<MScope>(r), v, d);
}
int w_scope_instructions(MRecord* r, norms_visitor v, void* d) {
  return walk_list(as<MScope>(r)->instructionDef, &MInstruction::nextScope, v, d);
}
// Direct children only, in sibling order; w_scope_all is the role that descends.
int w_scope_subscopes(MRecord* r, norms_visitor v, void* d) {
  return walk_list(as<MScope>(r)->subScope, &MScope::nextSibling, v, d);
}
MRecord* g_scope_super(MRecord* r) { return as<MScope>(r)->superScope; }
MRecord* g_scope_instruction(MRecord* r) { return as<MScope>(r)->instruction; }
MRecord* g_scope_function(MRecord* r) { return as<MScope>(r)->function; }
MRecord* g_scope_application(MRecord* r) { return as<MScope>(r)->application; }
MRecord* g_scope_typeStructured(MRecord* r) { return as<MScope>(r)->typeStructured; }

// ---- Symbol --------------------------------------------------------------------------------
MRecord* g_sym_definedIn(MRecord* r) { return as<MSymbol>(r)->definedIn; }
MRecord* g_sym_enumValue(MRecord* r) { return as<MSymbol>(r)->enumValue; }
MRecord* g_sym_typeField(MRecord* r) { return as<MSymbol>(r)->typeField; }
MRecord* g_sym_function(MRecord* r) { return as<MSymbol>(r)->function; }
MRecord* g_sym_variable(MRecord* r) { return as<MSymbol>(r)->variable; }
MRecord* g_sym_labelIdent(MRecord* r) { return as<MSymbol>(r)->labelIdent; }
MRecord* g_sym_typeTagged(MRecord* r) { return as<MSymbol>(r)->typeTagged; }
MRecord* g_sym_definition(MRecord* r) {
  // The first instruction of kind definition wins. Declarations and tentative definitions are
  // different kinds, so a symbol that has just those gives null.
  for (MInstruction* i = as<MSymbol>(r)->instruction; i; i = i->nextSymbol)
    if (i->kind == K_InstructionDefinition) return i;
  return nullptr;
}
int w_sym_instruction(MRecord* r, norms_visitor v, void* d) {
  return walk_list(as<MSymbol>(r)->instruction, &MInstruction::nextSymbol, v, d);
}
int w_sym_declaration(MRecord* r, norms_visitor v, void* d) {
  return symbol_instructions_of_kind(as<MSymbol>(r), K_InstructionDeclaration, v, d);
}
int w_sym_tentative(MRecord* r, norms_visitor v, void* d) {
  return symbol_instructions_of_kind(as<MSymbol>(r), K_InstructionTentativeDefinition, v, d);
}
int w_sym_typeSymbol(MRecord* r, norms_visitor v, void* d) {
  return walk_list(as<MSymbol>(r)->typeSymbol, &MType::nextSymbolType, v, d);
}

// ---- Type ----------------------------------------------------------------------------------
int w_type_qualifier(MRecord* r, norms_visitor v, void* d) {
  return walk_list(as<MType>(r)->qualifier, &MQualifier::next, v, d);
}
int w_type_parameter(MRecord* r, norms_visitor v, void* d) {
  // The parameter list is made of cells, and the visitor receives the type in a cell, not the
  // cell. A cell without a type is skipped.
  for (MTypeCell* c = as<MType>(r)->parameter; c;) {
    MTypeCell* n = c->next;
    if (int x = visit_one(c->type, v, d)) return x;
    c = n;
  }
  return 0;
}
int w_type_field(MRecord* r, norms_visitor v, void* d) {
  // A relay has to be resolved first, so that asking a copy of a structure for its fields gives
  // those of the type it stands for.
  MType* t = through_relays(as<MType>(r));
  return walk_list(t->typeField, &MTypeField::next, v, d);
}
int w_type_enumValue(MRecord* r, norms_visitor v, void* d) {
  // Enumerators are looked up in the same way as fields, on the type behind the relays.
  MType* t = through_relays(as<MType>(r));
  return walk_list(t->enumValue, &MEnumValue::next, v, d);
}
MRecord* g_type_size(MRecord* r) { return as<MType>(r)->size; }
MRecord* g_type_type(MRecord* r) { return as<MType>(r)->type; }
MRecord* g_type_tag(MRecord* r) { return as<MType>(r)->tag; }
MRecord* g_type_scopeStructure(MRecord* r) { return as<MType>(r)->scopeStructure; }
MRecord* g_type_ancestor(MRecord* r) { return as<MType>(r)->ancestor; }
MRecord* g_type_symbol(MRecord* r) { return as<MType>(r)->symbol; }
MRecord* g_type_expression(MRecord* r) { return as<MType>(r)->expression; }

// ---- TypeField -----------------------------------------------------------------------------
MRecord* g_tf_symbol(MRecord* r) { return as<MTypeField>(r)->symbol; }
MRecord* g_tf_type(MRecord* r) { return as<MTypeField>(r)->type; }
MRecord* g_tf_typeStructured(MRecord* r) { return as<MTypeField>(r)->typeStructured; }
MRecord* g_tf_length(MRecord* r) { return as<MTypeField>(r)->length; }

// ---- Variable ------------------------------------------------------------------------------
MRecord* g_var_definedIn(MRecord* r) { return as<MVariable>(r)->definedIn; }
MRecord* g_var_type(MRecord* r) { return as<MVariable>(r)->type; }
int w_var_symbol(MRecord* r, norms_visitor v, void* d) {
  return walk_list(as<MVariable>(r)->symbol, &MSymbol::nextOwner, v, d);
}
MRecord* g_var_function(MRecord* r) {
  // A variable may have several symbols, for instance from separate declarations. The first one
  // with a definition decides, and those without one are passed over.
  for (MSymbol* s = as<MVariable>(r)->symbol; s; s = s->nextOwner) {
    auto* def = static_cast<MInstruction*>(g_sym_definition(s));
    if (!def) continue;
    // Climbs from the scope of the definition to the nearest function scope. A variable defined in
    // a block inside f goes from that block up to the scope of f and gives f.
    for (MScope* sc = def->definedIn; sc; sc = sc->superScope) {
      if (sc->kind == K_ScopeFunction) return sc->function;
    }
    // The climb ended without meeting a function scope, so the variable belongs to no function.
    // Later symbols are not tried.
    return nullptr;
  }
  return nullptr;
}

// ---- attribute getters ---------------------------------------------------------------------
Tcl_Obj* a_line(MRecord* r) { return Tcl_NewIntObj(static_cast<MHeader*>(r)->line); }
// Returns the object stored in the record without adding a reference, while a_line makes a new
// object with a reference count of 0. A caller that keeps a result must take its own reference.
Tcl_Obj* a_lineCount(MRecord* r) { return as<MComment>(r)->lineCount; }
Tcl_Obj* a_parenCount(MRecord* r) { return as<MExpression>(r)->parenCount; }
// An expression without a value gives a new empty object, so the caller gets a usable Tcl value
// and not a null pointer.
Tcl_Obj* a_value(MRecord* r) {
  Tcl_Obj* v = as<MExpression>(r)->value;
  return v ? v : Tcl_NewObj();
}
Tcl_Obj* a_pathname(MRecord* r) { return as<MFile>(r)->pathname; }
Tcl_Obj* a_name(MRecord* r) { return as<MSymbol>(r)->name; }
// The record holds a storage code; norms_storage_text turns it into the Tcl value.
Tcl_Obj* a_storage(MRecord* r) { return norms_storage_text(as<MInstruction>(r)->storage); }
Tcl_Obj* a_implicit(MRecord* r) { return as<MType>(r)->implicit; }
Tcl_Obj* a_arity(MRecord* r) { return as<MType>(r)->arity; }
Tcl_Obj* a_persistent(MRecord* r) { return as<MVariable>(r)->persistent; }

}  // namespace norms_roles
