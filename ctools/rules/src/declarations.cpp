// Declarations, symbols and types of the source model.
#include "ccrules/declarations.h"

#include <string>
#include <vector>

#include "ccfront/action_family.h"
#include "ccfront/productions.h"
#include "ccrules/actions.h"
#include "ccrules/lifetime.h"
#include "ctutil/msg.h"

namespace {

// Derived-type chains are short and acyclic; the bound keeps a malformed one from hanging.
constexpr int kMaxChain = 100000;

// A type joins the application's list as soon as it is made, and that list is what the cache
// writer walks. Relay copies do not come through here, as they belong to a list of their own.
MType* new_type(int classId) {
  auto* t = static_cast<MType*>(norms_new(classId));
  if (norms_application) norms_app_add_type(norms_application, t);
  return t;
}

// For types that have a place in the source; new_type alone is used where the position is copied
// from a symbol, set later or not given.
MType* new_type_at(int classId, norms_pos p) {
  MType* t = new_type(classId);
  norms_put(t, p);
  return t;
}

template <typename T, typename Link>
T* list_push(T* list, T* element, Link link) {
  // A null element leaves the list as it was, so a piece of syntax that yields no record can be
  // passed without a test. Elements go in at the head, so pushing a, b, c gives c, b, a: lists
  // built this way hold the last item of the source first.
  if (!element) return list;
  element->*link = list;
  return element;
}

// These casts check nothing. The production being reduced decides which record a symbol carries,
// so a case must use the cast that fits its symbol.
MQualifier* as_quals(const cc_token_value& v) { return static_cast<MQualifier*>(v.model); }
MType* as_type(const cc_token_value& v) { return static_cast<MType*>(v.model); }
MVariable* as_var(const cc_token_value& v) { return static_cast<MVariable*>(v.model); }
MExpression* as_expr(const cc_token_value& v) { return static_cast<MExpression*>(v.model); }
MInstruction* as_instr(const cc_token_value& v) { return static_cast<MInstruction*>(v.model); }

// The three kinds whose type member leads on to another type: the element, the target or the
// result. The argument must not be null.
bool is_derived(const MType* t) {
  return t->kind == K_TypeArray || t->kind == K_TypePointer || t->kind == K_TypeFunction;
}

// The first empty place down through arrays, pointers and functions, or none.
MType** open_place(MType** slot) {
  // The result is the address of the empty pointer, so the caller can fill it in place. For an
  // array of pointers to something not yet known it is the address of the pointer's type member. A
  // chain that already ends in, say, int has no empty place and gives null.
  for (int i = 0; i < kMaxChain; ++i) {
    if (!*slot) return slot;
    if (!is_derived(*slot)) return nullptr;
    slot = &(*slot)->type;
  }
  return nullptr;
}

// In C a structure body is no scope for tags, enumerators or ordinary names, so what is declared
// inside one belongs to the nearest scope around it. The stack is searched from its top; null
// means that there is no stack, or nothing but structures on it.
MScope* innermost_non_structure() {
  if (!norms_scope_stack) return nullptr;
  const auto& s = norms_scope_stack->scopes;
  for (auto it = s.rbegin(); it != s.rend(); ++it)
    if ((*it)->kind != K_ScopeStructure) return *it;
  return nullptr;
}

MSymbol* first_symbol(const MVariable* v) { return v ? v->symbol : nullptr; }

// Destroys a declarator record with its symbols (records linked nowhere else).
void drop_declarator(MVariable* v) {
  // The type of the declarator is not touched, so a caller that still needs it must take it before
  // this call. The next symbol is read before the current one is destroyed.
  if (!v) return;
  for (MSymbol* s = v->symbol; s;) {
    MSymbol* next = s->nextOwner;
    norms_destroy(norms_family::Symbol, s);
    s = next;
  }
  norms_destroy(norms_family::Variable, v);
}

// An unknown file number gives an empty name, so a message can still be reported.
std::string file_name(uint16_t number) {
  const MFile* f = norms_file_by_number(number);
  return f ? norms_text(f->pathname) : std::string();
}

void report_at(int kind, norms_pos p, const std::string& message) {
  msg_report_at(kind, file_name(p.file).c_str(), p.line, message.c_str());
}

MQualifier* new_qualifier(int classId) { return static_cast<MQualifier*>(norms_new(classId)); }

// A qualified structure, union or enum type is a relay copy of it: the original stays bare.
MType* relay_copy(MType* t) {
  // The class is found from the kind, so the copy is a structure, union or enumeration as its
  // original is. Tag, scope, fields and values are shared by pointer and not duplicated.
  auto* c = static_cast<MType*>(norms_new(norms_class_of_kind(norms_family::Type, t->kind)));
  c->line = t->line;
  c->fileNumber = t->fileNumber;
  c->qualifier = t->qualifier;
  c->tag = t->tag;
  c->scopeStructure = t->scopeStructure;
  c->enumValue = t->enumValue;
  c->typeField = t->typeField;
  // The mark keeps norms_type_qualify from copying a copy, and makes the cache writer link to the
  // original instead of writing the shared fields or values again.
  c->relayMark = true;
  c->copied = t;
  // Relay copies go into a separate list and stay out of the list of types.
  if (norms_application) norms_app_add_relay_type(norms_application, c);
  return c;
}

MSymbol* find_tag_outward(std::string_view name) {
  if (!norms_scope_stack) return nullptr;
  const auto& s = norms_scope_stack->scopes;
  // The index is one past the scope being looked at, so the unsigned counter can stop at 0 without
  // wrapping. Structure scopes on top of the stack are passed over first, as tags are not kept
  // there.
  size_t i = s.size();
  while (i > 0 && s[i - 1]->kind == K_ScopeStructure) --i;
  // Going from the inside out, the first match hides a tag of the same name farther out.
  for (; i > 0; --i)
    if (MSymbol* t = norms_scope_find(s[i - 1], norms_filter::Tag, name)) return t;
  return nullptr;
}

// Tag and type point at each other, so either leads to the other. The type must not be null;
// without a scope the tag is made but found by no search.
MSymbol* new_tag(std::string_view name, norms_pos p, MType* type, MScope* where) {
  MSymbol* tag = norms_new_SymbolTag();
  norms_put(tag, p);
  norms_set_name(&tag->name, name);
  tag->typeTagged = type;
  type->tag = tag;
  if (where) norms_scope_add_symbol(where, tag);
  return tag;
}

// The instruction is recorded twice: in the scope where it is written and in the application's
// list. Without a scope only the second is done.
void define_instruction(MScope* s, MInstruction* r) {
  if (s) {
    r->definedIn = s;
    norms_scope_add_instruction(s, r);
  }
  if (norms_application) norms_app_add_instruction(norms_application, r);
}

void define_variable(MScope* s, MVariable* v) {
  if (s) norms_scope_add_variable(s, v);
}

void define_symbol(MScope* s, MSymbol* sym) {
  if (s) norms_scope_add_symbol(s, sym);
}

// Declarators carry variable symbols, whatever the name turns out to be. This makes the symbol of
// the right class with the same name and position; links to a type, variable or function are left
// for the caller to set. A model without a name gives the empty name.
MSymbol* new_symbol_like(int classId, const MSymbol* model) {
  auto* s = static_cast<MSymbol*>(norms_new(classId));
  s->line = model->line;
  s->fileNumber = model->fileNumber;
  norms_value_store(&s->name, model->name ? model->name : norms_value_empty());
  return s;
}

// A new function of the sources with its symbol, both defined in d.
MSymbol* new_function(const MSymbol* sv, MScope* d, MType* typeFunction) {
  // The type may be null here: norms_function_begin passes none and sets it afterwards. The symbol
  // and the function are entered in the same scope and then tied together.
  MSymbol* f = new_symbol_like(NC_SymbolFunction, sv);
  define_symbol(d, f);
  MFunction* p = norms_new_FunctionBuiltout();
  if (d) norms_scope_add_function(d, p);
  norms_function_add_symbol(p, f);
  p->typeFunction = typeFunction;
  return f;
}

}  // namespace

// ---- storage -----------------------------------------------------------------------------------

int norms_storage_code(int flags) {
  // Other flags, such as the one for typedef, are masked out first. The results add up: static is
  // 1, extern 2 and inline 4, so extern inline gives 6. A set outside the cases, such as none of
  // the three or extern with static, gives 0.
  switch (flags & (NORMS_EXTERN | NORMS_STATIC | NORMS_INLINE)) {
    case NORMS_STATIC: return 1;
    case NORMS_EXTERN: return 2;
    case NORMS_INLINE: return 4;
    case NORMS_STATIC | NORMS_INLINE: return 5;
    case NORMS_EXTERN | NORMS_INLINE: return 6;
    default: return 0;
  }
}

// ---- types -------------------------------------------------------------------------------------

namespace {
// One bit for each word. These bits are tested against the keyword_attribute of the tokens, so the
// values here must agree with what the tokens carry.
constexpr int F_CHAR = 1, F_INT = 2, F_LONG = 4, F_SHORT = 8, F_SIGNED = 16, F_UNSIGNED = 32,
              F_FLOAT = 64, F_DOUBLE = 128, F_VOID = 256, F_CONST = 512, F_VOLATILE = 1024,
              F_BOOL = 16384, F_COMPLEX = 32768, F_IMAGINARY = 65536, F_LONGLONG = 262144,
              F_RESTRICT = 524288;

int merge_flags(int a, int b) {
  int f = a | b;
  // A second long would vanish in the union of the bits, so it is noted in a bit of its own: 4 and
  // 4 give 4 + 262144 = 262148. This works because specifiers are merged step by step, with the
  // long seen so far on one side and the new one on the other.
  if ((a & F_LONG) && (b & F_LONG)) f |= F_LONGLONG;
  return f;
}

// The built-in class of the specifier flags: the first matching row. Integer rows say whether
// they tell an implicit int (1: by flag 2; 2: only set when implicit).
struct BuiltinRow {
  int flags;
  int cls;
  int implicit;
};
// The order matters, because a row matches when its own bits are there, whatever else is set.
// Fuller rows must come before those they contain: long long also has the bit for long, so it
// would be taken for a plain long if that row stood higher. The word int alone matches no row.
const BuiltinRow kBuiltinRows[] = {
    {F_COMPLEX | F_DOUBLE | F_LONG, NC_TypeLongDoubleComplex, 0},
    {F_IMAGINARY | F_DOUBLE | F_LONG, NC_TypeLongDoubleImaginary, 0},
    {F_COMPLEX | F_DOUBLE, NC_TypeDoubleComplex, 0},
    {F_IMAGINARY | F_DOUBLE, NC_TypeDoubleImaginary, 0},
    {F_COMPLEX | F_FLOAT, NC_TypeFloatComplex, 0},
    {F_IMAGINARY | F_FLOAT, NC_TypeFloatImaginary, 0},
    {F_DOUBLE | F_LONG, NC_TypeLongDouble, 0},
    {F_DOUBLE, NC_TypeDouble, 0},
    {F_FLOAT, NC_TypeFloat, 0},
    {F_BOOL, NC_TypeBool, 0},
    {F_LONGLONG | F_UNSIGNED, NC_TypeUnsignedLongLong, 1},
    {F_LONGLONG, NC_TypeLongLong, 1},
    {F_UNSIGNED | F_LONG, NC_TypeUnsignedLong, 1},
    {F_LONG, NC_TypeLong, 1},
    {F_UNSIGNED | F_SHORT, NC_TypeUnsignedShort, 1},
    {F_SHORT, NC_TypeShort, 1},
    {F_UNSIGNED | F_CHAR, NC_TypeUnsignedChar, 0},
    {F_SIGNED | F_CHAR, NC_TypeSignedChar, 0},
    {F_CHAR, NC_TypeChar, 0},
    {F_SIGNED, NC_TypeInt, 1},
    {F_UNSIGNED, NC_TypeUnsignedInt, 1},
    {F_VOID, NC_TypeVoid, 0},
};

MType* builtin_of_flags(int flags) {
  for (const auto& row : kBuiltinRows) {
    // For unsigned long, 32 + 4 = 36, the rows with long long fail on their missing bit and the
    // row for unsigned with long is the first to fit.
    if ((flags & row.flags) != row.flags) continue;
    // A new record is made at each call, so qualifiers added to it later touch no other
    // declaration.
    MType* t = new_type(row.cls);
    // For the integer rows marked so, the type notes whether the word int was left out: true for
    // unsigned, false for unsigned int.
    if (row.implicit) norms_set_bool(&t->implicit, !(flags & F_INT));
    return t;
  }
  // No row fits: either int stands alone, or the specifiers name no type at all and int is
  // implied.
  MType* t = new_type(NC_TypeInt);
  if (!(flags & F_INT)) norms_set_bool(&t->implicit, true);
  return t;
}

// Rest + qualifier: on a type already made the qualifiers go to it; otherwise they become flags.
MType* qualifier_flags(int* out, MQualifier* list, int flags, MType* model) {
  if (model) {
    *out = 0;
    return norms_type_qualify(list, model);
  }
  // With no type yet, the qualifier records are turned into bits and destroyed, and
  // norms_type_from_specifiers makes new ones from the bits later. A qualifier given twice leaves
  // one bit.
  for (MQualifier* q = list; q;) {
    MQualifier* next = q->next;
    if (q->kind == K_QualifierConst) flags |= F_CONST;
    if (q->kind == K_QualifierVolatile) flags |= F_VOLATILE;
    if (q->kind == K_QualifierRestrict) flags |= F_RESTRICT;
    norms_destroy(norms_family::Qualifier, q);
    q = next;
  }
  *out = flags;
  return nullptr;
}
}  // namespace

// Joins the two halves of a specifier list, each with its keyword bits and possibly a type already
// made. A type from the first half wins over one from the second, and keywords build a type only
// when neither half has one. With no type and no bits the result is null.
MType* norms_type_from_specifiers(int flagsA, MType* modelA, int flagsB, MType* modelB) {
  const int flags = merge_flags(flagsA, flagsB);
  MType* r = modelA ? modelA : modelB;
  // For const or restrict alone no type is built here; norms_type_qualify then supplies the
  // implicit int. A lone volatile gets past this test and reaches an implicit int through
  // builtin_of_flags.
  if (!r && (flags & ~(F_CONST | F_RESTRICT))) r = builtin_of_flags(flags);
  MQualifier* list = nullptr;
  // Each bit becomes one record, pushed at the head, so that restrict comes first when all three
  // are set.
  if (flags & F_CONST) list = list_push(list, new_qualifier(NC_QualifierConst), &MQualifier::next);
  if (flags & F_VOLATILE)
    list = list_push(list, new_qualifier(NC_QualifierVolatile), &MQualifier::next);
  if (flags & F_RESTRICT)
    list = list_push(list, new_qualifier(NC_QualifierRestrict), &MQualifier::next);
  // The result of the call must be used and not r, since qualifying may return a different record.
  return list ? norms_type_qualify(list, r) : r;
}

// Takes over the qualifiers of the list and returns the type that now carries them. Callers must
// go on with the result: it is a relay copy for a bare structure, union or enumeration, and a new
// int when there was no type. Other types are changed in place.
MType* norms_type_qualify(MQualifier* list, MType* type) {
  // Without qualifiers the type comes back as it is, null included, so no implicit int is made.
  if (!list) return type;
  if (!type) {
    type = new_type(NC_TypeInt);
    norms_set_bool(&type->implicit, true);
  }
  // A tagged type is one record shared by its uses; with const put on it directly, struct s would
  // become const wherever it is named. A type that is already a copy takes further qualifiers
  // itself.
  if ((type->kind == K_TypeStruct || type->kind == K_TypeUnion || type->kind == K_TypeEnum) &&
      !type->relayMark)
    type = relay_copy(type);
  while (list) {
    MQualifier* q = list;
    // The rest of the list is saved and the link cleared before the record moves, because the same
    // next member will link it into the type's own list.
    list = q->next;
    q->next = nullptr;
    norms_type_add_qualifier(type, q);
  }
  return type;
}

// Qualifies the far end of a chain instead of its head. For const *p, which names no type, the
// chain is a pointer with an empty end, and the result is a pointer to a const implicit int.
MType* norms_type_qualify_inner(MQualifier* list, MType* type) {
  if (!list) return type;
  MType** slot = &type;
  // Stops at an empty place or at the first type that is not an array, pointer or function. When
  // that is the head itself, slot still points at the parameter, so the return value carries the
  // change.
  for (int i = 0; i < kMaxChain && *slot && is_derived(*slot); ++i) slot = &(*slot)->type;
  *slot = norms_type_qualify(list, *slot);
  return type;
}

MVariable* norms_type_qualify_declarator(MQualifier* list, MVariable* d) {
  // Qualifiers may come with no declarator; an empty one is made to carry them. Here they go on
  // the head of the declarator's type.
  if (!d) d = norms_new_Variable();
  d->type = norms_type_qualify(list, d->type);
  return d;
}

MVariable* norms_type_qualify_declarator_inner(MQualifier* list, MVariable* d) {
  // Unlike the method above, this one passes the qualifiers on to the far end of the chain, where
  // the base type belongs.
  if (!d) d = norms_new_Variable();
  d->type = norms_type_qualify_inner(list, d->type);
  return d;
}

// A declarator is parsed before its base type is joined to it, so its chain ends in an empty
// place. For int *a[3] the chain is array, pointer, empty; the base int goes into the empty place
// and the array is returned. Without a chain the base is the whole type, and a chain that is
// already closed comes back unchanged.
MType* norms_type_complete(MType* base, MType* chain) {
  if (!chain) return base;
  if (MType** slot = open_place(&chain)) *slot = base;
  return chain;
}

MType* norms_type_name(MType* base, MVariable* d) {
  if (!d) return base;
  // The type is taken out before the declarator is destroyed. With a null base the end of the
  // chain stays empty, which the production for qualifiers without a type relies on.
  MType* t = norms_type_complete(base, d->type);
  drop_declarator(d);
  return t;
}

// Finds the typedef name from the innermost scope outwards and gives this use a type record of its
// own, so that qualifiers written here do not reach other uses. Null means that no such name is
// visible.
MType* norms_typedef_ref(std::string_view name) {
  if (!norms_scope_stack) return nullptr;
  const auto& s = norms_scope_stack->scopes;
  MSymbol* y = nullptr;
  for (size_t i = s.size(); i > 0 && !y; --i) {
    // The search ends at the global scope without looking into it: norms_declare enters typedef
    // names in the scope where they are written.
    if (s[i - 1]->kind == K_ScopeGlobal) break;
    y = norms_scope_find(s[i - 1], norms_filter::TypeName, name);
  }
  if (!y) return nullptr;
  MType* t = new_type(NC_TypeSymbol);
  t->line = y->line;
  t->fileNumber = y->fileNumber;
  // The type behind the name is copied from the latest record of the same name; this carries it
  // from use to use.
  t->ancestor = y->typeSymbol ? y->typeSymbol->ancestor : nullptr;
  t->symbol = y;
  // The new record goes to the head of the symbol's list of uses, so typeSymbol is the most recent
  // one. The old head must be saved in nextSymbolType before it is replaced.
  t->nextSymbolType = y->typeSymbol;
  y->typeSymbol = t;
  return t;
}

MType* norms_typeof_type(MExpression* e, norms_pos p) {
  MType* t = new_type_at(NC_TypeTypeof, p);
  t->expression = e;
  return t;
}

// A tag that is visible gives its existing type. An unknown one gets a type without a body at
// once, so that struct a *p can come before struct a is defined; norms_tag_define later fills that
// same record when it finds the tag in its scope.
MType* norms_tag_ref(int classId, std::string_view name, norms_pos p) {
  if (MSymbol* tag = find_tag_outward(name)) return tag->typeTagged;
  MType* t = new_type_at(classId, p);
  new_tag(name, p, t, innermost_non_structure());
  return t;
}

// Runs at the start of a struct or union body. Each path leaves one structure scope pushed, which
// tag_body_ends pops again. A null name means a structure without a tag.
MType* norms_tag_define(int classId, const char* name, norms_pos p) {
  MScope* outer = innermost_non_structure();
  MType* t = nullptr;
  if (name) {
    // Looks in this one scope and not farther out, so a body in an inner block defines a new type
    // and hides the outer one.
    if (MSymbol* tag = norms_scope_find(outer, norms_filter::Tag, name)) {
      MType* old = tag->typeTagged;
      // The tag already has a body. After the message the old scope is opened again, so the
      // members that follow still have a scope to go to and the pop at the end stays in balance.
      if (old && old->kind == norms_class_kind(classId) && old->scopeStructure) {
        report_at(MSG_SOURCE_ERROR, p, "redefinition of struct/union");
        norms_scope_push(old->scopeStructure);
        return old;
      }
      // The tag was so far only referred to. Its record is reused, so the earlier references see
      // the body, and the tag's position moves to the definition.
      if (old && old->kind == norms_class_kind(classId)) {
        norms_put(tag, p);
        t = old;
      } else {
        // The name belongs to another kind of tag. After the message t is still null, and a new
        // type is made below.
        report_at(MSG_SOURCE_ERROR, p, "struct/union tag clash");
      }
    }
  }
  if (!t) {
    t = new_type(classId);
    if (name) new_tag(name, p, t, outer);
  }
  // Done for a new and for a reused type alike: the position is that of the definition.
  norms_put(t, p);
  MScope* s = norms_new_ScopeStructure();
  norms_put(s, p);
  // As a subscope it can be reached from the tree of scopes; the two links below join the scope
  // and its type both ways.
  if (outer) norms_scope_add_subscope(outer, s);
  s->typeStructured = t;
  t->scopeStructure = s;
  norms_scope_push(s);
  return t;
}

MType* norms_enum_type(const char* name, MEnumValue* chain, norms_pos p) {
  MType* t = new_type_at(NC_TypeEnum, p);
  if (name && !find_tag_outward(name)) new_tag(name, p, t, innermost_non_structure());
  // The parser hands over the last enumerator first, since list_enum grows at its head. The next
  // one is read and the link cleared before a value is added, because the type links its values
  // through the same member.
  while (chain) {
    MEnumValue* next = chain->next;
    chain->next = nullptr;
    norms_type_add_enum_value(t, chain);
    chain = next;
  }
  return t;
}

MEnumValue* norms_enumerator(std::string_view name, MExpression* value, norms_pos p) {
  auto* v = static_cast<MEnumValue*>(norms_new(NC_EnumValue));
  // Null when the source gives no value; no number is worked out here.
  v->value = value;
  MSymbol* s = norms_new_SymbolEnum();
  norms_put(s, p);
  norms_set_name(&s->name, name);
  s->enumValue = v;
  v->symbol = s;
  // The name is defined as soon as it is parsed, so later enumerators and expressions can use it.
  // For an enumeration inside a structure it goes into the scope around the structure, as C has
  // it.
  define_symbol(innermost_non_structure(), s);
  return v;
}

MTypeField* norms_field_declarator(MVariable* d, MExpression* width) {
  // A width makes it a bit field. The declarator may then be missing, as in int : 3, which gives a
  // field with neither type nor symbol until the base type arrives.
  MTypeField* f = width ? static_cast<MTypeField*>(norms_new(NC_TypeBitField))
                        : static_cast<MTypeField*>(norms_new(NC_TypeField));
  f->length = width;
  if (!d) return f;
  // Still the open chain of the declarator; norms_member_declaration puts the base type at its
  // end.
  f->type = d->type;
  if (MSymbol* sv = first_symbol(d)) {
    // The declarator's variable symbol serves as the model for a field symbol and is destroyed
    // with the declarator below, so it must be read first.
    MSymbol* sf = new_symbol_like(NC_SymbolField, sv);
    sf->typeField = f;
    f->symbol = sf;
  }
  drop_declarator(d);
  return f;
}

void norms_member_declaration(MType* base, MTypeField* fields, MQualifier* qualifiers) {
  // Qualifiers with no type beside them give a qualified implicit int as the base.
  if (qualifiers) base = norms_type_qualify(qualifiers, base);
  // Without an open structure scope the fields still get their type, but they are added to no type
  // and no scope.
  MScope* s = norms_current_scope && norms_current_scope->kind == K_ScopeStructure
                  ? norms_current_scope
                  : nullptr;
  MType* owner = s ? s->typeStructured : nullptr;
  while (fields) {
    MTypeField* next = fields->next;
    fields->next = nullptr;
    // The fields share one base record: in int a, *b both a and the target of b are the same int.
    // A field without a chain of its own gets the base directly.
    fields->type = norms_type_complete(base, fields->type);
    if (owner) norms_type_add_field(owner, fields);
    // An unnamed bit field has no symbol to enter.
    if (fields->symbol && s) norms_scope_add_symbol(s, fields->symbol);
    fields = next;
  }
}

// Starts a declarator with a variable symbol and no type; later steps hang types on it, and
// norms_declare or norms_field_declarator replaces the symbol if the name turns out to be
// something else. With a null name there is no symbol, and norms_declare then declares nothing.
MVariable* norms_declarator_ident(const char* name, norms_pos p) {
  MVariable* v = norms_new_Variable();
  if (name) {
    MSymbol* s = norms_new_SymbolVariable();
    norms_put(s, p);
    norms_set_name(&s->name, name);
    norms_variable_add_symbol(v, s);
  }
  return v;
}

namespace {
// Puts a type at the open end, so what the parser meets first lies nearest to the name. For
// (*f)[3] the pointer goes in first and the array after it: f is a pointer to an array. A missing
// declarator is replaced by an empty one.
MVariable* put_in_chain(MVariable* d, MType* t) {
  if (!d) d = norms_new_Variable();
  if (MType** slot = open_place(&d->type)) *slot = t;
  return d;
}
}  // namespace

MVariable* norms_declarator_pointer(MVariable* d, norms_pos p) {
  return put_in_chain(d, new_type_at(NC_TypePointer, p));
}

MVariable* norms_declarator_array(MVariable* d, MExpression* size, norms_pos p) {
  MType* t = new_type_at(NC_TypeArray, p);
  // Null for empty brackets.
  t->size = size;
  return put_in_chain(d, t);
}

// Builds the function type from the parameters, which arrive last first. The type gets their
// types; the declarators themselves, with the names, are kept aside in keptParams in case a body
// follows.
MVariable* norms_declarator_function(MVariable* d, MVariable* params, norms_pos p) {
  MType* f = new_type_at(NC_TypeFunction, p);
  int count = 0;
  const MType* only = nullptr;
  for (MVariable* v = params; v; v = v->next) {
    // A name in an old-style list has no type yet: it is counted, but adds no parameter type.
    if (v->type) norms_type_add_parameter(f, v->type);
    only = v->type;
    ++count;
  }
  // A single void means no parameters, so f(void) has arity 0, although the void stays in the list
  // of parameter types.
  if (count == 1 && only && only->kind == K_TypeVoid) count = 0;
  norms_set_int(&f->arity, count);
  f->keptParams = params;
  if (!d) d = norms_new_Variable();
  // Only the function type nearest to the name can be the one that gets a body, so only it keeps
  // the parameter names: int f(int a) keeps a, while in int (*p)(int a) the pointer comes first
  // and a is dropped.
  if (!d->type) {
    d->type = f;
  } else {
    norms_function_params_drop(f);
    if (MType** slot = open_place(&d->type)) *slot = f;
  }
  return d;
}

// Destroys the declarators set aside by norms_declarator_function; the list of parameter types
// stays. It must be called where no body can follow. Null and types other than functions are left
// alone.
void norms_function_params_drop(MType* t) {
  if (!t || t->kind != K_TypeFunction) return;
  MVariable* v = t->keptParams;
  // Cleared before the records go, so the type is not left pointing at destroyed declarators and a
  // second call finds nothing to do.
  t->keptParams = nullptr;
  while (v) {
    MVariable* next = v->next;
    drop_declarator(v);
    v = next;
  }
  // A parameter may itself be of function type and hold names of its own. The test keeps a type
  // that lists itself from recursing without end.
  for (MTypeCell* c = t->parameter; c; c = c->next)
    if (c->type != t) norms_function_params_drop(c->type);
}

MVariable* norms_declarator_type(MVariable* d, MType* base) {
  // A parameter without a declarator, such as the int in f(int), still needs a variable to carry
  // its type.
  if (!d) d = norms_new_Variable();
  d->type = norms_type_complete(base, d->type);
  return d;
}

// The ellipsis becomes a last parameter with a type of its own. Its symbol has a position but no
// name, so norms_function_begin drops it and makes no variable for it.
MVariable* norms_declarator_vararg(norms_pos p) {
  MVariable* v = norms_new_Variable();
  v->type = norms_builtin_type(NC_TypeVararg);
  MSymbol* s = norms_new_SymbolVariable();
  norms_put(s, p);
  norms_variable_add_symbol(v, s);
  return v;
}

// ---- declarations ------------------------------------------------------------------------------

MInstruction* norms_declare(int flags, MVariable* v, MExpression* init, const norms_pos* given) {
  // Declares one declarator, whose base type is not joined to it yet. The result is an instruction
  // marked with what norms_declaration_end has still to complete. From here on v is used up: it is
  // either entered in a scope or destroyed, so the caller must not use it again.
  MSymbol* sv = first_symbol(v);
  if (!v || !sv) return nullptr;  // a declarator lost to an error names nothing
  // Taken now because some paths below destroy sv before the position is needed. An initialised
  // declaration passes the place of its equals sign.
  const norms_pos p = given ? *given : norms_pos_of(sv);
  MScope* s = innermost_non_structure();
  MType* t = v->type;
  const int code = norms_storage_code(flags);

  if (flags & NORMS_TYPEDEF) {
    MSymbol* y = new_symbol_like(NC_SymbolType, sv);
    // This record stands for the name itself; what the name means is its ancestor, which is still
    // open until the base type arrives.
    MType* ts = new_type(NC_TypeSymbol);
    ts->line = sv->line;
    ts->fileNumber = sv->fileNumber;
    ts->symbol = y;
    y->typeSymbol = ts;
    ts->ancestor = t;
    define_symbol(s, y);
    // Name and position have been copied and the type is held by ts, so the declarator can go.
    drop_declarator(v);
    // A typedef leaves no instruction in the model. This one only carries the type through the
    // chain of declarators; it is entered in no scope, and norms_declaration_end destroys it.
    MInstruction* carrier = norms_new_InstructionDeclaration();
    carrier->carried = ts;
    carrier->pending = NORMS_PENDING_TYPEDEF;
    return carrier;
  }

  // A static or inline function belongs to this unit and others to the global scope. For a
  // function this decides where it is looked up and where it is defined.
  const bool local = flags & (NORMS_STATIC | NORMS_INLINE);
  if (t && t->kind == K_TypeFunction) {
    // A declaration has no body, so the parameter names are not needed.
    norms_function_params_drop(t);
    MInstruction* r = norms_new_InstructionDeclaration();
    norms_put(r, p);
    int pending = NORMS_PENDING_KNOWN_EXTERN;
    MScope* d = local ? norms_unit_scope : norms_global_scope;
    // The unit's own functions come first, so a plain declaration after a static one refers to the
    // static function. A static or inline one does not search the global scope, where the same
    // name would be another function.
    MSymbol* f = norms_scope_find(norms_unit_scope, norms_filter::Function, norms_text(sv->name));
    if (!f && !local)
      f = norms_scope_find(norms_global_scope, norms_filter::Function, norms_text(sv->name));
    if (!f) {
      f = new_function(sv, d, t);
      // Only a new function takes its type from this declaration, so only then is there a type to
      // complete at the end. One already known keeps the type it has.
      pending = NORMS_PENDING_NEW_SYMBOL;
    }
    MSymbol* used = f;
    // Outside the unit scope, as in a block, the name gets a symbol of its own there, tied to the
    // same function. The lookup by name in that block then finds it, and the instruction belongs
    // to the local symbol.
    if (s != norms_unit_scope && f->function) {
      MSymbol* l = new_symbol_like(NC_SymbolFunction, sv);
      define_symbol(s, l);
      norms_function_add_symbol(f->function, l);
      used = l;
    }
    r->storage = code;
    norms_symbol_add_instruction(used, r);
    define_instruction(s, r);
    drop_declarator(v);
    r->pending = pending;
    return r;
  }

  // Objects.
  const bool isExtern = flags & NORMS_EXTERN;
  const bool isStatic = flags & NORMS_STATIC;
  const bool atUnit = s == norms_unit_scope;
  MInstruction* r = nullptr;
  MSymbol* used = nullptr;
  int pending = NORMS_PENDING_TYPEDEF;
  int persistent = 1;
  bool setPersistent = true;
  const std::string name = norms_text(sv->name);

  // Such an extern declares without defining. At unit level extern int x = 1 is a definition and
  // takes the other branch; in a block extern stays here even with an initialiser.
  if (isExtern && (!init || !atUnit)) {
    r = norms_new_InstructionDeclaration();
    pending = NORMS_PENDING_KNOWN_EXTERN;
    MSymbol* e = norms_scope_find(norms_unit_scope, norms_filter::Variable, name);
    if (!e) e = norms_scope_find(norms_global_scope, norms_filter::Variable, name);
    if (e) {
      // The variable already has its lifetime from an earlier declaration, so it is not set again
      // below.
      setPersistent = false;
      // The symbol is detached first, because it may be kept while the variable record is
      // destroyed.
      v->symbol = nullptr;
      norms_destroy(norms_family::Variable, v);
      // At unit level the known symbol serves and the new one goes.
      if (atUnit || !e->variable) {
        norms_destroy(norms_family::Symbol, sv);
        used = e;
      } else {
        // In a block the new symbol lives on as one more name of the known variable. Its old link
        // to a neighbour must be cleared before it joins another list.
        sv->nextOwner = nullptr;
        norms_variable_add_symbol(e->variable, sv);
        define_symbol(s, sv);
        used = sv;
      }
    } else {
      // The first mention of the variable: it is defined in the global scope even when the extern
      // stands in a block, since it names an object from outside.
      define_symbol(norms_global_scope, sv);
      define_variable(norms_global_scope, v);
      pending = NORMS_PENDING_NEW_SYMBOL;
      used = sv;
      if (!atUnit) {
        // The block needs a symbol too, so that the name is found there. Both symbols belong to
        // the one variable, and the instruction goes to the inner one.
        MSymbol* inner = new_symbol_like(NC_SymbolVariable, sv);
        define_symbol(s, inner);
        norms_variable_add_symbol(v, inner);
        used = inner;
      }
    }
  } else {
    MScope* l = nullptr;
    bool tentative = false;
    // Reached only at unit level with an initialiser, as the other cases of extern were taken
    // above.
    if (isExtern) {
      l = norms_global_scope;
    } else if (isStatic) {
      // A static keeps to the scope where it is written, and lives as long as the program even
      // inside a function.
      l = s;
      tentative = atUnit && !init;
    } else if (atUnit) {
      l = norms_global_scope;
      // At unit level int x; is a tentative definition in C: it may be repeated, and becomes a
      // real one if no other comes.
      tentative = !init;
    } else {
      l = s;
      // An ordinary variable in a block ends with the block, so it is the one case that is not
      // persistent.
      persistent = 0;
    }
    r = tentative ? norms_new_InstructionTentativeDefinition() : norms_new_InstructionDefinition();
    pending = tentative ? NORMS_PENDING_KNOWN_TENTATIVE : NORMS_PENDING_KNOWN;
    MSymbol* e = norms_scope_find(l, norms_filter::Variable, name);
    if (e) {
      // For f(a) char *a; the list of names has already made a without a type in the function's
      // scope. Its type here is a pointer with an open end, and the pending mark makes
      // norms_declaration_end put the char there.
      if (!tentative && s && s->kind == K_ScopeFunction && e->variable) {
        e->variable->type = t;  // an old-style parameter gets its declared type
        pending = NORMS_PENDING_VARIABLE;
      }
      // The variable is already known, so the new declarator is not needed; its type lives on
      // where it was taken over above.
      drop_declarator(v);
      used = e;
    } else {
      define_symbol(l, sv);
      define_variable(l, v);
      used = sv;
      pending = tentative ? NORMS_PENDING_NEW_TENTATIVE : NORMS_PENDING_VARIABLE;
    }
    // A tentative definition has no initialiser by its nature, so only a real one stores it.
    if (!tentative) r->initialization = init;
  }

  norms_put(r, p);
  // The instruction goes into the scope where the text stands, which may differ from the scope of
  // the variable: a plain int x; at unit level is written in the unit but defined globally.
  define_instruction(s, r);
  r->storage = code;
  norms_symbol_add_instruction(used, r);
  if (setPersistent && used->variable) norms_set_bool(&used->variable->persistent, persistent != 0);
  r->pending = pending;
  return r;
}

// Called when the whole declaration has been read: gives the base type b to each declarator that
// still waits for it, and ties the instructions of the declaration together.
void norms_declaration_end(MType* b, MInstruction* chain) {
  std::vector<MInstruction*> ring;
  while (chain) {
    MInstruction* r = chain;
    // Up to now nextBlock linked the declarators of this declaration. It is cleared because the
    // cache writer, for one, follows the same member through the instructions of a block.
    chain = r->nextBlock;
    r->nextBlock = nullptr;
    MSymbol* sym = r->symbol;
    switch (r->pending) {
      case NORMS_PENDING_TYPEDEF:
        // The carrier has done its work once the named type is complete. It is destroyed and skips
        // the ring below.
        if (r->carried) r->carried->ancestor = norms_type_complete(b, r->carried->ancestor);
        norms_destroy(norms_family::Instruction, r);
        continue;
      // A new function or extern variable: the symbol's kind tells which of the two types is open.
      // The test of both kind and owner leaves a symbol without its record alone.
      case NORMS_PENDING_NEW_SYMBOL:
        if (sym && sym->kind == K_SymbolFunction && sym->function)
          sym->function->typeFunction = norms_type_complete(b, sym->function->typeFunction);
        else if (sym && sym->kind == K_SymbolVariable && sym->variable)
          sym->variable->type = norms_type_complete(b, sym->variable->type);
        break;
      case NORMS_PENDING_VARIABLE:
      case NORMS_PENDING_NEW_TENTATIVE:
        if (sym && sym->variable) sym->variable->type = norms_type_complete(b, sym->variable->type);
        break;
      // The known cases change no type, since the function or variable already has one.
      default: break;
    }
    r->pending = NORMS_PENDING_TYPEDEF;
    ring.push_back(r);
  }
  // Instructions of one declaration form a ring through same: for int a, b, c it runs from a to b
  // to c and back to a, and a single one points to itself. With nothing in the list the loop does
  // not run, so there is no division by zero.
  for (size_t i = 0; i < ring.size(); ++i) ring[i]->same = ring[(i + 1) % ring.size()];
}

// Opens the definition of a function: finds or makes it, gives it a scope for the body and turns
// the parameters kept with its type into variables. Null means that no scope was pushed, so the
// caller must not pop one.
MScope* norms_function_begin(int flags, MType* b, MVariable* v) {
  MSymbol* sv = first_symbol(v);
  if (!v || !sv) return nullptr;
  const norms_pos p = norms_pos_of(sv);
  // The declarator's nearest type must be a function. A pointer to one, or a plain variable,
  // cannot have a body.
  if (!v->type || v->type->kind != K_TypeFunction) {
    report_at(MSG_SOURCE_ERROR, p, "syntax error");
    return nullptr;
  }
  const bool local = flags & (NORMS_STATIC | NORMS_INLINE);
  MScope* d = local ? norms_unit_scope : norms_global_scope;
  // Unlike in norms_declare, the base type is already known, so the result type is filled in at
  // once.
  MType* t = norms_type_complete(b, v->type);
  const std::string name = norms_text(sv->name);
  // The same search as for a declaration, so a body finds the function that an earlier prototype
  // made.
  MSymbol* f = norms_scope_find(norms_unit_scope, norms_filter::Function, name);
  if (!f && !local) f = norms_scope_find(norms_global_scope, norms_filter::Function, name);
  if (f && f->function && f->function->scopeFunction) {
    // A warning only: the work goes on, and the function's scope and type are replaced by the new
    // ones below.
    report_at(MSG_WARNING, p, "Component " + name + " already analysed");
  }
  // The type is set further down, for a new and for a known function alike.
  if (!f) f = new_function(sv, d, nullptr);
  // The symbol's position moves from the earlier declaration to the definition.
  norms_put(f, p);
  MFunction* fn = f->function;
  if (!fn) {  // a symbol without function cannot own a body
    drop_declarator(v);
    return nullptr;
  }
  MScope* sf = norms_new_ScopeFunction();
  norms_put(sf, p);
  if (d) norms_scope_add_subscope(d, sf);
  fn->scopeFunction = sf;
  sf->function = fn;
  fn->typeFunction = t;
  // Name and type have been taken out. The type must outlive the declarator, as it holds the
  // parameters read next.
  drop_declarator(v);

  // The parameters are taken over from the type, which then no longer points at them, so they are
  // neither dropped nor used a second time.
  MVariable* param = t->keptParams;
  t->keptParams = nullptr;
  while (param) {
    MVariable* next = param->next;
    param->next = nullptr;
    MSymbol* ps = param->symbol;
    // An ellipsis, a lone void or a parameter given by its type alone has no name the body could
    // use.
    if (!ps || !ps->name || norms_text(ps->name).empty()) {
      drop_declarator(param);
    } else {
      norms_scope_add_variable(sf, param);
      norms_scope_add_symbol(sf, ps);
      // A typed parameter gets its definition here. An old-style name has no type yet;
      // norms_declare makes its definition when the declaration before the body is read.
      if (param->type) {
        MInstruction* r = norms_new_InstructionDefinition();
        norms_put(r, norms_pos_of(ps));
        norms_symbol_add_instruction(ps, r);
        define_instruction(sf, r);
        // A ring of one, as norms_declaration_end would make it; these instructions do not pass
        // through there.
        r->same = r;
      }
    }
    param = next;
  }
  // Pushed last, once the scope is complete, so that the declarations that follow land in it.
  norms_scope_push(sf);
  return sf;
}

// ---- productions -------------------------------------------------------------------------------

namespace {

// A symbol's text, or "" for none.
const char* text_or_empty(const cc_token_value& v) { return v.text ? v.text : ""; }
// These two lists grow at the head, so the qualifier or parameter written last is the first in the
// list.
MQualifier* quals(MQualifier* list, MQualifier* q) { return list_push(list, q, &MQualifier::next); }
MVariable* vars(MVariable* list, MVariable* v) { return list_push(list, v, &MVariable::next); }

}  // namespace

namespace {

// A type specifier with the reserved words that follow it.
void typed_specifiers(cc_token_value* value, const cc_token_value& type,
                      const cc_token_value& reserved) {
  // The word in front and those after it are judged together: unsigned followed by int gives 32 +
  // 2 = 34, an unsigned int that is not implicit.
  value->model = norms_type_from_specifiers(type.keyword_attribute, as_type(type),
                                            reserved.keyword_attribute, as_type(reserved));
  value->keyword_attribute = merge_flags(type.keyword_attribute, reserved.keyword_attribute);
}

// Reserved words so far, then one more specifier: the first type met is kept.
void reserved_spec(cc_token_value* value, const cc_token_value& so_far,
                   const cc_token_value& spec) {
  // One word is merged at a time, which is how the second long of long long is noticed.
  value->keyword_attribute = merge_flags(so_far.keyword_attribute, spec.keyword_attribute);
  value->model = so_far.model ? so_far.model : spec.model;
}

// Reserved words so far, then one more qualifier.
void reserved_qual(cc_token_value* value, const cc_token_value& so_far,
                   const cc_token_value& qual) {
  // The bits come back through flags and the type through the result.
  int flags = 0;
  value->model = qualifier_flags(&flags, as_quals(qual), so_far.keyword_attribute, as_type(so_far));
  value->keyword_attribute = flags;
}

// Declarations.
bool declarations(int production, cc_token_value* rhs, int /*count*/, cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  // Here, as in the routines after it, false means that the production is not one of its own, and
  // value is then left untouched.
  switch (static_cast<cc_prod>(production)) {
    case fin_specificateurs_empty: value->model = nullptr; break;
    case declaration_spec_type_inits_semi:
      // The type stands first in the source, but it is joined to the declarators only now that all
      // of them have been read.
      norms_declaration_end(
          as_type(rhs[declaration_spec_type_inits_semi::specificateurs_de_declaration_type]),
          as_instr(rhs[declaration_spec_type_inits_semi::declarations_initialisation]));
      // Both belong to one declaration. If they stayed, the next declaration would inherit this
      // one's static or extern, and a designator could look for its member in the wrong structure.
      norms_pending_storage = 0;
      norms_init_type = nullptr;
      break;
    case declaration_modifiers_inits_nt_semi: {
      // A declaration without a type, such as const x; has an implicit int with those qualifiers
      // as its base. With a storage class alone there are no qualifiers, and t is null.
      MType* t = norms_type_qualify(
          as_quals(rhs[declaration_modifiers_inits_nt_semi::declaration_avec_modificateur]),
          nullptr);
      // The qualifiers have moved into the type, so the slot gets the type in place of a list that
      // is used up.
      rhs[declaration_modifiers_inits_nt_semi::declaration_avec_modificateur].model = t;
      value->model = t;
      norms_declaration_end(
          t, as_instr(rhs[declaration_modifiers_inits_nt_semi::declarations_initialisation_nt]));
      norms_pending_storage = 0;
      norms_init_type = nullptr;
      break;
    }
    // No declarators to complete, but the storage class must still not reach the next declaration.
    case declaration_spec_type_semi:
    case declaration_modifiers_semi:
    case declaration_ellipsis: norms_pending_storage = 0; break;

    default: return false;
  }
  return true;
}

// Qualifiers and type keywords.
bool qualifiers(int production, cc_token_value* rhs, int /*count*/, cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    case declaration_avec_modificateur_qual:
      // The first qualifier starts the list; a null one, from a qualifier that has no record,
      // leaves it empty.
      value->model = quals(
          nullptr, as_quals(rhs[declaration_avec_modificateur_qual::kw_qualificateur_de_type]));
      break;
    case qualificateur_de_type_non_vide_qual:
      value->model = quals(
          nullptr, as_quals(rhs[qualificateur_de_type_non_vide_qual::kw_qualificateur_de_type]));
      break;
    case declaration_avec_modificateur_more_qual: {
      namespace place = declaration_avec_modificateur_more_qual;
      value->model = quals(as_quals(rhs[place::declaration_avec_modificateur]),
                           as_quals(rhs[place::kw_qualificateur_de_type]));
      break;
    }
    case qualificateur_de_type_non_vide_more_qual: {
      namespace place = qualificateur_de_type_non_vide_more_qual;
      value->model = quals(as_quals(rhs[place::qualificateur_de_type_non_vide]),
                           as_quals(rhs[place::kw_qualificateur_de_type]));
      break;
    }
    case qualificateurs_de_type_more_qual: {
      namespace place = qualificateurs_de_type_more_qual;
      value->model = quals(as_quals(rhs[place::qualificateurs_de_type]),
                           as_quals(rhs[place::kw_qualificateur_de_type]));
      break;
    }
    // These forms add nothing to the model. The null they leave is taken by list_push and
    // norms_type_qualify as no qualifier.
    case declaration_avec_modificateur_based_paren_expr:
    case declaration_avec_modificateur_based_paren_type_name:
    case declaration_avec_modificateur_more_based_paren_expr:
    case declaration_avec_modificateur_more_based_paren_type_name:
    case kw_qualificateur_de_type_qualifier:
    case kw_qualificateur_de_type_interrupt:
    case kw_qualificateur_de_type_interrupt_bracket_expr:
    case qualificateur_de_type_non_vide_based_paren_expr:
    case qualificateur_de_type_non_vide_based_paren_type_name:
    case qualificateurs_de_type_empty:
    case qualificateurs_de_type_based_paren_expr:
    case qualificateurs_de_type_based_paren_type_name: value->model = nullptr; break;
    // A new record at each mention, because its next member can hold it in one list at a time.
    case kw_qualificateur_de_type_kwrestrict:
      value->model = new_qualifier(NC_QualifierRestrict);
      break;
    case kw_qualificateur_de_type_kwconst: value->model = new_qualifier(NC_QualifierConst); break;
    case kw_qualificateur_de_type_volatile:
      value->model = new_qualifier(NC_QualifierVolatile);
      break;
    case kw_specificateur_de_type_type_keyword: value->model = nullptr; break;
    case specificateur_de_type_struct_spec_attrs:
    case reserve_spec_de_type_struct_spec_attrs:
    // No keyword bits here: the type or the qualifiers are in the model, which is left as it came.
    case reserve_qual_de_type_qual: value->keyword_attribute = 0; break;
    case specificateur_de_type_nom_de_type:
      value->keyword_attribute = 0;
      value->model =
          norms_typedef_ref(text_or_empty(rhs[specificateur_de_type_nom_de_type::NOM_DE_TYPE]));
      break;
    case specificateur_de_type_typeof_paren_expr:  // TYPEOF '(' expr ')'
      value->keyword_attribute = 0;
      // The parentheses belong to the syntax of typeof, but they are counted on the expression
      // like ordinary ones.
      norms_paren_count_inc(as_expr(rhs[specificateur_de_type_typeof_paren_expr::expr]));
      value->model =
          norms_typeof_type(as_expr(rhs[specificateur_de_type_typeof_paren_expr::expr]),
                            norms_pos_of(rhs[specificateur_de_type_typeof_paren_expr::TYPEOF]));
      break;
    case specificateur_de_type_typeof_paren_type_name: {  // TYPEOF '(' nom_de_type ')'
      value->keyword_attribute = 0;
      // The type is wrapped in an expression, so both forms of typeof store the same kind of
      // operand.
      MExpression* e =
          norms_expr_type(as_type(rhs[specificateur_de_type_typeof_paren_type_name::nom_de_type]),
                          norms_pos_of(rhs[specificateur_de_type_typeof_paren_type_name::lparen]));
      norms_paren_count_inc(e);
      value->model = norms_typeof_type(
          e, norms_pos_of(rhs[specificateur_de_type_typeof_paren_type_name::TYPEOF]));
      break;
    }

    default: return false;
  }
  return true;
}

// Declaration specifiers and storage classes.
bool specifiers(int production, cc_token_value* rhs, int /*count*/, cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    case specificateurs_de_declaration_type_type_spec_reserved: {
      namespace place = specificateurs_de_declaration_type_type_spec_reserved;
      typed_specifiers(value, rhs[place::specificateur_de_type],
                       rhs[place::specificateurs_de_declaration_reserve]);
      break;
    }
    case specificateurs_de_type_type_type_spec_reserved: {
      namespace place = specificateurs_de_type_type_type_spec_reserved;
      typed_specifiers(value, rhs[place::specificateur_de_type],
                       rhs[place::spec_qual_de_type_reserve]);
      break;
    }
    case specificateurs_de_declaration_type_modifiers_type_spec_reserved: {
      namespace place = specificateurs_de_declaration_type_modifiers_type_spec_reserved;
      typed_specifiers(value, rhs[place::specificateur_de_type],
                       rhs[place::specificateurs_de_declaration_reserve]);
      // Qualifiers written in front are added last, once the words after the type have settled
      // what it is. The result replaces the model, as it may be a relay copy.
      value->model =
          norms_type_qualify(as_quals(rhs[place::declaration_avec_modificateur]), as_type(*value));
      break;
    }
    case specificateurs_de_type_type_quals_type_spec_reserved: {
      namespace place = specificateurs_de_type_type_quals_type_spec_reserved;
      typed_specifiers(value, rhs[place::specificateur_de_type],
                       rhs[place::spec_qual_de_type_reserve]);
      value->model =
          norms_type_qualify(as_quals(rhs[place::qualificateur_de_type_non_vide]), as_type(*value));
      break;
    }
    // Bits 0 and no type are the neutral start: merging a first word into them gives that word
    // alone.
    case specificateurs_de_declaration_reserve_empty:
    case spec_qual_de_type_reserve_empty:
    case reserve_qual_de_type_based_paren_expr:
    case reserve_qual_de_type_based_paren_type_name:
      value->keyword_attribute = 0;
      value->model = nullptr;
      break;
    case specificateurs_de_declaration_reserve_more_reserved_spec: {
      namespace place = specificateurs_de_declaration_reserve_more_reserved_spec;
      reserved_spec(value, rhs[place::specificateurs_de_declaration_reserve],
                    rhs[place::reserve_spec_de_type]);
      break;
    }
    case spec_qual_de_type_reserve_more_reserved_spec: {
      namespace place = spec_qual_de_type_reserve_more_reserved_spec;
      // A type may be followed by further words in any order, so the two lists of reserved words
      // are folded in the same way.
      reserved_spec(value, rhs[place::spec_qual_de_type_reserve], rhs[place::reserve_spec_de_type]);
      break;
    }
    case specificateurs_de_declaration_reserve_more_reserved_qual: {
      namespace place = specificateurs_de_declaration_reserve_more_reserved_qual;
      reserved_qual(value, rhs[place::specificateurs_de_declaration_reserve],
                    rhs[place::reserve_qual_de_type]);
      break;
    }
    case spec_qual_de_type_reserve_more_reserved_qual: {
      namespace place = spec_qual_de_type_reserve_more_reserved_qual;
      reserved_qual(value, rhs[place::spec_qual_de_type_reserve], rhs[place::reserve_qual_de_type]);
      break;
    }
    // The storage class is kept outside the symbols' values, which hold the type words. It waits
    // in norms_pending_storage until norms_declare reads it for each declarator of the
    // declaration.
    case specificateurs_de_declaration_reserve_more_storage:
      norms_pending_storage |=
          rhs[specificateurs_de_declaration_reserve_more_storage::SPECIFICATEUR_DE_STORAGE]
              .keyword_attribute;
      break;
    case declaration_avec_modificateur_more_storage:
      norms_pending_storage |=
          rhs[declaration_avec_modificateur_more_storage::SPECIFICATEUR_DE_STORAGE]
              .keyword_attribute;
      break;
    case declaration_avec_modificateur_storage:
      norms_pending_storage |=
          rhs[declaration_avec_modificateur_storage::SPECIFICATEUR_DE_STORAGE].keyword_attribute;
      // The storage class is the first word, so the list of qualifiers starts out empty.
      value->model = nullptr;
      break;
    default: return false;
  }
  return true;
}

// declarator asm attributes '=' [point] initializer
void declare_initialised(cc_token_value* value, const cc_token_value& declarator,
                         const cc_token_value& assign, const cc_token_value& initializer) {
  // The instruction is placed at the equals sign and not at the name.
  const norms_pos p = norms_pos_of(assign);
  value->model = norms_declare(norms_pending_storage, as_var(declarator), as_expr(initializer), &p);
}

// Lists of declarators and their initialisers.
bool declarator_lists(int production, cc_token_value* rhs, int /*count*/, cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    // Unlike parameters and fields, declarators are appended to their list. The order decides the
    // ring that norms_declaration_end ties.
    case declarations_initialisation_more_comma_init: {
      namespace place = declarations_initialisation_more_comma_init;
      value->model = norms_chain_append(as_instr(rhs[place::declarations_initialisation]),
                                        as_instr(rhs[place::initialisation_declaration]));
      break;
    }
    case declarations_initialisation_nt_more_comma_init: {
      namespace place = declarations_initialisation_nt_more_comma_init;
      value->model = norms_chain_append(as_instr(rhs[place::declarations_initialisation_nt]),
                                        as_instr(rhs[place::initialisation_declaration]));
      break;
    }
    // The assembler name is read and left out of the model.
    case asm_ou_rien_empty:
    case asm_ou_rien_asm_paren_string: value->model = nullptr; break;
    case initialisation_declaration_assign: {
      namespace place = initialisation_declaration_assign;
      declare_initialised(value, rhs[place::declarateur], rhs[place::assign],
                          rhs[place::initializer]);
      break;
    }
    case initialisation_declaration_nt_assign: {
      namespace place = initialisation_declaration_nt_assign;
      declare_initialised(value, rhs[place::declarateur_nt], rhs[place::assign],
                          rhs[place::initializer]);
      break;
    }
    case initialisation_declaration_opt_initializer:
      // No position is given, so norms_declare uses that of the declared symbol.
      value->model = norms_declare(
          norms_pending_storage,
          as_var(rhs[initialisation_declaration_opt_initializer::declarateur]), nullptr, nullptr);
      break;
    case initialisation_declaration_nt_plain: {
      // The position is read from the symbol's value before the call, because norms_declare uses
      // up the declarator.
      const norms_pos p = norms_pos_of(rhs[initialisation_declaration_nt_plain::declarateur_nt]);
      value->model = norms_declare(norms_pending_storage,
                                   as_var(rhs[initialisation_declaration_nt_plain::declarateur_nt]),
                                   nullptr, &p);
      break;
    }
    case opt_initializer_empty: value->model = nullptr; break;

    default: return false;
  }
  return true;
}

// Initialisers.
bool initialisers(int production, cc_token_value* rhs, int /*count*/, cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    case initializer_brace:
      // Empty braces give a list without items, placed at the brace.
      value->model = norms_expr_init_list(nullptr, norms_pos_of(rhs[initializer_brace::lbrace]));
      break;
    case initializer_brace_items:
      value->model = norms_expr_init_list(as_expr(rhs[initializer_brace_items::initializer_list]),
                                          norms_pos_of(rhs[initializer_brace_items::lbrace]));
      break;
    // A comma after the last item changes nothing.
    case initializer_brace_items_comma:
      value->model =
          norms_expr_init_list(as_expr(rhs[initializer_brace_items_comma::initializer_list]),
                               norms_pos_of(rhs[initializer_brace_items_comma::lbrace]));
      break;
    // After a syntax error the value is cleared, so no half-built record is passed on.
    case initializer_error_end:
    case declaration_champ_error_end: cc_value_clear(value); break;
    case initializer_list_more_comma_item:
      value->model = norms_chain_append(
          as_expr(rhs[initializer_list_more_comma_item::initializer_list]),
          as_expr(rhs[initializer_list_more_comma_item::designation_initializer]));
      break;
    case designation_initializer_designators_assign_initializer:
      // The designator is the first operand and its value the second, applied to a built-in
      // function at the place of the equals sign.
      value->model = norms_expr_apply(
          norms_builtin_function(NC_FunctionDesignatedInit),
          as_expr(rhs[designation_initializer_designators_assign_initializer::designator_list]),
          as_expr(rhs[designation_initializer_designators_assign_initializer::initializer]),
          nullptr,
          norms_pos_of(rhs[designation_initializer_designators_assign_initializer::assign]));
      break;
    case designator_list_more_designator:
      // The designators so far become an operand of the newest one: in .a[2] the index takes .a as
      // the thing it is applied to.
      value->model =
          norms_expr_add_operand(as_expr(rhs[designator_list_more_designator::designator]),
                                 as_expr(rhs[designator_list_more_designator::designator_list]));
      break;
    case designator_bracket_expr:
      // The index is built with its subscript alone, as the object it applies to is not written in
      // the source.
      value->model = norms_expr_apply(norms_builtin_function(NC_FunctionIndex),
                                      as_expr(rhs[designator_bracket_expr::expr]), nullptr, nullptr,
                                      norms_pos_of(rhs[designator_bracket_expr::lbracket]));
      break;
    case designator_dot_ident: {
      // The member is looked up in norms_init_type, the structure or union named last in this
      // declaration. In struct s v = {.x = 1} that is s, set by tag_ref before the initialiser is
      // read.
      MExpression* e = norms_expr_member_of_type(
          norms_init_type, text_or_empty(rhs[designator_dot_ident::identificateur]),
          norms_pos_of(rhs[designator_dot_ident::identificateur]));
      value->model = norms_expr_apply(norms_builtin_function(NC_FunctionSelect), e, nullptr,
                                      nullptr, norms_pos_of(rhs[designator_dot_ident::dot]));
      break;
    }

    default: return false;
  }
  return true;
}

MVariable* ident_declarator(const cc_token_value& name) {
  return norms_declarator_ident(name.text, norms_pos_of(name));
}

// '*' qualifiers declarator
MVariable* pointer_declarator(const cc_token_value& star, const cc_token_value& qualifiers,
                              const cc_token_value& inner) {
  // The pointer is put in place before the qualifiers are applied, so in * const p the const goes
  // to the pointer and not to what it points to.
  return norms_type_qualify_declarator(as_quals(qualifiers),
                                       norms_declarator_pointer(as_var(inner), norms_pos_of(star)));
}

// declarator '(' [point] parameters: the point kept the storage class the parameters hid.
MVariable* function_declarator(const cc_token_value& inner, const cc_token_value& lparen,
                               const cc_token_value& point, const cc_token_value& params) {
  MVariable* d = norms_declarator_function(as_var(inner), as_var(params), norms_pos_of(lparen));
  // The parameters have specifiers of their own, which change norms_pending_storage. In static int
  // f(register int a) the static must be back before f is declared.
  norms_pending_storage = point.keyword_attribute;
  return d;
}

// Names, pointers and arrays in declarators.
bool pointer_and_array_declarators(int production, cc_token_value* rhs, int /*count*/,
                                   cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    // A typedef name in the place of a declarator is declared anew as an ordinary name, so it is
    // treated like any identifier.
    case declarateur_apres_type_nom_de_type:
      value->model = ident_declarator(rhs[declarateur_apres_type_nom_de_type::NOM_DE_TYPE]);
      break;
    case declarateur_parametre_nom_de_type:
      value->model = ident_declarator(rhs[declarateur_parametre_nom_de_type::NOM_DE_TYPE]);
      break;
    case declarateur_nt_ident:
      value->model = ident_declarator(rhs[declarateur_nt_ident::lex_identificateur]);
      break;
    case declarateur_apres_type_star_quals_decl_after_type: {
      namespace place = declarateur_apres_type_star_quals_decl_after_type;
      value->model = pointer_declarator(rhs[place::star], rhs[place::qualificateurs_de_type],
                                        rhs[place::declarateur_apres_type]);
      break;
    }
    case declarateur_parametre_star_quals_param_decl: {
      namespace place = declarateur_parametre_star_quals_param_decl;
      value->model = pointer_declarator(rhs[place::star], rhs[place::qualificateurs_de_type],
                                        rhs[place::declarateur_parametre]);
      break;
    }
    case declarateur_nt_star_quals_decl_nt: {
      namespace place = declarateur_nt_star_quals_decl_nt;
      value->model = pointer_declarator(rhs[place::star], rhs[place::qualificateurs_de_type],
                                        rhs[place::declarateur_nt]);
      break;
    }
    case declarateur_absolu1_star_quals_abstract: {
      namespace place = declarateur_absolu1_star_quals_abstract;
      value->model = pointer_declarator(rhs[place::star], rhs[place::qualificateurs_de_type],
                                        rhs[place::declarateur_absolu1]);
      break;
    }
    case declarateur_absolu1_star_quals:
      // Nothing stands behind the star, so the pointer starts a new declarator without a name.
      value->model = norms_type_qualify_declarator(
          as_quals(rhs[declarateur_absolu1_star_quals::qualificateurs_de_type]),
          norms_declarator_pointer(nullptr,
                                   norms_pos_of(rhs[declarateur_absolu1_star_quals::star])));
      break;
    case declarateur_apres_type_more_bracket_expr: {
      namespace place = declarateur_apres_type_more_bracket_expr;
      value->model =
          norms_declarator_array(as_var(rhs[place::declarateur_apres_type]),
                                 as_expr(rhs[place::expr]), norms_pos_of(rhs[place::lbracket]));
      break;
    }
    case declarateur_parametre_more_bracket_expr: {
      namespace place = declarateur_parametre_more_bracket_expr;
      value->model =
          norms_declarator_array(as_var(rhs[place::declarateur_parametre]),
                                 as_expr(rhs[place::expr]), norms_pos_of(rhs[place::lbracket]));
      break;
    }
    case declarateur_nt_more_bracket_expr: {
      namespace place = declarateur_nt_more_bracket_expr;
      value->model =
          norms_declarator_array(as_var(rhs[place::declarateur_nt]), as_expr(rhs[place::expr]),
                                 norms_pos_of(rhs[place::lbracket]));
      break;
    }
    case declarateur_absolu1_more_bracket_expr: {
      namespace place = declarateur_absolu1_more_bracket_expr;
      value->model =
          norms_declarator_array(as_var(rhs[place::declarateur_absolu1]), as_expr(rhs[place::expr]),
                                 norms_pos_of(rhs[place::lbracket]));
      break;
    }
    case declarateur_absolu1_bracket_expr:
      // Brackets with no declarator before them, as in a cast or an unnamed parameter, start one.
      value->model =
          norms_declarator_array(nullptr, as_expr(rhs[declarateur_absolu1_bracket_expr::expr]),
                                 norms_pos_of(rhs[declarateur_absolu1_bracket_expr::lbracket]));
      break;
    // Empty brackets: the array has a null size in this and the other forms without an expression.
    case declarateur_apres_type_more_bracket: {
      namespace place = declarateur_apres_type_more_bracket;
      value->model = norms_declarator_array(as_var(rhs[place::declarateur_apres_type]), nullptr,
                                            norms_pos_of(rhs[place::lbracket]));
      break;
    }
    case declarateur_parametre_more_bracket: {
      namespace place = declarateur_parametre_more_bracket;
      value->model = norms_declarator_array(as_var(rhs[place::declarateur_parametre]), nullptr,
                                            norms_pos_of(rhs[place::lbracket]));
      break;
    }
    case declarateur_nt_more_bracket: {
      namespace place = declarateur_nt_more_bracket;
      value->model = norms_declarator_array(as_var(rhs[place::declarateur_nt]), nullptr,
                                            norms_pos_of(rhs[place::lbracket]));
      break;
    }
    case declarateur_absolu1_more_bracket: {
      namespace place = declarateur_absolu1_more_bracket;
      value->model = norms_declarator_array(as_var(rhs[place::declarateur_absolu1]), nullptr,
                                            norms_pos_of(rhs[place::lbracket]));
      break;
    }
    case declarateur_absolu1_bracket:
      value->model = norms_declarator_array(
          nullptr, nullptr, norms_pos_of(rhs[declarateur_absolu1_bracket::lbracket]));
      break;
    default: return false;
  }
  return true;
}

// Function and parenthesised declarators.
bool declarators(int production, cc_token_value* rhs, int /*count*/, cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    case declarateur_apres_type_more_paren_params_at2:
    case declarateur_parametre_more_paren_params_at2:
    case declarateur_nt_more_paren_params_at2:
    case declarateur_absolu1_paren_params_at1:
      // Runs after the opening parenthesis and before the parameters are read. The storage class
      // of the declaration is kept in the value of this point, from where function_declarator can
      // put it back.
      value->keyword_attribute = norms_pending_storage;
      break;
    case declarateur_apres_type_more_paren_params: {
      namespace place = declarateur_apres_type_more_paren_params;
      value->model =
          function_declarator(rhs[place::declarateur_apres_type], rhs[place::lparen],
                              rhs[place::at2], rhs[place::list_parametre_ou_identificateurs]);
      break;
    }
    case declarateur_parametre_more_paren_params: {
      namespace place = declarateur_parametre_more_paren_params;
      MVariable* d =
          function_declarator(rhs[place::declarateur_parametre], rhs[place::lparen],
                              rhs[place::at2], rhs[place::list_parametre_ou_identificateurs]);
      // A function type inside a parameter can have no body of its own, so its parameter names go
      // at once.
      norms_function_params_drop(d->type);
      value->model = d;
      break;
    }
    case declarateur_nt_more_paren_params: {
      namespace place = declarateur_nt_more_paren_params;
      value->model =
          function_declarator(rhs[place::declarateur_nt], rhs[place::lparen], rhs[place::at2],
                              rhs[place::list_parametre_ou_identificateurs]);
      break;
    }
    case declarateur_absolu1_more_paren_params:
      value->model = norms_declarator_function(
          as_var(rhs[declarateur_absolu1_more_paren_params::declarateur_absolu1]),
          as_var(rhs[declarateur_absolu1_more_paren_params::list_parametre]),
          norms_pos_of(rhs[declarateur_absolu1_more_paren_params::lparen]));
      break;
    case declarateur_absolu1_paren_params: {
      MVariable* d = norms_declarator_function(
          nullptr, as_var(rhs[declarateur_absolu1_paren_params::list_parametre]),
          norms_pos_of(rhs[declarateur_absolu1_paren_params::lparen]));
      // A declarator without a name cannot define a function either.
      norms_function_params_drop(d->type);
      value->model = d;
      break;
    }
    // The parentheses leave no record: grouping is already told by the order in which types were
    // hung on the declarator. In (*f)(int) the pointer comes first and the function after it.
    case declarateur_apres_type_paren_decl_after_type:
      value->model =
          rhs[declarateur_apres_type_paren_decl_after_type::declarateur_apres_type].model;
      break;
    case declarateur_nt_paren_decl_nt:
      value->model = rhs[declarateur_nt_paren_decl_nt::declarateur_nt].model;
      break;
    case declarateur_absolu1_paren_abstract:
      value->model = rhs[declarateur_absolu1_paren_abstract::declarateur_absolu1].model;
      break;
    case declarateur_apres_type_paren_quals_decl_after_type:
      value->model = norms_type_qualify_declarator(
          as_quals(rhs[declarateur_apres_type_paren_quals_decl_after_type::
                           qualificateur_de_type_non_vide]),
          as_var(rhs[declarateur_apres_type_paren_quals_decl_after_type::declarateur_apres_type]));
      break;
    case declarateur_nt_paren_quals_decl_nt:
      value->model = rhs[declarateur_nt_paren_quals_decl_nt::declarateur_nt].model;
      break;
    case declarateur_absolu1_paren_quals_abstract:
      value->model = rhs[declarateur_absolu1_paren_quals_abstract::declarateur_absolu1].model;
      break;
    // No declarator; norms_type_name then returns the base type as it is, and
    // norms_declarator_type makes an empty declarator.
    case declarateur_absolu_empty: value->model = nullptr; break;

    default: return false;
  }
  return true;
}

// The end of a struct or union body: the type made at its start is the value.
void tag_body_ends(cc_token_value* value, const cc_token_value& start) {
  MType* t = as_type(start);
  value->model = t;
  // The kind is tested so that the scope of a function or block is not popped by mistake.
  if (norms_current_scope && norms_current_scope->kind == K_ScopeStructure) norms_scope_pop();
  // Remembered so that an initialiser in the same declaration can find the members it names.
  norms_init_type = t;
}

void tag_ref(cc_token_value* value, int class_id, const cc_token_value& name) {
  // A reference without a body pushes no scope, so there is nothing to pop afterwards.
  value->model = norms_tag_ref(class_id, text_or_empty(name), norms_pos_of(name));
  norms_init_type = as_type(*value);
}

// Struct, union and enum specifiers.
bool tagged_types(int production, cc_token_value* rhs, int /*count*/, cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    // Runs before the body is read, so the structure's scope is open when the members arrive. The
    // type is kept in the value of this point, and the full production hands it to tag_body_ends.
    case specificateur_de_structure_struct_ident_body_at3: {
      const cc_token_value& name =
          rhs[specificateur_de_structure_struct_ident_body::identificateur];
      value->model = norms_tag_define(NC_TypeStruct, name.text, norms_pos_of(name));
      break;
    }
    case specificateur_de_structure_union_ident_body_at3: {
      const cc_token_value& name = rhs[specificateur_de_structure_union_ident_body::identificateur];
      value->model = norms_tag_define(NC_TypeUnion, name.text, norms_pos_of(name));
      break;
    }
    case specificateur_de_structure_struct_body_at2:
      // Without a tag, the opening brace gives the position.
      value->model =
          norms_tag_define(NC_TypeStruct, nullptr,
                           norms_pos_of(rhs[specificateur_de_structure_struct_body::lbrace]));
      break;
    case specificateur_de_structure_union_body_at2:
      value->model = norms_tag_define(
          NC_TypeUnion, nullptr, norms_pos_of(rhs[specificateur_de_structure_union_body::lbrace]));
      break;
    case specificateur_de_structure_struct_ident_body:
      // The type comes from the point before the body and not from the tag, so it is right even
      // when the tag clashed with another one.
      tag_body_ends(value, rhs[specificateur_de_structure_struct_ident_body::at3]);
      break;
    case specificateur_de_structure_union_ident_body:
      tag_body_ends(value, rhs[specificateur_de_structure_union_ident_body::at3]);
      break;
    case specificateur_de_structure_struct_body:
      tag_body_ends(value, rhs[specificateur_de_structure_struct_body::at2]);
      break;
    case specificateur_de_structure_union_body:
      tag_body_ends(value, rhs[specificateur_de_structure_union_body::at2]);
      break;
    case specificateur_de_structure_struct_ident:
      tag_ref(value, NC_TypeStruct, rhs[specificateur_de_structure_struct_ident::identificateur]);
      break;
    case specificateur_de_structure_union_ident:
      tag_ref(value, NC_TypeUnion, rhs[specificateur_de_structure_union_ident::identificateur]);
      break;
    case specificateur_de_structure_enum_ident_body:
      // An enumeration needs no point before its body, as it opens no scope: its values were
      // defined one by one while being read.
      value->model = norms_enum_type(
          rhs[specificateur_de_structure_enum_ident_body::identificateur].text,
          static_cast<MEnumValue*>(
              rhs[specificateur_de_structure_enum_ident_body::list_enum].model),
          norms_pos_of(rhs[specificateur_de_structure_enum_ident_body::identificateur]));
      break;
    case specificateur_de_structure_enum_body:
      value->model = norms_enum_type(
          nullptr,
          static_cast<MEnumValue*>(rhs[specificateur_de_structure_enum_body::list_enum].model),
          norms_pos_of(rhs[specificateur_de_structure_enum_body::ENUM]));
      break;
    case specificateur_de_structure_enum_ident:
      // The last structure for initialisers is not changed, since an enumeration has no members to
      // name.
      value->model = norms_tag_ref(
          NC_TypeEnum, text_or_empty(rhs[specificateur_de_structure_enum_ident::identificateur]),
          norms_pos_of(rhs[specificateur_de_structure_enum_ident::identificateur]));
      break;
    // A single enumerator is already a list, and the value is left as it came.
    case list_enum_enumerator: break;
    case list_enum_more_comma_enumerator:
      // The newest enumerator goes to the head; norms_enum_type receives the list in that order.
      value->model = list_push(
          static_cast<MEnumValue*>(rhs[list_enum_more_comma_enumerator::list_enum].model),
          static_cast<MEnumValue*>(rhs[list_enum_more_comma_enumerator::enumerateur].model),
          &MEnumValue::next);
      break;
    case enumerateur_ident:
      value->model =
          norms_enumerator(text_or_empty(rhs[enumerateur_ident::identificateur]), nullptr,
                           norms_pos_of(rhs[enumerateur_ident::identificateur]));
      break;
    case enumerateur_ident_assign_expr_simple:
      value->model =
          norms_enumerator(text_or_empty(rhs[enumerateur_ident_assign_expr_simple::identificateur]),
                           as_expr(rhs[enumerateur_ident_assign_expr_simple::expr_simple]),
                           norms_pos_of(rhs[enumerateur_ident_assign_expr_simple::identificateur]));
      break;

    default: return false;
  }
  return true;
}

// Members.
bool members(int production, cc_token_value* rhs, int /*count*/, cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    // The declarators of the members are read first and get their shared type here, when the
    // member declaration ends.
    case declaration_champ_spec_type_champs:
      norms_member_declaration(
          as_type(rhs[declaration_champ_spec_type_champs::specificateurs_de_type_type]),
          static_cast<MTypeField*>(rhs[declaration_champ_spec_type_champs::champs].model), nullptr);
      break;
    case declaration_champ_quals_champs:
      // A member declared with qualifiers alone: there is no base type, so the qualifiers bring in
      // an implicit int.
      norms_member_declaration(
          nullptr, static_cast<MTypeField*>(rhs[declaration_champ_quals_champs::champs].model),
          as_quals(rhs[declaration_champ_quals_champs::qualificateur_de_type_non_vide]));
      break;
    case champs_empty: value->model = nullptr; break;
    case champs_more_comma_field_decl:
      value->model = list_push(
          static_cast<MTypeField*>(rhs[champs_more_comma_field_decl::champs].model),
          static_cast<MTypeField*>(rhs[champs_more_comma_field_decl::declarateur_de_champ].model),
          &MTypeField::next);
      break;
    case declarateur_de_champ_decl_attrs:
      value->model = norms_field_declarator(
          as_var(rhs[declarateur_de_champ_decl_attrs::declarateur]), nullptr);
      break;
    case declarateur_de_champ_decl_colon_expr_simple_attrs:
      value->model = norms_field_declarator(
          as_var(rhs[declarateur_de_champ_decl_colon_expr_simple_attrs::declarateur]),
          as_expr(rhs[declarateur_de_champ_decl_colon_expr_simple_attrs::expr_simple]));
      break;
    // A width without a name, which only spaces out the bits in C. It gets no symbol.
    case declarateur_de_champ_colon_expr_simple:
      value->model = norms_field_declarator(
          nullptr, as_expr(rhs[declarateur_de_champ_colon_expr_simple::expr_simple]));
      break;

    default: return false;
  }
  return true;
}

// Type names.
bool type_names(int production, cc_token_value* rhs, int /*count*/, cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    case nom_de_type_spec_type_abstract: {
      MType* t =
          norms_type_name(as_type(rhs[nom_de_type_spec_type_abstract::specificateurs_de_type_type]),
                          as_var(rhs[nom_de_type_spec_type_abstract::declarateur_absolu]));
      // A type name declares nothing, so no body can follow and parameter names inside it are not
      // needed.
      norms_function_params_drop(t);
      value->model = t;
      break;
    }
    case nom_de_type_quals_abstract: {
      // With no type named, the chain is first closed off with an empty end, and the qualifiers
      // then fill that end. For const * this gives a pointer to a const implicit int.
      MType* t = norms_type_qualify_inner(
          as_quals(rhs[nom_de_type_quals_abstract::qualificateur_de_type_non_vide]),
          norms_type_name(nullptr, as_var(rhs[nom_de_type_quals_abstract::declarateur_absolu])));
      norms_function_params_drop(t);
      value->model = t;
      break;
    }

    default: return false;
  }
  return true;
}

// Parameters.
bool parameters(int production, cc_token_value* rhs, int /*count*/, cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    // In the three forms with a type the declarator takes the base at once, since a parameter does
    // not share its type with others. A missing declarator is made by norms_declarator_type.
    case parametre_spec_type_param_decl: {
      namespace place = parametre_spec_type_param_decl;
      value->model = norms_declarator_type(as_var(rhs[place::declarateur_parametre]),
                                           as_type(rhs[place::specificateurs_de_declaration_type]));
      break;
    }
    case parametre_spec_type_decl_nt: {
      namespace place = parametre_spec_type_decl_nt;
      value->model = norms_declarator_type(as_var(rhs[place::declarateur_nt]),
                                           as_type(rhs[place::specificateurs_de_declaration_type]));
      break;
    }
    case parametre_spec_type_abstract: {
      namespace place = parametre_spec_type_abstract;
      value->model = norms_declarator_type(as_var(rhs[place::declarateur_absolu]),
                                           as_type(rhs[place::specificateurs_de_declaration_type]));
      break;
    }
    // Here the qualifiers stand for the missing base type, so they must go to the far end of the
    // chain and not to its head.
    case parametre_modifiers_decl_nt: {
      namespace place = parametre_modifiers_decl_nt;
      value->model = norms_type_qualify_declarator_inner(
          as_quals(rhs[place::declaration_avec_modificateur]), as_var(rhs[place::declarateur_nt]));
      break;
    }
    case parametre_modifiers_abstract: {
      namespace place = parametre_modifiers_abstract;
      value->model =
          norms_type_qualify_declarator_inner(as_quals(rhs[place::declaration_avec_modificateur]),
                                              as_var(rhs[place::declarateur_absolu]));
      break;
    }
    case parametres_more_comma_param:
      // The newest parameter goes to the head, so norms_declarator_function meets the last one
      // first.
      value->model = vars(as_var(rhs[parametres_more_comma_param::parametres]),
                          as_var(rhs[parametres_more_comma_param::parametre]));
      break;
    case list_parametre_2_params_comma_ellipsis:
      // The ellipsis is added like one more parameter, which puts it at the head of the list and
      // counts it in the arity.
      value->model = vars(as_var(rhs[list_parametre_2_params_comma_ellipsis::parametres]),
                          norms_declarator_vararg(norms_pos_of(
                              rhs[list_parametre_2_params_comma_ellipsis::POINT_POINT_POINT])));
      break;
    case list_parametre_2_ellipsis:
      value->model =
          norms_declarator_vararg(norms_pos_of(rhs[list_parametre_2_ellipsis::POINT_POINT_POINT]));
      break;
    // Empty parentheses give no parameters and so arity 0, the same as void.
    case list_parametre_2_empty: value->model = nullptr; break;
    // An old-style list holds names without types. The types come from declarations between the
    // list and the body, through norms_declare.
    case identificateurs_ident:
      value->model =
          norms_declarator_ident(rhs[identificateurs_ident::lex_identificateur].text,
                                 norms_pos_of(rhs[identificateurs_ident::lex_identificateur]));
      break;
    case identificateurs_more_comma_ident:
      value->model =
          vars(as_var(rhs[identificateurs_more_comma_ident::identificateurs]),
               norms_declarator_ident(
                   rhs[identificateurs_more_comma_ident::lex_identificateur].text,
                   norms_pos_of(rhs[identificateurs_more_comma_ident::lex_identificateur])));
      break;
    // After a syntax error the function is treated as one without parameters.
    case list_parametre_ou_identificateurs_1_error:
    case list_parametre_1_error: value->model = nullptr; break;
    default: return false;
  }
  return true;
}

// Which routine handles a production is found once and remembered.
constinit cc_action_family g_declaration_kinds(&declarations, &specifiers, &qualifiers,
                                               &declarator_lists, &initialisers,
                                               &pointer_and_array_declarators, &declarators,
                                               &tagged_types, &members, &type_names, &parameters);

}  // namespace

// The routines share the pending storage class, the structure for initialisers and the scope
// stack, so productions must be run one by one in the order the parser reduces them.
void norms_declaration_actions(int production, cc_token_value* rhs, int count,
                               cc_token_value* value) {
  // A production that none of them handles passes its first symbol's record on.
  g_declaration_kinds.run(production, rhs, count, value);
}
