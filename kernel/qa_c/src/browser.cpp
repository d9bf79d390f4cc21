// The context "browser": every declaration of the application with its module, place, kind and
// (C++) scope, written as browser.dat; for C++ it also fills the class table that the class
// metrics, the class-relation views and the rules read.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <qa/audit.h>
#include <syn_c/c_formalism.h>
#include <syn_c/c_query.h>
#include <syn_c/c_walk.h>

#include "context_parts.h"
#include "qa_c/contexts.h"
#include "qa_c/qa_c.h"
#include "qa_c/signature.h"
#include "qa_c/tree_helpers.h"
#include "qa_c_internal.h"
#include "views.h"

// Maps a qualified name such as "n::A" to its AuditCClassS. The table owns its keys but not the
// records, so a record taken out of it has to go through AuditC_FreeClass. Null until
// AuditCBrowser_Declare has run.
Hash_TableP auditC_classes = nullptr;

using namespace qa_c;

namespace {

// What a declaration hands down to its declarators and members.
struct DeclState {
  int storage = 0;  // 1 extern, 2 static, 3 typedef, 4 friend
  int isConst = 0;
  // 1 struct, 2 union, 3 enum, 4 class, the order of the names in Kind(); other values are written
  // as plain "type".
  int typeKind = 0;
  // The result of AuditC_DeclarationKind: 2 a struct or union member, 3 a class member, 4 a
  // function definition, 5 a macro, 6 a namespace, 7 and 10 the template wrappers.
  int declKind = 0;
  int dcltrKind = 0;  // 1 pointer, 2 function, 3 type specifier with a body
  int access = 0;
  // The kind of what encloses the declaration, numbered like typeKind, with 5 for a namespace.
  // Unlike typeKind it is handed on to nested declarations.
  int containerKind = 0;
  int inTemplate = 0;
  int initialised = 0;
  int qualified = 0;
  // Tells "no scope" from a scope whose text is empty, as an unnamed class may give; the scope
  // string alone can't.
  bool hasScope = false;
  std::string scope;

  // From no scope, joining "n" and then "A" gives "n" and then "n::A". Once a scope is set the
  // separator is added even after an empty text.
  void JoinScope(const std::string& name) {
    scope = hasScope ? scope + "::" + name : name;
    hasScope = true;
  }
  void DropScope() {
    scope.clear();
    hasScope = false;
  }
};

// A declaration starts from its parent's state with its own kind and nothing of its own yet.
DeclState ChildState(const DeclState& parent, int declKind) {
  DeclState s = parent;
  // What stays inherited is containerKind, inTemplate and the scope with its flag: they describe
  // the surroundings. The rest would leak from the parent, for instance a static class variable
  // would make the members of its class static.
  s.storage = s.isConst = s.typeKind = s.dcltrKind = s.access = s.initialised = s.qualified = 0;
  s.declKind = declKind;
  return s;
}

struct Row {
  std::string name;
  std::string module;
  int start;
  int end;
  int line;
  std::string kind;
  std::string scope;
};

// Rows pile up over all modules between BrowserStart and BrowserEnd, while `module` is overwritten
// for each one and copied into the rows.
struct Browser {
  std::vector<Row> rows;
  std::string module;
};

Browser& State() {
  static Browser browser;
  return browser;
}

// The client pointer of the tree walks. Both callbacks work on a copy of the state, so what one
// declarator or member adds to the scope does not reach its siblings.
struct Walk {
  Browser* browser;
  DeclState* state;
};

void AddRow(Browser& b, const char* name, VTP_TreeP node, const std::string& kind,
            const DeclState& s) {
  // An unnamed declaration gives no row, which lets callers pass the result of C_TreeName
  // unchecked.
  if (name == nullptr) return;
  Row row{name, b.module, 0, 0, 0, kind, s.scope};
  AuditC_TreeCoords(node, &row.start, &row.end);
  int last = 0;
  AuditC_TreeLines(node, &row.line, &last);
  b.rows.push_back(std::move(row));
}

const char* AccessWord(int access) {
  return access == 2 ? "public" : access == 1 ? "protected" : "private";
}

// The order of the tests decides: a typedef or a type with a body wins over friend, and friend
// over membership. A public "static int f();" in a class has storage 2, declKind 3, dcltrKind 2
// and access 2, which gives "class-stat-meth-public". UpdateClassTable takes these words apart
// again, so a changed spelling has to be changed there too.
std::string Kind(const DeclState& s) {
  std::string k;
  bool isStatic = s.storage == 2;
  if (s.storage == 3 || s.dcltrKind == 3) {
    static const char* const kTypes[] = {"type", "type-struct", "type-union", "type-enum",
                                         "type-class"};
    k = s.dcltrKind == 1                     ? "type-ptr"
        : s.dcltrKind == 2                   ? "type-func"
        : s.typeKind >= 1 && s.typeKind <= 4 ? kTypes[s.typeKind]
                                             : "type";
  } else if (s.storage == 4) {
    k = "friend-decl";
  } else if (s.declKind == 6) {
    k = "namespace-def";
  } else if (s.declKind == 2) {
    k = s.containerKind == 2 ? "type-union-item" : "type-struct-item";
  } else if (s.declKind == 4) {
    // A function in a namespace has a scope as well and so counts as a method: f in namespace n is
    // a "class-meth-def" of scope "n". The record this makes for "n" in the class table is removed
    // by DropUndefinedClasses.
    k = s.containerKind == 4 || s.qualified || s.hasScope ? "class-meth-def"
        : isStatic                                        ? "func-stat-def"
                                                          : "func-glob-def";
  } else if (s.dcltrKind == 2) {
    if (s.declKind == 3)
      k = std::string(isStatic ? "class-stat-meth-" : "class-meth-") + AccessWord(s.access);
    else
      k = isStatic ? "func-stat-decl" : "func-glob-decl";
  } else if (s.declKind == 3) {
    if (s.containerKind == 1)
      k = "type-struct-item";
    else if (s.containerKind == 2)
      k = "type-union-item";
    else if (s.isConst)
      k = "const";
    else
      k = std::string(isStatic ? "class-stat-attr-" : "class-attr-") + AccessWord(s.access);
  } else {
    // An extern with an initialiser is a definition and falls through to the other words: "extern
    // const int x = 1;" becomes "const", "extern const int x;" stays "var-ext-ref".
    k = !s.initialised && s.storage == 1 ? "var-ext-ref"
        : s.isConst                      ? "const"
        : isStatic                       ? "var-stat"
                                         : "var-glob";
  }
  return s.inTemplate ? "template-" + k : k;
}

// X::Y::name puts X and Y into the scope.
void QualifiedScope(DeclState& s, VTP_TreeP name) {
  // An unqualified name leaves the state as it was. The parts are joined to the scope already
  // there, so "void A::f() {}" inside namespace n gets the scope "n::A".
  if (!Is(name, C_1_op_qualified_id) || Length(name) != 2) return;
  VTP_TreeP scope = Kid(name, 0);
  if (!Is(scope, C_1_op_scope) && !Is(scope, C_1_op_global_scope)) return;
  // Set before the parts are read, so that "::f", which may add no part, is still known as
  // qualified.
  s.qualified = 1;
  for (int i = 0; i < Length(scope); ++i) {
    VTP_TreeP part = Kid(scope, i);
    if (Is(part, C_1_op_identifier)) {
      const char* text = C_TreeName(part);
      s.JoinScope(text != nullptr ? text : "");
    } else if (Is(part, C_1_op_template_name)) {
      s.JoinScope(AuditC_ClassName(part));
    }
  }
}

std::string FunctionRowName(VTP_TreeP node) {
  std::string name = AuditC_Signature(node);
  return name.empty() ? std::string(AuditC_FunctionName(node)) : name;
}

// A macro whose text is empty or blanks only is a flag.
bool BlankMacro(VTP_TreeP text) {
  // No text node at all is not blank, but a text without lines is, since the loop then finds
  // nothing to object to.
  if (text == nullptr) return false;
  for (int i = 0; i < Length(text); ++i) {
    std::string line = qa_c::AtomText(Kid(text, i));
    if (line.find_first_not_of(" \t") != std::string::npos) return false;
  }
  return true;
}

std::string TypeName(VTP_TreeP node) {
  // For anything but a class the head is null, and Kid and Is are called on it all the same: they
  // have to accept a null node.
  VTP_TreeP head = Is(node, C_1_op_class) ? Kid(node, 0) : nullptr;
  if (Is(Kid(head, 1), C_1_op_template_name)) return AuditC_ClassName(Kid(head, 1));
  const char* name = C_TreeName(node);
  return name != nullptr ? name : AuditC_ClassName(node);
}

void Declarator(VTP_TreeP node, int, void* client) {
  auto* walk = static_cast<Walk*>(client);
  Browser& b = *walk->browser;
  DeclState s = *walk->state;
  s.initialised = AuditC_IsInitializedDeclarator(node);
  s.dcltrKind = 0;
  VTP_TreeP id = C_TreeId(node);
  // A declared name brings its own qualification only at declKind 1 and for friends; members
  // already stand in the scope of their class.
  if (s.declKind == 1 && id != nullptr) {
    QualifiedScope(s, id);
  } else if (s.storage == 4 && id != nullptr) {
    // A friend names something outside the class that befriends it, so the class's scope is
    // dropped before the friend's own qualification is read.
    s.DropScope();
    QualifiedScope(s, id);
  }
  bool specifier = Is(node, C_1_op_struct) || Is(node, C_1_op_union) || Is(node, C_1_op_enum) ||
                   Is(node, C_1_op_class);
  // Specifiers are tested before functions and functions before pointers; the first match fixes
  // dcltrKind, which Kind() reads. It has to be set before Kind(s) is called for the row.
  if (specifier) {
    s.dcltrKind = 3;
    std::string name = TypeName(node);
    AddRow(b, name.c_str(), node, Kind(s), s);
  } else if (C_IsFunction(node)) {
    s.dcltrKind = 2;
    std::string name = FunctionRowName(node);
    AddRow(b, name.c_str(), node, Kind(s), s);
  } else {
    if (C_IsPointer(node)) s.dcltrKind = 1;
    AddRow(b, C_TreeName(node), node, Kind(s), s);
  }
  // Enumerators take the scope of the enum itself, not a scope named after it, as unscoped
  // enumerators are visible there in C and C++.
  if (s.typeKind == 3 && Is(node, C_1_op_enum) && Length(node) == 2 &&
      Is(Kid(node, 1), C_1_op_enumlist)) {
    VTP_TreeP list = Kid(node, 1);
    for (int i = 0; i < Length(list); ++i) {
      VTP_TreeP item = Kid(list, i);
      if (Is(item, C_1_op_enumerator)) AddRow(b, C_TreeName(item), item, "const-enum-item", s);
    }
  } else if ((s.typeKind == 1 || s.typeKind == 2) &&
             (Is(node, C_1_op_struct) || Is(node, C_1_op_union)) && Length(node) == 2 &&
             Is(Kid(node, 1), C_1_op_struct_decls)) {
    // Covers members declared alone, as a plain name or as a pointer to one: "int a;" gives
    // "type-struct-item" and "int *p;" gives "type-struct-item-ptr". A declaration with two
    // declarators, or one of another shape, is passed over by this loop.
    std::string item = s.typeKind == 1 ? "type-struct-item" : "type-union-item";
    VTP_TreeP list = Kid(node, 1);
    for (int i = 0; i < Length(list); ++i) {
      VTP_TreeP member = Kid(list, i);
      if (!Is(member, C_1_op_struct_decl) || Length(member) != 2) continue;
      VTP_TreeP members = Kid(member, 1);
      if (!Is(members, C_1_op_members) || Length(members) != 1) continue;
      VTP_TreeP only = Kid(members, 0);
      if (Is(only, C_1_op_identifier))
        AddRow(b, C_TreeName(member), member, item, s);
      else if (Is(only, C_1_op_ptr_dcltr) && Length(only) == 2 &&
               Is(Kid(only, 1), C_1_op_identifier))
        AddRow(b, C_TreeName(member), member, item + "-ptr", s);
    }
  }
}

int Declaration(VTP_TreeP node, int, void* client);

void MapDeclarations(VTP_TreeP tree, Browser& b, DeclState& s) {
  Walk walk{&b, &s};
  C_MapDeclarations(tree, Declaration, &walk);
}

void DeclarationParts(VTP_TreeP node, Browser& b, DeclState& s) {
  // The steps below build on each other: the type and storage must be known before the declarators
  // are mapped, since Kind() reads them, and the scope is extended only after that.
  s.access = AuditC_MemberAccess(node);
  TListS types{};
  C_GetTypes(node, &types);
  VTP_TreeP stop = nullptr;
  int last = 0;
  // Kinds 0 and 5 do not end the search. The first specifier of another kind does, and it also
  // becomes the container whose members are mapped below; without one, typeKind is the last kind
  // seen, 0 for an empty list.
  for (int i = 0; i < types.count && stop == nullptr; ++i) {
    auto* type = static_cast<VTP_TreeP>(types.items[i]);
    int kind = AuditC_TypeSpecKind(type);
    if (kind != 0 && kind != 5)
      stop = type;
    else
      last = kind;
  }
  // Frees the list, while `stop` is a tree node and is still used below.
  TList_Destroy(&types);
  if (stop != nullptr)
    s.typeKind = s.containerKind = AuditC_TypeSpecKind(stop);
  else
    s.typeKind = last;
  // Friend wins over typedef, and both over extern and static. Where extern and static are both
  // present, static is stored last and stays.
  if (C_HasStorageClass(node, "friend")) {
    s.storage = 4;
  } else if (C_HasStorageClass(node, "typedef")) {
    s.storage = 3;
  } else {
    if (C_HasStorageClass(node, "extern")) s.storage = 1;
    if (C_HasStorageClass(node, "static")) s.storage = 2;
    VTP_TreeP first = Kid(Kid(node, 1), 0);
    // In "const char *p" the const belongs to what is pointed to, so p is a variable, whereas
    // "char *const p" is constant. The first declarator decides for the whole declaration.
    if (C_IsCstPointer(first) || C_IsCstPtrToMember(first) ||
        (C_HasQualifier(node, "const") && (first == nullptr || C_IsPointer(first) == 0)))
      s.isConst = 1;
  }
  Walk walk{&b, &s};
  C_MapDeclarators(node, Declarator, &walk);
  // "friend class X;" has no declarator, so the walk above has nothing to report and the row is
  // added here. It uses a copy of the state because the scope is dropped.
  if (s.storage == 4 && Is(Kid(node, 1), C_1_op_none)) {
    const char* name = C_TreeName(node);
    VTP_TreeP id = C_TreeId(node);
    if (name != nullptr && id != nullptr) {
      DeclState friendState = s;
      friendState.DropScope();
      QualifiedScope(friendState, id);
      AddRow(b, name, node, "friend-decl", friendState);
    }
  }
  // These three kinds can only have come from `stop`, so it is not null here; without it typeKind
  // is 0 or 5.
  if (s.typeKind == 1 || s.typeKind == 2 || s.typeKind == 4) {
    s.containerKind = s.typeKind;
    // Joined after the declarators have their rows: for class A in namespace n the row of A
    // carries the scope "n" and its member x carries "n::A".
    s.JoinScope(AuditC_ClassName(stop));
    MapDeclarations(stop, b, s);
  }
}

void FunctionDefinition(VTP_TreeP node, Browser& b, DeclState& s) {
  s.containerKind = AuditC_ScopeKind(node);
  s.access = AuditC_MemberAccess(node);
  if (C_HasStorageClass(node, "static")) s.storage = 2;
  VTP_TreeP id = C_TreeId(node);
  // In a class body the scope already names the class, so the qualification is read only for
  // definitions elsewhere, such as "void A::f() {}".
  if (s.containerKind != 4 && id != nullptr) QualifiedScope(s, id);
  std::string name = FunctionRowName(node);
  if (name.empty()) return;
  AddRow(b, name.c_str(), node, Kind(s), s);
  // A method defined in its class body is a declaration as well and gets a second row:
  // "class-meth-def" for the definition, then for example "class-meth-public". The class table
  // needs both, one for definedMethods and one for the table of the method's access.
  if (s.containerKind == 4) {
    DeclState member = s;
    member.declKind = 3;
    member.dcltrKind = 2;
    AddRow(b, name.c_str(), node, Kind(member), member);
  }
}

int Declaration(VTP_TreeP node, int, void* client) {
  auto* walk = static_cast<Walk*>(client);
  Browser& b = *walk->browser;
  int kind = AuditC_DeclarationKind(node);
  // Unknown nodes return 1 without a row. Known ones return 0, since their nested declarations are
  // mapped from here with a state of their own.
  if (kind == 0) return 1;
  DeclState s = ChildState(*walk->state, kind);
  switch (kind) {
    case 1:
    case 2:
    case 3: DeclarationParts(node, b, s); break;
    case 4: FunctionDefinition(node, b, s); break;
    case 5:
      if (const char* name = C_TreeName(node)) {
        // Arguments are tested first, so "#define F(x)" is a "macro-func" even without text,
        // "#define F" is a "macro-flag" and "#define F 1" a "macro-const".
        const char* macro = Is(Kid(node, 1), C_1_op_pp_macro_args) ? "macro-func"
                            : BlankMacro(Kid(node, 2))             ? "macro-flag"
                                                                   : "macro-const";
        AddRow(b, name, node, macro, s);
      }
      break;
    case 6: {
      const char* named = C_TreeName(node);
      // An unnamed namespace goes by "unique", in its own row and in the scope of what it holds.
      std::string name = named != nullptr ? named : "unique";
      AddRow(b, name.c_str(), node, Kind(s), s);
      s.containerKind = 5;
      s.JoinScope(name);
      MapDeclarations(Kid(node, 1), b, s);
      break;
    }
    case 7:
      // ChildState does not clear this flag, so everything nested in the template gets the
      // "template-" prefix too. The template itself has no row.
      s.inTemplate = 1;
      MapDeclarations(Kid(node, 2), b, s);
      break;
    case 10:
      s.inTemplate = 1;
      MapDeclarations(Kid(node, 0), b, s);
      break;
    default: AddRow(b, C_TreeName(node), node, Kind(s), s); break;
  }
  return 0;
}

// ---- the class table ----

Hash_TableP MemberTable(const Hash_KindS* values, int mode) {
  return Hash_TableCreate(&hash_KeyString, values, 256, mode);
}

// An empty module marks a record that exists only because a method named its scope;
// UpdateClassTable fills it in when the class row comes, and DropUndefinedClasses removes it
// otherwise.
AuditCClassS* NewClass(const std::string& key, const char* module, int start, int end) {
  auto* record = new AuditCClassS{};
  record->name = Audit_StrDup(key.c_str());
  record->module = Audit_StrDup(module);
  record->start = start;
  record->end = end;
  for (Hash_TableP* table :
       {&record->privateMethods, &record->publicMethods, &record->protectedMethods})
    *table = MemberTable(&hash_ValueString, HASH_REPLACE | HASH_OWN_KEYS | HASH_OWN_VALUES);
  // The table holds bare pointers it does not own. Whoever replaces an entry or destroys the table
  // frees the method with FreeDefinedMethod first.
  record->definedMethods = MemberTable(&hash_ValuePtr, HASH_REPLACE | HASH_OWN_KEYS);
  for (Hash_TableP* table :
       {&record->privateAttributes, &record->publicAttributes, &record->protectedAttributes})
    *table = MemberTable(&hash_ValueInt, HASH_REPLACE | HASH_OWN_KEYS);
  Hash_Put(record->name, record, auditC_classes);
  return record;
}

void FreeDefinedMethod(AuditCDefinedMethodS* method) {
  if (method == nullptr) return;
  Audit_StrFree(method->shortName);
  if (method->usedVariables != nullptr) Hash_TableDestroy(method->usedVariables);
  qa_c::FreeTexts(&method->calledMethods);
  TList_Destroy(&method->calledMethods);
  delete method;
}

void EmptyClassTable() {
  if (auditC_classes == nullptr) return;
  // Collected before the reset, since the table is the only way to reach the records. The table
  // itself is kept and used again by the next run.
  std::vector<AuditCClassS*> records = qa_c::ClassRecords();
  Hash_TableReset(auditC_classes);
  for (AuditCClassS* record : records) AuditC_FreeClass(record);
}

// The word after the prefix when the kind starts with it.
bool StartsWith(std::string_view kind, std::string_view prefix, std::string_view* rest) {
  if (kind.substr(0, prefix.size()) != prefix) return false;
  *rest = kind.substr(prefix.size());
  return true;
}

// "f (int)" -> "f"; "const T& operator= (const T&)" -> "operator=".
std::string ShortName(const std::string& rowName) {
  // Without " (" find returns npos and substr keeps the whole name. The last blank then separates
  // a return type from the name.
  std::string cut = rowName.substr(0, rowName.find(" ("));
  std::size_t blank = cut.rfind(' ');
  return blank == std::string::npos ? cut : cut.substr(blank + 1);
}

void UpdateClassTable(const Row& row) {
  std::string_view kind = row.kind, word;
  if (kind == "type-class" || kind == "template-type-class") {
    // Has to be spelled like the scope of the members' rows, "n::A" for A in n, or methods and
    // class would end up in two records.
    std::string key = row.scope.empty() ? row.name : row.scope + "::" + row.name;
    AuditCClassS* record = AuditC_GetClass(key.c_str());
    if (record == nullptr) {
      NewClass(key, row.module.c_str(), row.start, row.end);
    } else if (*record->module == '\0') {
      qa_c::Keep(&record->module, row.module.c_str());
      record->start = row.start;
      record->end = row.end;
    }
    return;
  }
  // Only the kinds of class members go further.
  if (kind.find("class-") == std::string_view::npos) return;
  bool method = false;
  for (std::string_view prefix :
       {"class-meth-", "class-stat-meth-", "template-class-meth-", "template-class-stat-meth-"})
    if (StartsWith(kind, prefix, &word)) method = true;
  if (method) {
    AuditCClassS* record = AuditC_GetClass(row.scope.c_str());
    // A method may be met before its class, or its class may never be: the record starts without
    // module. Attributes, further down, never create one.
    if (record == nullptr) record = NewClass(row.scope, "", 0, 0);
    std::string shortName = ShortName(row.name);
    Hash_TableP table = word == "public"      ? record->publicMethods
                        : word == "protected" ? record->protectedMethods
                        : word == "private"   ? record->privateMethods
                                              : nullptr;
    if (table != nullptr) {
      Hash_Put(row.name.c_str(), const_cast<char*>(shortName.c_str()), table);
    } else if (word == "def") {
      // The table would replace the pointer without freeing what it points to, so an earlier
      // definition with the same signature is released first.
      FreeDefinedMethod(static_cast<AuditCDefinedMethodS*>(
          Hash_GetDefault(row.name.c_str(), record->definedMethods, nullptr)));
      auto* defined = new AuditCDefinedMethodS{};
      defined->shortName = Audit_StrDup(shortName.c_str());
      defined->usedVariables = MemberTable(&hash_ValueInt, HASH_REPLACE | HASH_OWN_KEYS);
      Hash_Put(row.name.c_str(), defined, record->definedMethods);
    }
    return;
  }
  // The value stored for an attribute: 1 for one per object, 2 for a static one.
  int value = 0;
  for (std::string_view prefix : {"class-attr-", "template-class-attr-"})
    if (StartsWith(kind, prefix, &word)) value = 1;
  for (std::string_view prefix : {"class-stat-attr-", "template-class-stat-attr-"})
    if (StartsWith(kind, prefix, &word)) value = 2;
  AuditCClassS* record = value != 0 ? AuditC_GetClass(row.scope.c_str()) : nullptr;
  if (record == nullptr) return;
  Hash_TableP table = word == "public"      ? record->publicAttributes
                      : word == "protected" ? record->protectedAttributes
                      : word == "private"   ? record->privateAttributes
                                            : nullptr;
  if (table != nullptr)
    Hash_Put(row.name.c_str(), reinterpret_cast<void*>(static_cast<long>(value)), table);
}

// Records made only for the scope of a method (a namespace, a class defined nowhere) go.
void DropUndefinedClasses() {
  // The loop runs over a copy of the record pointers, so that deleting entries does not disturb an
  // iteration over the table.
  for (AuditCClassS* record : qa_c::ClassRecords()) {
    if (*record->module != '\0') continue;
    // Deleted before it is freed: the key passed here is the record's own name.
    Hash_Delete(record->name, auditC_classes);
    AuditC_FreeClass(record);
  }
}

// The rows go straight from the browser to the file: a run of the amalgamation has tens of
// thousands.
void WriteBrowserView(const Browser& b) {
  bool cxx = auditC_Language == 1;
  if (cxx) {
    // Done once all modules are in, so that a class and its methods meet whatever the order of the
    // modules.
    for (const Row& row : b.rows) UpdateClassTable(row);
    DropUndefinedClasses();
  }
  plat::audit::ViewTable header = cxx ? qa_c::NewView(nullptr, {{"module", "string"},
                                                                {"start", "integer"},
                                                                {"stop", "integer"},
                                                                {"line", "integer"},
                                                                {"name", "string"},
                                                                {"type", "string"},
                                                                {"scope", "string"}})
                                      : qa_c::NewView(nullptr, {{"module", "string"},
                                                                {"start", "integer"},
                                                                {"stop", "integer"},
                                                                {"line", "integer"},
                                                                {"name", "string"},
                                                                {"type", "string"}});
  // The fields are written by position: their order here must match the columns of the header
  // above, with the scope last and for C++ alone.
  qa_c::WriteViewRows("browser.dat", header, [&](plat::audit::ViewTableWriter& out) {
    for (const Row& row : b.rows) {
      out.Text(row.module);
      out.Number(row.start);
      out.Number(row.end);
      out.Number(row.line);
      out.Text(row.name);
      out.Text(row.kind);
      if (cxx) out.Text(row.scope);
      out.EndRow();
    }
  });
}

void BrowserStart(AuditContextS*) {
  State() = Browser{};
  // The class records outlive the run that made them and go here, when the next one starts.
  // Pointers to them must not be kept across this call.
  EmptyClassTable();
}

void BrowserCompute(AuditContextS*) {
  Browser& b = State();
  b.module = auditC_contents.moduleName != nullptr ? auditC_contents.moduleName : "";
  DeclState initial;
  MapDeclarations(auditC_contents.tree, b, initial);
}

void BrowserEnd(AuditContextS*) {
  WriteBrowserView(State());
  // Gives the memory of the rows back; the class table stays for its readers.
  State() = Browser{};
}

}  // namespace

// A snapshot of pointers in the table's order: it owns nothing, and is empty while there is no
// table. Callers may delete entries while they walk it.
std::vector<AuditCClassS*> qa_c::ClassRecords() {
  std::vector<AuditCClassS*> records;
  Hash_IteratorS it{};
  if (auditC_classes != nullptr)
    for (Hash_EntryP e = Hash_First(auditC_classes, &it); e != nullptr; e = Hash_Next(&it))
      records.push_back(static_cast<AuditCClassS*>(e->value));
  return records;
}

AuditCClassS* AuditC_GetClass(const char* name) {
  // An empty name finds nothing, so a method without scope never matches a record.
  if (name == nullptr || *name == '\0' || auditC_classes == nullptr) return nullptr;
  return static_cast<AuditCClassS*>(Hash_GetDefault(name, auditC_classes, nullptr));
}

// Does not touch auditC_classes: the caller has to take the record out first, as EmptyClassTable
// and DropUndefinedClasses do, or the table keeps a dangling pointer.
void AuditC_FreeClass(AuditCClassS* record) {
  if (record == nullptr) return;
  Audit_StrFree(record->name);
  Audit_StrFree(record->module);
  qa_c::FreeTexts(&record->baseNames);
  TList_Destroy(&record->baseNames);
  if (record->definedMethods != nullptr) {
    Hash_IteratorS it{};
    // The methods have to be freed before their table, which holds their pointers without owning
    // them.
    for (Hash_EntryP e = Hash_First(record->definedMethods, &it); e != nullptr; e = Hash_Next(&it))
      FreeDefinedMethod(static_cast<AuditCDefinedMethodS*>(e->value));
  }
  for (Hash_TableP table : {record->privateMethods, record->publicMethods, record->protectedMethods,
                            record->definedMethods, record->privateAttributes,
                            record->publicAttributes, record->protectedAttributes})
    if (table != nullptr) Hash_TableDestroy(table);
  delete record;
}

void AuditCBrowser_Declare() {
  // Declared records live for the whole process.
  AuditContext_Declare(new AuditContextS{}, "browser", AuditCContext_String,
                       AuditCContext_ResetNone, BrowserStart, BrowserCompute, BrowserEnd);
  // Made once; another call keeps the table and its records.
  if (auditC_classes == nullptr)
    auditC_classes = Hash_TableCreate(&hash_KeyString, &hash_ValuePtr, 256, HASH_OWN_KEYS);
}
