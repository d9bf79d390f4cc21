// The C++ contexts run through the engine over small applications: browser rows and the class
// table, the dependency graph, the fact tables and the class-relation views.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <qa_c/contexts.h>
#include <qa_c/qa_c.h>

#include "context_run.h"

namespace {

using qa_c_test::Cells;
using qa_c_test::ContextRun;

// The tests call this before they build a ContextRun, because the contexts named in the selection
// must already be declared when the selection is loaded.
void InitLibrary() {
  AuditC_Init_Cxx();
  AuditC_SetLanguage(1);
}

std::string MethodOf(Hash_TableP table, const char* row) {
  auto* value = static_cast<const char*>(Hash_GetDefault(row, table, nullptr));
  return value != nullptr ? value : "<none>";
}

// The number is stored in the pointer value itself, so the result must not be dereferenced. A
// missing key also reads as 0, which is why the expected values in the tests are nonzero.
long AttributeOf(Hash_TableP table, const char* row) {
  return reinterpret_cast<long>(Hash_GetDefault(row, table, nullptr));
}

// Takes at most the first count names, so contexts declared after them do not disturb the
// comparison. When fewer are declared the list is shorter and the comparison fails instead of
// reading past the end.
std::vector<std::string> DeclaredContexts(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < audit_Contexts.count && i < count; ++i)
    names.emplace_back(static_cast<AuditContextS*>(audit_Contexts.items[i])->name);
  return names;
}

// The drivers walk the contexts in the order they were declared.
TEST(Contexts, DeclarationOrder) {
  InitLibrary();
  EXPECT_EQ(DeclaredContexts(7),
            (std::vector<std::string>{"browser", "absclass", "classdata", "dependency_graph",
                                      "inheritance_graph", "newarray", "use_graph"}));
}

// ---- browser ----

TEST(Browser, CxxRowsAndTheClassTable) {
  InitLibrary();
  ContextRun run({{"c.cpp",
                   "class C { public: void f() {} int g(); static int n; };\n"
                   "void C::g() {}\n"
                   "namespace N { void h() {} }\n"
                   "template <class T> class K { public: void m(); };\n"}},
                 {"browser"}, "*.cpp");
  ASSERT_EQ(run.Status(), 0);
  // A method defined inside its class gives two rows, a definition and an access row, as f does.
  // For g the access row comes from the declaration and the definition row from the later C::g,
  // still under scope C. A function of a namespace gets the same kind as a method, with the
  // namespace as its scope.
  std::vector<Cells> expected = {
      {"C", "type-class", ""},
      {"f ()", "class-meth-def", "C"},
      {"f ()", "class-meth-public", "C"},
      {"g ()", "class-meth-public", "C"},
      {"n", "class-stat-attr-public", "C"},
      {"g ()", "class-meth-def", "C"},
      {"N", "namespace-def", ""},
      {"h ()", "class-meth-def", "N"},
      {"K", "template-type-class", ""},
      {"m ()", "template-class-meth-public", "K"},
  };
  EXPECT_EQ(run.Columns("browser.dat", {4, 5, 6}), expected);
  // Module, place and line of the class row.
  Cells first = run.Rows("browser.dat").at(0);
  // The class opens the text, so its start offset is 0 and its line is 1.
  EXPECT_EQ(first[0], "c.cpp");
  EXPECT_EQ(first[1], "0");
  EXPECT_EQ(first[3], "1");

  // The class table is state of the library, not of the run object: it is read after the
  // ContextRun constructor has finished the analysis.
  AuditCClassS* c = AuditC_GetClass("C");
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->module, "c.cpp");
  EXPECT_EQ(MethodOf(c->publicMethods, "f ()"), "f");
  EXPECT_EQ(MethodOf(c->publicMethods, "g ()"), "g");
  auto* defined =
      static_cast<AuditCDefinedMethodS*>(Hash_GetDefault("f ()", c->definedMethods, nullptr));
  ASSERT_NE(defined, nullptr);
  EXPECT_STREQ(defined->shortName, "f");
  // The definition of g stands outside the class body, yet it must be entered in the record of C
  // under the same signature as its declaration.
  EXPECT_NE(Hash_GetDefault("g ()", c->definedMethods, nullptr), nullptr);
  // A static member is stored as 2 here; the plain member d in NamesStayOnOneRowAndScopesNest is
  // stored as 1.
  EXPECT_EQ(AttributeOf(c->publicAttributes, "n"), 2);
  EXPECT_NE(AuditC_GetClass("K"), nullptr);
  // The record made for the namespace's function has no class row and goes at the end.
  EXPECT_EQ(AuditC_GetClass("N"), nullptr);
  EXPECT_EQ(AuditC_GetClass(""), nullptr);
  EXPECT_EQ(AuditC_GetClass(nullptr), nullptr);
}

// Each text is run as an application of its own, and only its first row is compared, because an
// enum or a class goes on to write rows for its members. Neighbouring cases differ in one detail:
// an initialiser turns an extern reference into a global, and const counts for the pointer itself,
// not for what it points to.
TEST(Browser, KindsOfDeclarations) {
  InitLibrary();
  struct Case {
    const char* text;
    Cells expected;  // name, kind, scope of the first row
  } cases[] = {
      {"extern int n;\n", {"n", "var-ext-ref", ""}},
      {"extern int n = 1;\n", {"n", "var-glob", ""}},
      {"static const int k = 2;\n", {"k", "const", ""}},
      {"const char* s;\n", {"s", "var-glob", ""}},
      {"char* const p = 0;\n", {"p", "const", ""}},
      {"static int v;\n", {"v", "var-stat", ""}},
      {"typedef int* P;\n", {"P", "type-ptr", ""}},
      {"static void f();\n", {"f ()", "func-stat-decl", ""}},
      {"static void f() {}\n", {"f ()", "func-stat-def", ""}},
      {"#define F(x) x\n", {"F", "macro-func", ""}},
      {"#define FLAG\n", {"FLAG", "macro-flag", ""}},
      {"#define N 10\n", {"N", "macro-const", ""}},
      {"enum E { A, B };\n", {"E", "type-enum", ""}},
      {"class C { protected: static void s(); };\n", {"C", "type-class", ""}},
      {"namespace { int u; }\n", {"unique", "namespace-def", ""}},
  };
  for (const Case& c : cases) {
    ContextRun run({{"k.cpp", c.text}}, {"browser"}, "*.cpp");
    std::vector<Cells> rows = run.Columns("browser.dat", {4, 5, 6});
    // Guards rows[0] below. Being an ASSERT, it ends the whole test at the first text that gives
    // no row, so later cases are not tried.
    ASSERT_FALSE(rows.empty()) << c.text;
    EXPECT_EQ(rows[0], c.expected) << c.text;
  }
  // Compares the complete row lists that the loop leaves out. Enumerators have an empty scope, not
  // E, while the static method is scoped to its class.
  ContextRun enums({{"e.cpp", "enum E { A, B };\nclass C { protected: static void s(); };\n"}},
                   {"browser"}, "*.cpp");
  std::vector<Cells> expected = {{"E", "type-enum", ""},
                                 {"A", "const-enum-item", ""},
                                 {"B", "const-enum-item", ""},
                                 {"C", "type-class", ""},
                                 {"s ()", "class-stat-meth-protected", "C"}};
  EXPECT_EQ(enums.Columns("browser.dat", {4, 5, 6}), expected);
}

TEST(Browser, NamesStayOnOneRowAndScopesNest) {
  InitLibrary();
  // An anonymous struct is named by its printed text, which spans lines: the row must not.
  ContextRun run({{"a.cpp",
                   "struct {\n  int a;\n} x;\n"
                   "namespace O { namespace I { class D { int d; }; } }\n"}},
                 {"browser"}, "*.cpp");
  std::vector<Cells> rows = run.Rows("browser.dat");
  // The reader takes one row per line, so a line break inside a name would split its row into
  // pieces with fewer than seven cells.
  for (const Cells& row : rows) EXPECT_EQ(row.size(), 7u) << row[4];
  std::vector<Cells> tail(run.Columns("browser.dat", {4, 5, 6}));
  std::vector<Cells> expected = {{"O", "namespace-def", ""},
                                 {"I", "namespace-def", "O"},
                                 {"D", "type-class", "O::I"},
                                 {"d", "class-attr-private", "O::I::D"}};
  // Makes the step back of four from the end valid. Only the tail is compared, because the rows of
  // the anonymous struct come first and carry its printed text as a name.
  ASSERT_GE(tail.size(), expected.size());
  EXPECT_EQ(std::vector<Cells>(tail.end() - 4, tail.end()), expected);
  // Classes are looked up by their full scope path, the scope of the row joined to its name.
  EXPECT_NE(AuditC_GetClass("O::I::D"), nullptr);
  EXPECT_EQ(AttributeOf(AuditC_GetClass("O::I::D")->privateAttributes, "d"), 1);
}

TEST(Browser, FriendsAndTemplateMembers) {
  InitLibrary();
  ContextRun run({{"f.cpp",
                   "namespace N { class C { friend class D; friend void g(int); }; }\n"
                   "template <class T> class K { public: void m() {} };\n"}},
                 {"browser"}, "*.cpp");
  // Friend rows have an empty scope although both friends are declared inside N::C. For the
  // template, the inline body of m gives a definition row ahead of the access row, the order seen
  // for f in an ordinary class.
  std::vector<Cells> expected = {{"N", "namespace-def", ""},
                                 {"C", "type-class", "N"},
                                 {"D", "friend-decl", ""},
                                 {"g (int)", "friend-decl", ""},
                                 {"K", "template-type-class", ""},
                                 {"m ()", "template-class-meth-def", "K"},
                                 {"m ()", "template-class-meth-public", "K"}};
  EXPECT_EQ(run.Columns("browser.dat", {4, 5, 6}), expected);
  auto* defined = static_cast<AuditCDefinedMethodS*>(
      Hash_GetDefault("m ()", AuditC_GetClass("K")->definedMethods, nullptr));
  ASSERT_NE(defined, nullptr);
  EXPECT_STREQ(defined->shortName, "m");
}

// Texts come from file names and the source: a double quote in one must not end the cell.
TEST(Browser, TextsAreQuotedForTheReaders) {
  InitLibrary();
  ContextRun run({{"we\"ird.cpp", "int v;\n"}}, {"browser", "dependency_graph"}, "*.cpp");
  // Reads the raw text, since Rows strips only the outer quotes of a cell and would leave the
  // doubled quote in the name.
  std::string browser = mrv::test::ReadFile(run.Out("browser.dat"));
  EXPECT_NE(browser.find("\n\"we\"\"ird.cpp\"\t4\t5\t1\t\"v\"\t\"var-glob\"\t\"\"\n"),
            std::string::npos)
      << browser;
  std::vector<Cells> rows = run.Rows("modules_dependency.graph");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].size(), 7u);
}

// ---- dependency graph ----

TEST(DependencyGraph, OneFileGivesOneRow) {
  InitLibrary();
  std::string text = "int f() { return 0; }\n";
  ContextRun run({{"src/m.cpp", text}}, {"dependency_graph"}, "*.cpp");
  // The second cell is the file name alone and the fourth its path within the application. The
  // place runs from 0 to the length of the text, here 22 characters, and the last cell is 0
  // because the module includes nothing.
  std::vector<Cells> expected = {
      {"1", "m.cpp", "3", "src/m.cpp", "0", std::to_string(text.size()), "0"}};
  EXPECT_EQ(run.Rows("modules_dependency.graph"), expected);
}

// The filter admits only m.cpp, and g.h is not even written to the folder. The four rows are two
// for m.cpp, one for each include, and two for the headers.
TEST(DependencyGraph, HeadersReachedOnlyByIncludeHaveRowsOfTheirOwn) {
  InitLibrary();
  ContextRun run({{"m.cpp", "#include \"h.h\"\n#include \"g.h\"\n"}, {"h.h", "int g();\n"}},
                 {"dependency_graph"}, "*.cpp");
  std::vector<Cells> rows = run.Columns("modules_dependency.graph", {0, 1, 2, 3, 6});
  ASSERT_EQ(rows.size(), 4u);
  // Both rows of m.cpp carry its number 1 and differ in the last cell, which holds the number of
  // the included header: 2, then 3.
  EXPECT_EQ(rows[0], (Cells{"1", "m.cpp", "3", "m.cpp", "2"}));
  EXPECT_EQ(rows[1], (Cells{"1", "m.cpp", "3", "m.cpp", "3"}));
  EXPECT_EQ(rows[2][2], "0");
  EXPECT_EQ(rows[2][3], "");
  EXPECT_EQ(rows[2][4], "0");
}

// ---- fact tables ----

std::vector<std::string> Texts(const TListS* list) {
  // A null list reads as empty and a null item as an empty text, so a failed hash lookup can be
  // passed in directly. Where a missing entry must be told from an empty one, the tests compare
  // the lookup with nullptr instead.
  std::vector<std::string> texts;
  for (int i = 0; list != nullptr && i < list->count; ++i)
    texts.emplace_back(list->items[i] != nullptr ? static_cast<const char*>(list->items[i]) : "");
  return texts;
}

// The source pairs each construct that is collected with a near miss: a pure virtual method with a
// plain virtual one, a single declarator with a shared declaration, and an array new with a new of
// one object.
TEST(FactTables, AbstractClassesDataMembersAndArrays) {
  InitLibrary();
  ContextRun run({{"f.cpp",
                   "class A { virtual void f() = 0; virtual void g(); };\n"
                   "class P { void h() = 0; };\n"
                   "namespace N { class Q { virtual int k(int) const = 0; }; }\n"
                   "class C { int a; int *p; int t[3]; int x, y; void m(); };\n"
                   "struct S { int a; };\n"
                   "void use(int n) {\n"
                   "  T *p = new T[n]; p = new T[n]; T *q = new T; T **s = new T*;\n"
                   "  T **r = new T*[n];\n"
                   "}\n"
                   "class D { int d; void m(int n) { U *u = new U[n]; } };\n"}},
                 {"absclass", "classdata", "newarray"}, "*.cpp");
  ASSERT_EQ(run.Status(), 0);
  EXPECT_EQ(Texts(&auditC_absclass), (std::vector<std::string>{"A", "N::Q"}));
  // Only the pure method is listed; the virtual g without "= 0" is left out.
  EXPECT_EQ(Texts(static_cast<TListS*>(Hash_GetDefault("A", auditC_absclassH, nullptr))),
            std::vector<std::string>{"f ()"});
  // The class is keyed by its qualified name, and the signature keeps the blank after const. The
  // comparison is exact, so that blank matters.
  EXPECT_EQ(Texts(static_cast<TListS*>(Hash_GetDefault("N::Q", auditC_absclassH, nullptr))),
            std::vector<std::string>{"k (int) const "});
  // The method h has "= 0" but is not virtual, so P does not count as abstract.
  EXPECT_EQ(Hash_GetDefault("P", auditC_absclassH, nullptr), nullptr);
  // The method m and the members x and y, which share one declaration, are not entered.
  EXPECT_EQ(Texts(static_cast<TListS*>(Hash_GetDefault("C", auditC_classdata, nullptr))),
            (std::vector<std::string>{"a", "p", "t"}));
  // The members of a struct are not entered.
  EXPECT_EQ(Hash_GetDefault("S", auditC_classdata, nullptr), nullptr);
  EXPECT_EQ(Texts(static_cast<TListS*>(Hash_GetDefault("D", auditC_classdata, nullptr))),
            std::vector<std::string>{"d"});
  // Names follow the source order and repeats stay: p comes once from its declaration and once
  // from the assignment. The single-object news of q and s are skipped, while new T*[n] gives r
  // and the inline method of D gives u.
  EXPECT_EQ(Texts(auditC_arrays), (std::vector<std::string>{"p", "p", "r", "u"}));

  // The arrays are the same when they are the only fact asked for.
  ContextRun alone({{"f.cpp",
                     "class D { void m(int n) { U *u = new U[n]; } };\n"
                     "void use(int n) { T *p = new T[n]; }\n"}},
                   {"newarray"}, "*.cpp");
  // The order is reversed against the first run because the class now precedes the function. The
  // fact tables are shared by the runs, so each result has to be read before the next ContextRun
  // is built.
  EXPECT_EQ(Texts(auditC_arrays), (std::vector<std::string>{"u", "p"}));

  // A second run starts from empty tables.
  ContextRun again({{"g.cpp", "class B { int b; };\n"}}, {"absclass", "classdata", "newarray"},
                   "*.cpp");
  // Class B has no pure method and the text has no array new, so anything found here would be left
  // over from the earlier runs.
  EXPECT_EQ(auditC_absclass.count, 0);
  EXPECT_EQ(Hash_GetDefault("C", auditC_classdata, nullptr), nullptr);
  EXPECT_EQ(auditC_arrays->count, 0);
}

// ---- class-relation graph ----

// Rows as name -> name of node2 ("" for 0).
std::vector<Cells> Edges(const ContextRun& run, const char* view) {
  // A view has one row for each relation of a node. Column 0 is the number of the row's node and
  // column 6 that of its target, so the target's name is found by searching the rows for that
  // number. Several rows can match, but they belong to the same node and give the same name.
  std::vector<Cells> rows = run.Rows(view);
  std::vector<Cells> edges;
  for (const Cells& row : rows) {
    std::string target;
    for (const Cells& other : rows)
      if (other[0] == row[6]) target = other[1];
    // A number without a row shows as "#" and the number, so a dangling reference fails the
    // comparison instead of passing for a class without relations.
    if (row[6] != "0" && target.empty()) target = "#" + row[6];
    edges.push_back({row[1], target});
  }
  return edges;
}

TEST(ClassGraph, InheritanceAndUseViews) {
  InitLibrary();
  ContextRun run({{"a.cpp",
                   "class B {};\n"
                   "class C {};\n"
                   "class A : public B { C c; void f(C x); };\n"}},
                 {"browser", "inheritance_graph", "use_graph"}, "*.cpp");
  // A class without relations still has one row, with an empty target. The use view repeats the
  // inheritance edge, so A has one row there for B and another for C.
  std::vector<Cells> inheritance = {{"B", ""}, {"C", ""}, {"A", "B"}};
  std::vector<Cells> use = {{"B", ""}, {"C", ""}, {"A", "B"}, {"A", "C"}};
  EXPECT_EQ(Edges(run, "classes_inheritance.graph"), inheritance);
  EXPECT_EQ(Edges(run, "classes_use.graph"), use);
  Cells a = run.Rows("classes_inheritance.graph").at(2);
  // The type cell is 5 for a class; NestedAnonymousAndTypedefClasses shows 6 for a template and 7
  // for a struct.
  EXPECT_EQ(a[2], "5");
  EXPECT_EQ(a[3], "a.cpp");
  // The browser's class record of A learns its base and the class it uses.
  AuditCClassS* record = AuditC_GetClass("A");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Texts(&record->baseNames), std::vector<std::string>{"B"});
  // C is counted once although A names it twice, and the base B is not counted as a used class.
  EXPECT_EQ(record->usedClasses, 1);
  // Both names of C (member type and parameter) made one relation with both bits.
  AuditCRelation* entry = AuditC_FindClassNode("a.cpp", record->start, record->end);
  ASSERT_NE(entry, nullptr);
  AuditCClassNode* node = AuditC_RelationTarget(entry);
  EXPECT_STREQ(node->name, "A");
  // A kind of 0 counts every relation: one to B and one to C. With a kind given, only relations
  // that carry that bit count, so the relation to C is found as a parameter although it is a
  // member type too.
  EXPECT_EQ(AuditC_CountRelations(&node->relations, 0), 2);
  EXPECT_EQ(AuditC_CountRelations(&node->relations, AUDITC_REL_INHERIT), 1);
  EXPECT_EQ(AuditC_CountRelations(&node->relations, AUDITC_REL_PARAMETER), 1);
  EXPECT_EQ(AuditC_CountRelations(nullptr, 0), 0);
}

// Base has no definition and Fwd only a declaration, so the test shows which names without a class
// body keep a node and in which view.
TEST(ClassGraph, UndefinedBasesStayQualifiedUsesArePruned) {
  InitLibrary();
  ContextRun run({{"u.cpp",
                   "namespace M { int k; }\n"
                   "class Fwd;\n"
                   "class A : public Base { void f(); Fwd* p; };\n"
                   "void A::f() { X::z(); M::k = 1; Y y; }\n"}},
                 {"inheritance_graph", "use_graph"}, "*.cpp");
  std::vector<Cells> rows = run.Rows("classes_inheritance.graph");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][1], "A");
  // The base named only in a base list: no module, no place.
  EXPECT_EQ(rows[1][1], "Base");
  EXPECT_EQ((Cells{rows[1][3], rows[1][4], rows[1][5], rows[1][6]}), (Cells{"", "0", "0", "0"}));
  // The edge from A must lead to the row made for the undefined base, whose own target is 0.
  EXPECT_EQ(rows[0][6], rows[1][0]);
  // X used only as X::z is pruned and M is a namespace; Y, named only in a body, is pruned
  // too, while the declared Fwd has a row of its own in the use view only.
  std::vector<Cells> use = {{"Fwd", ""}, {"A", "Base"}, {"A", "Fwd"}, {"Base", ""}};
  EXPECT_EQ(Edges(run, "classes_use.graph"), use);
}

TEST(ClassGraph, CyclesAndSelfInheritanceEnd) {
  InitLibrary();
  ContextRun run({{"c.cpp",
                   "class A : public B {};\nclass B : public A {};\n"
                   "class S : public S {};\n"}},
                 {"inheritance_graph"}, "*.cpp");
  // In the cycle each class keeps its edge to the other, but the edge from S to itself is dropped
  // and S is left with an empty target.
  std::vector<Cells> edges = {{"A", "B"}, {"B", "A"}, {"S", ""}};
  EXPECT_EQ(Edges(run, "classes_inheritance.graph"), edges);
}

TEST(ClassGraph, NestedAnonymousAndTypedefClasses) {
  InitLibrary();
  ContextRun run({{"n.cpp",
                   "typedef struct { int a; } Name;\n"
                   "namespace N { class Outer { class Inner { }; Inner i; }; }\n"
                   "template <class T> class Tp { Name n; };\n"}},
                 {"use_graph"}, "*.cpp");
  // The typedef names the anonymous struct's node; rows show the specifier's own name.
  std::vector<std::string> names;
  // Reads the nodes directly, since they hold the short names while the view shows the qualified
  // ones, such as Outer against N::Outer.
  TListS* entries = AuditC_ClassEntries();
  for (int i = 0; i < entries->count; ++i)
    names.emplace_back(
        AuditC_RelationTarget(static_cast<AuditCRelation*>(entries->items[i]))->name);
  EXPECT_EQ(names, (std::vector<std::string>{"Name", "Outer", "Inner", "Tp"}));
  std::vector<Cells> types = {
      {"'struct'", "7"}, {"N::Outer", "5"}, {"N::Outer::Inner", "5"}, {"Tp", "6"}};
  EXPECT_EQ(run.Columns("classes_use.graph", {1, 2}), types);
  // Tp names its member type through the typedef, and the edge still reaches the struct's node,
  // shown under its own text.
  std::vector<Cells> edges = {{"'struct'", ""},
                              {"N::Outer", "N::Outer::Inner"},
                              {"N::Outer::Inner", ""},
                              {"Tp", "'struct'"}};
  EXPECT_EQ(Edges(run, "classes_use.graph"), edges);
}

// Two names of one class make one relation that keeps the kinds of both.
// The merged relation keeps the earlier relation's kinds: the member type, not the body use.
TEST(ClassGraph, DuplicateRelationsKeepTheEarlierKinds) {
  InitLibrary();
  std::string text =
      "namespace N {\n"
      "class B {};\n"
      "class A { B b; void f(); };\n"
      "void A::f() { N::B x; }\n"
      "}\n";
  ContextRun run({{"d.cpp", text}}, {"use_graph"}, "*.cpp");
  // A range of one character at the word class lies within A alone, which is enough to find its
  // node.
  int a = static_cast<int>(text.find("class A"));
  AuditCRelation* entry = AuditC_FindClassNode("d.cpp", a, a + 1);
  ASSERT_NE(entry, nullptr);
  AuditCClassNode* node = AuditC_RelationTarget(entry);
  ASSERT_STREQ(node->name, "A");
  // Guards items[0] below. The member b and the local x name the same class B, once plainly and
  // once as N::B, so they must share one relation.
  ASSERT_EQ(node->relations.count, 1);
  auto* relation = static_cast<AuditCRelation*>(node->relations.items[0]);
  EXPECT_EQ(AuditC_RelationKind(relation), AUDITC_REL_MEMBER);
  AuditCClassNode* b = AuditC_RelationTarget(relation);
  EXPECT_STREQ(b->name, "B");
  // The target keeps the relation in its users as well, and this side must show the same merging:
  // one user, without the body kind.
  EXPECT_EQ(AuditC_CountRelations(&b->users, 0), 1);
  EXPECT_EQ(AuditC_CountRelations(&b->users, AUDITC_REL_BODY), 0);
}

// A qualified name goes on through the next scope of the same name when the first one does not
// hold the rest: here the namespace A, then the structure A.
TEST(ClassGraph, AQualifiedNameTriesEveryScopeOfItsFirstName) {
  InitLibrary();
  // B also holds a class In, so a search that looked for the last name alone could settle on the
  // wrong one; the edge must lead to A::In.
  ContextRun run({{"q.cpp",
                   "struct B { struct In {}; };\n"
                   "namespace A { }\n"
                   "struct A { struct In {}; };\n"
                   "class U : public A::In {};\n"}},
                 {"inheritance_graph"}, "*.cpp");
  std::vector<Cells> bases;
  for (const Cells& edge : Edges(run, "classes_inheritance.graph"))
    if (edge[0] == "U") bases.push_back(edge);
  EXPECT_EQ(bases, (std::vector<Cells>{{"U", "A::In"}}));
}

TEST(ClassGraph, FindClassNodeTakesTheInnermost) {
  InitLibrary();
  std::string text = "class O { class I { int x; }; };\n";
  ContextRun run({{"o.cpp", text}}, {"use_graph"}, "*.cpp");
  // The range of x lies inside both classes.
  int x = static_cast<int>(text.find("int x"));
  // The text "int x" is five characters long and starts at offset 20, so the range is 20 to 25.
  AuditCRelation* entry = AuditC_FindClassNode("o.cpp", x, x + 5);
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(AuditC_RelationTarget(entry)->name, "I");
  // The module has to match as well as the range. The two null checks that follow let a failed
  // lookup be passed on without a test of its own.
  EXPECT_EQ(AuditC_FindClassNode("other.cpp", x, x + 5), nullptr);
  EXPECT_EQ(AuditC_RelationKind(nullptr), 0);
  EXPECT_EQ(AuditC_RelationTarget(nullptr), nullptr);
}

TEST(ClassGraph, AViewThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
  InitLibrary();
  // Empties the message history first, so that the count below holds only messages of this run.
  AuditHistory_Clear();
  ContextRun run({{"w.cpp", "class B {};\nclass A : public B {};\n"}},
                 {"browser", "inheritance_graph", "use_graph"}, "*.cpp", 2,
                 {"classes_inheritance.graph"});
  ASSERT_EQ(run.Status(), 0);
  int reported = 0;
  for (int i = 0; i < AuditHistory_Count(); ++i)
    if (std::string(AuditHistory_Message(i)).find("classes_inheritance.graph") != std::string::npos)
      ++reported;
  // The failed view is reported once, and the status of the run above stays 0.
  EXPECT_EQ(reported, 1);
  // The graph was still resolved for the other view and the browser's class records.
  EXPECT_EQ(run.Rows("classes_use.graph").size(), 2u);
  ASSERT_NE(AuditC_GetClass("A"), nullptr);
  EXPECT_EQ(Texts(&AuditC_GetClass("A")->baseNames), std::vector<std::string>{"B"});
}

// The use view is not selected here, which limits what the graph collects; the class record filled
// from it then counts fewer used classes.
TEST(ClassGraph, InheritanceAloneCollectsNoMemberTypes) {
  InitLibrary();
  ContextRun run({{"i.cpp",
                   "class B {};\nclass C {};\nclass D {};\n"
                   "class A : public B { C c; void f(); };\n"
                   "void A::f() { D d; }\n"}},
                 {"browser", "inheritance_graph"}, "*.cpp");
  AuditCClassS* record = AuditC_GetClass("A");
  ASSERT_NE(record, nullptr);
  // Only the body's use of D counts; C as a member type is not collected.
  EXPECT_EQ(record->usedClasses, 1);
  EXPECT_EQ(Texts(&record->baseNames), std::vector<std::string>{"B"});
}

TEST(ClassGraph, ClassDefinedInTwoModulesIsOneNode) {
  InitLibrary();
  ContextRun run({{"a.cpp", "class B {};\nclass K : public B { };\n"},
                  {"b.cpp", "class C {};\n\nclass K { C c; };\n"}},
                 {"use_graph"}, "*.cpp");
  std::vector<Cells> rows = run.Rows("classes_use.graph");
  std::vector<Cells> ks;
  for (const Cells& r : rows)
    if (r[1] == "K") ks.push_back(r);
  // One row leads to B, the relation from a.cpp, and one to C, the relation from b.cpp.
  ASSERT_EQ(ks.size(), 2u);
  // The last definition collected gives module and place; relations of both accumulate.
  EXPECT_EQ(ks[0][3], "b.cpp");
  // The first line of b.cpp takes 12 characters with its line break and the empty line one more,
  // so K starts at offset 13.
  EXPECT_EQ(ks[0][4], "13");
}

}  // namespace
