// Type-name tables and scopes: the names each scope declares while a C or C++ source is parsed,
// per-file tables kept across parses, include imports and the type-name question.
#include <syn_c/c_types.h>

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <syn_c/c_formalism.h>
#include <syn_c/c_query.h>
#include <syn_c/c_walk.h>
#include <treekit/parser.h>
#include <vmcore/exception.h>
#include <vmcore/mem.h>
#include <vmcore/path.h>

#include "c_tree.h"

using namespace syn_c;

namespace {

// The shared empty string for names and prefixes. FreeText knows it by its address, so it can be
// assigned freely without an allocation but must never be written to or passed to the allocator.
char emptyText[1] = "";

// 0 makes the parser actions and the type-name question return at once. 1 and 2 differ only in
// C_TypeTableSetContext, which works at 2 alone.
int level = 2;
char* appDir = nullptr;
char* moduleName = nullptr;
C_TypeUpdateF updateCallback = nullptr;

// Keys carry the full path with a leading "::": T declared at file level is "::T", and f declared
// in scope A is "::A::f". The kind is stored as an integer inside the value pointer.
Hash_TableP names = nullptr;   // qualified name -> kind
Hash_TableP scopes = nullptr;  // qualified scope name -> C_ScopeRefS (equal keys side by side)
TListS scopeStack = {};
TListS* files = nullptr;
// A stack with one entry per name before a "::" or an argument list, and kMarker where an argument
// list begins. It owns its name values, which go back through FreeQualifier.
TListS qualifiers = {};  // name values and markers
// Each entry is the height qualifiers had when C_TypeTableMarkQualifier was called, so a mark
// equal to the present height says that the name on top is a qualifier of what follows.
TListS qualifierMarks = {};
// The last identifier looked up, as text: most are no qualifier, and interning each one as a
// name value cost a table insertion and removal per identifier.
std::optional<std::string> lastName;
// The scopes whose marks the running search must clear at its end. ResolveFrom empties the list
// before it moves to another scope, so one list serves the whole recursion.
TListS visited = {};
// How many names of the table with the type bit end with each last part: an identifier that no
// type name ends with is no type name wherever it is looked up from, which answers most
// identifiers without walking the scopes.
struct LeafHash {
  using is_transparent = void;
  // Together with std::equal_to<> this lets find take a string_view without building a std::string
  // first; the standard guarantees that both hash alike for equal text.
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};
std::unordered_map<std::string, int, LeafHash, std::equal_to<>> typeLeaves;
// The same counts summed by a cheap hash of the leaf (its length and three of its characters): a
// first sieve that answers most identifiers without hashing their whole text.
std::array<std::uint32_t, 4096> leafSieve{};

// For "int" in ASCII: 3 * 31 + 105 * 7 + 110 * 17 + 116 * 131 = 17894, which modulo 4096 gives
// slot 1510. Different leaves may share a slot, so a nonzero count only means "perhaps", while
// zero is a firm no. The empty text is answered first because it has no front or back character.
std::size_t SieveSlot(std::string_view leaf) {
  if (leaf.empty()) return 0;
  const auto first = static_cast<unsigned char>(leaf.front());
  const auto middle = static_cast<unsigned char>(leaf[leaf.size() / 2]);
  const auto last = static_cast<unsigned char>(leaf.back());
  return (leaf.size() * 31u + first * 7u + middle * 17u + last * 131u) % leafSieve.size();
}
int importDepth = 0;
C_TypeFileP currentFile = nullptr;
C_ScopeP currentRoot = nullptr;

// Only ever compared, never followed: it tells the start of an argument list from a name value in
// the same stack.
void* const kMarker = reinterpret_cast<void*>(static_cast<std::intptr_t>(1234));
constexpr int kMaxImportDepth = 16;
// An update callback that keeps answering yes without bringing the table up to date would
// make an include import start again forever.
constexpr int kMaxRestarts = 8;

// Only the characters are copied, so the closing zero has to be in the block already: this counts
// on the allocator handing out cleared memory, as New does for its records.
char* Copy(const std::string& s) {
  auto* copy = static_cast<char*>(Mem_AllocSizeSpace(s.size() + 1, _mem_space));
  std::memcpy(copy, s.data(), s.size());
  return copy;
}

// The block's size is worked out again from the text's length, so a text made by Copy must not be
// shortened or lengthened in place before it is freed.
void FreeText(char* text) {
  if (text != nullptr && text != emptyText)
    Mem_FreeSizeSpace(text, std::strlen(text) + 1, _mem_space);
}

template <class T>
T* New() {
  return static_cast<T*>(Mem_AllocSizeSpace(sizeof(T), _mem_space));
}

template <class T>
T* At(const TListS& list, int i) {
  return static_cast<T*>(list.items[i]);
}

// The reference owns its two texts but not the file record. The scope is kept by name and file,
// not by pointer, so ScopeOf can find that it has gone.
C_ScopeRefP NewRef(const char* prefix, const char* scopeName, C_TypeFileP file) {
  auto* ref = New<C_ScopeRefS>();
  ref->prefix = (prefix != nullptr && *prefix) ? Copy(prefix) : emptyText;
  ref->scopeName = (scopeName != nullptr && *scopeName) ? Copy(scopeName) : emptyText;
  ref->file = file;
  return ref;
}

// Scopes hold copies because the scope table frees its own references at the start of the next
// parse, while the scope trees of other files live on.
C_ScopeRefP CopyRef(C_ScopeRefP ref) { return NewRef(ref->prefix, ref->scopeName, ref->file); }

void FreeRef(C_ScopeRefP ref) {
  FreeText(ref->prefix);
  FreeText(ref->scopeName);
  Mem_FreeSizeSpace(ref, sizeof(C_ScopeRefS), _mem_space);
}

void FreeRefs(TListS* list) {
  for (int i = 0; i < list->count; ++i) FreeRef(At<C_ScopeRefS>(*list, i));
  TList_Destroy(list);
}

C_TypeNameP NewName(const std::string& name, int kind) {
  auto* entry = New<C_TypeNameS>();
  entry->name = Copy(name);
  entry->kind = kind;
  return entry;
}

void FreeName(C_TypeNameP entry) {
  FreeText(entry->name);
  Mem_FreeSizeSpace(entry, sizeof(C_TypeNameS), _mem_space);
}

// A block scope opens and closes with every compound statement; its record is too large for the
// allocator's small-block pools, so the last one closed is kept for the next one opened.
C_ScopeP spareScope = nullptr;

// A reused record is cleared first, so that it starts with empty lists, no marks and no cached
// hash, just like a newly allocated one.
C_ScopeP NewScope(const std::string& name) {
  C_ScopeP scope = spareScope;
  if (scope != nullptr) {
    spareScope = nullptr;
    *scope = C_ScopeS{};
  } else {
    scope = New<C_ScopeS>();
  }
  scope->name = name.empty() ? emptyText : Copy(name);
  return scope;
}

// Takes the bare record only: DestroyScopeTree has released the lists and the name before it calls
// this.
void FreeScope(C_ScopeP scope) {
  if (spareScope == nullptr)
    spareScope = scope;
  else
    Mem_FreeSizeSpace(scope, sizeof(C_ScopeS), _mem_space);
}

// The hash of the scope's name followed by "::": the qualified names the scope declares begin
// with it, so their hash goes on from there over their last part only.
unsigned long HeadHash(C_ScopeP s) {
  if (s->nameHashed == 0) {
    const std::string head = std::string(s->name) + "::";
    s->nameHash = Hash_HashFunction(head.data(), static_cast<long>(head.size()));
    s->nameHashed = 1;
  }
  // The cached value holds for the present name only. Code that renames a scope must set
  // nameHashed back to 0, as FriendClass does.
  return s->nameHash;
}

C_ScopeP Current() {
  return scopeStack.count > 0 ? At<C_ScopeS>(scopeStack, scopeStack.count - 1) : nullptr;
}

void Push(C_ScopeP scope) { TList_Append(&scopeStack, scope); }
void Pop() {
  if (scopeStack.count > 0) --scopeStack.count;
}

// Reads the parser's tree stack without popping it; below counts downwards from the top, so 1 is
// the tree under the topmost. Gives null when the stack is not that deep.
VTP_TreeP TopTree(int below = 0) {
  int i = _parser_TreeStackS.count - 1 - below;
  return i >= 0 ? static_cast<VTP_TreeP>(_parser_TreeStackS.items[i]) : nullptr;
}

int Lookup(const std::string& name) {
  if (names == nullptr) return C_TYPE_KIND_UNKNOWN;
  void* v =
      Hash_GetDefault(name.c_str(), names,
                      reinterpret_cast<void*>(static_cast<std::intptr_t>(C_TYPE_KIND_UNKNOWN)));
  return static_cast<int>(reinterpret_cast<std::intptr_t>(v));
}

// Lookup of a name whose hash is known.
int LookupHashed(const char* name, unsigned long hash) {
  if (names == nullptr) return C_TYPE_KIND_UNKNOWN;
  void* v = Hash_GetDefaultHashed(
      name, hash, names, reinterpret_cast<void*>(static_cast<std::intptr_t>(C_TYPE_KIND_UNKNOWN)));
  return static_cast<int>(reinterpret_cast<std::intptr_t>(v));
}

// The kind of a name that scope s declared (its head is s's name and "::"), hashed from the
// scope's head hash.
int LookupIn(C_ScopeP s, const char* name) {
  // For the scope "::A" and the name "::A::f", head is 5: the text is checked for "::A" and the
  // two colons, and the hash goes on over "f" alone. A name with another beginning, which a
  // scope's list can also hold, is hashed in full instead of from the wrong head.
  const std::size_t head = std::strlen(s->name) + 2;
  const std::size_t length = std::strlen(name);
  if (length < head || std::strncmp(name, s->name, head - 2) != 0 || name[head - 2] != ':' ||
      name[head - 1] != ':')
    return LookupHashed(name, Hash_HashFunction(name, static_cast<long>(length)));
  return LookupHashed(name,
                      Hash_HashMore(HeadHash(s), name + head, static_cast<long>(length - head)));
}

bool Known(const std::string& name) { return Lookup(name) != C_TYPE_KIND_UNKNOWN; }

// The last part of a qualified name: what follows its last "::", or the whole text.
std::string_view Leaf(std::string_view name) {
  const std::size_t at = name.rfind("::");
  return at == std::string_view::npos ? name : name.substr(at + 2);
}

// Adjusts the count of type names in the table that end with the leaf of name.
void CountTypeLeaf(std::string_view name, int delta) {
  auto it = typeLeaves.find(Leaf(name));
  if (it == typeLeaves.end()) it = typeLeaves.emplace(std::string(Leaf(name)), 0).first;
  it->second += delta;
  leafSieve[SieveSlot(it->first)] += delta;
  if (it->second == 0) typeLeaves.erase(it);
}

// old: the name's kind in the table now.
void PutNameOver(const std::string& name, int kind, int old) {
  Hash_Put(name.c_str(), reinterpret_cast<void*>(static_cast<std::intptr_t>(kind)), names);
  // The unknown kind is ruled out by itself, so that a name the table did not hold never lowers a
  // count.
  if ((old & C_TYPE_KIND_TYPE) != 0 && old != C_TYPE_KIND_UNKNOWN) CountTypeLeaf(name, -1);
  if ((kind & C_TYPE_KIND_TYPE) != 0) CountTypeLeaf(name, 1);
}

void PutName(const std::string& name, int kind) { PutNameOver(name, kind, Lookup(name)); }

// Deleting an absent key is not an error here; old: the name's kind in the table now.
void DeleteNameOf(const char* name, int old) {
  if (names == nullptr) return;
  if (old == C_TYPE_KIND_UNKNOWN) return;
  Hash_Delete(name, names);
  if ((old & C_TYPE_KIND_TYPE) != 0) CountTypeLeaf(name, -1);
}

void DeleteName(const char* name) {
  if (names != nullptr) DeleteNameOf(name, Lookup(name));
}

C_ScopeRefP ScopeRefOf(const std::string& name) {
  if (scopes == nullptr) return nullptr;
  return static_cast<C_ScopeRefP>(Hash_GetDefault(name.c_str(), scopes, nullptr));
}

std::string Normalize(const char* path) {
  std::string s = path != nullptr ? path : "";
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

// The application directory joined with a name relative to it.
std::string FullName(const char* name) {
  std::string n = Normalize(name);
  while (n.compare(0, 2, "./") == 0) n.erase(0, 2);
  std::string dir = Normalize(appDir);
  if (dir.empty() || (!n.empty() && n[0] == '/')) return n;
  if (dir.back() != '/') dir += '/';
  return dir + n;
}

// Gives -1 for a file that cannot be examined, so a record with a real time never matches a file
// that has since gone.
int ModificationTime(const std::string& path) {
  struct stat st {};
  if (utfstat(path.c_str(), &st) != 0) return -1;
  return static_cast<int>(st.st_mtime);
}

// Names taken from the source are compared literally, never as wildcard patterns.
bool SameFile(const std::string& a, const std::string& b) { return a == b; }
bool FileInAnyDirectory(const std::string& full, const std::string& included) {
  std::string inc = Normalize(included.c_str());
  if (inc.empty()) return false;
  if (full == inc) return true;
  // The match must begin right after a slash: "inc/a.h" and "a.h" both fit "/p/inc/a.h", but "a.h"
  // does not fit "/p/ba.h".
  return full.size() > inc.size() && full.compare(full.size() - inc.size(), inc.size(), inc) == 0 &&
         full[full.size() - inc.size() - 1] == '/';
}

// ---- scope lookup (by reference) ----

C_ScopeP FindScopeIn(C_ScopeP scope, const std::string& wanted) {
  if (scope == nullptr) return nullptr;
  if (wanted == scope->name) return scope;
  // Cuts off subtrees that cannot hold the scope: for "::A::B" the root's empty name and "::A"
  // pass, "::C" does not. The test is purely textual, so "::A" also passes for "::AB"; that costs
  // a search but gives no wrong answer, as a hit needs the whole name.
  if (wanted.compare(0, std::strlen(scope->name), scope->name) != 0) return nullptr;
  for (int i = 0; i < scope->children.count; ++i)
    if (C_ScopeP found = FindScopeIn(At<C_ScopeS>(scope->children, i), wanted)) return found;
  return nullptr;
}

// Looks in the tree of the reference's own file by the name used there. The reference's prefix
// plays no part here; callers put it before the names they build from the result.
C_ScopeP ScopeOf(C_ScopeRefP ref) {
  if (ref == nullptr || ref->file == nullptr) return nullptr;
  return FindScopeIn(ref->file->root, ref->scopeName);
}

// ---- recording ----

void CreateTables();

// Adds the name to the current scope twice over: to its list, which later closes, saves or imports
// it, and to the table, which answers lookups. Without an open scope nothing is recorded.
// Declaring a name again adds another list entry but replaces the kind in the table.
void Record(const std::string& text, int kind) {
  if (level == 0) return;
  if (names == nullptr) CreateTables();
  C_ScopeP scope = Current();
  if (scope == nullptr) return;
  std::string qualified = std::string(scope->name) + "::" + text;
  // The list keeps the full name, so an entry can later move to an enclosing scope without losing
  // where it was declared.
  TList_Append(&scope->names, NewName(qualified, kind));
  const unsigned long hash =
      Hash_HashMore(HeadHash(scope), text.data(), static_cast<long>(text.size()));
  PutNameOver(qualified, kind, LookupHashed(qualified.c_str(), hash));
}

// ---- resolution ----

bool MarkedFor(C_ScopeP s, const std::string& prefix) {
  return (s->marks & (prefix.empty() ? 2u : 1u)) != 0;
}

void MarkFor(C_ScopeP s, const std::string& prefix) {
  if (prefix.empty()) {
    s->marks |= 3u;
    TList_Append(&visited, s);
  } else {
    s->marks |= 1u;
  }
}

std::optional<std::string> SearchFile(const std::string& text, C_TypeFileP file,
                                      const std::string& prefix);

// Tries text as a member of t, then through the files imported inside t, then through t's own
// bases or using directives. base chooses which of those two lists is followed all the way down,
// so the search never switches from one kind to the other by this route.
std::optional<std::string> SearchUsingOrBase(const std::string& text, C_ScopeP t,
                                             const std::string& prefix, bool base) {
  if (t == nullptr || MarkedFor(t, prefix)) return std::nullopt;
  MarkFor(t, prefix);
  std::optional<std::string> result;
  std::string candidate = prefix + t->name + "::" + text;
  if (Known(candidate)) {
    result = candidate;
  } else {
    for (int i = 0; !result && i < t->imports.count; ++i)
      result = SearchFile(text, At<C_ScopeRefS>(t->imports, i)->file, prefix + t->name);
    const TListS& next = base ? t->bases : t->usings;
    for (int i = 0; !result && i < next.count; ++i) {
      C_ScopeRefP ref = At<C_ScopeRefS>(next, i);
      result = SearchUsingOrBase(text, ScopeOf(ref), prefix + ref->prefix, base);
    }
  }
  // Off the path again, so another route with a different prefix may still come through this
  // scope. Bit 2, if set, stays for the rest of the search.
  t->marks &= ~1u;
  return result;
}

// Follows only the using directives of a file and of the files it imports. The file's own names
// need no search here, since ImportScope has recorded them in the table under the importing scope.
std::optional<std::string> SearchFile(const std::string& text, C_TypeFileP file,
                                      const std::string& prefix) {
  C_ScopeP s = file != nullptr ? file->root : nullptr;
  if (s == nullptr || MarkedFor(s, prefix)) return std::nullopt;
  MarkFor(s, prefix);
  std::optional<std::string> result;
  for (int i = 0; !result && i < s->usings.count; ++i) {
    C_ScopeRefP ref = At<C_ScopeRefS>(s->usings, i);
    result = SearchUsingOrBase(text, ScopeOf(ref), prefix + ref->prefix, false);
  }
  for (int i = 0; !result && i < s->imports.count; ++i)
    result = SearchFile(text, At<C_ScopeRefS>(s->imports, i)->file, prefix);
  s->marks &= ~1u;
  return result;
}

// The name text would have if scope s declared it, when s does: a block's names are all in its
// own list, which is read there rather than hashing the block's long qualified name for a name
// given without a qualifier.
std::optional<std::string> DeclaredIn(C_ScopeP s, const std::string& text, bool unqualified) {
  // For blocks and unqualified text the list comparison below is used; all other cases build the
  // full name and ask the table, continuing from the scope's cached head hash.
  if (s->block == 0 || !unqualified) {
    if (names == nullptr) return std::nullopt;
    std::string candidate;
    candidate.reserve(std::strlen(s->name) + 2 + text.size());
    candidate.append(s->name).append("::").append(text);
    const unsigned long hash =
        Hash_HashMore(HeadHash(s), text.data(), static_cast<long>(text.size()));
    void* unknown = reinterpret_cast<void*>(static_cast<std::intptr_t>(C_TYPE_KIND_UNKNOWN));
    if (Hash_GetDefaultHashed(candidate.c_str(), hash, names, unknown) != unknown) return candidate;
    return std::nullopt;
  }
  const std::size_t length = std::strlen(s->name);
  for (int i = 0; i < s->names.count; ++i) {
    const char* name = At<C_TypeNameS>(s->names, i)->name;
    if (std::strncmp(name, s->name, length) == 0 && name[length] == ':' &&
        name[length + 1] == ':' && text == name + length + 2)
      return std::string(name);
  }
  return std::nullopt;
}

// Resolves text from scope s outwards; text itself is known not to be a name.
std::optional<std::string> ResolveFrom(C_ScopeP s, const std::string& text, bool unqualified) {
  if (s == nullptr) return std::nullopt;
  std::optional<std::string> result = DeclaredIn(s, text, unqualified);
  if (result) return result;
  if ((s->marks & 2u) == 0) {
    s->marks |= 3u;
    TList_Append(&visited, s);
    for (int i = 0; !result && i < s->usings.count; ++i) {
      C_ScopeRefP ref = At<C_ScopeRefS>(s->usings, i);
      result = SearchUsingOrBase(text, ScopeOf(ref), ref->prefix, false);
    }
    for (int i = 0; !result && i < s->bases.count; ++i) {
      C_ScopeRefP ref = At<C_ScopeRefS>(s->bases, i);
      result = SearchUsingOrBase(text, ScopeOf(ref), ref->prefix, true);
    }
    for (int i = 0; !result && i < s->imports.count; ++i)
      result = SearchFile(text, At<C_ScopeRefS>(s->imports, i)->file, s->name);
    s->marks &= ~1u;
    // All marks are cleared before the search goes on to the parent, which uses the same visited
    // list and must be free to reach these scopes again.
    for (int i = 0; i < visited.count; ++i) At<C_ScopeS>(visited, i)->marks = 0;
    visited.count = 0;
  }
  if (result) return result;
  if (s->parent != nullptr) {
    result = ResolveFrom(s->parent, text, unqualified);
    // An associated scope is the one a definition outside its class belongs to. In the body of
    // A::f, a name found in none of the enclosing scopes is looked for from "::A" outwards.
    for (int i = 0; !result && i < s->associated.count; ++i)
      if (C_ScopeP a = ScopeOf(At<C_ScopeRefS>(s->associated, i)))
        result = ResolveFrom(a, text, unqualified);
  }
  return result;
}

// The qualified name that text stands for in the current scope, if any.
std::optional<std::string> Resolve(const std::string& text) {
  // A text already in the table's form, such as "::T", stands for itself; "T" has to be placed in
  // a scope first.
  if (Known(text)) return text;
  return ResolveFrom(Current(), text, text.find("::") == std::string::npos);
}

std::optional<std::string> ResolveText(const char* text) {
  if (text == nullptr) return std::nullopt;
  return Resolve(text);
}

// ---- imports ----

void ImportScope(C_ScopeP s, C_TypeFileP file, const std::string& prefix) {
  if (s == nullptr || (file == currentFile && s == file->root)) return;
  std::string mark = prefix + "::" + file->name;
  if (Known(mark)) return;
  // The leading "::" is dropped because Record puts it back after the scope's name: at the file's
  // root, "::a.h" is recorded from "a.h". This comes before the nested imports are followed, so
  // that headers including each other in a ring meet the mark and stop.
  Record(mark.substr(2), C_TYPE_KIND_IMPORT_MARK);
  ++importDepth;
  if (importDepth < kMaxImportDepth) {
    // Nested files come before this file's own names, so where both declare a name the including
    // file's kind is the one left in the table.
    for (int i = 0; i < s->imports.count; ++i) {
      C_TypeFileP f = At<C_ScopeRefS>(s->imports, i)->file;
      if (f != nullptr) ImportScope(f->root, f, prefix + s->name);
    }
  } else if (s->imports.count > 0) {
    std::fputs("Unreasonable include nesting\n", stdout);
  }
  --importDepth;
  for (int i = 0; i < s->names.count; ++i) {
    C_TypeNameP entry = At<C_TypeNameS>(s->names, i);
    std::string name = prefix + entry->name;
    // The prefixed name loses its leading "::" for the same reason as the mark above. The imported
    // flag is added to the kind and leaves its other bits as they were.
    Record(name.size() >= 2 ? name.substr(2) : name, entry->kind | C_TYPE_KIND_IMPORTED);
  }
  for (int i = 0; i < s->children.count; ++i) {
    C_ScopeP child = At<C_ScopeS>(s->children, i);
    std::string key = prefix + child->name;
    // The key has the prefix but the reference keeps it apart, because the other file's tree knows
    // the scope by its plain name only.
    Hash_Put(key.c_str(), NewRef(prefix.c_str(), child->name, file), scopes);
    ImportScope(child, file, prefix);
  }
}

// Imports a file's table when it is up to date; false when the update callback asks for the
// operation to start again.
bool ImportFile(C_TypeFileP record) {
  std::string full = FullName(record->name);
  if (record->time == ModificationTime(full)) {
    // Only an include written directly in the parsed text is listed as an import of the scope.
    // C_TypeTableSetContext raises importDepth around its includes, so their names are taken over
    // without being listed.
    if (importDepth <= 0 && Current() != nullptr)
      TList_Append(&Current()->imports, NewRef(nullptr, nullptr, record));
    ImportScope(record->root, record, "");
    return true;
  }
  // For a record that is out of date nothing is imported. If the callback answers 0, or there is
  // none, the include is passed over and counts as done.
  return !(updateCallback != nullptr && updateCallback(record->name) != 0);
}

// A relative include is first looked for next to the module, and the first record that fits ends
// the search. If none fits, or the include is not relative, every known file whose path ends with
// the included text is imported.
void IncludeOnce(const std::string& included, int relative, bool* restart) {
  *restart = false;
  if (relative && appDir != nullptr && moduleName != nullptr) {
    std::string modulePath = FullName(moduleName);
    std::size_t pos = modulePath.find_last_of('/');
    std::string inc = Normalize(included.c_str());
    for (;;) {
      if (inc.compare(0, 3, "../") == 0) {
        // With the module "/p/src/a.cpp" and the include "../inc/b.h", the path is cut to
        // "/p/src", pos moves to the slash after "/p", and the candidate becomes "/p/inc/b.h".
        // When no directory is left, the rest of the include is used by itself.
        if (pos != std::string::npos) modulePath.resize(pos);
        pos = modulePath.find_last_of('/');
        inc.erase(0, 3);
      } else if (inc.compare(0, 2, "./") == 0) {
        inc.erase(0, 2);
      } else {
        break;
      }
    }
    std::string candidate =
        (pos != std::string::npos ? modulePath.substr(0, pos + 1) : std::string()) + inc;
    for (int i = 0; i < files->count; ++i) {
      C_TypeFileP record = At<C_TypeFileS>(*files, i);
      if (!SameFile(FullName(record->name), candidate)) continue;
      *restart = !ImportFile(record);
      return;
    }
  }
  for (int i = 0; i < files->count; ++i) {
    C_TypeFileP record = At<C_TypeFileS>(*files, i);
    if (!FileInAnyDirectory(FullName(record->name), included)) continue;
    // The loop is left at once: the callback may have changed the list of files, so the caller
    // starts the whole lookup anew.
    if (!ImportFile(record)) {
      *restart = true;
      return;
    }
  }
}

// ---- creation ----

void DestroyScopeTree(C_ScopeP scope);

void ResetScopeTable() {
  if (scopes == nullptr) {
    scopes = Hash_TableCreate(&hash_KeyString, &hash_ValuePtr, 0, HASH_ADD | HASH_OWN_KEYS);
    return;
  }
  // The table owns its keys but not its values, so the references are freed one by one before it
  // is emptied.
  Hash_IteratorS it;
  for (Hash_EntryP e = Hash_First(scopes, &it); e != nullptr; e = Hash_Next(&it))
    FreeRef(static_cast<C_ScopeRefP>(e->value));
  Hash_TableReset(scopes);
}

// Starts a parse: empties the tables of the previous one, keeps the records of the other files,
// and opens a fresh root for the module. It must run after the module name and directory are set,
// as both decide which record is the current one.
void CreateTables() {
  if (level == 0) return;
  if (names == nullptr) {
    names = Hash_TableCreate(&hash_KeyString, &hash_ValueInt, 0, HASH_REPLACE | HASH_OWN_KEYS);
    // Asked for every identifier the scanner reads, mostly for names it does not hold: the
    // table grows before its chains hold more than one entry on average.
    names->limit = 0;
  } else {
    Hash_TableReset(names);
    // The leaf counts describe the names table and have to be emptied along with it, or
    // C_IsTypeName would go on to search for names that are gone.
    typeLeaves.clear();
    leafSieve.fill(0);
  }
  ResetScopeTable();
  scopeStack.count = 0;
  if (files == nullptr) files = New<TListS>();
  if (appDir == nullptr) appDir = Copy("");
  const std::string module = Normalize(moduleName);
  currentFile = nullptr;
  for (int i = 0; i < files->count; ++i) {
    C_TypeFileP record = At<C_TypeFileS>(*files, i);
    // Without a module name both sides are empty text, so a parse of unnamed text takes over the
    // record of the one before it.
    if (!SameFile(Normalize(record->name), module)) continue;
    DestroyScopeTree(record->root);
    record->root = nullptr;
    // The time is taken before the text is parsed and is what ImportFile later compares with the
    // file to see whether this table is still up to date.
    record->time = ModificationTime(FullName(moduleName != nullptr ? moduleName : ""));
    currentFile = record;
    break;
  }
  if (currentFile == nullptr) {
    currentFile = New<C_TypeFileS>();
    currentFile->name = emptyText;
    if (moduleName != nullptr) {
      currentFile->time = ModificationTime(FullName(moduleName));
      currentFile->name = Copy(moduleName);
    }
    TList_Append(files, currentFile);
  }
  currentRoot = NewScope("");
  currentFile->root = currentRoot;
  Push(currentRoot);
}

// Frees the whole subtree with its names and references, children before the record itself. It
// neither unlinks the scope from its parent nor touches the names table; CloseBlock does both
// before calling it.
void DestroyScopeTree(C_ScopeP scope) {
  if (scope == nullptr) return;
  for (int i = 0; i < scope->names.count; ++i) FreeName(At<C_TypeNameS>(scope->names, i));
  TList_Destroy(&scope->names);
  FreeRefs(&scope->imports);
  FreeRefs(&scope->usings);
  FreeRefs(&scope->bases);
  FreeRefs(&scope->associated);
  for (int i = 0; i < scope->children.count; ++i)
    DestroyScopeTree(At<C_ScopeS>(scope->children, i));
  TList_Destroy(&scope->children);
  FreeText(scope->name);
  FreeScope(scope);
}

// The child is most often the last one opened: looked for from the end.
void RemoveChild(C_ScopeP parent, C_ScopeP child) {
  if (parent == nullptr) return;
  for (int i = parent->children.count - 1; i >= 0; --i)
    if (parent->children.items[i] == child) {
      TList_Remove(&parent->children, i);
      return;
    }
}

void AddChild(C_ScopeP parent, C_ScopeP child) {
  child->parent = parent;
  TList_Append(&parent->children, child);
}

// The qualified-name text of a tree, or null.
std::optional<std::string> QualifiedNameText(VTP_TreeP t) {
  char* q = C_QualifiedName(t);
  if (q == nullptr) return std::nullopt;
  std::string s = q;
  C_FreeText(q);
  return s;
}

std::optional<std::string> QualifiedScopeText(VTP_TreeP t) {
  char* q = C_QualifiedScope(t);
  if (q == nullptr) return std::nullopt;
  std::string s = q;
  C_FreeText(q);
  return s;
}

// The reference is copied only if its scope can still be found; otherwise the scope gets no
// association and its lookups follow the enclosing scopes alone.
void AssociateWith(C_ScopeP scope, const std::string& resolved) {
  C_ScopeRefP ref = ScopeRefOf(resolved);
  if (ref != nullptr && ScopeOf(ref) != nullptr) TList_Append(&scope->associated, CopyRef(ref));
}

// ---- declarations ----

void FriendClass(VTP_TreeP item) {
  const char* full = C_ClassFullName(item);
  C_ScopeP scope = Current();
  if (full == nullptr || scope == nullptr) return;
  const std::string name = std::string("::") + full;
  C_ScopeP enclosing = scope->parent;
  VTP_TreeP id = C_TreeId(item);
  C_TypeNameP entry = nullptr;
  // For a plain name the last entry recorded in this scope is taken to be the friend's own and is
  // removed from the list; for other forms a temporary entry stands in. Either way entry is owned
  // here and freed at the end.
  if ((Is(id, C_1_op_identifier) || Is(id, C_1_op_template_name)) && scope->names.count > 0) {
    entry = At<C_TypeNameS>(scope->names, scope->names.count - 1);
    --scope->names.count;
  } else {
    entry = NewName(name, C_TYPE_KIND_TYPE);
  }
  DeleteName(entry->name);
  if (enclosing != nullptr) {
    C_ScopeRefP ref = ScopeRefOf(entry->name);
    C_ScopeP moved = ScopeOf(ref);
    if (moved != nullptr) {
      Hash_Delete(entry->name, scopes);
      FreeRef(ref);
      RemoveChild(moved->parent, moved);
      AddChild(enclosing, moved);
      FreeText(moved->name);
      moved->name = Copy(name);
      // The cached hash belongs to the old name; kept, it would send lookups for this scope's
      // members to the wrong place in the table.
      moved->nameHashed = 0;
      Hash_Put(name.c_str(), NewRef(nullptr, name.c_str(), currentFile), scopes);
    }
    TList_Append(&enclosing->names, NewName(name, C_TYPE_KIND_TYPE));
    PutName(name, C_TYPE_KIND_TYPE);
  }
  FreeName(entry);
}

struct DeclareState {
  int kind;
};

// Called for each item of a declaration. Ordinary names are recorded too, since a variable must
// hide a type of the same name. Functions are left out, as are qualified names: "int A::x;"
// defines a member of A and declares no new name here.
void DeclareItem(VTP_TreeP item, int isDeclarator, void* client) {
  int kind = static_cast<DeclareState*>(client)->kind;
  bool aggregate = Is(item, C_1_op_struct) || Is(item, C_1_op_union) || Is(item, C_1_op_enum) ||
                   Is(item, C_1_op_class);
  if (kind == C_TYPE_KIND_TYPE) {
    if (const char* name = C_TreeName(item)) Record(name, C_TYPE_KIND_TYPE);
    return;
  }
  if (kind == C_TYPE_KIND_FRIEND && aggregate) {
    FriendClass(item);
    return;
  }
  if (!isDeclarator || aggregate || C_IsFunction(item) == 1) return;
  VTP_TreeP id = C_TreeId(item);
  if (id == nullptr || Is(id, C_1_op_qualified_id)) return;
  if (const char* name = C_TreeName(item)) Record(name, C_TYPE_KIND_ORDINARY);
}

void FreeQualifier(void* item) {
  if (item != kMarker && item != nullptr) vtp_at_name->free(item);
}

// Heights above the stack's present one point at entries already popped. Left in place, they would
// match again once the stack grew back and turn an unrelated name into a qualifier.
void DropMarksAbove(int height) {
  while (qualifierMarks.count > 0 && static_cast<int>(reinterpret_cast<std::intptr_t>(
                                         qualifierMarks.items[qualifierMarks.count - 1])) > height)
    --qualifierMarks.count;
}

// Frees the names of one argument and leaves the marker itself, so the next argument starts from
// the same height.
void PopToMarker() {
  while (qualifiers.count > 0 && qualifiers.items[qualifiers.count - 1] != kMarker)
    FreeQualifier(qualifiers.items[--qualifiers.count]);
  DropMarksAbove(qualifiers.count);
}

// The parser's recovery contexts open now.
int OpenContexts() {
  return parser_ContextStack != nullptr ? static_cast<int>(parser_ContextPtr - parser_ContextStack)
                                        : 0;
}

// A block's names go with it.
void CloseBlock() {
  C_ScopeP block = Current();
  // Unbalanced braces after a syntax error never close a file's root.
  if (block == nullptr || block->parent == nullptr || scopeStack.count < 2) return;
  for (int i = 0; i < block->names.count; ++i) {
    const char* name = At<C_TypeNameS>(block->names, i)->name;
    DeleteNameOf(name, LookupIn(block, name));
  }
  RemoveChild(block->parent, block);
  Pop();
  DestroyScopeTree(block);
}

// A class or namespace stays in the tree; the list of its names moves to the enclosing scope.
void CloseScope() {
  C_ScopeP scope = Current();
  if (scope == nullptr || scope->parent == nullptr || scopeStack.count < 2) return;
  Pop();
  C_ScopeP outer = Current();
  for (int i = 0; i < scope->names.count; ++i) TList_Append(&outer->names, scope->names.items[i]);
  // The entries now belong to the outer list; emptying this one keeps DestroyScopeTree from
  // freeing them twice.
  scope->names.count = 0;
}

// Closes the scopes opened while more than the given number of recovery contexts were open,
// innermost first; -1 closes every scope above the file's root.
void CloseScopesOpenedAbove(int contexts) {
  // Each scope stored the number of contexts open when it was opened. With the argument 1, scopes
  // opened at 2 or more close and the first one opened at 1 or less ends the loop. The root has no
  // parent and is never closed here.
  while (scopeStack.count >= 2 && Current()->parent != nullptr && Current()->contexts > contexts) {
    if (Current()->block != 0)
      CloseBlock();
    else
      CloseScope();
  }
}

}  // namespace

// ---- settings ----

int C_ParserSetTypeTableUseLevel(int value) {
  // A value outside 0 to 2 leaves the level unchanged, though the argument is returned in either
  // case.
  if (value >= 0 && value <= 2) level = value;
  return value;
}

int C_ParserGetTypeTableUseLevel() { return level; }

C_TypeUpdateF C_ParserSetUpdateCallback(C_TypeUpdateF callback) {
  updateCallback = callback;
  return callback;
}

C_TypeUpdateF C_ParserGetUpdateCallback() { return updateCallback; }

void C_ParserSetApplicationDirectory(const char* directory) {
  FreeText(appDir);
  appDir = directory != nullptr ? Copy(directory) : nullptr;
}

const char* C_ParserGetApplicationDirectory() { return appDir; }

// The path is made relative to the application directory at the moment of the call, so the
// directory has to be set first. If no relative name comes out, the module stays unnamed.
void C_ParserSetModuleName(const char* path) {
  FreeText(moduleName);
  moduleName = nullptr;
  if (path == nullptr) return;
  if (appDir != nullptr) {
    const char* relative = Path_Relname(path, appDir);
    moduleName = relative != nullptr && *relative ? Copy(relative) : nullptr;
  } else {
    moduleName = Copy(path);
  }
}

const char* C_ParserGetModuleName() { return moduleName; }

// ---- one parse ----

void C_TypeTableCreate() { CreateTables(); }

// Takes the names of files to be treated as included before the text begins. At level 2 it takes
// over the list and its texts and frees both. It belongs after C_TypeTableCreate, which empties
// the tables and opens the scope that receives the names.
void C_TypeTableSetContext(TListS* contexts) {
  if (level != 2 || contexts == nullptr) return;
  for (int i = 0; i < contexts->count; ++i) {
    auto* text = static_cast<char*>(contexts->items[i]);
    ++importDepth;
    if (text != nullptr) C_TypeTableInclude(text, 1);
    --importDepth;
    C_FreeText(text);
  }
  TList_Destroy(contexts);
  Mem_FreeSizeSpace(contexts, sizeof(TListS), _mem_space);
}

// Ends the parse and leaves in the file's record what other files may import. A name is dropped if
// the lowest bit is set in its own kind or in the kind the table now holds for it; the others are
// moved forward in place.
void C_TypeTableSave() {
  if (level == 0 || currentFile == nullptr || currentFile->root == nullptr) return;
  // A text that ends inside scopes (the parse gave the rest up) leaves them open.
  CloseScopesOpenedAbove(-1);
  C_ScopeP root = currentFile->root;
  int kept = 0;
  for (int i = 0; i < root->names.count; ++i) {
    C_TypeNameP entry = At<C_TypeNameS>(root->names, i);
    int value = Lookup(entry->name);
    if ((entry->kind & 1) == 0 && (value & 1) == 0)
      root->names.items[kept++] = entry;
    else
      FreeName(entry);
  }
  root->names.count = kept;
  // No scope is current from here on, so later declarations record nothing until C_TypeTableCreate
  // opens a new root.
  scopeStack.count = 0;
  currentRoot = nullptr;
}

int C_IsTypeName(const char* identifier) {
  if (level == 0 || identifier == nullptr) return 0;
  if (names == nullptr) CreateTables();
  const int height = qualifiers.count;
  // Worked out before lastName is overwritten. All of it must hold for the identifier to follow
  // "A::": a mark at the present height, a name rather than a marker on top, and that name being
  // the identifier read just before.
  const bool qualified = qualifierMarks.count > 0 && height > 0 && lastName &&
                         static_cast<int>(reinterpret_cast<std::intptr_t>(
                             qualifierMarks.items[qualifierMarks.count - 1])) == height &&
                         qualifiers.items[height - 1] != kMarker &&
                         *lastName == vtp_at_name->toText(qualifiers.items[height - 1]);
  // The text is measured once; the string keeps its buffer from one identifier to the next.
  const std::string_view id(identifier);
  // Stored ahead of the early return below, because C_TypeTablePushQualifier takes its text from
  // here even when the identifier is no type, as with a namespace.
  if (lastName)
    lastName->assign(id);
  else
    lastName.emplace(id);
  // Whatever scope resolves it, a type name found for the identifier ends with it.
  if (leafSieve[SieveSlot(id)] == 0 || typeLeaves.find(id) == typeLeaves.end()) return 0;
  std::string prefix;
  if (qualified) {
    int i = height;
    // Walks down while every level has its own mark. For "A::B::c" the marks are 1 and 2: height 2
    // gives "B::", height 1 gives "A::B::", and the candidate becomes "A::B::c". A marker ends the
    // walk, so in "X<B::c>" the X outside the argument list is not taken in.
    for (int m = qualifierMarks.count - 1;
         m >= 0 && i > 0 &&
         static_cast<int>(reinterpret_cast<std::intptr_t>(qualifierMarks.items[m])) == i;
         --m) {
      void* value = qualifiers.items[i - 1];
      if (value == kMarker) break;
      prefix = std::string(vtp_at_name->toText(value)) + "::" + prefix;
      --i;
    }
  }
  const std::string& candidate = prefix.append(id);
  // A name the table holds as it stands resolves to itself: its kind answers at once.
  const int kind = Lookup(candidate);
  if (kind != C_TYPE_KIND_UNKNOWN) return (kind & 2) != 0 ? 1 : 0;
  std::optional<std::string> resolved =
      ResolveFrom(Current(), candidate, candidate.find("::") == std::string::npos);
  return resolved && (Lookup(*resolved) & 2) != 0 ? 1 : 0;
}

// ---- parser actions ----

void C_TypeTableDeclare() {
  if (level == 0) return;
  VTP_TreeP top = TopTree();
  if (top == nullptr) return;
  // typedef is tested first, then friend; a declaration with neither specifier gives ordinary
  // names.
  DeclareState state{C_HasStorageClass(top, "typedef")  ? C_TYPE_KIND_TYPE
                     : C_HasStorageClass(top, "friend") ? C_TYPE_KIND_FRIEND
                                                        : C_TYPE_KIND_ORDINARY};
  C_MapSpecifiersAndDeclarators(top, DeclareItem, &state);
}

void C_TypeTableDeclareType() {
  if (level == 0) return;
  VTP_TreeP top = TopTree();
  if (!Is(top, C_1_op_identifier) && !Is(top, C_1_op_template_name)) return;
  if (auto name = QualifiedNameText(top)) Record(*name, C_TYPE_KIND_TYPE);
}

void C_TypeTableDeclareNamespace() {
  if (level == 0) return;
  VTP_TreeP top = TopTree();
  if (!Is(top, C_1_op_identifier)) return;
  if (auto name = QualifiedNameText(top)) Record(*name, C_TYPE_KIND_NAMESPACE);
}

void C_TypeTableOpenBlock() {
  if (level == 0) return;
  C_ScopeP current = Current();
  if (current == nullptr) return;
  VTP_TreeP head = TopTree();
  // A constructor's initializer list lies above its declarator on the stack, so the function's
  // name is found one tree further down.
  if (Is(head, C_1_op_member_init_list)) head = TopTree(1);
  std::optional<std::string> resolved;
  if (VTP_TreeP id = C_TreeId(head))
    if (auto scope = QualifiedScopeText(id)) resolved = Resolve(*scope);
  C_ScopeP block;
  if (resolved) {
    // For the body of "A::f" the scope "A" resolves to "::A", and the block becomes
    // "::A::##auto_scope##". Its parent is still the scope around it in the text, so the link to
    // "::A" is what makes the class's names visible.
    block = NewScope(*resolved + "::##auto_scope##");
    AssociateWith(block, *resolved);
  } else {
    block = NewScope(std::string(current->name) + "::##auto_scope##");
  }
  // Kept so that error recovery can tell which scopes were opened inside the part of the text it
  // gives up.
  block->contexts = OpenContexts();
  block->block = 1;
  AddChild(current, block);
  Push(block);
}

void C_TypeTableCloseBlock() {
  if (level == 0) return;
  CloseBlock();
}

void C_TypeTableOpenScope() {
  if (level == 0) return;
  C_ScopeP current = Current();
  if (current == nullptr) return;
  VTP_TreeP top = TopTree();
  VTP_TreeP id = C_TreeId(top);
  std::optional<std::string> n, q;
  if (id != nullptr) {
    n = QualifiedNameText(id);
    q = QualifiedScopeText(id);
  }
  // A qualified name, as in "class A::B {", is placed in the scope it names and not in the current
  // one. With "A" resolved to "::A" and "A::B" not yet known, the part after "A::" is appended to
  // give "::A::B". A name without a resolvable scope goes under the current scope.
  std::optional<std::string> r = q ? Resolve(*q) : std::nullopt;
  std::string name;
  C_ScopeP scope;
  if (r) {
    std::optional<std::string> nr = n ? Resolve(*n) : std::nullopt;
    if (nr)
      name = *nr;
    else
      name =
          *r + "::" + (n && n->size() >= q->size() + 2 ? n->substr(q->size() + 2) : n.value_or(""));
    scope = NewScope(name);
    AssociateWith(scope, *r);
  } else {
    name = std::string(current->name) + "::" + (n ? *n : std::string("##unnamed_scope##"));
    scope = NewScope(name);
  }
  scope->parent = current;
  if (Is(top, C_1_op_class_head)) {
    if (n) {
      std::string own = name + "::" + *n;
      // The class's own name is entered inside it as an ordinary one, "::A::A" for class A, which
      // hides the type from lookups that start within the class.
      TList_Append(&scope->names, NewName(own, C_TYPE_KIND_ORDINARY));
      PutName(own, C_TYPE_KIND_ORDINARY);
    }
    // Bases are resolved while the enclosing scope is still the current one, so the new class's
    // own names do not take part. A base that cannot be resolved, or has no scope on record, is
    // left out.
    if (TListS* bases = C_BaseClassNames(top)) {
      for (int i = 0; i < bases->count; ++i) {
        auto* base = static_cast<char*>(bases->items[i]);
        if (auto resolved = ResolveText(base))
          if (C_ScopeRefP ref = ScopeRefOf(*resolved)) TList_Append(&scope->bases, CopyRef(ref));
        C_FreeText(base);
      }
      TList_Destroy(bases);
      Mem_FreeSizeSpace(bases, sizeof(TListS), _mem_space);
    }
  }
  scope->contexts = OpenContexts();
  AddChild(current, scope);
  Push(scope);
  // A namespace opened again adds a second reference and a second scope under the same name. Names
  // declared in either share one beginning in the table, so a lookup by full name finds both sets.
  Hash_Put(name.c_str(), NewRef(nullptr, name.c_str(), currentFile), scopes);
}

void C_TypeTableCloseScope() {
  if (level == 0) return;
  CloseScope();
}

void C_TypeTableRecovered(int contexts) {
  if (level == 0) return;
  CloseScopesOpenedAbove(contexts);
}

void C_TypeTableUsingNamespace() {
  if (level == 0) return;
  VTP_TreeP top = TopTree();
  if (Is(top, C_1_op_using_directive)) top = Kid(top, 0);
  C_ScopeP current = Current();
  if (top == nullptr || current == nullptr) return;
  auto name = QualifiedNameText(top);
  if (!name) return;
  // A namespace that is not known at this point is ignored; a later declaration of it does not
  // bring the directive to life.
  if (auto resolved = Resolve(*name))
    if (C_ScopeRefP ref = ScopeRefOf(*resolved)) TList_Append(&current->usings, CopyRef(ref));
}

void C_TypeTableInclude(const char* name, int relative) {
  if (level == 0 || name == nullptr) return;
  if (names == nullptr) CreateTables();
  bool restart = true;
  // The first round is the include itself, and up to eight more follow while the update callback
  // keeps asking for a restart.
  for (int round = 0; restart && round <= kMaxRestarts; ++round)
    IncludeOnce(name, relative, &restart);
}

// Pushes the identifier that C_IsTypeName was last asked about, so it has to be called before the
// next identifier is looked up.
void C_TypeTablePushQualifier() {
  if (level == 0 || !lastName) return;
  TList_Append(&qualifiers, vtp_at_name->fromText(lastName->c_str()));
}

void C_TypeTableOpenArguments() {
  if (level == 0) return;
  TList_Append(&qualifiers, kMarker);
}

void C_TypeTableEndArgument() {
  if (level == 0) return;
  PopToMarker();
}

void C_TypeTableCloseArguments() {
  if (level == 0) return;
  PopToMarker();
  if (qualifiers.count > 0) --qualifiers.count;  // the marker
  DropMarksAbove(qualifiers.count);
  lastName.reset();
  // Once the arguments of "A<B>" close, "A" is again the last name read. C_IsTypeName compares it
  // with the top of the stack, so without this the c in "A<B>::c" would not be taken as qualified
  // by A.
  if (qualifiers.count > 0 && qualifiers.items[qualifiers.count - 1] != kMarker)
    lastName = vtp_at_name->toText(qualifiers.items[qualifiers.count - 1]);
}

void C_TypeTableMarkQualifier() {
  if (level == 0) return;
  TList_Append(&qualifierMarks,
               reinterpret_cast<void*>(static_cast<std::intptr_t>(qualifiers.count)));
}

// Gives up the whole stack, including the names inside argument lists still open; markers are
// passed over by FreeQualifier.
void C_TypeTableResetQualifiers() {
  if (level == 0) return;
  for (int i = 0; i < qualifiers.count; ++i) FreeQualifier(qualifiers.items[i]);
  qualifiers.count = 0;
  qualifierMarks.count = 0;
}

// ---- for the application type-tables file ----

TListS* C_TypeTableFiles() { return files; }

// Code that builds records itself must use this address for empty names, so that FreeText leaves
// them alone.
char* C_TypeTableEmptyText() { return emptyText; }

void C_TypeScopeDestroy(C_ScopeP scope) { DestroyScopeTree(scope); }

// Frees the record with its tree but does not take it out of the list of files; that is left to
// the caller. For the current file the scope stack is emptied first, as it points into the tree
// about to go.
void C_TypeFileDestroy(C_TypeFileP file) {
  if (file == nullptr) return;
  if (file == currentFile) {
    currentFile = nullptr;
    currentRoot = nullptr;
    scopeStack.count = 0;
  }
  DestroyScopeTree(file->root);
  FreeText(file->name);
  Mem_FreeSizeSpace(file, sizeof(C_TypeFileS), _mem_space);
}

Hash_TableP C_TypeTableNames() { return names; }
