#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <qa/audit.h>
#include <qa_c/qa_c.h>
#include <treekit/scanner.h>
#include <vmcore/exception.h>

#include "macro_tokens.h"
#include "parsed.h"
#include "rule_family.h"

namespace {

using qa_c_test::Load;
using qa_c_test::Parsed;

std::vector<std::string> DeclaredStandards() {
  std::vector<std::string> names;
  for (int i = 0; i < audit_Standards.count; ++i)
    names.push_back(static_cast<AuditStandardS*>(audit_Standards.items[i])->name);
  return names;
}

TEST(RuleCatalogue, HoldsEveryRuleInDeclarationOrder) {
  int count = 0;
  const qa_c::CatalogueRow* rows = qa_c::RuleCatalogue(&count);
  std::vector<std::string> all, c;
  for (int i = 0; i < count; ++i) {
    if (rows[i].metric) continue;
    all.push_back(rows[i].name);
    if (rows[i].languages & qa_c::kLanguageC) c.push_back(rows[i].name);
  }
  ASSERT_EQ(all.size(), 89u);
  EXPECT_EQ(c,
            (std::vector<std::string>{
                "ansi",   "asscal",    "asscon",    "assexp",      "brkcont",      "condop",
                "const",  "ctrlblock", "exprcplx",  "exprparenth", "fntype",       "funcres",
                "goto",   "headercom", "Headercom", "hmdef",       "hmstruct",     "identfmt",
                "identl", "identres",  "imptype",   "incltype",    "macrocharset", "macroparenth",
                "mconst", "parammode", "parse",     "ptrinit",     "sgdecl",       "slstat",
                "swdef",  "swend",     "typeres",   "vararg",      "varstruct"}));
  EXPECT_EQ(all.front(), "ansi");
  EXPECT_EQ(all.back(), "voidptr");
  // The metric families sit at their places among the rules.
  std::vector<std::string> order;
  for (int i = 0; i < count; ++i) order.push_back(rows[i].name);
  auto at = [&](const char* name) {
    return std::find(order.begin(), order.end(), name) - order.begin();
  };
  EXPECT_EQ(at("funcsig"), at("funcres") + 1);
  EXPECT_EQ(at("ap_mdf"), at("funcsig") + 1);
  EXPECT_EQ(at("goto"), at("ap_mdf") + 1);
  EXPECT_EQ(at("globinit"), at("goto") + 1);
  EXPECT_EQ(at("Headercom"), at("headercom") + 1);
  EXPECT_EQ(at("type"), at("typeinher") + 1);
  EXPECT_EQ(at("typeres"), at("type") + 1);
}

TEST(RuleCatalogue, DeclaredStandardsFollowTheCatalogue) {
  AuditC_Init_Cxx();
  int count = 0;
  const qa_c::CatalogueRow* rows = qa_c::RuleCatalogue(&count);
  std::vector<std::string> expected;
  for (int i = 0; i < count; ++i)
    if (!rows[i].metric && rows[i].declare != nullptr) expected.push_back(rows[i].name);
  EXPECT_EQ(DeclaredStandards(), expected);
}

struct Case {
  const char* rule;
  const char* parameters;  // the rest of the STANDARD line
  const char* source;
  std::vector<int> lines;  // first lines of the violations, in order
};

// Runs the rule's check over the text as the engine does for a module; the check is called
// twice, and the second call must add nothing.
std::vector<int> Violations(const Case& c) {
  AuditStandardS* rule = AuditStandard_FromName(c.rule, nullptr);
  EXPECT_NE(rule, nullptr) << c.rule;
  if (rule == nullptr) return {};
  Load(std::string("STANDARD ") + c.rule + " " + c.parameters + "\n");
  Parsed p(c.source);
  auditC_contents.tree = p.tree;
  // The facts a rule reads across modules, collected from this one text as the driver would.
  for (auto [rule, context] : {std::pair{"delarray", "newarray"}, std::pair{"pmfrtn", "classdata"}})
    if (std::strcmp(c.rule, rule) == 0) {
      AuditContextS* facts = AuditContext_FromName(context, nullptr);
      EXPECT_NE(facts, nullptr) << context;
      if (facts == nullptr) continue;
      facts->start(facts);
      facts->compute(facts);
    }
  rule->check(rule);
  int first = rule->violations.count;
  rule->check(rule);
  EXPECT_EQ(rule->violations.count, first) << c.rule << ": a second check added violations";
  std::vector<int> lines;
  for (int i = 0; i < rule->violations.count; ++i)
    lines.push_back(audit_Environment->firstLine(rule->violations.items[i]));
  rule->free(rule);
  EXPECT_EQ(rule->violations.count, 0);
  auditC_contents.tree = nullptr;
  return lines;
}

void RunCases(const std::vector<Case>& cases) {
  AuditC_Init_Cxx();
  for (const Case& c : cases)
    EXPECT_EQ(Violations(c), c.lines) << c.rule << " " << c.parameters << "\n" << c.source;
}

TEST(Rules, FunctionDeclarations) {
  RunCases({
      {"ansi", "LIST ( )", "int g(int);\nint h();\nint k(int, char *);\n", {}},
      {"ansi",
       "LIST ( name )",
       "int f(int, char *);\nint g(void);\nint h(int x) { return x; }\n",
       {1}},
      {"ansi", "LIST ( void )", "int f();\nint g(void);\nint h(int);\n", {1}},
      // A keyword that only starts like one is not it.
      {"ansi", "LIST ( voids )", "int f();\n", {}},
      {"fntype", "", "f() { return 0; }\nstatic g();\nint h();\n", {1, 2}},
      {"fntype",
       "",
       "struct X { X(); ~X(); operator int(); };\nX::X() {}\nX::~X() {}\nX::operator int() { "
       "return "
       "0; }\n",
       {}},
      {"funcptr",
       "",
       "int (*handler)(int);\nint (* const fixed)(int) = 0;\nint plain(int);\n",
       {1}},
      {"funcres",
       "LIST ( gets )",
       "char *gets(char *);\nvoid f(char *b) {\n  gets(b);\n  puts(b);\n}\n",
       {1, 3}},
  });
}

// The special member-function rules share one scan of the classes; their keyword flags narrow
// them to classes with pointer members (dynalloc) or ask static operators (static).
TEST(Rules, ClassMemberFunctions) {
  RunCases({
      {"constrcpy", "STRING dynalloc", "class A { int x; };\nclass B { char *p; };\n", {2}},
      {"operass", "STRING dynalloc", "class A { int x; };\nclass B { A *a; };\n", {2}},
      {"constrcpy", "STRING off", "class A { int x; };\nclass B { B(const B &); };\n", {1}},
      {"convnewdel",
       "STRING static",
       "typedef unsigned long size_t;\nclass A { public: void *operator new(size_t); };\n"
       "class B { public: static void *operator new(size_t); static void operator delete(void "
       "*); };\n",
       {2}},
      // Both forms of ++ are needed, and of the right shapes.
      {"prepost",
       "",
       "class A { A &operator++(); const A operator++(int); };\nclass B { const B "
       "operator++(int); };\nclass C { C &operator++(); C operator++(int); };\n",
       {2, 3}},
      {"constrdef", "", "class A { A(); };\nclass B { B(int, int = 0); };\n", {2}},
      // Chained accesses count in function bodies only, nested definitions and namespaces
      // included, before and after initialisers outside any function.
      {"classuse",
       "",
       "struct In { int c; };\nstruct Mid { In b; };\nMid s;\nint before = s.b.c;\n"
       "void t(Mid a) {\n  a.b.c = 0;\n  struct L { void m(Mid x) { x.b.c = 1; } };\n}\n"
       "int after = s.b.c;\nnamespace N { void u(Mid *p) { p->b.c = 2; } }\n"
       "void v(Mid a) { a.b.c = 3; }\n",
       {6, 7, 10, 11}},
  });
}

// With "private", public inline members are defined after their class in the module and private
// ones are not; definitions are matched by signature.
TEST(Rules, InlinePlacement) {
  RunCases({
      {"inldef",
       "STRING private",
       "class A {\npublic:\n  inline void f(int);\n  inline void g();\nprivate:\n  inline void "
       "p();\n};\nvoid A::f(int) {}\nvoid A::p() {}\n",
       {6, 4}},
      {"inldef",
       "STRING private",
       "struct S {\n  inline void f(int);\n  inline void f(long);\n};\nvoid S::f(long) {}\n",
       {2}},
  });
}

// Section labels form a subsequence of the configured order; members before any label give the
// empty label.
TEST(Rules, SectionOrder) {
  RunCases({
      {"sectord", "LIST ( )", "class A {};\nclass B { public: int x; };\n", {2}},
      {"sectord", "LIST ( \"\" public )", "class E { int a; public: int b; };\n", {}},
      {"sectord", "LIST ( public )", "struct S { int a; };\n", {1}},
  });
}

// Literal constants: case labels exempt by the first allowed text; at most five literals of one
// initialiser list.
TEST(Rules, LiteralConstants) {
  RunCases({
      {"const",
       "LIST ( MRV_SWITCH_CONST )",
       "void t(int x) {\n  switch (x) {\n  case 3: break;\n  }\n  int v[] = {1, 2, 3, 4, 5, 6, "
       "7};\n}\n",
       {5, 5, 5, 5, 5}},
      {"const", "LIST ( )", "void t(int x) {\n  x = 2;\n  y = \"s\";\n}\n", {2, 3}},
      // The name of a linkage is no literal of the program; what it holds is.
      {"const", "LIST ( )", "extern \"C\" {\nint v = 5;\n}\nint w = 6;\n", {2, 4}},
  });
}

TEST(Rules, AssignmentsAndSideEffects) {
  RunCases({
      {"asscal", "", "void t() {\n  f(x = 1);\n  f(g(i++));\n  x = f(y);\n  f(a, b);\n}\n", {2, 3}},
      {"asscal", "", "void t() {\n  f(1, (p = q)->m);\n  f(g(i), j--);\n}\n", {2, 3}},
      {"asscon",
       "",
       "void t() {\n  if ((c = getc()) != 0) {}\n  while (i--) {}\n  if (a == b) {}\n}\n",
       {2, 3}},
      {"assexp",
       "",
       "void t() {\n  i = i++;\n  a[i] = i++;\n  x = (y = 2) + y;\n  x = x + 1;\n  x = y = z;\n  x "
       "= "
       "y++;\n}\n",
       {2, 3, 4}},
      {"forinit",
       "",
       "void t() {\n  for (i = 0; i < n; i++) {}\n  for (int i = 0; i < n; ++i) {}\n  for (; i < "
       "n; i++) {}\n  for (j = 0; j < n; i++) {}\n  for (p = l; p; p = p->next) {}\n  for (;;) "
       "{}\n  for (i = 0; i < n; a[i]++) {}\n}\n",
       {4, 5, 7, 8}},
      {"forinit", "", "void t() {\n  for (i = 0; i < n; i++)\n    for (; j < n; j++) {}\n}\n", {3}},
  });
}

TEST(Rules, Expressions) {
  RunCases({
      {"boolean",
       "",
       "void t() {\n  if (flag) {}\n  while (f()) {}\n  for (;n;) {}\n  if (x = y) {}\n  do {} "
       "while (1);\n  if (a == b) {}\n  if (!flag) {}\n}\n",
       {2, 3, 4, 5, 6}},
      {"cast", "", "void t() {\n  x = (int) y;\n  if (ok) { z = (char) (long) w; }\n}\n", {2, 3}},
      {"condop", "", "int t() {\n  return a ? b : (c ? d : e);\n}\nint u = 1;\n", {2}},
      {"exprcplx", "MINMAX 0 3", "void t() {\n  x;\n  a + b;\n  a + b + c;\n}\n", {4}},
      {"exprparenth",
       "STRING off",
       "void t() {\n  x = a + b;\n  x = a * b + c;\n  x = (a + b);\n  f(a + b);\n}\n",
       {2, 3}},
      // The new-array context knows p and q from new T[n]; r was given one object.
      {"delarray",
       "",
       "void t(int n) {\n  T *p = new T[n];\n  T *r = new T;\n  T *q;\n  q = new T[4];\n  "
       "delete [] p;\n  delete [n] p;\n  delete p;\n  delete r;\n  delete q;\n  delete s;\n"
       "  delete [] r;\n}\n",
       {7, 8, 10}},
      // A size is reported whatever is deleted; a plain delete of anything but a name is not.
      {"delarray", "", "void t(X *x) {\n  delete [2] x->a;\n  delete x->p;\n}\n", {2}},
      {"exprparenth",
       "STRING partpar",
       "void t() {\n  x = a + b;\n  x = a + b + c;\n  x = a - b - c;\n  x = a + b * c + d;\n}\n",
       {4, 5}},
  });
}

TEST(Rules, ControlFlowAndBlocks) {
  RunCases({
      {"blockdecl",
       "",
       "void t() {\n  int a; f(); int b;\n  { int c; { int d; } }\n  if (ok) { int e; }\n  while "
       "(ok) { f(); int g; }\n}\n",
       {2, 5}},
      // Constructor bodies, try blocks and handlers, and member functions of local classes
      // are blocks of their own.
      {"blockdecl",
       "",
       "struct S {\n  S() : a(0) { f(); int b; }\n  int a;\n};\nvoid t(int ok) {\n  try { f(); "
       "int c; } catch (int e) { g(); int d; }\n  if (ok) f(), g();\n  struct L { void m() { "
       "f(); int h; } };\n  int late;\n  for (int i = 0; i < 2; ++i) { int j; f(); int k; }\n}\n",
       {2, 6, 6, 8, 9, 10}},
      {"brkcont",
       "",
       "void t() {\n  while (ok) { if (d) break; }\n  switch (k) { case 1: break; }\n  switch (k) "
       "{ case 1: while (ok) { break; } }\n  for (;;) { continue; }\n}\n",
       {2, 4, 5}},
      // The nearest loop or switch decides, whatever holds it.
      {"brkcont",
       "",
       "void t() {\n  switch (k) { case 1: do { break; } while (ok); }\n  while (ok) { switch (k) "
       "{ case 1: break; } continue; }\n  for (;;) switch (k) { default: if (ok) break; }\n}\n",
       {2, 3}},
      {"ctrlblock",
       "STRING off",
       "void t() {\n  if (ok) x = 1; else { y = 2; }\n  for (;;) ;\n  while (ok) { }\n}\n",
       {2, 3}},
      {"ctrlblock", "STRING noif", "void t() {\n  if (ok) x = 1;\n  while (ok) x = 2;\n}\n", {3}},
      {"goto", "LIST ( error end )", "void t() {\n  goto error;\n  goto retry;\n}\n", {3}},
      {"goto", "LIST ( )", "void t() {\n  goto error;\n}\n", {2}},
  });
}

TEST(Rules, ExceptionHandling) {
  RunCases({
      {"tryblock",
       "",
       "void t() {\n  try { f(); }\n  catch (Error e) {}\n  catch (const Error &e) {}\n  try { "
       "g(); }\n  catch (...) {}\n}\n",
       {2, 5}},
      {"catchref",
       "",
       "void t() {\n  try { f(); }\n  catch (Error e) {}\n  catch (Error &e) {}\n  catch (...) "
       "{}\n}\n",
       {3}},
      {"excepspec",
       "",
       "void f() throw (X);\nvoid g() throw ();\nvoid h() throw (X) {}\nvoid k();\n",
       {1, 2, 3}},
  });
}

TEST(Rules, ConstructBans) {
  RunCases({
      {"nopreproc",
       "LIST ( INCLUDE define )",
       "#include <a.h>\n#define N 1\n#pragma once\n#if N\nint x;\n#endif\n",
       {3, 4}},
      {"nopreproc", "LIST ( )", "#if A\n#define B 1\n#endif\n", {1, 2}},
      {"nostruct", "STRING off", "struct S { int a; };\n", {1}},
      {"nostruct",
       "STRING cstruct",
       "struct S { int a; };\nstruct D : S { int b; };\nstruct F { void f(); };\nstruct P {\n  "
       "int (*cb)(int);\n};\nstruct A {\n public:\n  int c;\n};\n",
       {2, 3, 5, 8}},
      {"notemplate",
       "",
       "template <class T> class C {\n  template <class U> void f(U);\n};\n",
       {1, 2}},
      {"nothrow", "", "void t() {\n  throw 1;\n  x = ok ? 1 : throw 2;\n}\n", {2}},
      {"nounion", "", "union U { int a; union { int b; } c; };\nstruct S { int d; };\n", {1, 1}},
      {"parse", "", "int ok;\n", {}},
      {"ptraccess", "", "void t() {\n  x = (*p).m;\n  y = (*(*q).n).m;\n  z = p->m;\n}\n", {2, 3}},
  });
}

TEST(Rules, PointersAndReturnedAddresses) {
  RunCases({
      {"ptrinit",
       "",
       "int *g;\nvoid t() {\n  int *p;\n  auto int *a;\n  int *i = 0;\n  static int *s;\n  "
       "register int *r;\n  extern int *e;\n  int *x, *y = 0;\n  { int *n; }\n  try { } catch "
       "(int) { int *h; }\n}\n",
       {3, 4, 9, 10, 11}},
      // Member functions of a local class are examined with the function around them.
      {"ptrinit", "", "void t() {\n  struct L {\n    void g() { int *q; }\n  };\n}\n", {3}},
      {"rtnlocptr",
       "",
       "struct S { int m; };\nint g;\nint *f(int a) {\n  int l;\n  static int s;\n  S v;\n  int "
       "arr[2];\n  int *q = &l;\n  if (a) return &l;\n  if (a) return &v.m;\n  if (a) return "
       "(int *) &arr;\n  if (a) return &s;\n  if (a) return &a;\n  if (a) return &g;\n  return "
       "q;\n}\n",
       {9, 10, 11}},
      // Writable ways into a class's data: m or &m for a reference, &m for a pointer; a const
      // result, a pointer member returned as it is and another class's member pass.
      {"pmfrtn",
       "",
       "class X {\n  int m;\n  int *q;\n  S s;\n  int &r() { return m; }\n  int *p() { return "
       "&m; }\n  const int &c() { return m; }\n  int *v() { return q; }\n  int &w() { return "
       "(m); }\n  int *u() { return (int *) &s.k; }\n  int &t() { return s.k; }\n  int n() { "
       "return m; }\n  int *o() { return &other; }\n};\n",
       {5, 6, 9, 10, 11}},
      // Definitions outside the class (a qualified parameter type does not name the class), a
      // nested class, a structure and an unknown class.
      {"pmfrtn",
       "",
       "class X {\n  int m;\n  int &r();\n  class In { int *f() { return &m; } };\n};\nint "
       "&X::r() { return m; }\nint *X::p(Y::T t) { if (t) return &m; return 0; }\nconst int "
       "&X::c() { return m; }\nstruct S { int m; int &r() { return m; } };\nint &Z::r() { "
       "return m; }\nint &free() { return m; }\n",
       {4, 6, 7}},
      // A name declared in a block is known inside it and in blocks nested in it, not after.
      {"rtnlocptr",
       "",
       "int *f(int k) {\n  {\n    int in;\n    { return &in; }\n    return &in;\n  }\n  return "
       "&in;\n}\n",
       {4, 5}},
  });
}

TEST(Rules, DeclarationsReturnsAndComments) {
  RunCases({
      {"sgdecl",
       "",
       "int a, b;\ntypedef int A, *PA;\nint c;\nvoid t() {\n  int d, e;\n}\nclass K {\n  int "
       "f, g;\n};\n",
       {1, 5, 8}},
      {"sglreturn",
       "",
       "int f(int k) {\n  if (k) return 1;\n  if (k > 1) return 2;\n  return 0;\n}\nint g() { "
       "return 0; }\nvoid h() { }\n",
       {1, 1}},
      {"sglreturn",
       "",
       "struct X {\n  X(int k) { if (k) return; return; }\n  ~X() { if (p) return; return; }\n  "
       "operator int() { if (p) return 1; return 0; }\n  int *p;\n};\n",
       {}},
      // Returns of a member function of a local class count toward the enclosing function.
      {"sglreturn", "", "int f() {\n  struct L { int g() { return 1; } };\n  return 0;\n}\n", {1}},
      {"slcom",
       "",
       "void t() {\n  /* before */\n  x = 1;\n  y = 2; /* after */\n  // line\n  z = 3;\n  /* "
       "one */ /* two */\n  w = 4;\n}\n",
       {3, 4, 8}},
  });
}

TEST(Rules, OneStatementPerLine) {
  RunCases({
      {"slstat", "", "void t() {\n  a(); b();\n  c();\n}\n", {2}},
      {"slstat",
       "",
       "void t() {\n  if (ok) x = 1;\n  if (ok)\n    x = 1;\n  else y = 2;\n  if (ok) {\n    x = "
       "1;\n  }\n}\n",
       {2}},
      {"slstat",
       "",
       "void t() {\n  if (ok) {\n    x = 1;\n  }\n  else y = 2;\n  if (ok)\n    x = 1; else y = "
       "2;\n}\n",
       {7}},
      // A brace on a line of its own may be followed by a statement; a closing brace that ends
      // the last statement's line may not.
      {"slstat",
       "",
       "void t() {\n  while (ok)\n  { x = 1;\n  } y = 2;\n  while (ok) {\n    x = 1; } z = 3;\n}\n",
       {6}},
      {"slstat",
       "",
       "void t(int k) {\n  switch (k) {\n  case 1: x = 1;\n  case 2: return;\n  }\n  int a; int "
       "b;\n  for (int i = 0; i < 2; i++) { }\n}\n",
       {3, 4, 6}},
      {"slstat", "", "int f() {\n  return 0;\n} int g;\nint h() { return 1; } int k;\n", {3, 4, 4}},
  });
}

TEST(Rules, TypeRestrictions) {
  RunCases({
      {"typeres",
       "LIST ( data \"unsigned char\" long )",
       "unsigned char a;\nstatic unsigned char b;\nlong c;\nchar d;\nunsigned int e;\ntypedef "
       "long L;\nL f;\nvoid g(long p, char q);\n",
       {1, 2, 3, 8}},
      {"typeres",
       "LIST ( function static )",
       "static int f(long a) { return 0; }\nstatic int g(int);\nstatic int v;\nint h(int);\n",
       {1, 2}},
      // One report for the declaration, whichever declarator matched.
      {"typeres", "LIST ( data int )", "int a, f(int);\n", {1}},
      {"typeres",
       "LIST ( data long ) LIST ( function \"  extern   \" )",
       "extern int f(int);\nlong x;\nint y;\n",
       {1, 2}},
      {"typeinher",
       "",
       "class B {};\nclass D : B {};\nclass E : public B {};\nstruct F : B {};\nclass G : B, "
       "protected D {};\n",
       {2, 5}},
      {"voidptr",
       "",
       "void *p;\nvoid *const c;\nvoid *i = 0;\nvoid *f(void *a) { return a; }\nint g(void *b) { "
       "return 0; }\nint g(void *b);\nclass K;\nK h(void *d);\n",
       {1, 4, 4, 5, 8}},
      {"voidptr",
       "",
       "class C {\n  void *m;\n  void *get(void *x);\n  virtual void *pure() = 0;\n  int "
       "set(void *y);\n};\n",
       {2, 3, 3, 4, 5}},
      // The bodies of functions are searched too.
      {"voidptr",
       "",
       "void *f(void *a) {\n  void *q;\n  return a;\n}\nint h() { void *r; return 0; }\n",
       {1, 1, 2, 5}},
  });
}

TEST(Rules, UninitialisedVariables) {
  RunCases({
      {"varinit",
       "",
       "void t() {\n  int x;\n  int y = 1;\n  int z(1);\n  f(x);\n  f(y);\n  f(z);\n}\n",
       {5}},
      {"varinit",
       "",
       "void t(int k) {\n  int a;\n  int b;\n  if (k) a = 1;\n  b = 2;\n  if (k) { f(b); }\n  "
       "f(a);\n  f(b);\n}\n",
       {7}},
      {"varinit",
       "",
       "void t(int k) {\n  int a;\n  switch (k) {\n  case 1: a = 1; { f(c); }\n  }\n  f(a);\n  "
       "int c;\n}\n",
       {}},
      {"varinit",
       "",
       "void t() {\n  int a;\n  int b;\n  struct S s;\n  int c;\n  a += 1;\n  b++;\n  s.f = 1;\n  "
       "f(s);\n  (c) = 1;\n  f(c);\n}\n",
       {6, 7, 11}},
      {"varinit",
       "",
       "int g;\nvoid t(int p) {\n  int v;\n  int arr[3];\n  static int s;\n  read(&v);\n  "
       "f(v);\n  f(p, g, arr);\n  f(s);\n}\n",
       {6, 7, 9}},
      {"varinit", "", "void t() {\n  for (int i; ok; ) { }\n  f(i);\n}\n", {3}},
  });
}

TEST(Rules, DeclarationForms) {
  RunCases({
      {"vararg",
       "",
       "int f(int a, ...) { return a; }\nint p(int a, ...);\nint g(int va_alist) { return 0; "
       "}\nint h(va_alist) { return 0; }\n",
       {1, 3, 4}},
      {"varstruct",
       "STRING off",
       "struct { int a; } v;\nstruct S { int b; } w;\nstruct S x;\nstatic struct { int c; } "
       "y;\nunion { int d; } u;\n",
       {1, 5}},
      {"varstruct", "STRING nostruct", "struct S x;\ntypedef struct S T;\nT y;\n", {}},
      {"trydestr",
       "",
       "struct A { ~A(); void f(); };\nA::~A() { try { } catch (...) { } g(); }\nstruct B { "
       "~B(); };\nB::~B() { }\nstruct C { ~C(); };\nC::~C() { int x; try { } catch (...) { } "
       "}\nvoid A::f() { }\n",
       {4, 6}},
  });
}

TEST(Rules, SwitchStatements) {
  RunCases({
      {"swdef",
       "STRING off",
       "void t() {\n  switch (k) { case 1: break; default: break; }\n  switch (k) { case 1: break; "
       "}\n  switch (k) { default: break; case 2: break; }\n}\n",
       {3}},
      {"swdef",
       "STRING last",
       "void t() {\n  switch (k) { case 1: break; default: break; }\n  switch (k) { default: "
       "break; case 2: break; }\n}\n",
       {3}},
      {"swdef",
       "STRING off",
       "void t() {\n  switch (k) {\n  case 1: break;\n#if A\n  default: break;\n#endif\n  }\n  "
       "switch (k) {\n#if A\n  default: break;\n#else\n  default: x = 1;\n#endif\n  }\n}\n",
       {2}},
      // A switch under a conditional, and one nested in a switch that has its default.
      {"swdef",
       "STRING off",
       "void t() {\n#if A\n  switch (k) { case 1: break; }\n#endif\n  switch (k) { default: "
       "switch (j) { case 1: break; } }\n}\n",
       {3, 5}},
      {"swend",
       "STRING nolast",
       "void t() {\n  switch (k) {\n  case 1: x = 1;\n  case 2: case 3: return;\n  case 4: if "
       "(a) break;\n  case 5: exit(1);\n  case 6: goto out;\n  case 7: x = 2;\n  }\n}\n",
       {3, 5}},
      {"swend",
       "STRING on",
       "void t() {\n  switch (k) {\n  case 1: break;\n  case 2: { x = 1; }\n  }\n}\n",
       {4}},
      // A nested switch is examined, and is an ordinary statement of the outer branch.
      {"swend",
       "STRING nolast",
       "void t() {\n  switch (k) {\n  case 1:\n    switch (j) {\n    case 1: x = 1;\n    case 2: "
       "break;\n    }\n  case 2: break;\n  }\n}\n",
       {5, 4}},
  });
}

}  // namespace

namespace {

using qa_c_test::Params;

// A typed value list {rule, {kind, items...}}.
TListS* Value(Params& p, std::vector<void*> typed) {
  return p.List({const_cast<char*>("rule"), p.List(std::move(typed))});
}
void* Text(const char* text) { return const_cast<char*>(text); }
TListS* Str(Params& p, const char* text) { return p.List({Text("STRING"), Text(text)}); }

qa_c::RuleRecord* Rule(const char* name) {
  AuditC_Init_Cxx();
  AuditStandardS* record = AuditStandard_FromName(name, nullptr);
  EXPECT_NE(record, nullptr) << name;
  return qa_c::AsRule(record);
}

std::vector<std::string> Texts(const TListS& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.count; ++i) texts.push_back(static_cast<const char*>(list.items[i]));
  return texts;
}

struct Step {
  TListS* value;
  int phase;
  int result;   // of the callback
  int current;  // afterwards
};

void RunSteps(const char* name, const std::vector<Step>& steps) {
  qa_c::RuleRecord* rule = Rule(name);
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    EXPECT_EQ(rule->parameter(rule, s.value, s.phase), s.result) << name << " step " << i;
    EXPECT_EQ(rule->current, s.current) << name << " step " << i;
  }
}

TEST(RuleParameters, KeywordFlags) {
  Params p;
  TListS* last = Value(p, {Text("STRING"), Text("last")});
  TListS* lasts = Value(p, {Text("STRING"), Text("lasts")});
  TListS* nolast = Value(p, {Text("STRING"), Text("nolast")});
  TListS* noif = Value(p, {Text("STRING"), Text("noif")});
  TListS* list = Value(p, {Text("LIST"), Str(p, "last")});
  TListS* alone = p.List({Text("rule")});
  // With a default: phase 0 sets it, phase 2 restores it; a refused value turns the flag off.
  RunSteps("swdef", {{last, 0, 0, 1},
                     {lasts, 1, 0, 0},
                     {nullptr, 2, 0, 1},
                     {list, 1, 1, 0},
                     {alone, 1, 1, 0},
                     {nullptr, 2, 0, 1}});
  // Inverted: on unless the text is the keyword; a refused value turns it on.
  RunSteps("swend", {{nolast, 0, 0, 0}, {last, 1, 0, 1}, {nullptr, 2, 0, 0}, {list, 1, 1, 1}});
  // Without a default: every call clears the flag first, a restore leaves it off.
  RunSteps("ctrlblock", {{noif, 0, 0, 1},
                         {nullptr, 2, 0, 0},
                         {noif, 1, 0, 1},
                         {last, 1, 0, 0},
                         {noif, 1, 0, 1},
                         {list, 1, 1, 0}});
}

TEST(RuleParameters, KeywordSet) {
  Params p;
  TListS* both = Value(p, {Text("LIST"), Str(p, "name"), Str(p, "void")});
  TListS* near = Value(p, {Text("LIST"), Str(p, "voids"), Str(p, "names")});
  TListS* mixed = Value(p, {Text("LIST"), Str(p, "void"), p.List({Text("MINMAX")})});
  TListS* alone = p.List({Text("rule")});
  TListS* three = p.List({Text("rule"), Str(p, "name"), Str(p, "void")});
  // An element of another kind refuses the value; the bits read before it stay.
  RunSteps("ansi", {{both, 0, 0, 3},
                    {near, 1, 0, 0},
                    {mixed, 1, 1, 2},
                    {nullptr, 2, 0, 3},
                    {alone, 1, 0, 0},
                    {three, 1, 1, 0}});
}

TEST(RuleParameters, TextListsAndLimits) {
  Params p;
  TListS* ab = Value(p, {Text("LIST"), Str(p, "a"), Str(p, "b")});
  TListS* mixed = Value(p, {Text("LIST"), Str(p, "c"), p.List({Text("MINMAX")}), Str(p, "d")});
  TListS* text = Value(p, {Text("STRING"), Text("x")});

  qa_c::RuleRecord* funcres = Rule("funcres");
  ASSERT_EQ(funcres->parameter(funcres, ab, 0), 0);
  EXPECT_EQ(funcres->parameter(funcres, mixed, 1), 1);  // every element must be a text
  EXPECT_EQ(Texts(funcres->texts), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(funcres->parameter(funcres, text, 1), 1);
  EXPECT_EQ(Texts(funcres->texts), (std::vector<std::string>{"a", "b"}));

  qa_c::RuleRecord* go = Rule("goto");
  ASSERT_EQ(go->parameter(go, ab, 0), 0);
  ASSERT_EQ(go->parameter(go, mixed, 1), 0);  // other elements are skipped
  EXPECT_EQ(Texts(go->texts), (std::vector<std::string>{"c", "d"}));
  ASSERT_EQ(go->parameter(go, nullptr, 2), 0);
  EXPECT_EQ(Texts(go->texts), (std::vector<std::string>{"a", "b"}));

  // The allowed directives have no default: a restore keeps the latest list.
  qa_c::RuleRecord* nopreproc = Rule("nopreproc");
  ASSERT_EQ(nopreproc->parameter(nopreproc, ab, 0), 0);
  ASSERT_EQ(nopreproc->parameter(nopreproc, mixed, 1), 0);
  ASSERT_EQ(nopreproc->parameter(nopreproc, nullptr, 2), 0);
  EXPECT_EQ(Texts(nopreproc->texts), (std::vector<std::string>{"c", "d"}));
  EXPECT_EQ(nopreproc->parameter(nopreproc, text, 1), 1);
  EXPECT_EQ(Texts(nopreproc->texts), (std::vector<std::string>{"c", "d"}));

  // The limit is the maximum, truncated; one an int cannot hold is refused.
  TListS* bounds = Value(p, {Text("MINMAX"), Audit_FloatItem(0), Audit_FloatItem(3.7f)});
  TListS* huge = Value(p, {Text("MINMAX"), Audit_FloatItem(0), Audit_FloatItem(1e20f)});
  TListS* one = Value(p, {Text("MINMAX"), Audit_FloatItem(2)});
  RunSteps(
      "exprcplx",
      {{bounds, 0, 0, 3}, {huge, 1, 1, 3}, {one, 1, 1, 3}, {text, 1, 1, 3}, {nullptr, 2, 0, 3}});
}

// Word sets per kind: phase 1 replaces a kind's sets, phase 2 restores those of phase 0, and a
// refused item leaves what was read before it. The sets are seen through the check.
TEST(RuleParameters, TypeWordSets) {
  Params p;
  auto list = [&](std::vector<void*> items) {
    items.insert(items.begin(), Text("LIST"));
    return p.List(std::move(items));
  };
  auto value = [&](std::vector<void*> lists) {
    lists.insert(lists.begin(), Text("rule"));
    return p.List(std::move(lists));
  };
  TListS* dataLong = value({list({Str(p, "data"), Str(p, " long "), Str(p, "   ")})});
  TListS* dataChar = value({list({Str(p, "data"), Str(p, "char"), p.List({Text("MINMAX")})})});
  TListS* both = value(
      {list({Str(p, "data"), Str(p, "short")}), list({Str(p, "function"), Str(p, "static")})});
  TListS* wrongKind = value({list({Str(p, "Data"), Str(p, "int")})});
  TListS* notList = value({Str(p, "data")});
  TListS* lateRefusal = value({list({Str(p, "data"), Str(p, "int")}), Str(p, "x")});
  TListS* nameOnly = value({});

  qa_c::RuleRecord* rule = Rule("typeres");
  Parsed parsed("long a;\nchar b;\nshort c;\nint d;\nstatic void f() {}\n");
  auto lines = [&] {
    auditC_contents.tree = parsed.tree;
    rule->check(rule);
    std::vector<int> found;
    for (int i = 0; i < rule->violations.count; ++i)
      found.push_back(audit_Environment->firstLine(rule->violations.items[i]));
    rule->free(rule);
    auditC_contents.tree = nullptr;
    return found;
  };
  struct TypeStep {
    TListS* value;
    int phase;
    int result;
    std::vector<int> lines;
  };
  const TypeStep steps[] = {
      {dataLong, 0, 0, {1}},       {dataChar, 1, 0, {2}},     {nullptr, 2, 0, {1}},
      {both, 1, 0, {3, 5}},        {wrongKind, 1, 1, {3, 5}}, {notList, 1, 1, {3, 5}},
      {lateRefusal, 1, 1, {4, 5}}, {nameOnly, 1, 0, {4, 5}},  {nullptr, 2, 0, {1}},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_EQ(rule->parameter(rule, steps[i].value, steps[i].phase), steps[i].result) << i;
    EXPECT_EQ(lines(), steps[i].lines) << i;
  }
}

// The comment rule reports copies placed at the commented statements: the module's tree, which
// may be saved to the parse cache, keeps its comments where they were.
TEST(RuleComments, TreeKeepsItsComments) {
  qa_c::RuleRecord* rule = Rule("slcom");
  Parsed parsed("void t() {\n  /* before */\n  x = 1;\n}\n");
  VTP_TreeP list = nullptr;
  qa_c::Descend(parsed.tree, [&](VTP_TreeP node) {
    if (list == nullptr) list = static_cast<VTP_TreeP>(VTP_TreeGetAnnotValue(node, C_1_fr_prefix));
    return !qa_c::IsAtom(node);
  });
  ASSERT_NE(list, nullptr);
  std::vector<VTP_TreeP> comments{VTP_TreeDown(list, 0)};
  int line = VTP_TreeGetStartLine(comments[0]);
  auditC_contents.tree = parsed.tree;
  rule->check(rule);
  ASSERT_EQ(rule->violations.count, 1);
  auto* reported = static_cast<VTP_TreeP>(rule->violations.items[0]);
  EXPECT_NE(reported, comments[0]);
  EXPECT_STREQ(qa_c::NameOf(reported), "/* before */");
  EXPECT_EQ(audit_Environment->firstLine(reported), 3);
  EXPECT_EQ(VTP_TreeGetStartLine(comments[0]), line);
  rule->free(rule);
  EXPECT_EQ(rule->violations.count, 0);
  auditC_contents.tree = nullptr;
}

// Two rules that share one walk: checking either fills both, and the next module starts
// afresh whichever is checked first.
TEST(RuleGroups, SharedWalkPerModule) {
  AuditC_Init_Cxx();
  AuditStandardS* tryblock = AuditStandard_FromName("tryblock", nullptr);
  AuditStandardS* catchref = AuditStandard_FromName("catchref", nullptr);
  ASSERT_NE(tryblock, nullptr);
  ASSERT_NE(catchref, nullptr);
  {
    Parsed first("void t() {\n  try { f(); } catch (E e) {}\n  try { g(); } catch (E e) {}\n}\n");
    auditC_contents.tree = first.tree;
    catchref->check(catchref);
    tryblock->check(tryblock);
    EXPECT_EQ(catchref->violations.count, 2);
    EXPECT_EQ(tryblock->violations.count, 2);
    catchref->free(catchref);
    tryblock->free(tryblock);
  }
  Parsed second("void u() {\n\n  try { h(); } catch (E &e) {}\n}\n");
  auditC_contents.tree = second.tree;
  tryblock->check(tryblock);
  catchref->check(catchref);
  ASSERT_EQ(tryblock->violations.count, 1);
  EXPECT_EQ(audit_Environment->firstLine(tryblock->violations.items[0]), 3);
  EXPECT_EQ(catchref->violations.count, 0);
  tryblock->free(tryblock);
  catchref->free(catchref);
  auditC_contents.tree = nullptr;
}

}  // namespace

namespace {

// The first lines of the rule's violations, in order.
std::vector<int> FirstLines(const AuditStandardS* rule) {
  std::vector<int> lines;
  for (int i = 0; i < rule->violations.count; ++i)
    lines.push_back(audit_Environment->firstLine(rule->violations.items[i]));
  return lines;
}

// Cases run as the module of that name, with header and body file kinds by extension.
void RunCasesIn(const char* module, const std::vector<Case>& cases) {
  AuditC_Init_Cxx();
  Load("METRIC module type LIST ( header *.h ) LIST ( body *.cpp )\n");
  std::string name = module;
  auditC_contents.moduleName = name.data();
  for (const Case& c : cases)
    EXPECT_EQ(Violations(c), c.lines) << module << ": " << c.rule << " " << c.parameters << "\n"
                                      << c.source;
  auditC_contents.moduleName = nullptr;
  Load("METRIC module type DEFAULT\n");
}

TEST(Rules, HeaderFiles) {
  RunCasesIn("src\\shapes.h",
             {
                 {"hmclass",
                  "LIST ( header )",
                  "class A { class N {}; };\nstruct P { int x; };\nclass B {};\nstruct C { "
                  "virtual void f(); };\n",
                  {3, 4}},
                 {"hmclass", "LIST ( body )", "class A {};\nclass B {};\n", {}},
                 {"hmdef",
                  "LIST ( header )",
                  "void f() {}\ninline void g() {}\nint a, b;\nstatic const int s = 1;\nconst int "
                  "c = 2;\nextern int e;\nextern int i = 3;\ntypedef int T;\nint h(int);\n"
                  "namespace n { int m; }\nclass K { int k; void f() {} };\n",
                  {1, 3, 4, 7, 10}},
             });
}

TEST(Rules, IncludeGuards) {
  const char* guard = "#ifndef FILE_IO_H\n#define FILE_IO_H\nint f(int);\n#endif\n";
  RunCasesIn(
      "lib\\file_io.h",
      {
          {"hmstruct", "MINMAX 1 4 LIST ( header )", guard, {}},
          {"hmstruct",
           "MINMAX 1 4 LIST ( header )",
           "#ifndef FILEIO_H\n#define FILE_IO_H\n#endif\n",
           {}},
          {"hmstruct", "MINMAX 1 4 LIST ( header )", "#ifndef IO_H\n#define IO_H\n#endif\n", {1}},
          {"hmstruct",
           "MINMAX 1 4 LIST ( header )",
           "#ifndef FILE_IO_H\n#define FILE_IO_H\n#endif\nint g;\n",
           {1}},
          {"hmstruct",
           "MINMAX 1 4 LIST ( header )",
           "#if !defined (FILE_IO_H)\n#define FILE_IO_H\n#endif\n",
           {}},
          {"hmstruct",
           "MINMAX 1 4 LIST ( header )",
           "#if defined (FILE_IO_H)\n#define FILE_IO_H\n#endif\n",
           {1}},
          {"hmstruct",
           "MINMAX 1 4 LIST ( header )",
           "#ifndef FILE_IO_H\nint g;\n#define FILE_IO_H\n#endif\n",
           {1}},
          {"hmstruct", "MINMAX 1 4 LIST ( header )", "int g;\n", {1}},
          // An empty part of the name leaves only the guard's shape to check.
          {"hmstruct",
           "MINMAX 2 2 LIST ( header )",
           "#ifndef OTHER_H\n#define OTHER_H\n#endif\n",
           {}},
          {"hmstruct", "MINMAX 1 4 LIST ( body )", "int g;\n", {}},
      });
  RunCasesIn("/work/lib/file_io.h", {{"hmstruct", "MINMAX 1 4 LIST ( header )", guard, {}}});
  // Without a separator or a full stop, the module name is its own base name.
  RunCasesIn(
      "fileio",
      {{"hmstruct", "MINMAX 1 6 LIST ( Unknown )", "#ifndef FILEIO\n#define FILEIO\n#endif\n", {}},
       {"hmstruct", "MINMAX 1 6 LIST ( Unknown )", "#ifndef FILE\n#define FILE\n#endif\n", {1}}});
}

TEST(Rules, ClassNamesRepeatTheFileName) {
  RunCasesIn("shape.cpp", {
                              {"mname", "MINMAX 1 3", "class ShapeBase {};\nclass Other {};\n", {}},
                              {"mname",
                               "MINMAX 1 3",
                               "struct P { int x; };\nclass Circle {};\n"
                               "class Shape {};\n",
                               {2}},
                          });
}

TEST(RuleParameters, FileKindsAndPositions) {
  Params p;
  TListS* none = Value(p, {Text("LIST")});
  TListS* header = Value(p, {Text("LIST"), Str(p, "header")});
  qa_c::RuleRecord* hmclass = Rule("hmclass");
  ASSERT_EQ(hmclass->parameter(hmclass, header, 0), 0);
  EXPECT_EQ(hmclass->parameter(hmclass, none, 1), 1);  // at least one kind
  EXPECT_EQ(Texts(hmclass->texts), (std::vector<std::string>{"header"}));

  TListS* bounds =
      p.List({Text("rule"), p.List({Text("MINMAX"), Audit_FloatItem(1), Audit_FloatItem(4.9f)}),
              p.List({Text("LIST"), Str(p, "header")})});
  TListS* noKinds =
      p.List({Text("rule"), p.List({Text("MINMAX"), Audit_FloatItem(2), Audit_FloatItem(3)}),
              p.List({Text("LIST")})});
  TListS* short_ = p.MinMax(2, 3);
  qa_c::RuleRecord* hmstruct = Rule("hmstruct");
  ASSERT_EQ(hmstruct->parameter(hmstruct, bounds, 0), 0);
  EXPECT_EQ(hmstruct->parameter(hmstruct, noKinds, 1), 1);
  EXPECT_EQ(hmstruct->parameter(hmstruct, short_, 1), 1);
  EXPECT_EQ(Texts(hmstruct->texts), (std::vector<std::string>{"header"}));
  EXPECT_EQ(hmstruct->parameter(hmstruct, nullptr, 2), 0);
  EXPECT_EQ(Texts(hmstruct->texts), (std::vector<std::string>{"header"}));

  qa_c::RuleRecord* mname = Rule("mname");
  EXPECT_EQ(mname->parameter(mname, header, 1), 1);
  EXPECT_EQ(mname->parameter(mname, p.MinMax(1, 3), 0), 0);
}

}  // namespace

#include "rules_ident.h"

namespace {

TEST(IdentifierKinds, EveryFallbackResolvesInOrder) {
  int count = 0;
  const qa_c::IdentKindRow* rows = qa_c::IdentKinds(&count);
  ASSERT_EQ(count, 94);
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(qa_c::IdentKindNumber(rows[i].name), i + 1) << rows[i].name;
    int n = 0;
    for (const char* const* f = rows[i].fallbacks; *f != nullptr; ++f, ++n)
      EXPECT_NE(qa_c::IdentKindNumber(*f), 0) << rows[i].name << " -> " << *f;
    EXPECT_EQ(static_cast<int>(qa_c::IdentFallbacks(i + 1).size()), n) << rows[i].name;
  }
  // The numbering is the parameters' and the arrays' index: spot-check it.
  EXPECT_EQ(qa_c::IdentKindNumber("type"), 1);
  EXPECT_EQ(qa_c::IdentKindNumber("method"), 47);
  EXPECT_EQ(qa_c::IdentKindNumber("var_glob_ptr"), 70);
  EXPECT_EQ(qa_c::IdentKindNumber("any"), 94);
  EXPECT_EQ(qa_c::IdentKindNumber("anything"), 0);
  EXPECT_EQ(qa_c::IdentFallbacks(70), (std::vector<int>{qa_c::IdentKindNumber("variable_ptr"),
                                                        qa_c::IdentKindNumber("var_glob"),
                                                        qa_c::IdentKindNumber("variable")}));
}

struct NameCase {
  std::vector<const char*> pairs;  // kind, then a pattern or "min:max"
  const char* source;
  std::vector<int> lines;
};

// Sets the rule's value by hand (a selection line holds no nested values) and checks the text.
std::vector<int> NameViolations(const char* name, const NameCase& c) {
  Params p;
  std::vector<void*> typed{Text("LIST")};
  for (size_t i = 0; i < c.pairs.size(); ++i) {
    const char* item = c.pairs[i];
    int low = 0, high = 0;
    if (i % 2 == 1 && std::sscanf(item, "%d:%d", &low, &high) == 2)
      typed.push_back(p.List({Text("MINMAX"), Audit_FloatItem(static_cast<float>(low)),
                              Audit_FloatItem(static_cast<float>(high))}));
    else
      typed.push_back(Str(p, item));
  }
  qa_c::RuleRecord* rule = Rule(name);
  EXPECT_EQ(rule->parameter(rule, Value(p, typed), 1), 0) << name;
  Parsed parsed(c.source);
  auditC_contents.tree = parsed.tree;
  rule->check(rule);
  std::vector<int> lines = FirstLines(rule);
  rule->free(rule);
  auditC_contents.tree = nullptr;
  return lines;
}

void RunNameCases(const char* rule, const std::vector<NameCase>& cases) {
  for (const NameCase& c : cases)
    EXPECT_EQ(NameViolations(rule, c), c.lines) << rule << "\n" << c.source;
}

const char* kLengths =
    "int f() { return 0; }\n"
    "int abcdefghijklmnopqrstuvwxyz01234() { return 0; }\n"
    "int abcdefghijklmnopqrstuvwxyz012345() { return 0; }\n"
    "int abc() { return 0; }\n";

TEST(Rules, IdentifierLengths) {
  RunNameCases("identl", {
                             // Names of 1, 31, 32 and 3 characters.
                             {{"function", "3:31"}, kLengths, {1, 3}},
                             {{"function", "3:314159"}, kLengths, {1}},
                             // A kind without bounds takes its fallbacks', then those of any.
                             {{"var_glob", "2:4"}, "int *p;\nint global;\nint g2;\n", {1, 2}},
                             {{"any", "2:4"}, "int x;\nvoid long_name(int y) {}\n", {1, 2, 2}},
                             {{"parameter", "2:9"}, "void f(int a, int bb) {}\n", {1}},
                             {{}, kLengths, {}},
                         });
}

TEST(Rules, IdentifierFormats) {
  RunNameCases(
      "identfmt",
      {
          {{"class", "[A-Z][a-z]+"}, "class Shape {};\nclass shape {};\n", {2}},
          // The pattern must match the whole name.
          {{"class", "[A-Z]"}, "class S {};\nclass Shape {};\n", {2}},
          // A global pointer falls back to variable_ptr, var_glob, variable, then any.
          {{"variable", "v_.*", "any", "[a-z]+"}, "int *p;\nint v_q;\nint *v_r;\n", {1}},
          {{"var_glob", "g_.*", "variable_ptr", "p_.*"}, "int *g_a;\nint *p_b;\nint g_c;\n", {1}},
          {{"parameter_array", "a_.*", "variable_obj", "o_.*"},
           "void f(int a_x[], int y[]) {}\n",
           {1}},
          {{"method", "[A-Z].*", "function", "[a-z].*"},
           "struct K { void Run(); static int count; };\nvoid K::Run() {}\nvoid K::stop() {}\nvoid "
           "go() {}\nvoid Bad() {}\n",
           {3, 5}},
          {{"class_attr", "m_.*", "var_glob", "g_.*"},
           "class K { static int m_a; static int m_b; };\nint K::m_a = 1;\nint K::m_b;\n",
           {3}},
          {{"macro_func", "F_.*", "macro_flag", "X_.*", "macro_const", "C_.*"},
           "#define F_ONE(a) a\n#define X_TWO\n#define C_THREE 3\n#define FOUR(a) a\n#define "
           "FIVE\n#define SIX 6\n",
           {4, 5, 6}},
          {{"const_enum_item", "E_.*", "enum", "[A-Z].*"},
           "enum Colour { E_RED, green };\nenum lower { E_X };\n",
           {1, 2}},
          // A local prototype's parameters are met through the body and through its declarator.
          {{"parameter", "[a-z]+"}, "void f(int ok) {\n  int g(int Bad);\n}\n", {2, 2}},
          {{"function", "[a-z]+"},
           "struct K { K(); ~K(); K &operator=(const K &); };\nK::K() {}\nK::~K() {}\n",
           {}},
      });
}

TEST(RuleParameters, IdentifierKindsAndPatterns) {
  Params p;
  qa_c::RuleRecord* identfmt = Rule("identfmt");
  TListS* good = Value(p, {Text("LIST"), Str(p, "class"), Str(p, "[A-Z].*")});
  TListS* unknown = Value(p, {Text("LIST"), Str(p, "klass"), Str(p, "x")});
  TListS* broken = Value(p, {Text("LIST"), Str(p, "class"), Str(p, "([")});
  EXPECT_EQ(identfmt->parameter(identfmt, good, 0), 0);
  EXPECT_EQ(identfmt->parameter(identfmt, unknown, 1), 1);
  EXPECT_EQ(identfmt->parameter(identfmt, broken, 1), 1);
  EXPECT_EQ(identfmt->parameter(identfmt, nullptr, 2), 0);  // the default compiles again

  qa_c::RuleRecord* identl = Rule("identl");
  TListS* bounds = Value(p, {Text("LIST"), Str(p, "function"),
                             p.List({Text("MINMAX"), Audit_FloatItem(3), Audit_FloatItem(31)})});
  TListS* missing = Value(p, {Text("LIST"), Str(p, "function"), Str(p, "3")});
  EXPECT_EQ(identl->parameter(identl, bounds, 0), 0);
  EXPECT_EQ(identl->parameter(identl, missing, 1), 1);
  EXPECT_EQ(identl->parameter(identl, Value(p, {Text("LIST")}), 1), 0);
  // Phase 2 restores the bounds set in phase 0.
  EXPECT_EQ(identl->parameter(identl, nullptr, 2), 0);
  Parsed parsed("int f() { return 0; }\n");
  auditC_contents.tree = parsed.tree;
  identl->check(identl);
  EXPECT_EQ(identl->violations.count, 1);
  identl->free(identl);
  auditC_contents.tree = nullptr;
}

}  // namespace

namespace {

TEST(Rules, ReservedNamesAndImplicitTypes) {
  RunCases({
      {"identres",
       "LIST ( count size )",
       "int count;\nvoid f(int size) {}\nint *size;\nint ok, count;\nint count[2];\nvoid g(int "
       "size[]);\nstruct S { int size; };\nvoid h() { int count; }\n",
       {1, 2, 3, 4, 7, 8}},
      {"identres", "LIST ( )", "int count;\n", {}},
      {"imptype",
       "",
       "static g() { return 0; }\nstatic x;\nint ok(int n) { return n; }\nvoid h(int);\n",
       {1, 2}},
      {"imptype",
       "",
       "struct K { K(); ~K(); operator int(); };\nK::K() {}\nK::~K() {}\nK::operator int() { "
       "return 0; }\nvoid t() {\n  name;\n  int *p = new int;\n}\n",
       {6}},
      // A parameter written as a bare name is reported after the body, a local class's
      // definitions within it; the declarator is not searched otherwise.
      {"imptype",
       "",
       "void f(count) {\n  name;\n  struct L {\n    void g(size) { other; }\n  };\n  last;\n}\n"
       "void h(int n) {\n  n;\n}\nstatic k;\n",
       {2, 4, 4, 6, 1, 9, 11}},
  });
}

TEST(Rules, Macros) {
  RunCases({
      {"mfunc", "", "#define SQ(x) ((x) * (x))\n#define N 1\n#define F() 0\n", {1, 3}},
      // A constant set given alone governs function-like macros too.
      {"macrocharset",
       "LIST ( constant +- )",
       "#define A (1 - 2)\n#define B 3\n#define F(x) (x + 1)\n#define G(x) (x * 2)\n",
       {1, 3}},
  });
  // A new rule state: the switch a value set stays on for the process.
  RunCases({
      {"macrocharset", "LIST ( constant ; function ; )", "#define A 1;\n#define F(x) x;\n", {1, 2}},
      {"macrocharset", "LIST ( )", "#define A 1;\n", {}},
  });
}

TEST(Rules, MacroParameters) {
  RunCases({
      {"macroparenth",
       "",
       "#define SQ(x) ((x) * (x))\n#define M(x) x * x\n#define P(x) (x + 1)\n#define C(x, y) f(x, "
       "y)\n#define E(x) g(x\n#define I(a, i) (a)[i]\n#define K 1 + k\n#define G(a) (a)[(b)]\n",
       {2, 3, 4}},
      // A parameter after an operator other than an opener, stringized, or after a name.
      {"macroparenth",
       "",
       "#define S(x) #x\n#define J(x, y) (x)##(y)\n#define N(x) x\n#define Z(x) (-x)\n"
       "#define O() (x)\n#define L(x) (x)[0]\n",
       {1, 3, 4}},
      // Names in comments, strings and characters are not uses; a name only like a parameter is
      // not one; a use on a continued line is read.
      {"macroparenth",
       "",
       "#define A(x) (x) /* x */ + \"x\" + 'x' // x\n#define B(x) (x) + xx + x_1\n"
       "#define D(x) (x) + \\\n  x\n",
       {3}},
      // Definitions inside functions and preprocessor branches are walked too.
      {"macroparenth",
       "",
       "void f() {\n#define IN(v) v + 1\n}\n#ifdef X\n#define B(v) v\n#else\n#define C(v) "
       "-v\n#endif\n",
       {2, 5, 7}},
  });
}

TEST(Rules, MacroConstants) {
  RunCases({
      {"mconst",
       "STRING const",
       "#define A 100\n#define B (1 << 4)\n#define C MAX_A + 1\n#define D \"text\"\n#define E\n"
       "#define F(x) 1\n#define G 'c' sizeof\n#define H 1.5\n",
       {1, 2, 4, 8}},
      {"mconst",
       "STRING var",
       "#define A 100\n#define B \"text\"\n#define C \"a\" \"b\"\n#define D \"a\" x\n#define E @\n"
       "#define F\n",
       {2, 3, 5}},
      {"mconst",
       "STRING nodefine",
       "#define A 100\n#define B name\n#define FLAG\n#define C /* none */\n#define F(x) x\n",
       {1, 2}},
  });
  // A refused value keeps the mode; phase 2 brings back the mode phase 0 set.
  Params p;
  qa_c::RuleRecord* rule = Rule("mconst");
  struct ParamCase {
    TListS* value;
    int phase;
    int result;
    int mode;  // the mode afterwards
  };
  const ParamCase cases[] = {
      {Value(p, {Text("STRING"), Text("var")}), 0, 0, 2},
      {Value(p, {Text("STRING"), Text("const")}), 1, 0, 1},
      {Value(p, {Text("STRING"), Text("vars")}), 1, 1, 1},
      {Value(p, {Text("LIST"), Str(p, "var")}), 1, 1, 1},
      {nullptr, 2, 0, 2},
      {Value(p, {Text("STRING"), Text("nodefine")}), 0, 0, 0},
  };
  for (const ParamCase& c : cases) {
    EXPECT_EQ(rule->parameter(rule, c.value, c.phase), c.result) << c.phase;
    EXPECT_EQ(rule->current, c.mode) << c.phase;
  }
}

TEST(Rules, IncludeKinds) {
  AuditC_Init_Cxx();
  Load("METRIC module type LIST ( header *.h ) LIST ( body *.cpp ) LIST ( inline *.inl )\n");
  std::string module = "shape.h";
  auditC_contents.moduleName = module.data();
  Params p;
  auto entry = [&](std::vector<const char*> kinds) {
    std::vector<void*> items{Text("LIST")};
    for (const char* k : kinds) items.push_back(Str(p, k));
    return p.List(std::move(items));
  };
  struct IncludeCase {
    std::vector<TListS*> entries;
    std::vector<int> lines;
  };
  const char* source = "#include \"a.h\"\n#include <b.inl>\n#include \"c.cpp\"\n";
  std::vector<IncludeCase> cases = {
      {{entry({"header", "header", "inline"})}, {3}},
      {{entry({"header"})}, {1, 2, 3}},   // no kind allowed
      {{entry({"body", "header"})}, {}},  // a module of another kind
      {{entry({"header", "body"}), entry({"header", "header"})}, {1, 2}},  // the first entry
  };
  qa_c::RuleRecord* rule = Rule("incltype");
  for (const IncludeCase& c : cases) {
    std::vector<void*> value{Text("rule")};
    for (TListS* e : c.entries) value.push_back(e);
    ASSERT_EQ(rule->parameter(rule, p.List(value), 1), 0);
    Parsed parsed(source);
    auditC_contents.tree = parsed.tree;
    rule->check(rule);
    std::vector<int> lines = FirstLines(rule);
    EXPECT_EQ(lines, c.lines);
    rule->free(rule);
    auditC_contents.tree = nullptr;
  }
  // A refused element keeps the entries made before it; phase 2 restores phase 0's entries.
  EXPECT_EQ(rule->parameter(rule, p.List({Text("rule"), entry({"header"})}), 0), 0);
  EXPECT_EQ(rule->parameter(rule, p.List({Text("rule"), entry({"body"}), Str(p, "x")}), 1), 1);
  EXPECT_EQ(rule->parameter(rule, nullptr, 2), 0);
  Parsed parsed(source);
  auditC_contents.tree = parsed.tree;
  rule->check(rule);
  EXPECT_EQ(rule->violations.count, 3);
  rule->free(rule);
  auditC_contents.tree = nullptr;
  auditC_contents.moduleName = nullptr;
  Load("METRIC module type DEFAULT\n");
}

}  // namespace

namespace {

struct CommentCase {
  std::vector<std::vector<const char*>> entries;  // key, then patterns
  const char* source;
  std::vector<int> lines;
};

void RunCommentCases(const char* name, const std::vector<CommentCase>& cases) {
  qa_c::RuleRecord* rule = Rule(name);
  for (const CommentCase& c : cases) {
    Params p;
    std::vector<void*> value{Text("rule")};
    for (const auto& entry : c.entries) {
      std::vector<void*> items{Text("LIST")};
      for (const char* text : entry) items.push_back(Str(p, text));
      value.push_back(p.List(std::move(items)));
    }
    ASSERT_EQ(rule->parameter(rule, p.List(value), 1), 0) << name;
    Parsed parsed(c.source);
    auditC_contents.tree = parsed.tree;
    rule->check(rule);
    std::vector<int> lines = FirstLines(rule);
    EXPECT_EQ(lines, c.lines) << name << "\n" << c.source;
    rule->free(rule);
    auditC_contents.tree = nullptr;
  }
}

TEST(Rules, DeclarationComments) {
  RunCommentCases(
      "headercom",
      {
          {{{"func_glob_def", "^/\\*", "Author"}},
           "/* Author: me */\nvoid a() {}\n// Author: me\nvoid b() {}\n\nvoid c() {}\n",
           {4, 6}},
          {{{"func_glob_def"}}, "void c() {}\n", {}},
          // The second pattern is searched after the end of the first one's match.
          {{{"func_glob_def", "B", "A"}}, "/* A B */\nvoid a() {}\n/* B A */\nvoid b() {}\n", {2}},
          // Two comments are joined without a separator.
          {{{"func_glob_def", "one \\*//\\* two"}}, "/* one */\n/* two */\nvoid a() {}\n", {}},
          {{{"func_stat_decl", "static"}, {"func_glob_decl", "global"}, {"func_glob_def"}},
           "static int s(int);\nint g(int);\n// global\nint h(int);\nvoid f() {\n  int l(int);\n}\n"
           "class K {\n  void m();\n  static void n();\n};\n",
           {1, 2, 10}},
          {{{"class", "Class"}}, "// Class\nclass A {};\nclass B {};\nstruct P { int x; };\n", {3}},
      });
  // A kind the value does not name keeps its patterns; an unknown key is refused.
  Params p;
  qa_c::RuleRecord* rule = Rule("headercom");
  TListS* unknown = p.List({Text("rule"), p.List({Text("LIST"), Str(p, "func")})});
  EXPECT_EQ(rule->parameter(rule, unknown, 1), 1);
  TListS* notList = p.List({Text("rule"), Str(p, "class")});
  EXPECT_EQ(rule->parameter(rule, notList, 1), 1);
  // A pattern that does not compile is shown; the value is still accepted.
  TListS* broken =
      p.List({Text("rule"), p.List({Text("LIST"), Str(p, "class"), Str(p, "(["), Str(p, "x")})});
  EXPECT_EQ(rule->parameter(rule, broken, 1), 0);
}

TEST(Rules, ModuleComments) {
  // Without file kinds every module is of the kind Unknown.
  RunCommentCases(
      "Headercom",
      {
          {{{"Unknown", "Copyright"}}, "// Copyright me\nint x;\n", {}},
          {{{"Unknown", "Copyright"}, {"Unknown", "Licence"}}, "// Copyright me\nint x;\n", {1}},
          {{{"Unknown", "Copyright"}, {"Unknown", "Licence"}}, "int x;\n", {1, 1}},
          {{{"header", "Copyright"}}, "int x;\n", {}},
      });
  // Phase 2 brings back the entries of phase 0, in order.
  Params p;
  qa_c::RuleRecord* rule = Rule("Headercom");
  auto entry = [&](const char* key, const char* text) {
    return p.List({Text("LIST"), Str(p, key), Str(p, text)});
  };
  ASSERT_EQ(rule->parameter(
                rule, p.List({Text("rule"), entry("Unknown", "A"), entry("Unknown", "B")}), 0),
            0);
  ASSERT_EQ(rule->parameter(rule, p.List({Text("rule")}), 1), 0);
  ASSERT_EQ(rule->parameter(rule, nullptr, 2), 0);
  Parsed parsed("// A\nint x;\n");  // each entry is checked on its own
  auditC_contents.tree = parsed.tree;
  rule->check(rule);
  EXPECT_EQ(rule->violations.count, 1);
  rule->free(rule);
  auditC_contents.tree = nullptr;
}

}  // namespace

namespace {

// The tokens of the first macro body of a C++ text.
std::vector<std::string> BodyTokens(const char* source) {
  Parsed p(source);
  std::vector<VTP_TreeP> defines = p.All(C_1_op_pp_define);
  EXPECT_EQ(defines.size(), 1u) << source;
  if (defines.empty()) return {};
  return qa_c::MacroBodyTokens(VTP_TreeDown(defines[0], 2), true);
}

TEST(MacroBodyTokens, ClassesAndTexts) {
  struct TokenCase {
    const char* source;
    std::vector<std::string> tokens;
  };
  const std::vector<TokenCase> cases = {
      {"#define SQ(x) ((x)*(x))\n", {"O(", "O(", "Nx", "O)", "O*", "O(", "Nx", "O)", "O)"}},
      {"#define A 0x1Fu+10L-1.5e3f/.5+2e8+07\n",
       {"I0x1Fu", "O+", "I10L", "O-", "F1.5e3f", "O/", "F.5", "O+", "F2e8", "O+", "I07"}},
      {"#define A 'a' '\\'' L'w' \"s\\\"t\" L\"w\" \"\"\n",
       {"C'a'", "C'\\''", "CL'w'", "S\"s\\\"t\"", "SL\"w\"", "S\"\""}},
      // Keywords of both languages, C++ keywords and alternative spellings, names.
      {"#define A int unsigned new class and this_ x1 _y $z\n",
       {"Kint", "Kunsigned", "Knew", "Kclass", "Kand", "Nthis_", "Nx1", "N_y", "N$z"}},
      // The longest operator wins.
      {"#define A a<<=b->*c...d##e::f->g<:h:>\n",
       {"Na", "O<<=", "Nb", "O->*", "Nc", "O...", "Nd", "O##", "Ne", "O::", "Nf", "O->", "Ng",
        "O<:", "Nh", "O:>"}},
      {"#define A #x @ `\n", {"O#", "Nx", "X@", "X`"}},
      // Bytes beyond ASCII: inside a literal, and each one alone.
      {"#define A \"\xc3\xa9\" \xc3\xa9\n", {"S\"\xc3\xa9\"", "X\xc3", "X\xa9"}},
      // Comments give no token, also one that goes on over continued lines.
      {"#define A a /* b */ c // d\n", {"Na", "Nc"}},
      {"#define A a /* b \\\n c \\\n d */ e\n", {"Na", "Ne"}},
      {"#define A a /* ** / * */ b/**/c /***/\n", {"Na", "Nb", "Nc"}},
      {"#define A\n", {}},
  };
  for (const TokenCase& c : cases) EXPECT_EQ(BodyTokens(c.source), c.tokens) << c.source;
}

// The tokenizer leaves the scanner engine's state as it found it.
TEST(MacroBodyTokens, KeepsTheEngineState) {
  Parsed p("#define A /* open \\\n x\n");
  std::vector<VTP_TreeP> defines = p.All(C_1_op_pp_define);
  ASSERT_EQ(defines.size(), 1u);
  yylstart = 5;
  yyprevious = 'q';
  EXPECT_EQ(qa_c::MacroBodyTokens(VTP_TreeDown(defines[0], 2), true), std::vector<std::string>{});
  EXPECT_EQ(yylstart, 5);
  EXPECT_EQ(yyprevious, 'q');
  yylstart = 0;
  yyprevious = 10;
}

// An operator set answers for exactly its operators of the C formalism: not for the others, nor
// for an operator of another formalism at the same place.
TEST(OperatorSet, HoldsItsOperatorsOnly) {
  AuditC_Init_Cxx();
  static const qa_c::OperatorSet set{&C_1_op_cond, &C_1_op_ass, &C_1_op_identifier};
  const std::vector<VTP_OperatorP> members{C_1_op_cond, C_1_op_ass, C_1_op_identifier};
  VTP_FormalismP c = C_1_op_cond->formalism;
  VTP_FormalismP other = VTP_FormalismMake("OPSET_OTHER", 1);
  for (int i = 0; i < c->operators.count; ++i) {
    auto* op = static_cast<VTP_OperatorP>(c->operators.items[i]);
    VTP_TreeS node{};  // the set reads nothing but the operator
    node.op = op;
    bool member = std::find(members.begin(), members.end(), op) != members.end();
    EXPECT_EQ(set.Has(&node), member) << op->name;
    VTP_OperatorMake(op->name, other, 0);  // same index in the other formalism
  }
  for (VTP_OperatorP op : members) {
    VTP_TreeS node{};
    node.op = VTP_OperatorByName(op->name, other);
    ASSERT_EQ(node.op->index, op->index);
    EXPECT_FALSE(set.Has(&node)) << op->name;
  }
  EXPECT_FALSE(set.Has(nullptr));
}

// ---- the walk rules share ----------------------------------------------------------------

std::vector<VTP_TreeP> Reported(const qa_c::RuleRecord* rule) {
  auto* items = reinterpret_cast<VTP_TreeP*>(rule->violations.items);
  return {items, items + rule->violations.count};
}

// What a test rule saw, in order.
struct SeenNodes : qa_c::RuleState {
  std::vector<VTP_TreeP> nodes;
};

std::vector<VTP_TreeP>& Seen(qa_c::RuleRecord* rule) {
  return static_cast<SeenNodes&>(*rule->state).nodes;
}

bool SeeAll(qa_c::RuleRecord* rule, VTP_TreeP node) {
  Seen(rule).push_back(node);
  return true;
}

// Stays out of function bodies and reports the definitions.
bool SkipFunctions(qa_c::RuleRecord* rule, VTP_TreeP node) {
  Seen(rule).push_back(node);
  if (!qa_c::Is(node, C_1_op_fndef)) return true;
  qa_c::Report(rule, node);
  return false;
}

// Reports identifiers and raises at the third one.
bool RaiseAtThirdIdentifier(qa_c::RuleRecord* rule, VTP_TreeP node) {
  Seen(rule).push_back(node);
  if (!qa_c::Is(node, C_1_op_identifier)) return true;
  qa_c::Report(rule, node);
  if (rule->violations.count == 3) _Exception_Raise(&EX_HASH, node);
  return true;
}

// Each rule of the shared walk sees the nodes, and reports, in the order of a walk of its own,
// with its own pruning; a rule that raises stops there and the others go on to the end.
TEST(SharedWalk, EachRuleSeesWhatItsOwnWalkWouldSee) {
  Parsed p(
      "int g;\nint f(int a) { return a + g; }\nstruct S { int m; };\nint h(int b) { return "
      "f(b) * b; }\nint k = 2;\n");
  ASSERT_NE(p.tree, nullptr);
  ASSERT_GE(p.All(C_1_op_identifier).size(), 4u);
  const std::vector<qa_c::RuleVisitF> visits{SeeAll, SkipFunctions, RaiseAtThirdIdentifier};
  auto makeRule = [](qa_c::RuleVisitF visit) {
    auto rule = std::make_unique<qa_c::RuleRecord>();
    rule->visit = visit;
    rule->state = std::make_unique<SeenNodes>();
    return rule;
  };

  // Alone: each rule's walk, the one that raises under a frame of its own.
  std::vector<std::vector<VTP_TreeP>> aloneSeen, aloneReported;
  for (qa_c::RuleVisitF visit : visits) {
    auto rule = makeRule(visit);
    bool finished = Exception_Protect(
        [&] { qa_c::Descend(p.tree, [&](VTP_TreeP node) { return visit(rule.get(), node); }); },
        [] { EXPECT_TRUE(_Exception_Raised(&EX_HASH)); });
    EXPECT_EQ(finished, visit != RaiseAtThirdIdentifier);
    aloneSeen.push_back(Seen(rule.get()));
    aloneReported.push_back(Reported(rule.get()));
    TList_Destroy(&rule->violations);
  }

  // Together, twice over: a member raising in the middle stops neither the walk nor the others.
  std::vector<std::unique_ptr<qa_c::RuleRecord>> rules;
  qa_c::RuleGroup group;
  for (int round = 0; round < 2; ++round)
    for (qa_c::RuleVisitF visit : visits) {
      rules.push_back(makeRule(visit));
      group.members.push_back(rules.back().get());
    }
  bool finished = Exception_Protect([&] { qa_c::WalkVisitRules(&group, p.tree); }, [] {});
  EXPECT_TRUE(finished);
  for (std::size_t i = 0; i < rules.size(); ++i) {
    qa_c::RuleRecord* rule = rules[i].get();
    std::size_t k = i % visits.size();
    EXPECT_EQ(Seen(rule), aloneSeen[k]) << "rule " << i;
    EXPECT_EQ(Reported(rule), aloneReported[k]) << "rule " << i;
    EXPECT_EQ(rule->raised, visits[k] == RaiseAtThirdIdentifier ? &EX_HASH : nullptr);
    TList_Destroy(&rule->violations);
  }
}

// Reports identifiers and stays out of function definitions: at other nodes it only goes on.
bool IdentifiersOutsideFunctions(qa_c::RuleRecord* rule, VTP_TreeP node) {
  Seen(rule).push_back(node);
  if (qa_c::Is(node, C_1_op_identifier)) qa_c::Report(rule, node);
  return !qa_c::Is(node, C_1_op_fndef);
}

bool IdentifierOrDefinition(VTP_OperatorP op) {
  return op == C_1_op_identifier || op == C_1_op_fndef;
}

// A rule that names its operators is called at those only and reports what its own walk
// reports; a rule beside it without them still sees every node.
TEST(SharedWalk, RulesWithTriggersSeeTheirOperatorsOnly) {
  Parsed p("int g;\nint f(int a) { return a + g; }\nstruct S { int m; };\nint k = g;\n");
  ASSERT_NE(p.tree, nullptr);
  auto makeRule = [](qa_c::RuleVisitF visit) {
    auto rule = std::make_unique<qa_c::RuleRecord>();
    rule->visit = visit;
    rule->state = std::make_unique<SeenNodes>();
    return rule;
  };
  auto alone = makeRule(IdentifiersOutsideFunctions);
  qa_c::Descend(p.tree, [&](VTP_TreeP node) { return alone->visit(alone.get(), node); });
  auto all = makeRule(SeeAll);
  qa_c::Descend(p.tree, [&](VTP_TreeP node) { return SeeAll(all.get(), node); });
  std::vector<VTP_TreeP> triggered;
  for (VTP_TreeP node : Seen(alone.get()))
    if (IdentifierOrDefinition(node->op)) triggered.push_back(node);
  ASSERT_LT(triggered.size(), Seen(alone.get()).size());
  ASSERT_GE(Reported(alone.get()).size(), 3u);

  // The group outlives its rules' walk; its table of calls is made once per formalism.
  qa_c::RuleGroup group;
  for (int round = 0; round < 2; ++round) {
    auto withTriggers = makeRule(IdentifiersOutsideFunctions);
    withTriggers->triggers = IdentifierOrDefinition;
    auto everywhere = makeRule(SeeAll);
    group.members = {everywhere.get(), withTriggers.get()};
    qa_c::WalkVisitRules(&group, p.tree);
    EXPECT_EQ(Seen(withTriggers.get()), triggered);
    EXPECT_EQ(Reported(withTriggers.get()), Reported(alone.get()));
    EXPECT_EQ(Seen(everywhere.get()), Seen(all.get()));
    TList_Destroy(&withTriggers->violations);
    TList_Destroy(&everywhere->violations);
  }
  TList_Destroy(&alone->violations);
  TList_Destroy(&all->violations);
}

int ReportStatement(VTP_TreeP node, int, void* client) {
  qa_c::Report(static_cast<qa_c::RuleRecord*>(client), node);
  return 1;
}

int ReportLoops(VTP_TreeP node, int, void* client) {
  if (qa_c::Is(node, C_1_op_for) || qa_c::Is(node, C_1_op_while))
    qa_c::Report(static_cast<qa_c::RuleRecord*>(client), node);
  return 1;
}

// Raises at the second return statement.
int RaiseAtSecondReturn(VTP_TreeP node, int, void* client) {
  auto* rule = static_cast<qa_c::RuleRecord*>(client);
  if (!qa_c::Is(node, C_1_op_return)) return 1;
  qa_c::Report(rule, node);
  if (rule->violations.count == 2) _Exception_Raise(&EX_HASH, node);
  return 1;
}

// The statement rules report in the shared walk what their own walks report; one that raises
// keeps what it reported before, and the others still report everything.
TEST(SharedWalk, StatementRulesReportWhatTheirOwnWalksReport) {
  Parsed p(
      "int f(int a) { if (a) return 1; for (;;) { a++; } return 2; }\n"
      "int g(int b) { while (b) { b--; } return b; }\n");
  ASSERT_NE(p.tree, nullptr);
  ASSERT_EQ(p.All(C_1_op_return).size(), 3u);
  const std::vector<C_DescentF> visits{ReportStatement, RaiseAtSecondReturn, ReportLoops};
  std::vector<std::vector<VTP_TreeP>> alone;
  for (C_DescentF visit : visits) {
    qa_c::RuleRecord rule{};  // zeroed, as the engine's records are
    bool finished = Exception_Protect([&] { C_MapStatements(p.tree, visit, &rule); }, [] {});
    EXPECT_EQ(finished, visit != RaiseAtSecondReturn);
    alone.push_back(Reported(&rule));
    TList_Destroy(&rule.violations);
  }
  ASSERT_EQ(alone[1].size(), 2u);
  ASSERT_EQ(alone[2].size(), 2u);

  std::vector<std::unique_ptr<qa_c::RuleRecord>> rules;
  qa_c::MappedRules group;
  group.map = C_MapStatements;
  for (C_DescentF visit : visits) {
    rules.push_back(std::make_unique<qa_c::RuleRecord>());
    rules.back()->mapVisit = visit;
    group.members.push_back(rules.back().get());
  }
  bool finished = Exception_Protect([&] { qa_c::WalkMappedRules(&group, p.tree); }, [] {});
  EXPECT_TRUE(finished);
  for (std::size_t i = 0; i < rules.size(); ++i) {
    EXPECT_EQ(Reported(rules[i].get()), alone[i]) << "rule " << i;
    EXPECT_EQ(rules[i]->raised, visits[i] == RaiseAtSecondReturn ? &EX_HASH : nullptr);
    TList_Destroy(&rules[i]->violations);
  }
}

int SeePlace(VTP_TreeP node, int, void* client) {
  Seen(static_cast<qa_c::RuleRecord*>(client)).push_back(node);
  return 1;
}

// Stays out of every place's nested parts, as the rules that search a place whole do.
int SeeOutermost(VTP_TreeP node, int depth, void* client) {
  SeePlace(node, depth, client);
  return 0;
}

int SkipLoopsAndFunctions(VTP_TreeP node, int depth, void* client) {
  SeePlace(node, depth, client);
  return !qa_c::Is(node, C_1_op_for) && !qa_c::Is(node, C_1_op_while) &&
         !qa_c::Is(node, C_1_op_fndef);
}

// Raises at the second return statement, after seeing it.
int RaiseAtSecondReturnSeen(VTP_TreeP node, int depth, void* client) {
  SeePlace(node, depth, client);
  return RaiseAtSecondReturn(node, depth, client);
}

bool StartAfresh(qa_c::RuleRecord* rule) {
  Seen(rule).clear();
  return true;
}

// A rule with nothing to report in the module, and one whose start raises.
bool StartIdle(qa_c::RuleRecord*) { return false; }
bool StartRaising(qa_c::RuleRecord* rule) { _Exception_Raise(&EX_HASH, rule); }

// In a mapped walk each rule keeps out of the nested parts of the places it answered 0 to, and
// only of those; a rule's start runs before every walk, again when the walk starts over after a
// member raised; a rule whose start answers false or raises sees nothing.
TEST(SharedWalk, MappedRulesSeeWhatTheirOwnWalksSee) {
  Parsed p(
      "struct S { int m; };\nint k = 2;\n"
      "int f(int a) { int x; if (a) return 1; for (;;) { int y; a++; } return 2; }\n"
      "int g(int b) { while (b) { int z; b--; } { int w; } return b; }\n");
  ASSERT_NE(p.tree, nullptr);
  ASSERT_EQ(p.All(C_1_op_return).size(), 3u);
  const std::vector<C_DescentF> visits{SeePlace, SeeOutermost, SkipLoopsAndFunctions,
                                       RaiseAtSecondReturnSeen};
  for (qa_c::RuleMapF map : {C_MapStatements, C_MapDeclarations}) {
    auto makeRule = [](C_DescentF visit, qa_c::RuleStartF start) {
      auto rule = std::make_unique<qa_c::RuleRecord>();
      rule->mapVisit = visit;
      rule->startWalk = start;
      rule->state = std::make_unique<SeenNodes>();
      return rule;
    };
    std::vector<std::vector<VTP_TreeP>> alone;
    for (C_DescentF visit : visits) {
      auto rule = makeRule(visit, nullptr);
      Exception_Protect([&] { map(p.tree, visit, rule.get()); }, [] {});
      alone.push_back(Seen(rule.get()));
      TList_Destroy(&rule->violations);
    }
    ASSERT_LT(alone[1].size(), alone[0].size());
    ASSERT_LT(alone[2].size(), alone[0].size());

    std::vector<std::unique_ptr<qa_c::RuleRecord>> rules;
    qa_c::MappedRules group;
    group.map = map;
    for (C_DescentF visit : visits) rules.push_back(makeRule(visit, StartAfresh));
    rules.push_back(makeRule(SeePlace, StartIdle));
    rules.push_back(makeRule(SeePlace, StartRaising));
    for (auto& rule : rules) group.members.push_back(rule.get());
    EXPECT_TRUE(Exception_Protect([&] { qa_c::WalkMappedRules(&group, p.tree); }, [] {}));
    for (std::size_t i = 0; i < visits.size(); ++i) {
      EXPECT_EQ(Seen(rules[i].get()), alone[i]) << "rule " << i;
      EXPECT_EQ(rules[i]->raised,
                visits[i] == RaiseAtSecondReturnSeen && map == C_MapStatements ? &EX_HASH : nullptr)
          << "rule " << i;
    }
    EXPECT_TRUE(Seen(rules[4].get()).empty());
    EXPECT_EQ(rules[4]->raised, nullptr);
    EXPECT_TRUE(Seen(rules[5].get()).empty());
    EXPECT_EQ(rules[5]->raised, &EX_HASH);
    for (auto& rule : rules) TList_Destroy(&rule->violations);
  }
}

// Rules whose walk keeps state (the first class or function seen, the module's kind) start
// afresh in each module, in the walk they share with other rules.
TEST(SharedWalk, RuleStateStartsAfreshInEachModule) {
  struct Module {
    const char* name;
    const char* source;
    std::vector<int> lines;
  };
  struct TwoModules {
    const char* rule;
    const char* parameters;
    Module first, second;
  };
  const TwoModules cases[] = {
      // The first class of each module must repeat the file's name.
      {"mname",
       "MINMAX 1 3",
       {"shape.cpp", "class Circle {};\nclass Shape {};\n", {1}},
       {"shape.cpp", "class Other {};\nclass Shape {};\n", {1}}},
      // One class per header: each header's own first class is allowed.
      {"hmclass",
       "LIST ( header )",
       {"a.h", "class A {};\nclass B {};\n", {2}},
       {"c.h", "class C {};\n", {}}},
      // Each body's functions belong to the class of its own first function.
      {"cmclass",
       "LIST ( body )",
       {"a.cpp", "void A::f() {}\nvoid A::g() {}\n", {}},
       {"b.cpp", "void B::f() {}\nvoid B::g() {}\nvoid A::h() {}\n", {3}}},
      // What a file may include follows its own kind.
      {"incltype",
       "LIST ( body header ) LIST ( header )",
       {"a.cpp", "#include \"x.h\"\n#include \"y.cpp\"\n", {2}},
       {"b.h", "#include \"x.h\"\n", {1}}},
  };
  AuditC_Init_Cxx();
  Load("METRIC module type LIST ( header *.h ) LIST ( body *.cpp )\n");
  for (const TwoModules& c : cases)
    for (const Module& module : {c.first, c.second}) {
      std::string name = module.name;
      auditC_contents.moduleName = name.data();
      EXPECT_EQ(Violations({c.rule, c.parameters, module.source, {}}), module.lines)
          << c.rule << " in " << module.name << "\n"
          << module.source;
    }
  auditC_contents.moduleName = nullptr;
  Load("METRIC module type DEFAULT\n");
}

// The rules on special members share one scan of each class: a later walk of the same tree
// scans again, and so follows the settings of its own time.
TEST(SharedWalk, MemberRulesScanEachClassInEachWalk) {
  AuditC_Init_Cxx();
  AuditStandardS* rule = AuditStandard_FromName("constrcpy", nullptr);
  ASSERT_NE(rule, nullptr);
  Parsed p("class A { int x; };\n");
  auditC_contents.tree = p.tree;
  const std::pair<const char*, std::vector<int>> walks[] = {{"STRING off", {1}},
                                                            {"STRING dynalloc", {}}};
  for (const auto& [settings, lines] : walks) {
    Load(std::string("STANDARD constrcpy ") + settings + "\n");
    rule->check(rule);
    EXPECT_EQ(FirstLines(rule), lines) << settings;
    rule->free(rule);
  }
  auditC_contents.tree = nullptr;
}

// slcom reports copies of comments, which it owns: a shared walk that another rule's check
// makes, module after module while slcom is neither checked nor freed, destroys the copies of
// the walk before, and slcom's check then reports its own module's.
TEST(SharedWalk, CopiesAWalkReportedAreReleasedByTheNext) {
  AuditC_Init_Cxx();
  Load("STANDARD slcom\nSTANDARD condop\n");
  AuditStandardS* slcom = AuditStandard_FromName("slcom", nullptr);
  AuditStandardS* condop = AuditStandard_FromName("condop", nullptr);
  ASSERT_NE(slcom, nullptr);
  ASSERT_NE(condop, nullptr);
  std::vector<const void*> destroyed;
  VTP_DestroyWatchF watch = [](void* data, const void* object) {
    static_cast<std::vector<const void*>*>(data)->push_back(object);
  };
  VTP_WatchDestroy(watch, &destroyed);
  std::vector<const void*> copies;  // slcom's copies of the module before
  for (const char* source : {"/* a */ int x;\n/* b */ int y;\n", "int z; /* c */\n"}) {
    Parsed p(source);
    auditC_contents.tree = p.tree;
    destroyed.clear();
    condop->check(condop);
    for (const void* copy : copies)
      EXPECT_NE(std::find(destroyed.begin(), destroyed.end(), copy), destroyed.end());
    copies.assign(slcom->violations.items, slcom->violations.items + slcom->violations.count);
    EXPECT_FALSE(copies.empty());
    condop->free(condop);
    auditC_contents.tree = nullptr;
  }
  Parsed p("int v;\n/* d */ int w;\n");
  auditC_contents.tree = p.tree;
  slcom->check(slcom);
  EXPECT_EQ(FirstLines(slcom), std::vector<int>{2});
  slcom->free(slcom);
  EXPECT_EQ(slcom->violations.count, 0);
  auditC_contents.tree = nullptr;
  VTP_UnwatchDestroy(watch, &destroyed);
}

}  // namespace
