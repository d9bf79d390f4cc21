// Application type-tables file: every file table (scope tree, imports, usings, bases,
// associated scopes and root names) written as one section per file, and read back.
//
// A field is written as it stands unless it is empty, holds white space or begins with a
// double quote: then it is enclosed in double quotes, a double quote inside written twice.
// The usings, bases and associated triples are always quoted so. The reader takes either form.
#include <syn_c/c_typesfile.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <syn_c/c_query.h>
#include <syn_c/c_types.h>
#include <vmcore/exception.h>
#include <vmcore/hash.h>
#include <vmcore/mem.h>
#include <vmcore/path.h>

#include "platform/file.h"

namespace {

// Lets FilePtr close the stream on every way out of the load, an exception included.
struct FileCloser {
  void operator()(FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// The cast is unchecked and so is the index: the caller must name the type the list really holds
// and keep i below count.
template <class T>
T* At(const TListS& list, int i) {
  return static_cast<T*>(list.items[i]);
}

// ---- writing ----

std::string Quoted(const char* text) {
  // Only the double quote needs escaping, so line feeds and backslashes go out as they are. The
  // text a"b becomes "a""b", and Lexer::Next turns the pair back into one quote.
  std::string out = "\"";
  for (const char* p = text; *p; ++p) {
    if (*p == '"') out += '"';
    out += *p;
  }
  return out + "\"";
}

// Null is written like the empty text, as "". A quote further inside does not force quoting: a"b
// goes out bare, because the reader gives a quote a meaning only at the start of a token.
std::string Field(const char* text) {
  if (text == nullptr) text = "";
  bool plain = *text != '\0' && *text != '"';
  for (const char* p = text; plain && *p; ++p)
    if (std::isspace(static_cast<unsigned char>(*p))) plain = false;
  return plain ? std::string(text) : Quoted(text);
}

// Scopes of a tree in pre-order (a scope, then its children in order).
std::vector<C_ScopeP> PreOrder(C_ScopeP root) {
  std::vector<C_ScopeP> order;
  // An explicit stack, so a deeply nested tree does not use up the call stack.
  std::vector<C_ScopeP> stack;
  if (root != nullptr) stack.push_back(root);
  while (!stack.empty()) {
    C_ScopeP scope = stack.back();
    stack.pop_back();
    order.push_back(scope);
    // Pushed last to first, so that the first child is popped next. A root with children A
    // (holding A1) and B gives root, A, A1, B, the order in which ReadScopes rebuilds the tree.
    for (int i = scope->children.count - 1; i >= 0; --i)
      stack.push_back(At<C_ScopeS>(scope->children, i));
  }
  return order;
}

// The count stands before the triples, so references without a file are dropped first and the
// number matches what follows. One using with an empty prefix, file a.h and scope N gives U1 ""
// "a.h" "N".
void WriteTriples(FILE* f, char letter, const TListS& refs) {
  std::vector<C_ScopeRefP> kept;
  for (int i = 0; i < refs.count; ++i)
    if (At<C_ScopeRefS>(refs, i)->file != nullptr) kept.push_back(At<C_ScopeRefS>(refs, i));
  std::fprintf(f, "\n%c%zu", letter, kept.size());
  for (C_ScopeRefP ref : kept)
    std::fprintf(f, " %s %s %s", Quoted(ref->prefix != nullptr ? ref->prefix : "").c_str(),
                 Quoted(ref->file->name).c_str(),
                 Quoted(ref->scopeName != nullptr ? ref->scopeName : "").c_str());
}

// The tree comes first, one line per scope, then the import, using, base and associated lists of
// the same scopes in the same order. No list names its scope: position alone ties the two passes
// together, so both must walk the same vector.
void WriteSection(FILE* f, C_TypeFileP record) {
  std::fprintf(f, "FILE: %s %d\n", Field(record->name).c_str(), record->time);
  std::vector<C_ScopeP> scopes = PreOrder(record->root);
  // The child count after E is the only trace of nesting; with the pre-order it is enough to
  // restore the parents. The bare word outside stands for an empty name.
  for (C_ScopeP scope : scopes)
    std::fprintf(f, "%s E%d\n", *scope->name == '\0' ? "outside" : Field(scope->name).c_str(),
                 scope->children.count);
  for (C_ScopeP scope : scopes) {
    std::vector<C_TypeFileP> imports;
    for (int i = 0; i < scope->imports.count; ++i)
      if (C_TypeFileP file = At<C_ScopeRefS>(scope->imports, i)->file) imports.push_back(file);
    std::fprintf(f, "I%zu", imports.size());
    for (C_TypeFileP file : imports) std::fprintf(f, " %s", Field(file->name).c_str());
    WriteTriples(f, 'U', scope->usings);
    WriteTriples(f, 'B', scope->bases);
    WriteTriples(f, 'A', scope->associated);
    std::fprintf(f, "\n");
  }
  if (record->root != nullptr)
    for (int i = 0; i < record->root->names.count; ++i) {
      C_TypeNameP name = At<C_TypeNameS>(record->root->names, i);
      // Names whose kind has its lowest bit set are left out: kind 4 is written, kind 5 is not.
      if ((name->kind & 1) == 0) std::fprintf(f, "%s %d\n", Field(name->name).c_str(), name->kind);
    }
}

// ---- reading ----

struct Token {
  std::string text;
  // Keeps a quoted text apart from the same word used as a marker, such as FILE: or outside.
  bool quoted = false;
};

class Lexer {
 public:
  explicit Lexer(FILE* f) : f_(f) {}

  // Gives nothing at the end of the file, and also when the file ends inside a quoted text, so a
  // cut-off token is never taken for a whole one.
  std::optional<Token> Next() {
    int c = std::getc(f_);
    while (c != EOF && std::isspace(c)) c = std::getc(f_);
    if (c == EOF) return std::nullopt;
    Token t;
    if (c == '"') {
      t.quoted = true;
      for (;;) {
        c = std::getc(f_);
        if (c == EOF) return std::nullopt;
        if (c == '"') {
          // One character of lookahead decides: a second quote stands for a quote in the text,
          // anything else ends the token and is put back for the next call.
          int d = std::getc(f_);
          if (d != '"') {
            if (d != EOF) std::ungetc(d, f_);
            return t;
          }
        }
        t.text.push_back(static_cast<char>(c));
      }
    }
    while (c != EOF && !std::isspace(c)) {
      t.text.push_back(static_cast<char>(c));
      c = std::getc(f_);
    }
    if (c != EOF) std::ungetc(c, f_);
    return t;
  }

 private:
  FILE* f_;
};

// Accepts a whole decimal number that fits in 32 bits. strtol alone would let through leading
// blanks, a plus sign and trailing text, hence the tests of the first character and of *end: "-12"
// passes, "+12", "12x" and "-" do not.
std::optional<long> Number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' ||
      !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-'))
    return std::nullopt;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return value;
}

// Thrown by SectionReader at the first token that does not fit, and caught in Load, which ends the
// reading there.
struct Corrupt {};

// Empty texts share the one C_TypeTableEmptyText pointer instead of a copy; FreeRef depends on
// this to know which texts it may free.
C_ScopeRefP NewRef(const std::string& prefix, const std::string& scopeName) {
  auto* ref = static_cast<C_ScopeRefP>(Mem_AllocSizeSpace(sizeof(C_ScopeRefS), _mem_space));
  ref->prefix = prefix.empty() ? C_TypeTableEmptyText() : C_CopyText(prefix.c_str());
  ref->scopeName = scopeName.empty() ? C_TypeTableEmptyText() : C_CopyText(scopeName.c_str());
  return ref;
}

// Compares pointers, not characters: the shared empty text belongs to the tables and must outlive
// the reference.
void FreeRef(C_ScopeRefP ref) {
  if (ref->prefix != C_TypeTableEmptyText()) C_FreeText(ref->prefix);
  if (ref->scopeName != C_TypeTableEmptyText()) C_FreeText(ref->scopeName);
  Mem_FreeSizeSpace(ref, sizeof(C_ScopeRefS), _mem_space);
}

class SectionReader {
 public:
  // References read from the file hold their file's name until every section is read.
  using Pending = std::unordered_map<C_ScopeRefP, std::string>;

  SectionReader(Lexer& lexer, Pending& pending) : lexer_(lexer), pending_(pending) {}

  // The scope tree and the lists of a section; throws Corrupt.
  void ReadScopes(C_ScopeP root) {
    auto [rootName, rootChildren] = TreeLine();
    if (rootName.quoted || rootName.text != "outside") throw Corrupt{};
    std::vector<C_ScopeP> order{root};
    // Each entry holds a scope and how many of its children are still to be read. For "outside
    // E2", "A E1", "A1 E0", "B E0", A1 is read while A is on top; A1 and A are then popped with
    // nothing left, and B goes to the root.
    std::vector<std::pair<C_ScopeP, long>> stack{{root, rootChildren}};
    while (!stack.empty()) {
      auto& [parent, remaining] = stack.back();
      if (remaining == 0) {
        stack.pop_back();
        continue;
      }
      --remaining;
      // Copied because emplace_back below may move the stack's elements, after which parent and
      // remaining no longer refer to anything.
      C_ScopeP owner = parent;
      auto [name, children] = TreeLine();
      // Only the first line stands for the root.
      if (!name.quoted && name.text == "outside") throw Corrupt{};
      auto* scope = static_cast<C_ScopeP>(Mem_AllocSizeSpace(sizeof(C_ScopeS), _mem_space));
      scope->name = name.text.empty() ? C_TypeTableEmptyText() : C_CopyText(name.text.c_str());
      scope->parent = owner;
      // Linked to its parent at once, so a scope already read stays reachable from the root if a
      // later line throws.
      TList_Append(&owner->children, scope);
      order.push_back(scope);
      stack.emplace_back(scope, children);
    }
    // The lists follow in the order of the tree lines, so order must hold the scopes exactly as
    // they were read.
    for (C_ScopeP scope : order) {
      long imports = Count('I');
      for (long i = 0; i < imports; ++i) {
        // An import carries only a file name, so its prefix and scope name stay empty.
        C_ScopeRefP ref = NewRef("", "");
        TList_Append(&scope->imports, ref);
        pending_[ref] = Text(lexer_.Next());
      }
      Triples('U', &scope->usings);
      Triples('B', &scope->bases);
      Triples('A', &scope->associated);
    }
  }

 private:
  static std::string Text(const std::optional<Token>& t) {
    if (!t) throw Corrupt{};
    return t->text;
  }

  // "<letter><count>", the count possibly a token of its own.
  long Count(char letter) {
    // Both "I3" and "I 3" give 3. A missing letter, another letter or a negative count is corrupt.
    std::optional<Token> t = lexer_.Next();
    if (!t || t->quoted || t->text.empty() || t->text[0] != letter) throw Corrupt{};
    std::string digits = t->text.substr(1);
    if (digits.empty()) digits = Text(lexer_.Next());
    std::optional<long> n = Number(digits);
    if (!n || *n < 0) throw Corrupt{};
    return *n;
  }

  std::pair<Token, long> TreeLine() {
    std::optional<Token> name = lexer_.Next();
    if (!name) throw Corrupt{};
    return {*name, Count('E')};
  }

  void Triples(char letter, TListS* list) {
    long n = Count(letter);
    for (long i = 0; i < n; ++i) {
      // The three initializers run from left to right, which matches the order WriteTriples uses.
      // Joining these reads as arguments of one call would lose that guarantee.
      std::string prefix = QuotedText(), file = QuotedText(), scopeName = QuotedText();
      C_ScopeRefP ref = NewRef(prefix, scopeName);
      TList_Append(list, ref);
      pending_[ref] = file;
    }
  }

  std::string QuotedText() {
    std::optional<Token> t = lexer_.Next();
    if (!t || !t->quoted) throw Corrupt{};
    return t->text;
  }

  Lexer& lexer_;
  Pending& pending_;
};

// Makes names that differ only in the direction of their slashes compare equal.
std::string Normalized(const char* name) {
  std::string s = name != nullptr ? name : "";
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

// The record that C_TypeTableCreate made current: a new one at the end, or the first record of
// the module's name.
C_TypeFileP CreatedRecord(int countBefore) {
  TListS* files = C_TypeTableFiles();
  if (files == nullptr || files->count == 0) return nullptr;
  // A higher count than before the call means that a record was appended; otherwise an existing
  // one was made current and has to be found by name.
  if (files->count > countBefore) return At<C_TypeFileS>(*files, files->count - 1);
  std::string module = Normalized(C_ParserGetModuleName());
  for (int i = 0; i < files->count; ++i)
    if (Normalized(At<C_TypeFileS>(*files, i)->name) == module) return At<C_TypeFileS>(*files, i);
  return nullptr;
}

// The text must have at least two characters, or substr throws; Load checks this. The name goes
// both into the root's list and, when there is one, into the table of names.
void RecordRootName(C_ScopeP root, const std::string& text, int kind) {
  // The leading "::" is dropped and put back, as recording at file level does.
  std::string name = "::" + text.substr(2);
  auto* entry = static_cast<C_TypeNameP>(Mem_AllocSizeSpace(sizeof(C_TypeNameS), _mem_space));
  entry->name = C_CopyText(name.c_str());
  entry->kind = kind;
  TList_Append(&root->names, entry);
  // The kind is stored in the pointer value itself, so the table's value must never be followed as
  // an address.
  if (Hash_TableP names = C_TypeTableNames())
    Hash_Put(name.c_str(), reinterpret_cast<void*>(static_cast<std::intptr_t>(kind)), names);
}

// Gives each reference read from the file the record of its file name, or drops it.
void ResolvePending(const SectionReader::Pending& pending) {
  TListS* files = C_TypeTableFiles();
  if (files == nullptr || pending.empty()) return;
  const char* appDir = C_ParserGetApplicationDirectory();
  auto recordOf = [&](const std::string& name) -> C_TypeFileP {
    // Names are compared relative to the application directory when there is one, and as written
    // otherwise.
    std::string relative = appDir != nullptr ? Path_Relname(name.c_str(), appDir) : name;
    for (int i = 0; i < files->count; ++i)
      if (relative == At<C_TypeFileS>(*files, i)->name) return At<C_TypeFileS>(*files, i);
    return nullptr;
  };
  auto resolve = [&](TListS* list) {
    int kept = 0;
    for (int i = 0; i < list->count; ++i) {
      C_ScopeRefP ref = At<C_ScopeRefS>(*list, i);
      // A reference that already has its file was not left open by this load and is kept
      // untouched.
      auto it = ref->file == nullptr ? pending.find(ref) : pending.end();
      if (it != pending.end()) {
        ref->file = recordOf(it->second);
        if (ref->file == nullptr) {
          FreeRef(ref);
          continue;
        }
      }
      // Closes the gaps in place and keeps the order: if the second of three references has no
      // record, the third moves to slot 1 and count becomes 2.
      list->items[kept++] = ref;
    }
    list->count = kept;
  };
  for (int i = 0; i < files->count; ++i)
    for (C_ScopeP scope : PreOrder(At<C_TypeFileS>(*files, i)->root)) {
      resolve(&scope->imports);
      resolve(&scope->usings);
      resolve(&scope->bases);
      resolve(&scope->associated);
    }
}

void Load(FILE* f) {
  Lexer lexer(f);
  std::optional<Token> first = lexer.Next();
  // A file that does not begin with the bare word FILE: is left before any table is touched.
  if (!first || first->quoted || first->text != "FILE:") return;
  SectionReader::Pending pending;
  SectionReader reader(lexer, pending);
  // Each turn starts just after a FILE: token, taken either above or by the loop over the names
  // below.
  for (bool more = true; more;) {
    std::optional<Token> name = lexer.Next();
    std::optional<Token> time = lexer.Next();
    std::optional<long> stamp = time && !time->quoted ? Number(time->text) : std::nullopt;
    if (!name || !stamp) break;
    TListS* files = C_TypeTableFiles();
    // Must be taken before C_TypeTableCreate, since CreatedRecord tells a new record from an old
    // one by this count.
    int before = files != nullptr ? files->count : 0;
    C_ParserSetModuleName(name->text.c_str());
    C_TypeTableCreate();
    C_TypeFileP record = CreatedRecord(before);
    if (record == nullptr || record->root == nullptr) break;
    bool corrupt = false;
    // Caught here and not further out, so that the table made current above is still saved and the
    // references read so far are still resolved.
    try {
      reader.ReadScopes(record->root);
    } catch (const Corrupt&) {
      corrupt = true;
    }
    more = false;
    while (!corrupt) {
      std::optional<Token> entry = lexer.Next();
      if (!entry) break;
      // Nothing marks the end of the names: they run until the next bare FILE: or the end of the
      // file.
      if (!entry->quoted && entry->text == "FILE:") {
        more = true;
        break;
      }
      std::optional<Token> kind = lexer.Next();
      std::optional<long> value = kind && !kind->quoted ? Number(kind->text) : std::nullopt;
      if (!value || entry->text.size() < 2) {
        corrupt = true;
        break;
      }
      RecordRootName(record->root, entry->text, static_cast<int>(*value));
    }
    C_TypeTableSave();
    if (corrupt) {
      std::fputs("CORRUPT TYPES FILE\n", stdout);
      std::fflush(stdout);
      break;
    }
    // Set only for a section read to its end; a corrupt one leaves the loop before it gets the
    // stamp.
    record->time = static_cast<int>(*stamp);
  }
  // Reached after a break too, so the sections read before the trouble get their references
  // resolved.
  ResolvePending(pending);
}

}  // namespace

void C_ApplicationTypeTablesDump(const char* path) {
  if (C_ParserGetTypeTableUseLevel() == 0 || path == nullptr) return;
  // Written aside and renamed at the end, so that a failed dump never leaves half a file.
  plat::FileReplacer out(path);
  if (!out.IsOpen()) return;
  // The new file replaces the old one only if the protected body reports success; otherwise Commit
  // is not called.
  const bool written = Exception_Protect(
      [&] {
        if (TListS* files = C_TypeTableFiles())
          for (int i = 0; i < files->count; ++i)
            WriteSection(out.Stream(), At<C_TypeFileS>(*files, i));
      },
      [] {});
  if (written) out.Commit();
}

// Does nothing when type tables are off, the path is null or the file cannot be opened, so a first
// run without a saved file is no error.
void C_ApplicationTypeTablesLoad(const char* path) {
  if (C_ParserGetTypeTableUseLevel() == 0 || path == nullptr) return;
  FilePtr f(utffopen(path, "r"));
  if (!f) return;
  Load(f.get());
}

void C_ApplicationTypeTablesFree() {
  TListS* files = C_TypeTableFiles();
  if (files == nullptr) return;
  for (int i = 0; i < files->count; ++i) C_TypeFileDestroy(At<C_TypeFileS>(*files, i));
  // The list itself stays in use; emptying it keeps later walks from reaching the destroyed
  // records.
  files->count = 0;
}
