/*
 * Checks the signature texts made for function definitions in small C++ sources. Parsed takes each
 * source, All gathers the nodes of one operator, and the text made for one of them is compared
 * character by character with the expected string. The remaining tests cover nodes that are no
 * functions, a template specialization, and the helper that joins pieces of text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <qa/audit.h>
#include <qa_c/qa_c.h>
#include <qa_c/signature.h>

#include "parsed.h"

namespace {

using qa_c_test::Parsed;

// The signature of the first function definition of each text.
TEST(Signature, TextsOfFunctionDefinitions) {
  // Blanks count in the expected strings: a trailing qualifier leaves a blank at its end,
  // "unsigned int" is joined to "unsignedint", and a repeated or reordered "volatile const const"
  // comes out once each as "const volatile ".
  struct Case {
    const char* text;
    const char* signature;
  } cases[] = {
      {"int f(int a, long b) { return 0; }", "f (int, long)"},
      {"struct A { void f(int); };\nvoid A::f(int x = 0) {}", "f (int)"},
      {"struct A { int g() const; };\nint A::g() const { return 0; }", "g () const "},
      {"struct A { int g() volatile const const; };\nint A::g() volatile const { return 0; }",
       "g () const volatile "},
      {"void h(unsigned int u) {}", "h (unsignedint)"},
      {"void h(const char* p, int& r) {}", "h (const char*, int&)"},
      {"void a(int v[]) {}", "a (int*)"},
      {"void a(int v[4]) {}", "a (int[])"},
      {"void v(int n, ...) {}", "v (int, ...)"},
      {"void e() {}", "e ()"},
      {"struct A { ~A(); };\nA::~A() {}", "~A ()"},
      {"struct A { A(); };\nA::A() {}", "A ()"},
      {"char* const p(int) { return 0; }", " const p (int)"},
      {"struct S {};\nvoid s(S* a, struct S b) {}", "s (S*, S)"},
      {"void fp(int (*cb)(int)) {}", "fp (int (*) (int))"},
  };
  for (const Case& c : cases) {
    Parsed p(c.text);
    std::vector<VTP_TreeP> functions = p.All(C_1_op_fndef);
    // ASSERT leaves the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(functions.empty()) << c.text;
    EXPECT_EQ(AuditC_Signature(functions.back()), c.signature) << c.text;
    // The C++ name of a function is its signature.
    EXPECT_STREQ(AuditC_FunctionName(functions.back()), c.signature) << c.text;
  }
}

TEST(Signature, TemplateNamesAndNonFunctions) {
  Parsed p("template <class X> struct T { void m(); };\nclass K { int x; };\n");
  for (VTP_TreeP c : p.All(C_1_op_class)) EXPECT_EQ(AuditC_Signature(c), "");
  // Starts as null so that the check below proves the call stored a text, even for a node without
  // a signature.
  char* text = nullptr;
  AuditC_FunctionSignature(p.All(C_1_op_class).front(), &text);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "");
  Audit_StrFree(text);
  Parsed d("template <class X> void g(X);\ntemplate <> void g<int>(int) {}\n");
  std::vector<VTP_TreeP> functions = d.All(C_1_op_fndef);
  ASSERT_FALSE(functions.empty());
  // The int parameter shows that the first definition found is the specialization, not the
  // prototype before it; its template argument is left out between the angle brackets.
  EXPECT_EQ(AuditC_Signature(functions.front()), "g<> (int)");
}

TEST(Signature, AppendText) {
  char* text = AuditC_AppendText(nullptr, "f");
  text = AuditC_AppendText(text, " (int)");
  // Appending null keeps the text as it is; only null appended to null, as below, gives null.
  text = AuditC_AppendText(text, nullptr);
  EXPECT_STREQ(text, "f (int)");
  Audit_StrFree(text);
  EXPECT_EQ(AuditC_AppendText(nullptr, nullptr), nullptr);
}

}  // namespace
