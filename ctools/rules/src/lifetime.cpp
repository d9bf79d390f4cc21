// Model lifetime, translation units, the scope stack, files, comments and macros.
#include "ccrules/lifetime.h"

#include <algorithm>
#include <array>
#include <memory>

#include "ccrules/helpers.h"

// Sets up and tears down the one global source model, and gives the code that fills it the means
// to open units, nest scopes and add files, comments and macros. norms_model_init comes first,
// then norms_unit_begin and norms_unit_end around each unit; in between, blocks are pushed, made
// and closed on the scope stack, whose top is norms_current_scope. The globals point to pooled
// records they do not own, so norms_model_free clears them along with the records.
MApplication* norms_application = nullptr;
MScope* norms_global_scope = nullptr;
MScope* norms_unit_scope = nullptr;
norms_scope_stack_t* norms_scope_stack = nullptr;
MScope* norms_current_scope = nullptr;
int norms_pending_storage = 0;
MType* norms_init_type = nullptr;
norms_position norms_lex_position;

namespace {

// Owns the stack that norms_scope_stack points to; the two are set and cleared together, so that
// the raw pointer does not outlive the stack.
std::unique_ptr<norms_scope_stack_t> stackHolder;
std::array<MFunction*, NC_Count> builtinFunctions{};
std::array<MType*, NC_Count> builtinTypes{};
std::optional<std::string> cachePath;
std::unique_ptr<std::vector<std::string>> cachePaths;

constexpr int kSharedTypes[] = {NC_TypeInt,          NC_TypeUnsignedInt, NC_TypeLong,
                                NC_TypeUnsignedLong, NC_TypeLongLong,    NC_TypeUnsignedLongLong,
                                NC_TypeDouble,       NC_TypeFloat,       NC_TypeLongDouble,
                                NC_TypeChar,         NC_TypeVararg};

// File number 0 means no file: the file table never hands it out, so looking it up gives null. A
// negative line is stored as 0.
void set_position(MHeader* h, const MFile* file, int line) {
  h->fileNumber = file ? file->fileNumber : 0;
  h->line = static_cast<norms_line_t>(line < 0 ? 0 : line);
}

// Must run after each push or pop, because norms_current_scope is a copy of the stack's top.
void update_current() {
  norms_current_scope = norms_scope_stack && !norms_scope_stack->scopes.empty()
                            ? norms_scope_stack->scopes.back()
                            : nullptr;
}

}  // namespace

// ---- model ---------------------------------------------------------------------------------

void norms_model_init() {
  // A second call starts over, and pointers to records of the old model are dead from here on.
  if (norms_application) norms_model_free();
  norms_application = norms_new_Application();
  norms_global_scope = norms_new_ScopeGlobal();
  norms_link_app_global(norms_application, norms_global_scope);
  for (int c = NC_Function; c <= NC_FunctionTernary; ++c) {
    int k = norms_class_kind(c);
    // Classes of kind 1 to 49, and NC_FunctionDesignatedInit besides, get one shared record each;
    // the others in this number range get none.
    if ((k >= 1 && k <= 49) || c == NC_FunctionDesignatedInit) {
      auto* f = static_cast<MFunction*>(norms_new(c));
      builtinFunctions[c] = f;
      norms_global_define_function(f);
    }
  }
  for (int c : kSharedTypes) {
    auto* t = static_cast<MType*>(norms_new(c));
    builtinTypes[c] = t;
    norms_app_add_type(norms_application, t);
  }
}

void norms_global_define_function(MFunction* builtin) {
  if (norms_global_scope && builtin) norms_scope_add_function(norms_global_scope, builtin);
}

void norms_model_free() {
  // The model owns every record it holds, so all of them go at once; this also frees records
  // that no owner reaches (a file-level string constant, a dropped relay copy).
  norms_destroy_all();
  norms_application = nullptr;
  norms_global_scope = nullptr;
  norms_unit_scope = nullptr;
  norms_current_scope = nullptr;
  norms_init_type = nullptr;
  norms_pending_storage = 0;
  norms_lex_position = {};
  stackHolder.reset();
  norms_scope_stack = nullptr;
  builtinFunctions.fill(nullptr);
  builtinTypes.fill(nullptr);
}

// Null for a number outside the table, for a class without a shared record, and before
// norms_model_init.
MFunction* norms_builtin_function(int classId) {
  return classId > 0 && classId < NC_Count ? builtinFunctions[classId] : nullptr;
}

MType* norms_builtin_type(int classId) {
  return classId > 0 && classId < NC_Count ? builtinTypes[classId] : nullptr;
}

// ---- translation units ---------------------------------------------------------------------

void norms_unit_begin(MFile* file) {
  if (!norms_global_scope) return;
  MScope* unit = norms_new_ScopeTranslationUnit();
  set_position(unit, file, 0);
  norms_scope_add_subscope(norms_global_scope, unit);
  norms_unit_scope = unit;
  // A fresh stack replaces anything left from an earlier unit, so the two pushes below leave the
  // global scope at the bottom and the unit on top.
  stackHolder = std::make_unique<norms_scope_stack_t>();
  norms_scope_stack = stackHolder.get();
  norms_scope_push(norms_global_scope);
  norms_scope_push(unit);
}

void norms_unit_end() {
  // What is still on the stack is only unlinked from it; the records stay in the model.
  stackHolder.reset();
  norms_scope_stack = nullptr;
  norms_current_scope = nullptr;
  // Without its name table the unit yields nothing to norms_scope_find, but its symbols stay in
  // the model.
  if (norms_unit_scope) norms_unit_scope->names.reset();
}

// ---- scope stack ---------------------------------------------------------------------------

void norms_scope_push(MScope* scope) {
  if (!norms_scope_stack || !scope) return;
  norms_scope_stack->scopes.push_back(scope);
  // The cursor goes back to the top with each change, so pushing or popping during a walk restarts
  // it at the innermost scope.
  norms_scope_stack->cursor = norms_scope_stack->scopes.size();
  update_current();
}

MScope* norms_scope_pop() {
  if (!norms_scope_stack || norms_scope_stack->scopes.empty()) {
    norms_current_scope = nullptr;
    return nullptr;
  }
  MScope* top = norms_scope_stack->scopes.back();
  top->localNames.reset();
  norms_scope_stack->scopes.pop_back();
  norms_scope_stack->cursor = norms_scope_stack->scopes.size();
  update_current();
  return top;
}

void norms_scope_rewind() {
  if (norms_scope_stack) norms_scope_stack->cursor = norms_scope_stack->scopes.size();
}

// The cursor counts from 1, and 0 means past the outermost scope. With global, unit and block
// stacked it starts at 3 and reads index 2, the block; further steps give the unit, the global
// scope, then null.
MScope* norms_scope_cursor() {
  if (!norms_scope_stack || norms_scope_stack->cursor == 0) return nullptr;
  return norms_scope_stack->scopes[norms_scope_stack->cursor - 1];
}

MScope* norms_scope_step() {
  if (!norms_scope_stack || norms_scope_stack->cursor == 0) return nullptr;
  --norms_scope_stack->cursor;
  return norms_scope_cursor();
}

bool norms_scope_first() {
  norms_scope_rewind();
  return norms_scope_cursor() != nullptr;
}

bool norms_scope_next() {
  if (!norms_scope_cursor()) return false;
  return norms_scope_step() != nullptr;
}

// ---- blocks --------------------------------------------------------------------------------

MScope* norms_block_scope_push(MFile* file, int line) {
  MScope* b = norms_new_ScopeBlock();
  set_position(b, file, line);
  // The link is made before the push, while norms_current_scope is still the parent.
  if (norms_current_scope) norms_scope_add_subscope(norms_current_scope, b);
  norms_scope_push(b);
  return b;
}

MInstruction* norms_block_make(MInstruction* chain) {
  MInstruction* block = norms_new_InstructionBlock();
  if (norms_application) norms_app_add_instruction(norms_application, block);
  if (MScope* s = norms_current_scope) {
    block->fileNumber = s->fileNumber;
    block->line = s->line;
    s->instruction = block;
    block->scopeBlock = s;
    // Only a block whose scope lies directly under a function scope becomes that function's body.
    if (s->superScope && s->superScope->kind == K_ScopeFunction) s->superScope->body = block;
  }
  // The chain is newest first; pushing each on the front gives the written order.
  while (chain) {
    // Saved first, because norms_block_add overwrites nextBlock. A chain c, b, a grows into c,
    // then b c, then a b c.
    MInstruction* next = chain->nextBlock;
    chain->nextBlock = nullptr;
    norms_block_add(block, chain);
    chain = next;
  }
  return block;
}

// Returns null when the scope was destroyed, so a pointer kept from norms_block_scope_push must
// then be dropped.
MScope* norms_block_scope_close(MInstruction* owner) {
  MScope* b = norms_scope_pop();
  norms_scope_rewind();
  if (!b) return nullptr;
  const bool single = b->subScope && !b->subScope->nextSibling;
  // A scope without symbols goes if it has no child, or exactly one that is itself a block; two
  // children, or one of another kind, keep it. An empty block around a block that declares x goes,
  // and the inner one moves up to its parent.
  const bool dissolve =
      !b->symbolDef && (!b->subScope || (single && b->subScope->kind == K_ScopeBlock));
  if (dissolve) {
    MScope* up = b->superScope;
    // Unlinked before it is destroyed, or the parent's list would lead into a freed record.
    if (up) norms_scope_remove_subscope(up, b);
    if (MScope* sub = b->subScope) {
      b->subScope = nullptr;
      sub->nextSibling = nullptr;
      if (up)
        norms_scope_add_subscope(up, sub);
      else
        sub->superScope = nullptr;
    }
    // The instruction outlives the scope, so its pointer back is cleared, unless it already names
    // another scope.
    if (b->instruction && b->instruction->scopeBlock == b) b->instruction->scopeBlock = nullptr;
    norms_destroy(norms_family::Scope, b);
    return nullptr;
  }
  b->instruction = owner;
  if (owner) owner->scopeBlock = b;
  return b;
}

// ---- files and comments --------------------------------------------------------------------

MFile* norms_file_for_path(std::string_view path) {
  if (!norms_application) return nullptr;
  const std::string normal = path_normalise(path);
  // Every line marker asks: the paths are compared where they stand, without copies.
  for (MFile* f = norms_application->file; f; f = f->next) {
    int length = 0;
    const char* text = f->pathname ? Tcl_GetStringFromObj(f->pathname, &length) : "";
    if (std::string_view(text, static_cast<size_t>(length)) == normal) return f;
  }
  MFile* f = norms_new_File();
  norms_set_text(&f->pathname, normal);
  norms_app_add_file(norms_application, f);
  return f;
}

// Keeps the list in rising line order. A comment with the line and count of an existing one is
// dropped; one that differs in count goes after those of its line.
void norms_comment_add(MFile* file, int line, int count) {
  if (!file || line < 1) return;
  // lastInsert is the comment before the place of the previous insertion (all of a lower line).
  MComment* prev = file->lastInsert;
  if (prev && prev->line >= line) prev = nullptr;
  MComment* cur = prev ? prev->next : file->comment;
  while (cur && cur->line < line) {
    prev = cur;
    cur = cur->next;
  }
  file->lastInsert = prev;
  MComment* after = prev;
  for (; cur && cur->line == line; cur = cur->next) {
    if (norms_int(cur->lineCount, -1) == count) return;
    after = cur;
  }
  MComment* c = norms_new_Comment();
  c->line = static_cast<norms_line_t>(line);
  c->fileNumber = file->fileNumber;
  norms_set_int(&c->lineCount, count);
  // Refers to the pointer to change, which makes inserting at the head and after a comment one
  // case.
  MComment*& link = after ? after->next : file->comment;
  c->next = link;
  link = c;
}

// ---- macros --------------------------------------------------------------------------------

MSymbol* norms_macro_symbol(std::string_view name) {
  if (!norms_unit_scope) return nullptr;
  MSymbol* s = norms_new_SymbolMacro();
  set_position(s, norms_lex_position.file, norms_lex_position.line);
  // Set before the symbol is added, since norms_scope_add_symbol files it under this name.
  norms_set_name(&s->name, name);
  norms_scope_add_symbol(norms_unit_scope, s);
  return s;
}

MFunction* norms_macro_function(MSymbol* macro, const std::vector<std::string>& names, int n) {
  if (!norms_unit_scope || !macro) return nullptr;
  MFunction* f = norms_new_FunctionMacro();
  norms_scope_add_function(norms_unit_scope, f);
  norms_function_add_symbol(f, macro);
  MScope* fs = norms_new_ScopeFunction();
  fs->fileNumber = macro->fileNumber;
  fs->line = macro->line;
  fs->function = f;
  f->scopeFunction = fs;
  norms_scope_add_subscope(norms_unit_scope, fs);
  // With n 3 and two names this is 2; a negative n gives 0.
  const int count = std::min<int>(n < 0 ? 0 : n, static_cast<int>(names.size()));
  // Runs backwards because symbols are added at the front: for a, b it adds b, then a, and the
  // list reads a, b.
  for (int i = count - 1; i >= 0; --i) {
    MSymbol* p = norms_new_SymbolVariable();
    p->fileNumber = macro->fileNumber;
    p->line = macro->line;
    norms_set_name(&p->name, names[static_cast<size_t>(i)]);
    norms_scope_add_symbol(fs, p);
  }
  return f;
}

// ---- cache paths ---------------------------------------------------------------------------

void norms_cache_path_set(std::optional<std::string> path) { cachePath = std::move(path); }
const std::optional<std::string>& norms_cache_path() { return cachePath; }

void norms_cache_path_add(std::string_view path) {
  if (!cachePaths) cachePaths = std::make_unique<std::vector<std::string>>();
  cachePaths->emplace_back(path);
}

// Null until the first path is added; the list keeps the order of the calls, duplicates included.
const std::vector<std::string>* norms_cache_paths() { return cachePaths.get(); }
