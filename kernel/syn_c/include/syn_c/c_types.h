// Type-name tables and scopes: while a C or C++ source is parsed, the names each scope
// declares are recorded so that the scanner can ask whether an identifier names a type. One
// table per source file is kept across parses, so that a module sees the types of the headers
// it includes and of its context files.
#pragma once

#include <vmcore/hash.h>
#include <vmcore/list.h>

struct C_ScopeS;
struct C_TypeFileS;

// A name declared in a scope: qualified name (always beginning with "::") and kind.
struct C_TypeNameS {
  char* name;
  int kind;
};
typedef C_TypeNameS* C_TypeNameP;

// A reference to a scope of some file, found by its qualified name in that file's tree.
struct C_ScopeRefS {
  char* prefix;     // the shared empty text by default
  char* scopeName;  // the shared empty text by default
  C_TypeFileS* file;
};
typedef C_ScopeRefS* C_ScopeRefP;

struct C_ScopeS {
  char* name;  // qualified; empty for a file's root scope
  C_ScopeS* parent;
  TListS names;       // of C_TypeNameS
  TListS imports;     // of C_ScopeRefS: files imported by #include in this scope
  TListS children;    // of C_ScopeS, in order of opening
  TListS usings;      // of C_ScopeRefS: using-directives
  TListS bases;       // of C_ScopeRefS: base classes
  TListS associated;  // of C_ScopeRefS: further scopes visible here
  unsigned int marks;
  // While open in a parse: the parser's recovery contexts open when it was opened (recovering
  // one of them gives it up), and whether it is a block rather than a class or namespace.
  int contexts;
  int block;
  // The hash of the name followed by "::", once computed (nameHashed): the names declared in the
  // scope share that head.
  unsigned long nameHash;
  int nameHashed;
};
typedef C_ScopeS* C_ScopeP;

// The table of one source file.
struct C_TypeFileS {
  char* name;  // relative to the application directory; the shared empty text without one
  int time;    // modification time when built; -1 unknown; 0 after a reset
  C_ScopeS* root;
};
typedef C_TypeFileS* C_TypeFileP;

// Kinds of names.
enum {
  C_TYPE_KIND_ORDINARY = 0,
  C_TYPE_KIND_TYPE = 2,
  C_TYPE_KIND_FRIEND = 4,
  C_TYPE_KIND_NAMESPACE = 8,
  C_TYPE_KIND_IMPORT_MARK = -1,
  C_TYPE_KIND_IMPORTED = 1,   // bit set on names imported from another file's table
  C_TYPE_KIND_UNKNOWN = 1024  // what a lookup of an absent name yields
};

typedef int (*C_TypeUpdateF)(const char* fileName);

// ---- settings ----
int C_ParserSetTypeTableUseLevel(int level);
int C_ParserGetTypeTableUseLevel();
C_TypeUpdateF C_ParserSetUpdateCallback(C_TypeUpdateF callback);
C_TypeUpdateF C_ParserGetUpdateCallback();
void C_ParserSetApplicationDirectory(const char* directory);
const char* C_ParserGetApplicationDirectory();
void C_ParserSetModuleName(const char* path);
const char* C_ParserGetModuleName();

// ---- one parse: create, contexts, parse, save ----
void C_TypeTableCreate();
// Takes ownership of the list and of its texts (blocks of the default memory space).
void C_TypeTableSetContext(TListS* contexts);
void C_TypeTableSave();
int C_IsTypeName(const char* identifier);

// ---- parser actions (they read the tree on top of the parser's tree stack) ----
void C_TypeTableDeclare();
void C_TypeTableDeclareType();
void C_TypeTableDeclareNamespace();
void C_TypeTableOpenBlock();
void C_TypeTableCloseBlock();
void C_TypeTableOpenScope();
void C_TypeTableCloseScope();
// A syntax-error recovery left this many of the parser's contexts open: the scopes opened
// inside the others are closed, as their constructs were given up.
void C_TypeTableRecovered(int contexts);
void C_TypeTableUsingNamespace();
void C_TypeTableInclude(const char* name, int relative);
void C_TypeTablePushQualifier();
void C_TypeTableOpenArguments();
void C_TypeTableEndArgument();
void C_TypeTableCloseArguments();
void C_TypeTableMarkQualifier();
void C_TypeTableResetQualifiers();

// ---- for the application type-tables file ----
// Every file table built or loaded so far (of C_TypeFileS); null before the first creation.
TListS* C_TypeTableFiles();
// The shared empty text that stands for a default name; never freed.
char* C_TypeTableEmptyText();
// Frees a scope and its whole subtree (names, references, children).
void C_TypeScopeDestroy(C_ScopeP scope);
// Frees a file record with its scope tree.
void C_TypeFileDestroy(C_TypeFileP file);
// The name table of the parse under way (qualified name -> kind), or null.
Hash_TableP C_TypeTableNames();
