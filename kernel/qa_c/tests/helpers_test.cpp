/*
 * Checks the tree helpers against trees parsed from short C++ texts. A test parses a text into a
 * Parsed object, picks nodes out of its tree, mostly by operator, and compares what a helper
 * returns for them with expected names or codes. Nodes of one operator come out in text order, so
 * the expected vectors follow the source. The tests share no local state, and nodes are used only
 * while their Parsed object is in scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <qa_c/qa_c.h>
#include <qa_c/tree_helpers.h>
#include <syn_c/c_conf.h>
#include <syn_c/c_formalism.h>
#include <syn_c/c_print.h>
#include <syn_c/cxx_parse.h>
#include <vmcore/cio.h>

#include "parsed.h"

namespace {

using qa_c_test::Parsed;

// Constructors keep the class qualifier while destructors and ordinary members lose it, so "X::X()
// {}" gives "X::X" but "int X::f()" gives just "f". The bodies inside Y give the same forms as
// those defined outside X. The declarations inside X are not function definitions and add no
// entry.
TEST(TreeHelpers, FunctionNamesOfConstructorsAndDestructors) {
  Parsed p(
      "class X { public: X(); ~X(); int f(); };\n"
      "X::X() {}\nX::~X() {}\nint X::f() { return 0; }\n"
      "struct Y { Y() {} ~Y() {} void g() {} };\n");
  std::vector<std::string> names;
  for (VTP_TreeP f : p.All(C_1_op_fndef)) names.emplace_back(AuditC_FunctionShortName(f));
  EXPECT_EQ(names, (std::vector<std::string>{"X::X", "~X", "f", "Y::Y", "~Y", "g"}));
  std::vector<std::string> types;
  for (VTP_TreeP f : p.All(C_1_op_fndef)) types.emplace_back(AuditC_FunctionType(f));
  // Member functions defined in their class are inline without the key word.
  EXPECT_EQ(types,
            (std::vector<std::string>{"extern", "extern", "extern", "inline", "inline", "inline"}));
}

// A member function, a base class, an access label or the keyword class is each enough to make the
// answer 0. An empty struct, a union and a struct holding a union stay plain.
TEST(TreeHelpers, PlainStructs) {
  struct Case {
    const char* text;
    int plain;
  } cases[] = {
      {"struct A { union { int i; float f; } u; int n; };", 1},
      {"struct A {};", 1},
      {"union U { int i; };", 1},
      {"struct B { void f(); };", 0},
      {"struct D : A { int x; };", 0},
      {"struct E { public: int x; };", 0},
      {"class C { int x; };", 0},
  };
  for (const Case& c : cases) {
    Parsed p(c.text);
    std::vector<VTP_TreeP> classes = p.All(C_1_op_class);
    // front() on an empty vector is undefined, so the test stops here when no class was found.
    ASSERT_FALSE(classes.empty()) << c.text;
    EXPECT_EQ(AuditC_IsPlainStruct(classes.front()), c.plain) << c.text;
  }
  Parsed u("union U { int i; };");
  EXPECT_EQ(AuditC_ClassSpecKind(u.All(C_1_op_class).front()), 2);
}

// Codes are 0 for private, 1 for protected and 2 for public. Members before the first label form a
// section of their own with the default of the class key: 0 for class, 2 for struct.
TEST(TreeHelpers, SectionAccess) {
  struct Case {
    const char* text;
    std::vector<int> access;
  } cases[] = {
      {"class C { int a; public: int b; protected: int c; private: int d; };", {0, 2, 1, 0}},
      {"struct S { int a; private: int b; };", {2, 0}},
      // The section inside the conditional takes the access of the section that holds it.
      {"class K { protected:\n#ifdef X\nint a;\n#endif\n};", {1, 1}},
      {"struct K { int b;\n#ifdef X\nint a;\n#endif\n};", {2, 2}},
  };
  for (const Case& c : cases) {
    Parsed p(c.text);
    std::vector<int> access;
    for (VTP_TreeP s : p.All(C_1_op_class_decls_section)) access.push_back(AuditC_SectionAccess(s));
    EXPECT_EQ(access, c.access) << c.text;
  }
}

TEST(TreeHelpers, MemberAccess) {
  Parsed p(
      "class C { int a; public: void f() {} struct N { int n; }; protected: int c; };\n"
      "int g;\n");
  std::vector<int> access;
  // The outer loop goes by operator, so results are grouped as member declarations, then function
  // definitions, then outer declarations, and not in text order.
  for (VTP_OperatorP op : {C_1_op_member_decl, C_1_op_fndef, C_1_op_extdecl})
    for (VTP_TreeP d : p.All(op)) access.push_back(AuditC_MemberAccess(d));
  // a, N, n (its struct's own section), c; f; the declarations of C and of g, outside any.
  EXPECT_EQ(access, (std::vector<int>{0, 2, 2, 1, 2, 0, 0}));
}

// Enclosing namespaces are joined with "::", and an unnamed one appears as "unique".
TEST(TreeHelpers, QualifiedNames) {
  struct Case {
    const char* text;
    const char* name;
  } cases[] = {
      {"namespace N { class C { int a; }; }", "N::C"},
      {"namespace { class C { int a; }; }", "unique::C"},
      {"namespace A { namespace B { class C { int a; }; } }", "A::B::C"},
      {"class C { int a; };", "C"},
  };
  for (const Case& c : cases) {
    Parsed p(c.text);
    std::vector<VTP_TreeP> classes = p.All(C_1_op_class);
    ASSERT_FALSE(classes.empty()) << c.text;
    char* name = AuditC_QualifiedName(classes.front());
    ASSERT_NE(name, nullptr) << c.text;
    EXPECT_STREQ(name, c.name) << c.text;
    // The caller owns the returned name and has to release it with Audit_StrFree.
    Audit_StrFree(name);
  }
  // For a function definition the result is only its scope: A::B::f gives "A::B", without the f.
  Parsed f("void A::B::f() {}");
  char* scope = AuditC_QualifiedName(f.All(C_1_op_fndef).front());
  ASSERT_NE(scope, nullptr);
  EXPECT_STREQ(scope, "A::B");
  Audit_StrFree(scope);
}

TEST(TreeHelpers, DeclarationKindsAndOperators) {
  Parsed p(
      "int a;\nvoid f() {}\n#define M 1\nnamespace N {}\n"
      "template <class T> class V {};\n"
      "struct O { O& operator=(const O&); void* operator new(unsigned long); };\n"
      "O& O::operator=(const O&) { return *this; }\n");
  // The first child of the root holds the top-level declarations, one per child.
  VTP_TreeP extdefs = VTP_TreeDown(p.tree, 0);
  std::vector<int> kinds;
  for (int i = 0; i < VTP_TreeLength(extdefs); ++i)
    kinds.push_back(AuditC_DeclarationKind(VTP_TreeDown(extdefs, i)));
  // In text order: 1 for the variable, 4 for f, 5 for the macro, 6 for the namespace, 7 for the
  // template, then 1 for struct O and 4 for its operator defined outside.
  EXPECT_EQ(kinds, (std::vector<int>{1, 4, 5, 6, 7, 1, 4}));
  std::vector<int> operators;
  for (VTP_TreeP m : p.All(C_1_op_member_decl)) operators.push_back(AuditC_IsOperatorDecl(m));
  EXPECT_EQ(operators, (std::vector<int>{1, 1}));
  // The last definition is O::operator= and the first is the plain function f.
  EXPECT_EQ(AuditC_IsOperatorDecl(p.All(C_1_op_fndef).back()), 1);
  EXPECT_EQ(AuditC_IsOperatorDecl(p.All(C_1_op_fndef).front()), 0);
}

// A statement with nothing inside measures as its printed first line, wherever it stands and
// however often it is asked, and the printed statements around it keep their own texts.
TEST(TreeHelpers, MeasureStringsOfStatementsWithNothingInside) {
  Parsed p(
      "int f(int x) {\n"
      "  for (;;) { if (x) break; else continue; }\n"
      "  while (x) { switch (x) { case 1: break; default: continue; } }\n"
      "  return x;\n"
      "}\n");
  struct Case {
    VTP_OperatorP op;
    std::size_t count;
    const char* text;
  } cases[] = {{C_1_op_break, 2, "break;"},
               {C_1_op_continue, 2, "continue;"},
               {C_1_op_return, 1, "return x;"}};
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) {
      std::vector<VTP_TreeP> nodes = p.All(c.op);
      // The exact count also keeps the loop below from passing with no node to check.
      ASSERT_EQ(nodes.size(), c.count) << c.text;
      for (VTP_TreeP node : nodes) {
        EXPECT_STREQ(AuditC_MeasureString(node), c.text) << "round " << round;
        // What a print of the node gives now.
        std::string measured = AuditC_MeasureString(node);
        EXPECT_EQ(measured, AuditC_FirstLine(C_TreeString(node, 9)));
      }
    }
}

}  // namespace
