#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <qa/audit.h>
#include <qa_c/qa_c.h>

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
      {"brkcont",
       "",
       "void t() {\n  while (ok) { if (d) break; }\n  switch (k) { case 1: break; }\n  switch (k) "
       "{ case 1: while (ok) { break; } }\n  for (;;) { continue; }\n}\n",
       {2, 4, 5}},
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
