// The names of Java trees and the walkers over their classes, methods, declarations and
// statements: what each visits, at which depth, what a visitor's 0 stops, and lists changed by
// the visitor during the walk.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <syn_java/java.h>
#include <syn_java/java_query.h>

#include "java_parse_util.h"

namespace {

using Walker = void (*)(VTP_TreeP, JAVA_VisitF, void*);

// What a visitor saw: "operator name@depth" ("operator@depth" for a node without a name), and
// how it answers.
struct Visits {
  // One entry per call, in call order. The tests compare the whole vector, so a wrong order or
  // depth fails just like a missing node.
  std::vector<std::string> seen;
  // Walks given no answer of their own rely on this 1, which stops nothing.
  std::function<int(VTP_TreeP)> answer = [](VTP_TreeP) { return 1; };
};

// Handed to the walkers as their callback, so data must point to a live Visits. The entry is
// written before answer runs: a node answered 0 still shows up in seen, and answer may detach the
// node because its name is already copied.
int Visit(VTP_TreeP node, int depth, void* data) {
  auto* v = static_cast<Visits*>(data);
  const char* name = JAVA_TreeName(node);
  v->seen.push_back(std::string(VTP_TreeOperator(node)->name) +
                    (name ? std::string(" ") + name : "") + "@" + std::to_string(depth));
  return v->answer(node);
}

// Owns the parsed tree. Copying is deleted because two owners would destroy the same root twice.
struct Tree {
  explicit Tree(const std::string& text) : root(java_test::ParseTree(text)) {}
  ~Tree() { VTP_TreeDestroy(root); }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  VTP_TreeP root;
};

// Takes v by value, so one Visits can serve several walks and the caller's seen stays empty. The
// tree dies on return: strings may leave, but node pointers may not, unless the visitor detached
// those nodes first.
std::vector<std::string> Walk(Walker walker, const std::string& text, Visits v = {}) {
  Tree t(text);
  walker(t.root, Visit, &v);
  return v.seen;
}

// The null test comes first because many nodes have no name and a std::string cannot be built from
// null.
bool Named(VTP_TreeP node, const char* name) {
  const char* n = JAVA_TreeName(node);
  return n != nullptr && std::string(n) == name;
}

using Seen = std::vector<std::string>;

// Depth follows the enclosing declarations, not the blocks: x, y and z all get 2 although y and z
// sit in inner braces. One variable_decl stands for both f and g. The body of the anonymous class
// adds a level without an entry of its own, so o is at 2 and w at 3. The abstract n leaves just
// its parameters, at 1, and the members of E and N do not appear.
TEST(JavaWalkers, DeclarationsAskedAndTheirDepths) {
  EXPECT_EQ(Walk(JAVA_MapDeclarations,
                 "class A { int f, g = 1;\n"
                 "  void m(int p) { int x; { int y; } if (a) { int z; }\n"
                 "    try { } catch (E e) { }\n"
                 "    class L { int v; }\n"
                 "    Object o = new Object() { int w; }; }\n"
                 "  abstract void n(final int q);\n"
                 "  enum E { K; int skipped; }\n"
                 "  @interface N { int skippedToo(); }\n"
                 "  static { int s; } }"),
            (Seen{"class_decl A@0", "variable_decl@1", "method_decl m@1", "parameter_list@2",
                  "param_decl@2", "variable_decl@2", "variable_decl@2", "variable_decl@2",
                  "parameter_list@2", "param_decl@2", "class_decl L@2", "variable_decl@3",
                  "variable_decl@2", "variable_decl@3", "parameter_list@1", "param_decl@1",
                  "variable_decl@1"}));
}

TEST(JavaWalkers, ZeroStopsTheAskedNodeOnly) {
  Visits stopB;
  // B and m are refused but still recorded. What they hold, g, p and x, is missing, while C, the
  // sibling after B, is walked as usual.
  stopB.answer = [](VTP_TreeP n) { return Named(n, "B") || Named(n, "m") ? 0 : 1; };
  EXPECT_EQ(
      Walk(JAVA_MapDeclarations,
           "class A { class B { int g; } class C { int k; void m(int p) { int x; } } }", stopB),
      (Seen{"class_decl A@0", "class_decl B@1", "class_decl C@1", "variable_decl@2",
            "method_decl m@2"}));
  Visits stopAll;
  stopAll.answer = [](VTP_TreeP) { return 0; };
  EXPECT_EQ(
      Walk(JAVA_MapDeclarations, "class A { void f(int a) { } abstract void g(int b); }", stopAll),
      (Seen{"class_decl A@0"}));
  // A parameter list answered 0 reports no parameter.
  Visits stopParameters;
  stopParameters.answer = [](VTP_TreeP n) {
    return VTP_TreeOperator(n) == JAVA_1_op_parameter_list ? 0 : 1;
  };
  EXPECT_EQ(
      Walk(JAVA_MapDeclarations, "abstract class A { abstract void g(int b); }", stopParameters),
      (Seen{"class_decl A@0", "parameter_list@1"}));
}

// Classes and methods are reported whatever the visitor answers; enums, annotation types,
// local and anonymous classes are not entered.
TEST(JavaWalkers, ClassesAndMethodsIgnoreTheAnswer) {
  const std::string text =
      "class A { class B { void f() { class L { void l() { } } } }\n"
      "  void g() { new Object() { void anon() { } }; } A() { }\n"
      "  enum E { X; void h() { } } }\n"
      "interface I { void i(); }\n"
      "@interface N { } enum F { Y }";
  Visits zero;
  zero.answer = [](VTP_TreeP) { return 0; };
  EXPECT_EQ(Walk(JAVA_MapClassDeclarations, text, zero),
            (Seen{"class_decl A@0", "class_decl B@1", "interface_decl I@0"}));
  // The constructor A() counts as a method_decl. f is at 2 because B lies between it and A; l,
  // anon and h are absent.
  EXPECT_EQ(Walk(JAVA_MapMethods, text, zero),
            (Seen{"method_decl f@2", "method_decl g@1", "method_decl A@1", "method_decl i@1"}));
}

TEST(JavaWalkers, StatementsAndTheirDepths) {
  // Each branch hangs under its own stmts node at 3. The braces of the first branch add a
  // compound, which puts y() at 5, while the bare z() is at 4.
  EXPECT_EQ(Walk(JAVA_MapStatements, "class A { void m() { if (x) { y(); } else z(); } }"),
            (Seen{"class_decl A@0", "compound@1", "if@2", "stmts@3", "compound@4", "expr_stmt@5",
                  "stmts@3", "expr_stmt@4"}));
  // Each part of a try once; loops and switch one level below; a synchronized block not walked.
  EXPECT_EQ(Walk(JAVA_MapStatements,
                 "class A { void m() {\n"
                 "  try { a(); } catch (E e) { b(); } catch (F f) { c(); } finally { d(); }\n"
                 "  for (;;) e(); while (x) f(); do g(); while (x); switch (x) { case 1: h(); }\n"
                 "  synchronized (o) { i(); } int v; L: return; } }"),
            (Seen{"class_decl A@0",  "compound@1",
                  "try_block@2",     "compound@3",
                  "expr_stmt@4",     "compound@3",
                  "expr_stmt@4",     "compound@3",
                  "expr_stmt@4",     "compound@3",
                  "expr_stmt@4",     "for@2",
                  "stmts@3",         "expr_stmt@4",
                  "while@2",         "stmts@3",
                  "expr_stmt@4",     "do@2",
                  "stmts@3",         "expr_stmt@4",
                  "switch@2",        "stmts@3",
                  "compound@4",      "case@5",
                  "expr_stmt@5",     "synchronized_stmt@2",
                  "variable_decl@2", "label@2",
                  "return@2"}));
  // Started at a type list, the list is asked; its 0 ends the walk.
  Tree t("class A { void m() { a(); } }");
  Visits v;
  v.answer = [](VTP_TreeP n) { return VTP_TreeOperator(n) == JAVA_1_op_type_decl_list ? 0 : 1; };
  // Called directly rather than through Walk, which starts at the root. Depth counts from the node
  // the walk starts at, so the list gets 0.
  JAVA_MapStatements(VTP_TreeDown(t.root, 2), Visit, &v);
  EXPECT_EQ(v.seen, (Seen{"type_decl_list@0"}));
}

// A visitor that removes the element it is given, or inserts one before it, sees every other
// element of the list once.
TEST(JavaWalkers, ListsChangedByTheVisitor) {
  const std::string text = "class A { void m() { a(); b(); c(); d(); } }";
  // Captured by reference, so it is filled even though Walk works on a copy of the Visits.
  std::vector<VTP_TreeP> removed;
  Visits remove;
  remove.answer = [&](VTP_TreeP n) {
    // The parent has to be read while n is still attached.
    VTP_TreeP list = VTP_TreeUp(n);
    // Takes out a() and b() and leaves c() and d(). Once a() is gone, b() moves from rank 0 to
    // rank 0 + 1 - 1 = 0, the place just visited; a walker that simply stepped on to rank 1 would
    // miss it. Four expr_stmt entries show that none is skipped.
    if (VTP_TreeOperator(n) == JAVA_1_op_expr_stmt && (removed.size() < 2))
      removed.push_back(VTP_TreeDisown(list, VTP_TreeRank(n)));
    return 1;
  };
  EXPECT_EQ(Walk(JAVA_MapStatements, text, remove),
            (Seen{"class_decl A@0", "compound@1", "expr_stmt@2", "expr_stmt@2", "expr_stmt@2",
                  "expr_stmt@2"}));
  // Detached nodes no longer go down with the tree that Walk destroyed, so they are released here.
  for (VTP_TreeP r : removed) VTP_TreeDestroy(r);

  Visits insert;
  insert.answer = [](VTP_TreeP n) {
    if (VTP_TreeOperator(n) == JAVA_1_op_expr_stmt)
      VTP_TreeAdopt(VTP_TreeUp(n), VTP_TreeMake(JAVA_1_op_empty_stmt), VTP_TreeRank(n));
    return 1;
  };
  EXPECT_EQ(Walk(JAVA_MapStatements, text, insert),
            (Seen{"class_decl A@0", "compound@1", "expr_stmt@2", "expr_stmt@2", "expr_stmt@2",
                  "expr_stmt@2"}));

  // The same through the member list of the method walker.
  Visits members;
  members.answer = [](VTP_TreeP n) {
    VTP_TreeAdopt(VTP_TreeUp(n), VTP_TreeMake(JAVA_1_op_none), VTP_TreeRank(n));
    return 1;
  };
  EXPECT_EQ(Walk(JAVA_MapMethods, "class A { void f() { } void g() { } }", members),
            (Seen{"method_decl f@1", "method_decl g@1"}));
}

TEST(JavaQueries, NamesAndConstructors) {
  Tree t(
      "class A { void f() { } A() { } int x = 1; java.util.List l; }\n"
      "enum E { X } interface I { }");
  // The fixed child indexes in this test are part of what it relies on: the type list is child 2
  // of the root and the member list child 3 of a class. Elements stand in source order, so a
  // change in tree shape must be followed here.
  VTP_TreeP types = VTP_TreeDown(t.root, 2);
  VTP_TreeP a = VTP_TreeDown(types, 0);
  VTP_TreeP members = VTP_TreeDown(a, 3);
  VTP_TreeP f = VTP_TreeDown(members, 0), ctor = VTP_TreeDown(members, 1);
  VTP_TreeP x = VTP_TreeDown(members, 2), list = VTP_TreeDown(members, 3);
  EXPECT_EQ(JAVA_IsConstructor(f), 0);
  EXPECT_EQ(JAVA_IsConstructor(ctor), 1);
  EXPECT_EQ(JAVA_IsConstructor(a), 0);
  EXPECT_EQ(JAVA_IsConstructor(nullptr), 0);

  EXPECT_STREQ(JAVA_TreeName(a), "A");
  EXPECT_STREQ(JAVA_TreeName(f), "f");
  EXPECT_STREQ(JAVA_TreeName(VTP_TreeDown(types, 2)), "I");
  VTP_TreeP qualified = VTP_TreeDown(list, 1);  // java.util.List
  // An assertion that ends the test, since the checks below mean nothing on another kind of node.
  ASSERT_EQ(VTP_TreeOperator(qualified), JAVA_1_op_qualified_id);
  EXPECT_STREQ(JAVA_TreeName(qualified), "List");
  // The identifier of a qualified name is the whole node, although its name is just the last part,
  // "List".
  EXPECT_EQ(JAVA_TreeId(qualified), qualified);
  // Child 2 of the declaration is the list of declarators. The name x belongs to the declarator,
  // and its child 2 is the initial value.
  VTP_TreeP declarator = VTP_TreeDown(VTP_TreeDown(x, 2), 0);
  EXPECT_STREQ(JAVA_TreeName(declarator), "x");
  VTP_TreeP literal = VTP_TreeDown(declarator, 2);
  EXPECT_STREQ(JAVA_TreeName(literal), "1");
  EXPECT_EQ(JAVA_TreeId(literal), literal);
  // The identifier of a class, a method, a method's declarator.
  VTP_TreeP identifier = VTP_TreeDown(VTP_TreeDown(a, 0), 1);
  EXPECT_EQ(JAVA_TreeId(a), identifier);
  EXPECT_STREQ(JAVA_TreeName(identifier), "A");
  // For a method the path goes through its declarator, child 3, whose first child is the
  // identifier.
  EXPECT_EQ(JAVA_TreeId(f), VTP_TreeDown(VTP_TreeDown(f, 3), 0));
  // Nodes without a name of their own.
  VTP_TreeP e = VTP_TreeDown(types, 1);
  ASSERT_EQ(VTP_TreeOperator(e), JAVA_1_op_enum_decl);
  // An enum gives null even though the source names it E, so callers must be ready for null on a
  // type declaration too.
  EXPECT_EQ(JAVA_TreeId(e), nullptr);
  EXPECT_EQ(JAVA_TreeName(e), nullptr);
  // A variable_decl can hold several declarators and so has no single identifier, which is why the
  // walks above list it without a name.
  EXPECT_EQ(JAVA_TreeId(x), nullptr);
  EXPECT_EQ(JAVA_TreeName(members), nullptr);
  EXPECT_EQ(JAVA_TreeId(VTP_TreeDown(f, 2)), nullptr);  // void
}

}  // namespace
