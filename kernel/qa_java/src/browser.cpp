// The context "browser": one row per package, class, interface, field and method declaration of
// the application, with its module, place, kind and qualified scope, written at the end of the
// application as browser.dat.
#include <string>
#include <vector>

#include <qa/audit.h>
#include <qa_c/view_files.h>
#include <syn_java/java.h>
#include <syn_java/java_query.h>
#include <treekit/vtp.h>

#include "class_model.h"
#include "java_tree.h"
#include "qa_java/qa_java.h"
#include "qa_java_internal.h"

namespace qa_java {

namespace {

// One bit per keyword, so that a declaration's modifiers fit in one number: "public static" is 1 |
// 16 = 17.
enum Modifier : unsigned {
  kPublic = 1,
  kProtected = 2,
  kPrivate = 4,
  kFinal = 8,
  kStatic = 16,
  kAbstract = 32,
};

// Holds its own copies of all texts, because the rows are written at the end of the application,
// when the module name and tree they came from are no longer current.
struct Row {
  std::string module;
  int start = 0, stop = 0, line = 0;
  std::string name, type, scope;
};

// State shared by the context's callbacks. Module sets the module name and walks the tree, the
// walkers append rows under the current scope, and End writes them.
struct Browser {
  std::vector<Row> rows;  // the whole application's, in the order they are made
  std::string module;
  std::string scope;  // package and enclosing types joined by "."
};

Browser& B() {
  static Browser browser;
  return browser;
}

// A modifier without an entry in the table adds no bit. The table holds the addresses of the
// operator variables, so their values are read at each comparison and not when the table is built.
unsigned Modifiers(VTP_TreeP list) {
  static const struct {
    VTP_OperatorP* op;
    unsigned bit;
  } kinds[] = {{&JAVA_1_op_public, kPublic},   {&JAVA_1_op_protected, kProtected},
               {&JAVA_1_op_private, kPrivate}, {&JAVA_1_op_final, kFinal},
               {&JAVA_1_op_static, kStatic},   {&JAVA_1_op_abstract, kAbstract}};
  unsigned bits = 0;
  for (int i = 0; i < Sons(list); ++i)
    for (const auto& k : kinds)
      if (Is(Kid(list, i), *k.op)) bits |= k.bit;
  return bits;
}

// The kind's visibility part: the first of public, protected and private held.
const char* Visibility(unsigned bits, const char* isPublic, const char* isProtected,
                       const char* isPrivate, const char* none) {
  if ((bits & kPublic) != 0) return isPublic;
  if ((bits & kProtected) != 0) return isProtected;
  if ((bits & kPrivate) != 0) return isPrivate;
  // Reached when no access keyword is present, which in Java means package access.
  return none;
}

// Takes the scope as it stands, so a declaration's row must be added before its own name joins the
// scope. A null name becomes an empty text, but type must not be null.
void AddRow(VTP_TreeP node, const char* name, const char* type) {
  Browser& b = B();
  Row row;
  row.module = b.module;
  AuditJava_TreeCoords(node, &row.start, &row.stop);
  int lastLine = 0;
  AuditJava_TreeLines(node, &row.line, &lastLine);
  row.name = name != nullptr ? name : "";
  row.type = type;
  row.scope = b.scope;
  b.rows.push_back(std::move(row));
}

// "java" followed by "util" gives "java.util". A null name adds no letters but still adds the dot
// when the scope is not empty.
void AddToScope(const char* name) {
  std::string& scope = B().scope;
  if (!scope.empty()) scope += ".";
  scope += name != nullptr ? name : "";
}

void WalkType(VTP_TreeP declaration);

// Being constant outranks static and visibility: "private static final int A, B;" gives two rows
// of type "const". Interface fields are constants even without the keyword.
void WalkField(VTP_TreeP field, bool inInterface) {
  const unsigned bits = Modifiers(Kid(field, 0));
  const char* type = nullptr;
  if (inInterface || (bits & kFinal) != 0)
    type = "const";
  else if ((bits & kStatic) != 0)
    type = Visibility(bits, "var-class-public", "var-class-protected", "var-class-private",
                      "var-class");
  else
    type = Visibility(bits, "var-public", "var-protected", "var-private", "var");
  VTP_TreeP declarators = Kid(field, 2);
  // One row for each declared variable, placed at its declarator and not at the start of the whole
  // field.
  for (int i = 0; i < Sons(declarators); ++i) {
    VTP_TreeP d = Kid(declarators, i);
    AddRow(d, JAVA_TreeName(Kid(d, 0)), type);
  }
}

void WalkMethod(VTP_TreeP method, bool inInterface) {
  // Without a method declarator in this place there is no signature to show, so the method gets no
  // row.
  if (!Is(Kid(method, 3), JAVA_1_op_method_dcltr)) return;
  // The order of the tests below decides the kind: interface first, then abstract, then static. An
  // abstract method that is private or has no access keyword is plain "method-abstract".
  const unsigned bits = Modifiers(Kid(method, 0));
  const char* type = nullptr;
  if (inInterface)
    type = "method-abstract-public";
  else if ((bits & kAbstract) != 0)
    type = Visibility(bits, "method-abstract-public", "method-abstract-protected",
                      "method-abstract", "method-abstract");
  else if ((bits & kStatic) != 0)
    type = Visibility(bits, "method-class-public", "method-class-protected", "method-class-private",
                      "method-class");
  else
    type = Visibility(bits, "method-public", "method-protected", "method-private", "method");
  // The name is the full signature, so overloads get different rows. The text belongs to this
  // function and is freed once AddRow has copied it.
  char* name = AuditJava_MethodName(method);
  AddRow(method, name, type);
  Audit_StrFree(name);
}

// Adds the type's own row, then walks its members with the type's name in the scope, calling
// itself for nested types. Method bodies and initializers are not entered, so local classes get no
// rows.
void WalkType(VTP_TreeP declaration) {
  if (!IsClass(declaration) || Sons(declaration) != 4) return;
  const bool isInterface = Is(declaration, JAVA_1_op_interface_decl);
  VTP_TreeP head = Kid(declaration, 0);
  const char* name = JAVA_TreeName(Kid(head, 1));
  const unsigned bits = Modifiers(Kid(head, 0));
  const bool isPublic = (bits & kPublic) != 0, isAbstract = (bits & kAbstract) != 0;
  const char* type = nullptr;
  if (isInterface)
    type = isPublic ? "interface-public" : "interface";
  else if (isPublic)
    type = isAbstract ? "class-abstract-public" : "class-public";
  else
    type = isAbstract ? "class-abstract" : "class";
  AddRow(declaration, name, type);
  // The length is kept so that the scope can be cut back however deep the nesting went. With scope
  // "a.b", class C makes it "a.b.C" and the length to return to is 3.
  const std::size_t mark = B().scope.size();
  AddToScope(name);
  VTP_TreeP body = Kid(declaration, 3);
  // The operator test in the loop condition makes a body of another kind count as empty.
  for (int i = 0; Is(body, JAVA_1_op_field_decl_list) && i < Sons(body); ++i) {
    VTP_TreeP member = Kid(body, i);
    if (Is(member, JAVA_1_op_variable_decl) && Sons(member) == 3)
      WalkField(member, isInterface);
    else if (Is(member, JAVA_1_op_method_decl) && Sons(member) == 6)
      WalkMethod(member, isInterface);
    else if (InPhylum(member, JAVA_1_ph_TYPE_DECL))
      WalkType(member);
  }
  B().scope.resize(mark);
}

void WalkUnit(VTP_TreeP root) {
  Browser& b = B();
  // Clears the scope of the previous module; a file without a package statement starts with an
  // empty one.
  b.scope.clear();
  if (!Is(root, JAVA_1_op_comp_unit) || Sons(root) != 3) return;
  VTP_TreeP package = Kid(root, 0);
  if (Is(package, JAVA_1_op_package_stmt) && Sons(package) == 2) {
    VTP_TreeP name = Kid(package, 1);
    if (Is(name, JAVA_1_op_qualified_id)) {
      // The leading parts of a qualified name enter the scope first. For package a.b.c the row is
      // "c" with scope "a.b", and the types that follow get "a.b.c".
      VTP_TreeP scope = Kid(name, 0);
      for (int i = 0; i < Sons(scope); ++i) AddToScope(JAVA_TreeName(Kid(scope, i)));
    }
    const char* last = JAVA_TreeName(name);
    AddRow(package, last, "package");
    // Added after the package's row, so that the package is not shown as lying inside itself.
    AddToScope(last);
  }
  VTP_TreeP types = Kid(root, 2);
  for (int i = 0; Is(types, JAVA_1_op_type_decl_list) && i < Sons(types); ++i)
    WalkType(Kid(types, i));
}

// Drops what an earlier run may have left, since the state lives as long as the process.
void Start(AuditContextS*) {
  B().rows.clear();
  B().scope.clear();
}

void Module(AuditContextS*) {
  const AuditJavaContents& j = auditJava_contents;
  // The module name is null between modules, and a std::string cannot be assigned from null.
  B().module = j.moduleName != nullptr ? j.moduleName : "";
  WalkUnit(j.moduleTree);
}

void End(AuditContextS*) {
  const AuditJavaContents& j = auditJava_contents;
  plat::audit::ViewTable header = qa_c::NewViewFor(j.applicationDirectory, j.configuration, nullptr,
                                                   {{"module", "string"},
                                                    {"start", "integer"},
                                                    {"stop", "integer"},
                                                    {"line", "integer"},
                                                    {"name", "string"},
                                                    {"type", "string"},
                                                    {"scope", "string"}});
  qa_c::WriteViewRowsIn("audit_java", j.dataDirectory, "browser.dat", header,
                        [](plat::audit::ViewTableWriter& out) {
                          // The values must be written in the order and with the types of the
                          // columns declared in the header above.
                          for (const Row& r : B().rows) {
                            out.Text(r.module);
                            out.Number(r.start);
                            out.Number(r.stop);
                            out.Number(r.line);
                            out.Text(r.name);
                            out.Text(r.type);
                            out.Text(r.scope);
                            out.EndRow();
                          }
                        });
  // The rows can go only after the file is written, as the writer reads them from the shared
  // state.
  B().rows.clear();
}

}  // namespace

void DeclareBrowser() {
  // The engine keeps the record for the whole process.
  AuditContext_Declare(new AuditContextS{}, "browser", AuditJavaContext_String,
                       AuditJavaContext_ResetNone, Start, Module, End);
}

}  // namespace qa_java
