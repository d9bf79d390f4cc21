// Expression records, and names and member names resolved to their symbols.
#include "ccrules/expressions.h"

#include <algorithm>
#include <memory>
#include <string>

#include "ccfront/action_family.h"
#include "ccfront/productions.h"
#include "ccrules/actions.h"
#include "ccrules/lifetime.h"

namespace {

// Type chains and member lookups never loop in a well-formed model; the bound keeps a
// malformed one from hanging the run.
constexpr int kMaxDepth = 10000;

// Every expression record but a call's is built here. parenCount starts at 0 so that
// norms_paren_count_inc has a number to add to. Registration at this point puts a record in the
// Application's list before any record built later, an order that unlink_from_application relies
// on.
MExpression* new_expr(int classId, norms_pos p) {
  auto* e = static_cast<MExpression*>(norms_new(classId));
  norms_put(e, p);
  norms_set_int(&e->parenCount, 0);
  if (norms_application) norms_app_add_expression(norms_application, e);
  return e;
}

// A null operand is dropped rather than kept as a gap, so an operand's index can shift when an
// earlier one is absent. The link is reset first because the operand may still point into another
// chain. As the record goes to the front of the list, callers add their operands last to first.
void add_operand(MExpression* parent, MExpression* operand) {
  if (!operand) return;
  operand->nextOperand = nullptr;
  norms_expression_add_operand(parent, operand);
}

// Pushes the chain's elements (newest first) on the front: the list reads in source order.
void add_chain(MExpression* parent, MExpression* chain) {
  // For f(1, 2, 3) the chain arrives as 3, 2, 1; pushing 3, then 2, then 1 on the front leaves the
  // operands as 1, 2, 3. A null chain adds nothing.
  while (chain) {
    // The chain and the operand list use the same link field, so the next element must be read
    // before the record is moved. The chain no longer exists afterwards and must not be walked
    // again.
    MExpression* next = chain->nextOperand;
    chain->nextOperand = nullptr;
    norms_expression_add_operand(parent, chain);
    chain = next;
  }
}

MFunction* op(int classId) { return norms_builtin_function(classId); }

// The parser's values carry an untyped record pointer, and neither cast checks the kind. The
// production being handled is the only thing that says whether a symbol holds an expression, a
// type or an operator.
MExpression* as_expr(const cc_token_value& v) { return static_cast<MExpression*>(v.model); }
MType* as_type(const cc_token_value& v) { return static_cast<MType*>(v.model); }

// Removes e from the front part of the Application's expression list (it was pushed shortly
// before the records that follow it).
void unlink_from_application(MExpression* e) {
  if (!norms_application) return;
  // Walking the address of each link lets the head and an inner record be removed by the same
  // assignment. A record that is not in the list leaves it unchanged.
  for (MExpression** link = &norms_application->expression; *link; link = &(*link)->nextApp) {
    if (*link == e) {
      *link = e->nextApp;
      e->nextApp = nullptr;
      return;
    }
  }
}

// __func__ in a function body: an array of const char in the body's block scope.
MSymbol* declare_func_name(MScope* block) {
  // The symbol takes the position of the block and not of the first use. Since it is entered in
  // the block's scope, a later __func__ looked up while that block is open finds this symbol and
  // declares nothing more.
  MSymbol* sym = norms_new_SymbolVariable();
  sym->fileNumber = block->fileNumber;
  sym->line = block->line;
  norms_set_name(&sym->name, "__func__");
  MVariable* var = norms_new_Variable();
  // Persistent marks static storage: the C standard defines __func__ as a static const char array.
  norms_set_bool(&var->persistent, true);
  MType* array = norms_new_TypeArray();
  // A char type of its own is made here, unlike in norms_expr_string, which points at the builtin
  // one. The const qualifier is attached to the type record itself, so adding it to the shared
  // char would make other users of that type const too.
  MType* ch = norms_new_TypeChar();
  norms_type_add_qualifier(ch, norms_new_QualifierConst());
  array->type = ch;
  if (norms_application) {
    norms_app_add_type(norms_application, ch);
    norms_app_add_type(norms_application, array);
  }
  var->type = array;
  norms_variable_add_symbol(var, sym);
  norms_scope_add_symbol(block, sym);
  norms_scope_add_variable(block, var);
  return sym;
}

// A name used without declaration: a function of the global scope.
MSymbol* declare_implicit_function(std::string_view name, norms_pos p) {
  // Without a global scope there is nowhere to put the declaration; the null goes back through
  // implicit_declaration and the expression keeps a null symbol.
  if (!norms_global_scope) return nullptr;
  MFunction* fn = norms_new_FunctionBuiltout();
  MSymbol* sym = norms_new_SymbolFunction();
  norms_put(sym, p);
  norms_set_name(&sym->name, name);
  norms_function_add_symbol(fn, sym);
  // Entering the symbol in the global scope is what makes the declaration happen once: the next
  // use of the same name is found by the last lookup of norms_expr_ident and does not come here
  // again.
  norms_scope_add_symbol(norms_global_scope, sym);
  norms_scope_add_function(norms_global_scope, fn);
  MInstruction* decl = norms_new_InstructionDeclaration();
  norms_put(decl, p);
  // The declaration starts as the only member of its group, so its link refers to itself.
  decl->same = decl;
  norms_scope_add_instruction(norms_global_scope, decl);
  if (norms_application) norms_app_add_instruction(norms_application, decl);
  norms_symbol_add_instruction(sym, decl);
  return sym;
}

// Finds the block that would own __func__, then picks the kind of declaration. Structure scopes on
// top of the stack are passed over first, because a name used inside a struct body belongs to the
// code around it.
MSymbol* implicit_declaration(std::string_view name, norms_pos p) {
  MScope* s = nullptr;
  if (norms_scope_stack) {
    const auto& scopes = norms_scope_stack->scopes;
    size_t i = scopes.size();
    while (i > 0 && scopes[i - 1]->kind == K_ScopeStructure) --i;
    if (i > 0) {
      s = scopes[i - 1];
      --i;
      // Goes outwards while the enclosing scope is also a block, so that s ends at the outermost
      // block of the run. With global, unit, block, block on the stack, s starts at the fourth
      // entry, moves to the third and stops there because the second is no block. Nested blocks
      // thus share one __func__.
      while (i > 0 && scopes[i - 1]->kind == K_ScopeBlock && s->kind == K_ScopeBlock) {
        s = scopes[i - 1];
        --i;
      }
    }
  }
  // Outside a block, __func__ is treated like any other undeclared name and becomes a global
  // function.
  if (name == "__func__" && s && s->kind == K_ScopeBlock) return declare_func_name(s);
  return declare_implicit_function(name, p);
}

}  // namespace

// ---- positions ---------------------------------------------------------------------------------

norms_pos norms_pos_of(const cc_token_value& v) {
  // A value without a file gets file number 0, and a negative line, which means no line is known,
  // becomes 0 before the cast to the line type.
  const MFile* f = norms_value_file(&v);
  norms_pos p;
  p.file = f ? f->fileNumber : 0;
  p.line = static_cast<norms_line_t>(v.model_line < 0 ? 0 : v.model_line);
  return p;
}

norms_pos norms_pos_of(const MHeader* h) {
  norms_pos p;
  // A null record gives the default position, so callers need not test it first.
  if (h) {
    p.file = h->fileNumber;
    p.line = h->line;
  }
  return p;
}

void norms_put(MHeader* record, norms_pos p) {
  if (!record) return;
  record->fileNumber = p.file;
  record->line = p.line;
}

// ---- builders ----------------------------------------------------------------------------------

MExpression* norms_expr_apply(MFunction* function, MExpression* a, MExpression* b, MExpression* c,
                              norms_pos p) {
  // Operands are added in reverse because each goes to the front: c, b, a yields the list a, b, c.
  // struct_of_complex depends on this order when it picks operands by index. Null arguments are
  // left out, so a unary operator passes null for b and c.
  MExpression* e = new_expr(NC_ExpressionComplex, p);
  e->function = function;
  add_operand(e, c);
  add_operand(e, b);
  add_operand(e, a);
  return e;
}

// Takes over the chain, whose links are rewritten. A null chain gives an application without
// operands, as for an empty initializer list.
MExpression* norms_expr_apply_list(MFunction* function, MExpression* chain, norms_pos p) {
  MExpression* e = new_expr(NC_ExpressionComplex, p);
  e->function = function;
  add_chain(e, chain);
  return e;
}

MExpression* norms_expr_init_list(MExpression* chain, norms_pos p) {
  return norms_expr_apply_list(op(NC_FunctionCompoundInit), chain, p);
}

// Builds a call in one of two shapes. A callee that names a function or macro becomes the record's
// function, and the operands are the arguments alone. Otherwise the function is the generic call
// operator and the callee comes before the arguments: for fp(1, 2) with a variable fp, the
// operands are fp, 1, 2.
MExpression* norms_expr_call(MExpression* callee, MExpression* chain, norms_pos p) {
  // new_expr is not used because it would register the record at once; the call is registered at
  // the end, after the callee's own record may have been taken out of the Application's list.
  auto* c = static_cast<MExpression*>(norms_new(NC_ExpressionComplex));
  norms_put(c, p);
  norms_set_int(&c->parenCount, 0);
  add_chain(c, chain);
  // Parentheses only raise a count on the record, so (f)(x) still has a symbol expression as
  // callee and is treated like f(x).
  MSymbol* s = callee && callee->kind == K_ExpressionSymbol ? callee->symbol : nullptr;
  if (s && (s->kind == K_SymbolFunction || s->kind == K_SymbolMacro) && s->function) {
    c->function = s->function;
    // The callee's record is replaced by the function link, so it leaves the Application's list
    // before it is destroyed; otherwise the list would keep a pointer to a dead record. The caller
    // must not use the callee after this call.
    unlink_from_application(callee);
    norms_destroy(norms_family::Expression, callee);
  } else {
    // A callee without record (an asm primary) gives a call of its arguments alone.
    c->function = op(NC_FunctionCall);
    // Added after the arguments so that it lands in front of them; struct_of_complex reads operand
    // 0 of a generic call as the callee.
    add_operand(c, callee);
  }
  if (norms_application) norms_app_add_expression(norms_application, c);
  return c;
}

MExpression* norms_expr_type(MType* type, norms_pos p) {
  MExpression* e = new_expr(NC_ExpressionType, p);
  e->type = type;
  return e;
}

MExpression* norms_expr_constant(MType* type, norms_pos p, const char* text) {
  MExpression* e = new_expr(NC_ExpressionConstant, p);
  e->type = type;
  // Strings pass null here, which leaves the value unset: a string expression records its type and
  // position but not its text.
  if (text) norms_set_name(&e->value, text);
  return e;
}

MExpression* norms_expr_string(norms_pos p) {
  // Each string gets its own array type, registered with the Application, while the element type
  // is the shared builtin char.
  MType* array = norms_new_TypeArray();
  array->type = norms_builtin_type(NC_TypeChar);
  if (norms_application) norms_app_add_type(norms_application, array);
  return norms_expr_constant(array, p, nullptr);
}

MExpression* norms_expr_instruction(MInstruction* block, norms_pos p) {
  MExpression* e = new_expr(NC_ExpressionInstruction, p);
  e->instruction = block;
  return e;
}

// The new operand becomes the first one, ahead of those already present. The expression is
// returned even when x is null, and a null expression stays null.
MExpression* norms_expr_add_operand(MExpression* e, MExpression* x) {
  if (e && x) add_operand(e, x);
  return e;
}

// Parentheses get no record of their own: ((a)) is the record of a with a count of 2.
void norms_paren_count_inc(MExpression* e) {
  if (e) norms_set_int(&e->parenCount, norms_int(e->parenCount) + 1);
}

// ---- names -------------------------------------------------------------------------------------

bool norms_filter_accepts(norms_filter f, const MSymbol* s) {
  switch (f) {
    // C keeps tags and labels in name spaces of their own, so in "struct point point;" an ordinary
    // lookup must pass over the tag and find the variable. Everything else is accepted, fields
    // included, which lets the member lookups use this same filter.
    case norms_filter::Ordinary: return s->kind != K_SymbolTag && s->kind != K_SymbolLabel;
    case norms_filter::Label: return s->kind == K_SymbolLabel;
    case norms_filter::Tag: return s->kind == K_SymbolTag;
    case norms_filter::TypeName: return s->kind == K_SymbolType;
    case norms_filter::Variable: return s->kind == K_SymbolVariable;
    case norms_filter::Function: return s->kind == K_SymbolFunction;
    case norms_filter::Macro: return s->kind == K_SymbolMacro;
  }
  return false;
}

// Looks in one scope only and never in its parents; the walk outwards belongs to norms_expr_ident.
// Global and unit scopes are searched through their names table, other scopes through their symbol
// list or the index made from it.
MSymbol* norms_scope_find(const MScope* scope, norms_filter filter, std::string_view name) {
  if (!scope) return nullptr;
  if (scope->kind == K_ScopeGlobal || scope->kind == K_ScopeTranslationUnit) {
    if (!scope->names) return nullptr;
    MSymbol* found = nullptr;
    struct Ctx {
      norms_filter f;
      MSymbol** found;
    } ctx{filter, &found};
    // The lambda captures nothing, so the filter and the result slot travel through the void
    // pointer. It returns 0 for a symbol the filter rejects and 1 once one has been kept.
    norms_scope_find(
        scope, name,
        [](MSymbol* s, void* d) {
          auto* c = static_cast<Ctx*>(d);
          if (!norms_filter_accepts(c->f, s)) return 0;
          *c->found = s;
          return 1;
        },
        &ctx);
    return found;
  }
  // Names are interned: one shared object per text.
  const Tcl_Obj* key = norms_value_interned(name);
  if (!scope->localNames) {
    // A short list is searched as it stands; a long one gets an index for the next searches.
    constexpr int kIndexFrom = 32;
    MSymbol* found = nullptr;
    int walked = 0;
    // walked counts the symbols visited, the matching one included. A hit on the third symbol
    // gives 3 and builds no index even in a long list; a hit on the 32nd, or a miss over 32 or
    // more, builds it.
    for (MSymbol* s = scope->symbolDef; s && !found; s = s->next, ++walked)
      if (s->name == key && norms_filter_accepts(filter, s)) found = s;
    if (walked >= kIndexFrom) {
      auto index = std::make_unique<MLocalNames>();
      // The scope's list runs from newest to oldest, so the vectors are filled in that order and
      // then reversed to oldest first. A newer symbol therefore belongs at the end, and the lookup
      // reads from the end backwards.
      for (MSymbol* s = scope->symbolDef; s; s = s->next) index->symbols[s->name].push_back(s);
      for (auto& [_, symbols] : index->symbols) std::reverse(symbols.begin(), symbols.end());
      // From here on the scope is searched through the index alone. A symbol added to the scope
      // later has to be put in the index too, or it will not be found.
      scope->localNames = std::move(index);
    }
    return found;
  }
  // One name can have several symbols, such as a tag and a variable, so the filter is applied to
  // each of them until one passes.
  auto it = scope->localNames->symbols.find(key);
  if (it == scope->localNames->symbols.end()) return nullptr;
  // The newest symbol of the name first, as the scope's own list gives them.
  for (auto s = it->second.rbegin(); s != it->second.rend(); ++s)
    if (norms_filter_accepts(filter, *s)) return *s;
  return nullptr;
}

// Resolves a name from the innermost scope outwards and falls back to an implicit declaration, so
// an expression is returned for any name. An unexpanded macro is looked up among the unit's macros
// first; if it is missing there, it goes through the global lookup and the implicit declaration
// like an ordinary name.
MExpression* norms_expr_ident(std::string_view name, bool isMacro, norms_pos p) {
  MSymbol* found = nullptr;
  if (isMacro) {
    found = norms_scope_find(norms_unit_scope, norms_filter::Macro, name);
  } else if (norms_scope_stack) {
    const auto& scopes = norms_scope_stack->scopes;
    // Open structure scopes on top of the stack are skipped, so a name in a struct body, for
    // instance in an array bound, does not resolve to a field of that struct.
    size_t i = scopes.size();
    while (i > 0 && scopes[i - 1]->kind == K_ScopeStructure) --i;
    for (; i > 0 && !found; --i) {
      const MScope* s = scopes[i - 1];
      // The global scope is left to the search after the loop, which also serves the macro case
      // and the case of no scope stack.
      if (s->kind == K_ScopeGlobal) break;
      found = norms_scope_find(s, norms_filter::Ordinary, name);
    }
  }
  if (!found) found = norms_scope_find(norms_global_scope, norms_filter::Ordinary, name);
  MExpression* e = new_expr(NC_ExpressionSymbol, p);
  e->symbol = found ? found : implicit_declaration(name, p);
  return e;
}

// The structure is worked out from the left expression as built so far. If it is unknown, or has
// no such member, the expression is still made without a resolved symbol; unlike norms_expr_ident,
// nothing is declared for it.
MExpression* norms_expr_member(MExpression* left, std::string_view name, norms_pos p) {
  MExpression* e = new_expr(NC_ExpressionSymbol, p);
  if (MScope* s = norms_struct_of_expr(left))
    e->symbol = norms_scope_find(s, norms_filter::Ordinary, name);
  return e;
}

MExpression* norms_expr_member_of_type(MType* type, std::string_view name, norms_pos p) {
  MExpression* e = new_expr(NC_ExpressionSymbol, p);
  if (MScope* s = norms_struct_of_type(type))
    e->symbol = norms_scope_find(s, norms_filter::Ordinary, name);
  return e;
}

namespace {
// Declared ahead because the three functions call one another: a typeof leads from a type to an
// expression, and an expression leads back to its type. The depth is handed along through these
// calls so that one bound covers the whole walk.
MScope* struct_of_expr(const MExpression* e, int depth);

MScope* struct_of_type(const MType* t, int depth) {
  // Peels a type down to its structure. For "struct S *a[4]" the steps are array, pointer, struct,
  // and the result is the scope of S. Pointer levels are not checked against the operator used, so
  // '.' and '->' resolve members alike.
  for (; t && depth < kMaxDepth; ++depth) {
    switch (t->kind) {
      case K_TypeArray:
      case K_TypePointer:
      // For a function type the next type is what it returns. A variable declared "struct S
      // *(*fp)(void)" passes through pointer, function, pointer and struct, which is how the
      // members in fp()->x are found.
      case K_TypeFunction: t = t->type; break;
      case K_TypeSymbol: t = t->ancestor; break;
      case K_TypeStruct:
      case K_TypeUnion:
        // A relay copy made before the body was read reaches the body through its original.
        if (!t->scopeStructure && t->relayMark && t->copied) {
          t = t->copied;
          break;
        }
        // This is null for a structure whose body is not known, and the member then stays
        // unresolved.
        return t->scopeStructure;
      case K_TypeTypeof: return struct_of_expr(t->expression, depth + 1);
      default: return nullptr;
    }
  }
  return nullptr;
}

// Picks the operand that carries the structure, by operator. The indexes rest on the order set by
// norms_expr_apply and norms_expr_call, so a change of operand order there must be matched here.
MScope* struct_of_complex(const MExpression* e, int depth) {
  const MFunction* f = e->function;
  if (!f || depth >= kMaxDepth) return nullptr;
  // Gives null when there are fewer operands than asked for; struct_of_expr accepts that and
  // answers null.
  auto nth = [&](int n) -> const MExpression* {
    const MExpression* o = e->operand;
    for (int i = 0; o && i < n; ++i) o = o->nextOperand;
    return o;
  };
  auto last = [&]() -> const MExpression* {
    const MExpression* o = e->operand;
    while (o && o->nextOperand) o = o->nextOperand;
    return o;
  };
  switch (f->kind) {
    case K_FunctionAdd:
    case K_FunctionSub: {
      // The pointer can stand on either side of the sign: in (1 + p)->x the constant yields no
      // structure, so the second operand is tried.
      if (MScope* s = struct_of_expr(nth(0), depth + 1)) return s;
      return struct_of_expr(nth(1), depth + 1);
    }
    case K_FunctionAssign:
    case K_FunctionAddAssign:
    case K_FunctionSubAssign:
    case K_FunctionPostInc:
    case K_FunctionPreInc:
    case K_FunctionPostDec:
    case K_FunctionPreDec:
    // Operand 0 of a cast is its type expression, so ((struct S *)p)->x is resolved from the
    // written type and not from p.
    case K_FunctionCast:
    case K_FunctionAddress:
    case K_FunctionRef:
    case K_FunctionTernary:
    case K_FunctionIndex:
    case K_FunctionCall: return struct_of_expr(nth(0), depth + 1);
    case K_FunctionSelect:
    // Operand 1 is the member. For a.b.c the lookup of c arrives here with a.b, goes on to the
    // symbol of b and takes the structure from that field's type.
    case K_FunctionPointerSelect: return struct_of_expr(nth(1), depth + 1);
    case K_FunctionSequence: return struct_of_expr(last(), depth + 1);
    // This is the direct call made by norms_expr_call, where the function is the called one itself
    // and the operands are only arguments; the structure comes from the function's return type.
    case K_FunctionBuiltout:
      return f->typeFunction ? struct_of_type(f->typeFunction->type, depth + 1) : nullptr;
    default: return nullptr;
  }
}

MScope* struct_of_expr(const MExpression* e, int depth) {
  if (!e || depth >= kMaxDepth) return nullptr;
  switch (e->kind) {
    case K_ExpressionComplex: return struct_of_complex(e, depth + 1);
    case K_ExpressionType: return struct_of_type(e->type, depth + 1);
    case K_ExpressionSymbol: {
      const MSymbol* s = e->symbol;
      if (!s) return nullptr;
      switch (s->kind) {
        case K_SymbolFunction:
          // A function's name stands for what the function returns, in line with the way function
          // types are followed in struct_of_type.
          return s->function && s->function->typeFunction
                     ? struct_of_type(s->function->typeFunction->type, depth + 1)
                     : nullptr;
        case K_SymbolVariable:
          return s->variable ? struct_of_type(s->variable->type, depth + 1) : nullptr;
        case K_SymbolType:
          return s->typeSymbol ? struct_of_type(s->typeSymbol->ancestor, depth + 1) : nullptr;
        case K_SymbolField:
          return s->typeField ? struct_of_type(s->typeField->type, depth + 1) : nullptr;
        default: return nullptr;
      }
    }
    default: return nullptr;
  }
}
}  // namespace

MScope* norms_struct_of_expr(const MExpression* e) { return struct_of_expr(e, 0); }
MScope* norms_struct_of_type(const MType* t) { return struct_of_type(t, 0); }
// struct_of_complex reads its argument without testing it, so the null test is made here; the
// other two entries leave that to the functions they call.
MScope* norms_struct_of_complex(const MExpression* e) {
  return e ? struct_of_complex(e, 0) : nullptr;
}

// ---- productions -------------------------------------------------------------------------------

namespace {

// left sign right: the operator's application, placed at its sign.
void binary(cc_token_value* value, int cls, const cc_token_value& left, const cc_token_value& sign,
            const cc_token_value& right) {
  // All binary operators take their position from the sign, so in an expression spread over
  // several lines the record has the line of the operator and not of its left operand.
  value->model =
      norms_expr_apply(op(cls), as_expr(left), as_expr(right), nullptr, norms_pos_of(sign));
}

// '=' and compound assignments carry their operator record.
void assignment(cc_token_value* value, const cc_token_value& left, const cc_token_value& sign,
                const cc_token_value& right) {
  // The sign's record must already be an operator function; it is used as it stands. This lets one
  // production serve every compound assignment, since the token says which operator it is.
  value->model = norms_expr_apply(static_cast<MFunction*>(sign.model), as_expr(left),
                                  as_expr(right), nullptr, norms_pos_of(sign));
}

// An identifier; a macro's name not expanded is marked so.
void identifier(cc_token_value* value, const cc_token_value& name, bool unexpanded_macro) {
  value->model = norms_expr_ident(name.text ? name.text : "", unexpanded_macro, norms_pos_of(name));
}

}  // namespace

namespace {

// Unary operators, argument lists, unary and cast expressions.
bool unary_and_cast_expressions(int production, cc_token_value* rhs, int /*count*/,
                                cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  // A routine returns true only for the productions it lists. The answer must depend on the
  // production number alone, because the family remembers which routine took it.
  switch (static_cast<cc_prod>(production)) {
    // These productions yield an operator function instead of an expression. It waits in the
    // symbol's value until expr_unaire_unary_op_cast applies it to the operand.
    case operateurs_unaires_amp: value->model = op(NC_FunctionAddress); break;
    case operateurs_unaires_minus: value->model = op(NC_FunctionMinus); break;
    case operateurs_unaires_plus: value->model = op(NC_FunctionPlus); break;
    case operateurs_unaires_plusplus: value->model = op(NC_FunctionPreInc); break;
    case operateurs_unaires_minusminus: value->model = op(NC_FunctionPreDec); break;
    case operateurs_unaires_tilde: value->model = op(NC_FunctionBnot); break;
    case operateurs_unaires_not: value->model = op(NC_FunctionNot); break;
    case expr_more_comma_expr_simple:
      binary(value, NC_FunctionSequence, rhs[expr_more_comma_expr_simple::expr],
             rhs[expr_more_comma_expr_simple::comma],
             rhs[expr_more_comma_expr_simple::expr_simple]);
      break;
    case list_expr_empty:  // empty argument list
      // A null chain stands for no arguments, so f() becomes a call without argument operands.
      value->model = nullptr;
      break;
    case list_expr_pas_vide_more_comma_expr_simple:  // list_expr_pas_vide ',' expr_simple
    case sizeof_params_more_comma_expr:              // sizeof_params ',' expr
      // Both productions have the list first and the new element after the comma, so the indexes
      // of one serve for both. The result is the newest-first chain that add_chain expects.
      value->model = norms_chain_append(as_expr(rhs[sizeof_params_more_comma_expr::sizeof_params]),
                                        as_expr(rhs[sizeof_params_more_comma_expr::expr]));
      break;
    case sizeof_params_type_name:  // sizeof_params: nom_de_type
      // The type is wrapped in an expression so that it can be linked into the same chain as
      // ordinary operands.
      value->model = norms_expr_type(as_type(rhs[sizeof_params_type_name::nom_de_type]),
                                     norms_pos_of(rhs[sizeof_params_type_name::nom_de_type]));
      break;
    case expr_unaire_star_cast:  // '*' expr_castee
      value->model =
          norms_expr_apply(op(NC_FunctionRef), as_expr(rhs[expr_unaire_star_cast::expr_castee]),
                           nullptr, nullptr, norms_pos_of(rhs[expr_unaire_star_cast::star]));
      break;
    case expr_unaire_unary_op_cast:  // operateurs_unaires expr_castee
      value->model = norms_expr_apply(
          static_cast<MFunction*>(rhs[expr_unaire_unary_op_cast::operateurs_unaires].model),
          as_expr(rhs[expr_unaire_unary_op_cast::expr_castee]), nullptr, nullptr,
          norms_pos_of(rhs[expr_unaire_unary_op_cast::operateurs_unaires]));
      break;
    case expr_unaire_sizeof_unary:
      value->model = norms_expr_apply(op(NC_FunctionSizeof),
                                      as_expr(rhs[expr_unaire_sizeof_unary::expr_unaire]), nullptr,
                                      nullptr, norms_pos_of(rhs[expr_unaire_sizeof_unary::SIZEOF]));
      break;
    case expr_unaire_sizeof_paren_sizeof_params:  // SIZEOF '(' sizeof_params ')'
      value->model =
          norms_expr_apply_list(op(NC_FunctionSizeof),
                                as_expr(rhs[expr_unaire_sizeof_paren_sizeof_params::sizeof_params]),
                                norms_pos_of(rhs[expr_unaire_sizeof_paren_sizeof_params::SIZEOF]));
      break;
    case expr_unaire_alignof_unary:
      value->model = norms_expr_apply(
          op(NC_FunctionAlignof), as_expr(rhs[expr_unaire_alignof_unary::expr_unaire]), nullptr,
          nullptr, norms_pos_of(rhs[expr_unaire_alignof_unary::ALIGNOF]));
      break;
    case expr_unaire_alignof_paren_type_name: {  // ALIGNOF '(' nom_de_type ')'
      MExpression* t =
          norms_expr_type(as_type(rhs[expr_unaire_alignof_paren_type_name::nom_de_type]),
                          norms_pos_of(rhs[expr_unaire_alignof_paren_type_name::lparen]));
      // The parentheses around the type are part of the written form, so they are counted on the
      // type expression.
      norms_paren_count_inc(t);
      value->model =
          norms_expr_apply(op(NC_FunctionAlignof), t, nullptr, nullptr,
                           norms_pos_of(rhs[expr_unaire_alignof_paren_type_name::ALIGNOF]));
      break;
    }
    case expr_castee_paren_type_name_cast: {  // '(' nom_de_type ')' expr_castee
      MExpression* t = norms_expr_type(as_type(rhs[expr_castee_paren_type_name_cast::nom_de_type]),
                                       norms_pos_of(rhs[expr_castee_paren_type_name_cast::lparen]));
      value->model = norms_expr_apply(
          op(NC_FunctionCast), t, as_expr(rhs[expr_castee_paren_type_name_cast::expr_castee]),
          nullptr, norms_pos_of(rhs[expr_castee_paren_type_name_cast::lparen]));
      break;
    }
    case expr_castee_compound_literal_at4:  // after the '{' of a compound literal
      // Runs in the middle of the rule, before the initializers are parsed, so that the literal's
      // type is known while they are read. The completed production sets it back to null.
      norms_init_type = as_type(rhs[expr_castee_compound_literal::nom_de_type]);
      break;
    case expr_castee_compound_literal: {  // '(' nom_de_type ')' '{' [mid] initializer.. maybecomma
                                          // '}'
      MExpression* t = norms_expr_type(as_type(rhs[expr_castee_compound_literal::nom_de_type]),
                                       norms_pos_of(rhs[expr_castee_compound_literal::lparen]));
      // A compound literal is stored as a cast whose second operand is the initializer list:
      // (struct S){1, 2} becomes Cast(type, CompoundInit(1, 2)). The cast is placed at the
      // parenthesis and the list at the brace.
      MExpression* i =
          norms_expr_init_list(as_expr(rhs[expr_castee_compound_literal::initializer_list]),
                               norms_pos_of(rhs[expr_castee_compound_literal::lbrace]));
      value->model = norms_expr_apply(op(NC_FunctionCast), t, i, nullptr,
                                      norms_pos_of(rhs[expr_castee_compound_literal::lparen]));
      norms_init_type = nullptr;
      break;
    }
    default: return false;
  }
  return true;
}

// Binary, conditional and assignment expressions.
bool binary_expressions(int production, cc_token_value* rhs, int /*count*/, cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  // The productions differ only in the operator and in their symbol positions; the grammar has
  // already settled precedence, so each case just joins two finished operands.
  switch (static_cast<cc_prod>(production)) {
    case expr_simple_plus:
      binary(value, NC_FunctionAdd, rhs[expr_simple_plus::expr_simple_1],
             rhs[expr_simple_plus::plus], rhs[expr_simple_plus::expr_simple_2]);
      break;
    case expr_simple_minus:
      binary(value, NC_FunctionSub, rhs[expr_simple_minus::expr_simple_1],
             rhs[expr_simple_minus::minus], rhs[expr_simple_minus::expr_simple_2]);
      break;
    case expr_simple_star:
      binary(value, NC_FunctionMul, rhs[expr_simple_star::expr_simple_1],
             rhs[expr_simple_star::star], rhs[expr_simple_star::expr_simple_2]);
      break;
    case expr_simple_slash:
      binary(value, NC_FunctionDiv, rhs[expr_simple_slash::expr_simple_1],
             rhs[expr_simple_slash::slash], rhs[expr_simple_slash::expr_simple_2]);
      break;
    case expr_simple_percent:
      binary(value, NC_FunctionMod, rhs[expr_simple_percent::expr_simple_1],
             rhs[expr_simple_percent::percent], rhs[expr_simple_percent::expr_simple_2]);
      break;
    case expr_simple_lshift:
      binary(value, NC_FunctionLsh, rhs[expr_simple_lshift::expr_simple_1],
             rhs[expr_simple_lshift::LSHIFT], rhs[expr_simple_lshift::expr_simple_2]);
      break;
    case expr_simple_rshift:
      binary(value, NC_FunctionRsh, rhs[expr_simple_rshift::expr_simple_1],
             rhs[expr_simple_rshift::RSHIFT], rhs[expr_simple_rshift::expr_simple_2]);
      break;
    case expr_simple_loet:
      binary(value, NC_FunctionLe, rhs[expr_simple_loet::expr_simple_1],
             rhs[expr_simple_loet::LOET], rhs[expr_simple_loet::expr_simple_2]);
      break;
    case expr_simple_goet:
      binary(value, NC_FunctionGe, rhs[expr_simple_goet::expr_simple_1],
             rhs[expr_simple_goet::GOET], rhs[expr_simple_goet::expr_simple_2]);
      break;
    case expr_simple_lt:
      binary(value, NC_FunctionLt, rhs[expr_simple_lt::expr_simple_1], rhs[expr_simple_lt::LT],
             rhs[expr_simple_lt::expr_simple_2]);
      break;
    case expr_simple_gt:
      binary(value, NC_FunctionGt, rhs[expr_simple_gt::expr_simple_1], rhs[expr_simple_gt::GT],
             rhs[expr_simple_gt::expr_simple_2]);
      break;
    case expr_simple_eq:
      binary(value, NC_FunctionEq, rhs[expr_simple_eq::expr_simple_1], rhs[expr_simple_eq::EQ],
             rhs[expr_simple_eq::expr_simple_2]);
      break;
    case expr_simple_neq:
      binary(value, NC_FunctionNe, rhs[expr_simple_neq::expr_simple_1], rhs[expr_simple_neq::NEQ],
             rhs[expr_simple_neq::expr_simple_2]);
      break;
    case expr_simple_amp:
      binary(value, NC_FunctionBand, rhs[expr_simple_amp::expr_simple_1], rhs[expr_simple_amp::amp],
             rhs[expr_simple_amp::expr_simple_2]);
      break;
    case expr_simple_pipe:
      binary(value, NC_FunctionBor, rhs[expr_simple_pipe::expr_simple_1],
             rhs[expr_simple_pipe::bar], rhs[expr_simple_pipe::expr_simple_2]);
      break;
    case expr_simple_caret:
      binary(value, NC_FunctionBxor, rhs[expr_simple_caret::expr_simple_1],
             rhs[expr_simple_caret::caret], rhs[expr_simple_caret::expr_simple_2]);
      break;
    case expr_simple_andand:
      binary(value, NC_FunctionAnd, rhs[expr_simple_andand::expr_simple_1],
             rhs[expr_simple_andand::ANDAND], rhs[expr_simple_andand::expr_simple_2]);
      break;
    case expr_simple_oror:
      binary(value, NC_FunctionOr, rhs[expr_simple_oror::expr_simple_1],
             rhs[expr_simple_oror::OROR], rhs[expr_simple_oror::expr_simple_2]);
      break;
    case expr_simple_question_opt_expr_colon:  // expr_simple '?' expression_ou_rien ':' expr_simple
      // The middle part may be left out, as in the GNU form a ?: b. With a null record there, the
      // application holds two operands instead of three.
      value->model = norms_expr_apply(
          op(NC_FunctionTernary), as_expr(rhs[expr_simple_question_opt_expr_colon::expr_simple_1]),
          as_expr(rhs[expr_simple_question_opt_expr_colon::expression_ou_rien]),
          as_expr(rhs[expr_simple_question_opt_expr_colon::expr_simple_2]),
          norms_pos_of(rhs[expr_simple_question_opt_expr_colon::question]));
      break;
    case expr_simple_assign:
      assignment(value, rhs[expr_simple_assign::expr_simple_1], rhs[expr_simple_assign::assign],
                 rhs[expr_simple_assign::expr_simple_2]);
      break;
    case expr_simple_assignment:
      assignment(value, rhs[expr_simple_assignment::expr_simple_1],
                 rhs[expr_simple_assignment::ASSIGNMENT],
                 rhs[expr_simple_assignment::expr_simple_2]);
      break;
    default: return false;
  }
  return true;
}

// Primary and postfix expressions, strings.
bool primary_expressions(int production, cc_token_value* rhs, int /*count*/,
                         cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    case expr_primaire_identificateur:
      identifier(value, rhs[expr_primaire_identificateur::IDENTIFICATEUR], false);
      break;
    case expr_primaire_midentificateur:
      identifier(value, rhs[expr_primaire_midentificateur::MIDENTIFICATEUR], true);
      break;
    case expr_primaire_constant:
      // The token brings two things: its record is the constant's type and its operand is the text
      // as the value to store.
      value->model = norms_expr_constant(as_type(rhs[expr_primaire_constant::CONSTANT]),
                                         norms_pos_of(rhs[expr_primaire_constant::CONSTANT]),
                                         rhs[expr_primaire_constant::CONSTANT].operand);
      break;
    case expr_primaire_paren_expr_paren:  // '(' expr_paren placeholder
      // The inner record itself is passed on, with its count raised, so callers that look at its
      // kind see through the parentheses.
      value->model = rhs[expr_primaire_paren_expr_paren::expr_paren].model;
      norms_paren_count_inc(as_expr(rhs[expr_primaire_paren_expr_paren::expr_paren]));
      break;
    case expr_primaire_paren_error: {  // '(' error start_recovery ')'
      const norms_pos p = norms_pos_of(rhs[expr_primaire_paren_error::lparen]);
      // The position stays, so that a statement made of it keeps a file.
      const char* file = value->model_file;
      int line = value->model_line;
      // Clearing wipes the whole value, which is why the file and line are saved before and put
      // back after.
      cc_value_clear(value);
      value->model_file = file;
      value->model_line = line;
      // The text contains a space, so no identifier in the source can match it. The first error
      // declares it as an implicit global function when a global scope exists, and later errors
      // find that same symbol.
      MExpression* e = norms_expr_ident("syntax error", false, p);
      norms_paren_count_inc(e);
      value->model = e;
      break;
    }
    case expr_primaire_paren_instr_bloc: {  // '(' instr_bloc ')'
      // This is the GNU statement expression, ({ ... }); the block's instruction record is held by
      // an expression so that it can be an operand.
      MExpression* x = norms_expr_instruction(
          static_cast<MInstruction*>(rhs[expr_primaire_paren_instr_bloc::instr_bloc].model),
          norms_pos_of(rhs[expr_primaire_paren_instr_bloc::lparen]));
      norms_paren_count_inc(x);
      value->model = x;
      break;
    }
    case expr_primaire_more_paren_list_expr:  // expr_primaire '(' list_expr ')'
      value->model =
          norms_expr_call(as_expr(rhs[expr_primaire_more_paren_list_expr::expr_primaire]),
                          as_expr(rhs[expr_primaire_more_paren_list_expr::list_expr]),
                          norms_pos_of(rhs[expr_primaire_more_paren_list_expr::lparen]));
      break;
    case expr_primaire_more_bracket_expr:
      value->model = norms_expr_apply(op(NC_FunctionIndex),
                                      as_expr(rhs[expr_primaire_more_bracket_expr::expr_primaire]),
                                      as_expr(rhs[expr_primaire_more_bracket_expr::expr]), nullptr,
                                      norms_pos_of(rhs[expr_primaire_more_bracket_expr::lbracket]));
      break;
    case expr_primaire_more_dot_ident:            // expr_primaire '.' identificateur
    case expr_primaire_more_acces_champ_ident: {  // expr_primaire ACCES_CHAMP identificateur
      // The two productions place their symbols alike, so one set of indexes is used for both. The
      // member is placed at its own name, while the selection around it is placed at the operator.
      MExpression* m = norms_expr_member(
          as_expr(rhs[expr_primaire_more_acces_champ_ident::expr_primaire]),
          rhs[expr_primaire_more_acces_champ_ident::identificateur].text
              ? rhs[expr_primaire_more_acces_champ_ident::identificateur].text
              : "",
          norms_pos_of(rhs[expr_primaire_more_acces_champ_ident::identificateur]));
      value->model = norms_expr_apply(
          op(cc_prod_is(production, expr_primaire_more_dot_ident) ? NC_FunctionSelect
                                                                  : NC_FunctionPointerSelect),
          as_expr(rhs[expr_primaire_more_acces_champ_ident::expr_primaire]), m, nullptr,
          norms_pos_of(rhs[expr_primaire_more_acces_champ_ident::ACCES_CHAMP]));
      break;
    }
    case expr_primaire_more_plusplus:
      value->model = norms_expr_apply(
          op(NC_FunctionPostInc), as_expr(rhs[expr_primaire_more_plusplus::expr_primaire]), nullptr,
          nullptr, norms_pos_of(rhs[expr_primaire_more_plusplus::PLUSPLUS]));
      break;
    case expr_primaire_more_minusminus:
      value->model = norms_expr_apply(
          op(NC_FunctionPostDec), as_expr(rhs[expr_primaire_more_minusminus::expr_primaire]),
          nullptr, nullptr, norms_pos_of(rhs[expr_primaire_more_minusminus::MINUSMINUS]));
      break;
    case expr_primaire_asm_mcc68k_type:
    // These primaries have no expression record; the builders accept the null as an absent
    // operand, and norms_expr_call then keeps only the arguments.
    case expr_primaire_asm_mcc68k: value->model = nullptr; break;
    case string_string:
      value->model = norms_expr_string(norms_pos_of(rhs[string_string::STRING]));
      break;
    default: return false;
  }
  return true;
}

// Which routine handles a production is found once and remembered.
constinit cc_action_family g_expression_kinds(&unary_and_cast_expressions, &binary_expressions,
                                              &primary_expressions);

}  // namespace

// The three routines list different productions, so the order in which they are tried does not
// affect the result.
void norms_expression_actions(int production, cc_token_value* rhs, int count,
                              cc_token_value* value) {
  // A production that none of them handles passes its first symbol's record on.
  g_expression_kinds.run(production, rhs, count, value);
}
