// The loader of a cache: a checked text read into the current model.
#include "cache_internal.h"

using namespace norms_cache_detail;

namespace {

template <typename T>
bool in_list(T* head, T* T::*next, const T* e) {
  for (T* x = head; x; x = x->*next)
    if (x == e) return true;
  return false;
}

struct FindSymbol {
  int kind;
  MSymbol* found;
};

int symbol_of_kind(MSymbol* s, void* data) {
  auto* f = static_cast<FindSymbol*>(data);
  if (s->kind != f->kind) return 0;
  f->found = s;
  return 1;
}

// Reads a checked cache text into the current model. Records that the model already holds
// (its application, global scope, built-in operators and types, a File of the same pathname,
// a global function or variable symbol of the same name) are "old": they are reused, are not
// put in a list that holds them already, and keep the single links they have.
class Loader {
 public:
  // tokens: the records of a text that passed the check, let go as soon as they are read.
  // objects: how many the text creates (from its check), so that their table is made once.
  // types: the tail of the application's type list, from the check.
  Loader(cache_tokens tokens, unsigned objects, const type_list_tail* types)
      : tokens_(std::move(tokens)), types_(types) {
    reserve_large(objs_, objects);
  }
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;
  ~Loader() {
    for (Tcl_Obj* t : texts_)
      if (t) Tcl_DecrRefCount(t);
  }

  void run() {
    find_builtin_types();
    // A part read goes at once: the model grows as the records go.
    for (cache_tokens::part& part : tokens_.parts) {
      w_ = part.words();
      e_ = w_ + part.size;
      read();
      norms_records_recycle(std::move(part.room));
    }
    tokens_.parts.clear();
    finish();
  }

 private:
  // The records of one part.
  void read() {
    while (w_ < e_) {
      const unsigned letter = number();
      switch (letter) {
        case 's': ++stringsRead_; break;
        case 'n': {
          const int c = static_cast<int>(number());
          const unsigned count = number();
          for (unsigned i = 0; i < count; ++i) create(c, {}, false);
          break;
        }
        case 'o':
        case 'g': {
          const int c = static_cast<int>(number());
          const unsigned count = number();
          const auto n = static_cast<size_t>(values_of(c).count);
          for (unsigned i = 0; i < count; ++i, w_ += n)
            create(c, std::span<const unsigned>(w_, n), letter == 'g');
          break;
        }
        case 'l': {
          const int c = static_cast<int>(number());
          const unsigned count = number();
          for (unsigned i = 0; i < count; ++i) link(c, number());
          break;
        }
        default: break;  // not written by the check
      }
    }
  }

  void finish() {
    for (auto it = bySymbol_.rbegin(); it != bySymbol_.rend(); ++it)
      norms_symbol_add_instruction(it->first, it->second);
    for (auto it = byScope_.rbegin(); it != byScope_.rend(); ++it)
      norms_scope_add_instruction(it->first, it->second);
    for (auto it = typeSymbols_.rbegin(); it != typeSymbols_.rend(); ++it) {
      it->second->symbol = it->first;
      it->second->nextSymbolType = it->first->typeSymbol;
      it->first->typeSymbol = it->second;
    }
    bodies();
    relays();
    // A unit's name table serves only while it is parsed.
    for (MScope* unit : units_) unit->names.reset();
  }

  // Eight bytes: one per object of the cache, held while the load is at its memory peak. Its
  // record, and in the low bit whether the record is the model's own (old) rather than made by
  // this cache. A reused global symbol's position in this cache is in reusedAt_.
  class Obj {
   public:
    MRecord* rec() const { return reinterpret_cast<MRecord*>(bits_ & ~uintptr_t{1}); }
    bool old() const { return bits_ & 1; }
    void set(MRecord* r, bool old) { bits_ = reinterpret_cast<uintptr_t>(r) | (old ? 1 : 0); }

   private:
    uintptr_t bits_ = 0;
  };
  static_assert(sizeof(Obj) == 8);
  struct Position {
    norms_line_t line;
    uint16_t file;
  };

  // ---- the records (their text passed the check, which gave them in the order they are read)
  unsigned number() { return w_ < e_ ? *w_++ : 0; }
  // The ids of a list, valid while the records are.
  std::span<const unsigned> list() {
    const size_t n = std::min<size_t>(number(), static_cast<size_t>(e_ - w_));
    const std::span<const unsigned> ids(w_, n);
    w_ += n;
    return ids;
  }
  // A string of the table read so far (the text may name one of a later line).
  const std::string& str(unsigned n) const {
    static const std::string none;
    return n >= 1 && n <= stringsRead_ ? tokens_.strings[n - 1] : none;
  }
  // A number as a value into a record's slot. The model's shared small numbers are asked for once
  // each: a large cache sets hundreds of thousands of counts.
  void set_int(Tcl_Obj** slot, unsigned v) {
    Tcl_Obj* value = nullptr;
    if (v < kInts) {
      if (ints_.empty()) ints_.resize(kInts, nullptr);
      value = ints_[v];
      if (!value) value = ints_[v] = norms_value_int(v);
    } else {
      value = norms_value_int(v);
    }
    if (*slot) return norms_value_store(slot, value);
    Tcl_IncrRefCount(value);
    *slot = value;
  }
  static constexpr unsigned kInts = 64;
  // A text of the string table as a value, made once for all the records that hold it (the same
  // constant recurs thousands of times in a large source).
  void set_text(Tcl_Obj** slot, unsigned n) {
    if (n < 1 || n > stringsRead_) return norms_set_text(slot, "");
    if (texts_.size() < stringsRead_) texts_.resize(tokens_.strings.size());
    Tcl_Obj*& t = texts_[n - 1];
    if (!t) {
      const std::string& x = tokens_.strings[n - 1];
      t = Tcl_NewStringObj(x.data(), static_cast<int>(x.size()));
      Tcl_IncrRefCount(t);
    }
    norms_value_store(slot, t);
  }
  // A name of the string table as the model's shared value of it, asked for once a string: a
  // large cache names the same few thousand names in tens of thousands of symbols.
  void set_name(Tcl_Obj** slot, unsigned n) {
    if (n < 1 || n > stringsRead_) return norms_set_name(slot, str(n));
    if (names_.size() < stringsRead_) names_.resize(tokens_.strings.size(), nullptr);
    Tcl_Obj*& name = names_[n - 1];
    if (!name) name = norms_value_interned(tokens_.strings[n - 1]);  // held by the value table
    norms_value_store(slot, name);
  }
  uint16_t file_number(unsigned position) const {
    return position >= 1 && position <= files_.size() ? files_[position - 1] : 0;
  }
  Obj* obj(unsigned id) { return id >= 1 && id <= objs_.size() ? &objs_[id - 1] : nullptr; }
  template <typename T>
  T* rec(unsigned id) {
    Obj* o = obj(id);
    return o ? static_cast<T*>(o->rec()) : nullptr;
  }

  // ---- objects
  void create(int c, std::span<const unsigned> v, bool global) {
    const norms_family f = family_of(c);
    MRecord* r = nullptr;
    if (c == NC_Application) {
      r = norms_application;
    } else if (c == NC_ScopeGlobal) {
      r = norms_global_scope;
    } else if (f == norms_family::Function && norms_builtin_function(c)) {
      r = norms_builtin_function(c);
    } else if (MType* builtin = builtin_type(static_cast<unsigned>(objs_.size() + 1))) {
      r = builtin;
    } else if (f == norms_family::File) {
      const std::string& path = str(v[0]);
      for (MFile* x = norms_application->file; x; x = x->next)
        if (norms_text(x->pathname) == path) r = x;
    } else if (global) {
      FindSymbol find{norms_class_kind(c), nullptr};
      norms_scope_find(norms_global_scope, str(v[2]), symbol_of_kind, &find);
      if (find.found) {
        r = find.found;
        reusedAt_[static_cast<unsigned>(objs_.size() + 1)] = {static_cast<norms_line_t>(v[0]),
                                                              file_number(v[1])};
      }
    }
    const bool old = r != nullptr;
    if (!r) {
      r = norms_new(c);
      values(c, f, r, v);
      // What the passes after the links look at, so that they need not go over every object.
      if (c == NC_InstructionBlock) blocks_.push_back(static_cast<MInstruction*>(r));
      if (c == NC_ScopeFunction) functionScopes_.push_back(static_cast<MScope*>(r));
      if (c == NC_ScopeTranslationUnit) units_.push_back(static_cast<MScope*>(r));
      if (f == norms_family::Type) madeTypes_.emplace_back(c, static_cast<MType*>(r));
    }
    if (f == norms_family::File) files_.push_back(static_cast<MFile*>(r)->fileNumber);
    objs_.emplace_back().set(r, old);
  }

  void values(int c, norms_family f, MRecord* r, std::span<const unsigned> v) {
    if (MHeader* h = norms_family_header(f, r); h && v.size() >= 2) {
      h->line = static_cast<norms_line_t>(v[0]);
      h->fileNumber = file_number(v[1]);
    }
    switch (f) {
      case norms_family::Comment: set_int(&static_cast<MComment*>(r)->lineCount, v[2]); break;
      case norms_family::Expression: {
        auto* e = static_cast<MExpression*>(r);
        set_int(&e->parenCount, v[2]);
        if (c == NC_ExpressionConstant) set_text(&e->value, v[3]);
        break;
      }
      case norms_family::File: set_text(&static_cast<MFile*>(r)->pathname, v[0]); break;
      case norms_family::Instruction:
        if (is_symbol_instruction(c))
          static_cast<MInstruction*>(r)->storage = static_cast<int>(v[2] & 0xff);
        break;
      case norms_family::Symbol: set_name(&static_cast<MSymbol*>(r)->name, v[2]); break;
      case norms_family::Type: {
        auto* t = static_cast<MType*>(r);
        if (is_integer_type(c))
          norms_set_bool(&t->implicit, v[2] != 0);
        else if (c == NC_TypeFunction)
          set_int(&t->arity, v[2]);
        else if (c == NC_TypeStruct || c == NC_TypeUnion)
          t->relayMark = v[2] != 0;
        break;
      }
      case norms_family::Variable:
        norms_set_bool(&static_cast<MVariable*>(r)->persistent, v[0] != 0);
        break;
      default: break;
    }
  }

  // A relay copy (a qualified structure, union or enumeration, in the relay list) shares the
  // tag, structure scope, fields and values of the type it copies, as the analysis makes it.
  // For an enumeration the file has no mark and no copied type: the copy is the one of the same
  // place among this cache's plain enumerations, when there is exactly one.
  void relays() {
    std::unordered_set<const MType*> relay;
    for (MType* t = norms_application->relayType; t; t = t->nextApp) relay.insert(t);
    std::vector<MType*> enums;
    for (const auto& [cls, t] : madeTypes_)
      if (cls == NC_TypeEnum && !relay.count(t)) enums.push_back(t);
    for (const auto& [cls, c] : madeTypes_) {
      if (!relay.count(c)) continue;
      if (cls == NC_TypeEnum && !c->copied) {
        MType* found = nullptr;
        int n = 0;
        for (MType* e : enums)
          if (e->line == c->line && e->fileNumber == c->fileNumber) found = e, ++n;
        if (n != 1) continue;
        c->relayMark = true;
        c->copied = found;
      }
      if (!c->relayMark || !c->copied || c->copied == c) continue;
      const MType* t = c->copied;
      if (!c->tag) c->tag = t->tag;
      if (!c->scopeStructure) c->scopeStructure = t->scopeStructure;
      if (!c->typeField) c->typeField = t->typeField;
      if (!c->enumValue) c->enumValue = t->enumValue;
    }
  }

  // The shared built-in types are the oldest of a model's types: the end of its type list. The
  // cache's application lists them at the end of its type list as well, in the same order; those
  // objects are the model's built-in types (a type without position is not enough: qualified
  // and derived copies have none either).
  void find_builtin_types() {
    std::vector<MType*> model;
    for (MType* t = norms_application->type; t; t = t->nextApp) model.push_back(t);
    size_t k = 0;
    while (k < model.size() &&
           norms_builtin_type(norms_record_class(
               norms_family::Type, model[model.size() - 1 - k])) == model[model.size() - 1 - k])
      ++k;
    if (k == 0 || !types_->found || types_->size < k) return;
    // k is at most the number of type classes, fewer than the check keeps.
    const auto tail = types_->last.end() - static_cast<std::ptrdiff_t>(k);
    for (size_t i = 0; i < k; ++i) {
      const auto [id, cls] = tail[static_cast<std::ptrdiff_t>(i)];
      MType* builtin = model[model.size() - k + i];
      if (cls == 0 || cls != norms_record_class(norms_family::Type, builtin)) {
        builtinTypes_.clear();  // not the layout of a model's start: no type is taken as built-in
        return;
      }
      builtinTypes_.emplace_back(id, builtin);
    }
    std::stable_sort(builtinTypes_.begin(), builtinTypes_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }

  // The body of a function scope is not written: it is the outermost block of the function,
  // a block that no instruction or expression holds. Its block scope names the function scope;
  // a body whose scope was dissolved is the first such block at or after the function's line.
  void hold(const MInstruction* x) {
    if (x && x->kind == K_InstructionBlock) held_.push_back(x);
  }
  void bodies() {
    std::vector<MScope*> functions;
    for (MScope* sf : functionScopes_)
      if (sf->function && sf->function->kind == K_FunctionBuiltout) functions.push_back(sf);
    std::vector<const MInstruction*>& held = held_;
    std::sort(held.begin(), held.end(), std::less<>());
    std::vector<MInstruction*> roots;
    for (MInstruction* b : blocks_) {
      if (std::binary_search(held.begin(), held.end(), b, std::less<>())) continue;
      MScope* up = b->scopeBlock ? b->scopeBlock->superScope : nullptr;
      if (up && up->kind == K_ScopeFunction && !up->body)
        up->body = b;
      else
        roots.push_back(b);
    }
    for (MScope* sf : functions) {
      if (sf->body) continue;
      MInstruction* best = nullptr;
      for (MInstruction* b : roots)
        if (b->fileNumber == sf->fileNumber && b->line >= sf->line &&
            (!best || b->line < best->line))
          best = b;
      if (!best) continue;
      sf->body = best;
      roots.erase(std::find(roots.begin(), roots.end(), best));
    }
  }

  // ---- links
  template <typename T>
  void set(bool old, T*& field, T* value) {
    if (value && (!old || !field)) field = value;
  }

  // Adds the list's elements in front of a list in reverse, so that the list reads as written.
  // An old element stays where the model has it: it joins a list only when mayJoin allows (a
  // reused symbol that no function or variable owns yet), and never one that holds it already.
  template <typename Owner, typename Elem>
  void add_all(Owner* owner, std::span<const unsigned> ids, Elem* Owner::*head, Elem* Elem::*next,
               void (*push)(Owner*, Elem*), bool (*mayJoin)(const Elem*) = nullptr) {
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
      Obj* o = obj(*it);
      if (!o || !o->rec()) continue;
      auto* e = static_cast<Elem*>(o->rec());
      if (o->old() && (!mayJoin || !mayJoin(e) || in_list(owner->*head, next, e))) continue;
      push(owner, e);
    }
  }
  static bool no_function(const MSymbol* y) { return !y->function; }
  static bool no_variable(const MSymbol* y) { return !y->variable; }

  // A link target that this cache made: a reverse link is never written into the model's own
  // records (its global scope, built-in types, reused symbols).
  template <typename T>
  T* fresh(unsigned id) {
    Obj* o = obj(id);
    return o && !o->old() ? static_cast<T*>(o->rec()) : nullptr;
  }

  // The links of object id (class c) from its "l" record.
  // Reads: the next words of the records. Changes: the model's lists and single links of the
  // record; an "old" record keeps the single links it has and joins no list twice.
  // Returns: nothing. On error: none (the check passed the text before it is loaded).
  void link(int c, unsigned id) {
    Obj* o = obj(id);
    const norms_family f = family_of(c);
    switch (f) {
      case norms_family::Application: {
        auto* a = static_cast<MApplication*>(o->rec());
        add_all(a, list(), &MApplication::type, &MType::nextApp, norms_app_add_type);
        add_all(a, list(), &MApplication::relayType, &MType::nextApp, norms_app_add_relay_type);
        add_all(a, list(), &MApplication::expression, &MExpression::nextApp,
                norms_app_add_expression);
        add_all(a, list(), &MApplication::label, &MLabel::nextApp, norms_app_add_label);
        add_all(a, list(), &MApplication::instruction, &MInstruction::nextApp,
                norms_app_add_instruction);
        add_all(a, list(), &MApplication::file, &MFile::next, norms_app_add_file);
        add_all(a, list(), &MApplication::fileInclusion, &MFileInclusion::next,
                norms_app_add_inclusion);
        break;
      }
      case norms_family::EnumValue: {
        auto* v = static_cast<MEnumValue*>(o->rec());
        v->value = rec<MExpression>(number());
        v->symbol = fresh<MSymbol>(number());
        if (v->symbol) v->symbol->enumValue = v;
        break;
      }
      case norms_family::Expression: {
        auto* e = static_cast<MExpression*>(o->rec());
        if (c == NC_ExpressionComplex) {
          add_all(e, list(), &MExpression::operand, &MExpression::nextOperand,
                  norms_expression_add_operand);
          e->function = rec<MFunction>(number());
        } else if (c == NC_ExpressionSymbol) {
          e->symbol = rec<MSymbol>(number());
        } else if (c == NC_ExpressionInstruction) {
          e->instruction = rec<MInstruction>(number());
          hold(e->instruction);
        } else {
          e->type = rec<MType>(number());
        }
        break;
      }
      case norms_family::File: {
        auto* file = static_cast<MFile*>(o->rec());
        const std::span<const unsigned> ids = list();
        for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
          Obj* co = obj(*it);
          auto* cm = static_cast<MComment*>(co->rec());
          if (o->old()) {
            // A file that an earlier cache brought: its comments merge as the analysis does.
            norms_comment_add(file, cm->line, static_cast<int>(norms_int(cm->lineCount)));
            norms_destroy(norms_family::Comment, cm);
            co->set(nullptr, co->old());
          } else {
            cm->next = file->comment;
            file->comment = cm;
          }
        }
        break;
      }
      case norms_family::FileInclusion:
        static_cast<MFileInclusion*>(o->rec())->included = rec<MFile>(number());
        break;
      case norms_family::Function: link_function(o); break;
      case norms_family::Instruction:
        link_instruction(c, static_cast<MInstruction*>(o->rec()));
        break;
      case norms_family::Label: {
        auto* l = static_cast<MLabel*>(o->rec());
        if (c == NC_LabelCase) {
          l->target = rec<MExpression>(number());
        } else {
          l->symbol = fresh<MSymbol>(number());
          if (l->symbol) l->symbol->labelIdent = l;
        }
        break;
      }
      case norms_family::Scope: {
        auto* s = static_cast<MScope*>(o->rec());
        add_all(s, list(), &MScope::symbolDef, &MSymbol::next, norms_scope_add_symbol);
        add_all(s, list(), &MScope::subScope, &MScope::nextSibling, norms_scope_add_subscope);
        add_all(s, list(), &MScope::variableDef, &MVariable::next, norms_scope_add_variable);
        add_all(s, list(), &MScope::functionDef, &MFunction::next, norms_scope_add_function);
        if (c == NC_ScopeStructure) {
          s->typeStructured = fresh<MType>(number());
          if (s->typeStructured) s->typeStructured->scopeStructure = s;
        }
        break;
      }
      case norms_family::Symbol: {
        auto* y = static_cast<MSymbol*>(o->rec());
        y->typeTagged = fresh<MType>(number());
        if (y->typeTagged) y->typeTagged->tag = y;
        break;
      }
      case norms_family::Type: link_type(c, o); break;
      case norms_family::TypeField: {
        auto* tf = static_cast<MTypeField*>(o->rec());
        tf->type = rec<MType>(number());
        tf->symbol = fresh<MSymbol>(number());
        if (tf->symbol) tf->symbol->typeField = tf;
        if (c == NC_TypeBitField) tf->length = rec<MExpression>(number());
        break;
      }
      case norms_family::Variable: link_variable(o); break;
      default: break;
    }
  }

  // A function of a reused global symbol is the model's function of that symbol.
  void link_function(Obj* o) {
    const std::span<const unsigned> symbols = list();
    const unsigned scopeId = number();
    const unsigned typeId = number();
    Obj* reused = nullptr;
    Position at{};  // where this cache defines the reused symbol
    for (unsigned id : symbols) {
      Obj* s = obj(id);
      if (s && s->old() && static_cast<MSymbol*>(s->rec())->function) {
        reused = s;
        const auto p = reusedAt_.find(id);
        at = p != reusedAt_.end() ? p->second : Position{};
      }
    }
    if (reused && !o->old()) {
      norms_destroy(norms_family::Function, o->rec());
      o->set(static_cast<MSymbol*>(reused->rec())->function, o->old());
      o->set(o->rec(), true);
    }
    auto* fn = static_cast<MFunction*>(o->rec());
    add_all(fn, symbols, &MFunction::symbol, &MSymbol::nextOwner, norms_function_add_symbol,
            no_function);
    if (auto* scope = fresh<MScope>(scopeId)) {
      if (!fn->scopeFunction) {
        fn->scopeFunction = scope;
        scope->function = fn;
        // The definition gives the symbol its position, as in the analysis.
        if (reused) {
          auto* y = static_cast<MSymbol*>(reused->rec());
          y->line = at.line;
          y->fileNumber = at.file;
        }
      } else if (fn->scopeFunction != scope && reused) {
        auto* y = static_cast<MSymbol*>(reused->rec());
        const MFile* where = norms_file_by_number(at.file);
        const std::string message = "Component " + norms_text(y->name) + " already defined.";
        msg_report_at(MSG_WARNING, where ? norms_text(where->pathname).c_str() : "", at.line,
                      message.c_str());
      }
    }
    set(o->old(), fn->typeFunction, rec<MType>(typeId));
  }

  void link_variable(Obj* o) {
    const std::span<const unsigned> symbols = list();
    const unsigned typeId = number();
    for (unsigned id : symbols) {
      Obj* s = obj(id);
      if (s && s->old() && static_cast<MSymbol*>(s->rec())->variable && !o->old()) {
        norms_destroy(norms_family::Variable, o->rec());
        o->set(static_cast<MSymbol*>(s->rec())->variable, o->old());
        o->set(o->rec(), true);
      }
    }
    auto* v = static_cast<MVariable*>(o->rec());
    add_all(v, symbols, &MVariable::symbol, &MSymbol::nextOwner, norms_variable_add_symbol,
            no_variable);
    set(o->old(), v->type, rec<MType>(typeId));
  }

  void link_instruction(int c, MInstruction* i) {
    add_all(i, list(), &MInstruction::tag, &MLabel::nextTag, norms_instruction_add_tag);
    auto scope_block = [&](unsigned id) {
      i->scopeBlock = fresh<MScope>(id);
      if (i->scopeBlock) i->scopeBlock->instruction = i;
    };
    switch (c) {
      case NC_InstructionGoto: i->target = rec<MLabel>(number()); break;
      case NC_InstructionExpression:
      case NC_InstructionReturn: i->expression = rec<MExpression>(number()); break;
      case NC_InstructionFor:
        i->initialization = rec<MExpression>(number());
        i->condition = rec<MExpression>(number());
        i->increment = rec<MExpression>(number());
        i->body = rec<MInstruction>(number());
        scope_block(number());
        break;
      case NC_InstructionDoWhile:
      case NC_InstructionSwitch:
      case NC_InstructionWhile:
        i->condition = rec<MExpression>(number());
        i->body = rec<MInstruction>(number());
        break;
      case NC_InstructionIf:
        i->condition = rec<MExpression>(number());
        i->ifFalse = rec<MInstruction>(number());
        i->ifTrue = rec<MInstruction>(number());
        break;
      case NC_InstructionBlock:
        add_all(i, list(), &MInstruction::sequence, &MInstruction::nextBlock, norms_block_add);
        scope_block(number());
        break;
      case NC_InstructionDeclaration:
      case NC_InstructionTentativeDefinition:
      case NC_InstructionDefinition: {
        MSymbol* y = rec<MSymbol>(number());
        MScope* s = rec<MScope>(number());
        // Put on the symbol's and the scope's lists after all links, oldest first, so that
        // these lists read newest first as the analysis leaves them.
        if (y) bySymbol_.emplace_back(y, i);
        if (s) byScope_.emplace_back(s, i);
        if (c == NC_InstructionDefinition) i->initialization = rec<MExpression>(number());
        // The ring of the declarators of one declaration.
        i->same = rec<MInstruction>(number());
        break;
      }
      default: break;
    }
    for (const MInstruction* x : {i->body, i->ifTrue, i->ifFalse}) hold(x);
    for (const MInstruction* x = i->sequence; x; x = x->nextBlock) hold(x);
  }

  void link_type(int c, Obj* o) {
    auto* t = static_cast<MType*>(o->rec());
    const std::span<const unsigned> qualifiers = list();
    // A shared built-in type holds nothing that a cache could add.
    if (!o->old())
      add_all(t, qualifiers, &MType::qualifier, &MQualifier::next, norms_type_add_qualifier);
    switch (c) {
      case NC_TypeArray:
        set(o->old(), t->type, rec<MType>(number()));
        set(o->old(), t->size, rec<MExpression>(number()));
        break;
      case NC_TypePointer:
      case NC_TypeMeta: set(o->old(), t->type, rec<MType>(number())); break;
      case NC_TypeSymbol: {
        MSymbol* y = fresh<MSymbol>(number());
        if (y && !o->old()) typeSymbols_.emplace_back(y, t);
        set(o->old(), t->ancestor, rec<MType>(number()));
        break;
      }
      case NC_TypeStruct:
      case NC_TypeUnion: {
        const std::span<const unsigned> ids = list();
        if (o->old()) break;
        if (t->relayMark)
          t->copied = ids.empty() ? nullptr : rec<MType>(ids.front());
        else
          add_all(t, ids, &MType::typeField, &MTypeField::next, norms_type_add_field);
        break;
      }
      case NC_TypeEnum: {
        const std::span<const unsigned> ids = list();
        if (!o->old())
          add_all(t, ids, &MType::enumValue, &MEnumValue::next, norms_type_add_enum_value);
        break;
      }
      case NC_TypeFunction: {
        set(o->old(), t->type, rec<MType>(number()));
        const std::span<const unsigned> ids = list();
        if (o->old()) break;
        for (auto it = ids.rbegin(); it != ids.rend(); ++it)
          if (MType* p = rec<MType>(*it)) norms_type_add_parameter(t, p);
        break;
      }
      case NC_TypeTypeof: set(o->old(), t->expression, rec<MExpression>(number())); break;
      default: break;
    }
  }

  cache_tokens tokens_;
  const unsigned* w_ = nullptr;  // the cursor in the part of tokens_ being read
  const unsigned* e_ = nullptr;  // its end
  size_t stringsRead_ = 0;
  const type_list_tail* types_;
  std::vector<uint16_t> files_;  // cache file position - 1 -> the model's file number
  std::vector<Obj> objs_;
  std::vector<Tcl_Obj*> texts_;                      // see set_text, each held once
  std::vector<Tcl_Obj*> ints_;                       // see set_int, held by the model's value table
  std::vector<Tcl_Obj*> names_;                      // see set_name, held by the value table
  std::unordered_map<unsigned, Position> reusedAt_;  // object id -> position, see Obj
  // Object id -> the model's built-in type, by id; few, and asked about for every object.
  std::vector<std::pair<unsigned, MType*>> builtinTypes_;
  MType* builtin_type(unsigned id) const {
    if (builtinTypes_.empty() || id < builtinTypes_.front().first ||
        id > builtinTypes_.back().first)
      return nullptr;
    auto it = std::lower_bound(builtinTypes_.begin(), builtinTypes_.end(), id,
                               [](const auto& a, unsigned b) { return a.first < b; });
    return it != builtinTypes_.end() && it->first == id ? it->second : nullptr;
  }
  // Records this cache made that the passes after the links look at, in the order made.
  std::vector<MInstruction*> blocks_;
  std::vector<MScope*> functionScopes_;
  std::vector<MScope*> units_;
  std::vector<std::pair<int, MType*>> madeTypes_;
  std::vector<const MInstruction*> held_;  // the blocks an instruction or expression holds
  // Reverse lists, filled once every link is read.
  std::vector<std::pair<MSymbol*, MInstruction*>> bySymbol_;
  std::vector<std::pair<MScope*, MInstruction*>> byScope_;
  std::vector<std::pair<MSymbol*, MType*>> typeSymbols_;
};

}  // namespace

namespace {

// Checks a text and reads it into the model; before the model grows, *release lets the text go
// (the records hold all the reader needs).
bool check_and_load(std::string_view text, std::string* error, whole_text* release = nullptr) {
  type_list_tail types;
  cache_tokens tokens;
  const norms_cache_check_result check = check_text(text, &types, &tokens, pieces_for(text.size()));
  if (!check.ok) {
    if (error) *error = check.error;
    return false;
  }
  if (!norms_application || !norms_global_scope) {
    if (error) *error = "no model to load into";
    return false;
  }
  if (release) norms_records_recycle(std::move(release->room));
  Loader(std::move(tokens), check.objects, &types).run();
  return true;
}

}  // namespace

bool norms_cache_parse(std::string_view text, std::string* error) {
  return check_and_load(text, error);
}

int norms_cache_load(const char* fileName) {
  // The very file checked before (the same stamp) goes to the model without being read or
  // checked again, from the records the check kept when it kept them.
  checked_cache_texts& checked = checked_texts();
  auto it = checked.byPath.find(fileName);
  struct stat st {};
  if (it != checked.byPath.end() && it->second.tokens && norms_application && norms_global_scope &&
      stat(fileName, &st) == 0 && stamp_of(st) == it->second.stamp) {
    std::unique_ptr<cache_tokens> tokens = checked.release(it->second);
    Loader(std::move(*tokens), it->second.objects, &it->second.types).run();
    return 1;
  }
  whole_text whole;
  file_stamp stamp;
  if (!read_whole(fileName, &whole, &stamp)) {
    msg_report_errno(MSG_ERROR, fileName);
    return 0;
  }
  std::string error;
  if (!check_and_load(whole.view(), &error, &whole)) {
    msg_report(MSG_ERROR, (std::string(fileName) + ": corrupt cache (" + error + ")").c_str());
    return 0;
  }
  return 1;
}
