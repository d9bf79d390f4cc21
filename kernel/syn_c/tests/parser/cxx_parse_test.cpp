// C++ parser: the tree shapes of classes, qualified names, constructors, operator functions,
// pointers to members, templates, namespaces, new and delete and exception handlers; the
// call-initialised declarator; error reporting and the type-name tables around a parse.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <syn_c/c_conf.h>
#include <syn_c/c_formalism.h>
#include <syn_c/c_query.h>
#include <syn_c/c_types.h>
#include <syn_c/c_walk.h>
#include <syn_c/cxx_parse.h>
#include <treekit/parser.h>

#include "c_parse_fixture.h"
#include "parser_engines.h"

namespace {

using cparse::Errors;
using cparse::Sexp;
using cparse::TraceScope;

VTP_TreeP CxxParseText(const std::string& text, int typeLevel = 1) {
  cparse::InitOnce();
  C_SetCurrentConf(C_PredefConfs[2]);
  C_ParserSetTypeTableUseLevel(typeLevel);
  C_ParserSetModuleName(nullptr);
  Errors().clear();
  Cxx_SetErrorHandler(cparse::CollectError);
  CIO_InputP in = StringInput_Create(text.c_str());
  VTP_TreeP t = Cxx_Parse(in, nullptr);
  CIO_InputDestroy(in);
  return t;
}

std::string CxxSexp(const std::string& text, int typeLevel = 1) {
  VTP_TreeP t = CxxParseText(text, typeLevel);
  std::string s = Sexp(t);
  VTP_TreeDestroy(t);
  return s;
}

// The tree of the only external declaration of a program.
std::string OnlyExtdef(const std::string& text) {
  std::string s = CxxSexp(text);
  const std::string head = "(program (extdefs ";
  if (s.rfind(head, 0) != 0 || s.size() < head.size() + 2) return "not a program: " + s;
  return s.substr(head.size(), s.size() - head.size() - 2);
}

struct ShapeCase {
  const char* name;
  const char* source;
  const char* tree;
};

// Trees of external declarations; identifiers unknown to the type-name tables are tried as
// names first and as type names next.
const ShapeCase kExtdefCases[] = {
    {"class_sections", "class D : public B { int a; public: int f(); private: int b; };",
     "(extdecl (declaration_specifiers (class (class_head class_kw identifier (base_classes "
     "(base_class "
     "(access_list access_specifier) identifier))) (class_decls (class_decls_section none "
     "(component_decl_list "
     "(member_decl (declaration_specifiers typespec) (initdecls (dcltr_noinit identifier))))) "
     "(class_decls_section access_specifier (component_decl_list (member_decl "
     "(declaration_specifiers typespec) "
     "(initdecls (dcltr_noinit (func_dcltr identifier (parmlist) none none)))))) "
     "(class_decls_section "
     "access_specifier (component_decl_list (member_decl (declaration_specifiers typespec) "
     "(initdecls "
     "(dcltr_noinit identifier)))))))) none)"},
    {"struct_without_sections", "struct S { };",
     "(extdecl (declaration_specifiers (class (class_head struct_kw identifier none) "
     "(class_decls))) none)"},
    {"access_section_first", "class C { public: C(); };",
     "(extdecl (declaration_specifiers (class (class_head class_kw identifier none) (class_decls "
     "(class_decls_section access_specifier (component_decl_list (member_decl "
     "(declaration_specifiers) (initdecls "
     "(dcltr_noinit (func_dcltr identifier (parmlist) none none))))))))) none)"},
    {"constructor_initializers", "A::A(int x) : b(x), c() { }",
     "(fndef (declaration_specifiers) (func_dcltr (qualified_id (scope identifier) identifier) "
     "(parmlist (parm_decl "
     "(declaration_specifiers typespec) identifier none)) none none) none (ctor_initializer "
     "(member_init_list "
     "(member_init identifier (exprlist identifier)) (member_init identifier (exprlist))) "
     "(compound (stmts))))"},
    {"destructor_definition", "A::~A() { }",
     "(fndef (declaration_specifiers) (func_dcltr (qualified_id (scope identifier) (destructor "
     "identifier)) "
     "(parmlist) none none) none (compound (stmts)))"},
    {"call_operator", "bool operator()(int);",
     "(extdecl (declaration_specifiers typespec) (initdecls (dcltr_noinit (func_dcltr (operator "
     "op_parenth) "
     "(parmlist (parm_decl (declaration_specifiers typespec) absdcltr none)) none none))))"},
    {"subscript_operator", "int &operator[](int i) const;",
     "(extdecl (declaration_specifiers typespec) (initdecls (dcltr_noinit (ref_dcltr none "
     "(func_dcltr "
     "(operator op_croch) (parmlist (parm_decl (declaration_specifiers typespec) identifier none)) "
     "(type_qualifiers type_qualifier) none)))))"},
    {"qualified_operator_plus", "X X::operator+(const X &o) { return o; }",
     "(fndef (declaration_specifiers identifier) (func_dcltr (qualified_id (scope identifier) "
     "(operator op_plus)) "
     "(parmlist (parm_decl (declaration_specifiers type_qualifier identifier) (ref_dcltr none "
     "identifier) none)) "
     "none none) none (compound (stmts (return identifier))))"},
    {"conversion_operator", "operator int *() const;",
     "(extdecl (declaration_specifiers) (initdecls (dcltr_noinit (func_dcltr (operator (type_id "
     "(type_specifiers "
     "typespec) (ptr_dcltr none none))) (parmlist) (type_qualifiers type_qualifier) none))))"},
    {"pointer_to_member_declarator", "int A::*pm;",
     "(extdecl (declaration_specifiers typespec) (initdecls (dcltr_noinit (memptr_dcltr (scope "
     "identifier) none "
     "identifier))))"},
    {"exception_specification", "void f() throw(E, F);",
     "(extdecl (declaration_specifiers typespec) (initdecls (dcltr_noinit (func_dcltr identifier "
     "(parmlist) none "
     "(exception_spec (type_list (type_id (type_specifiers identifier) absdcltr) (type_id "
     "(type_specifiers "
     "identifier) absdcltr)))))))"},
    {"namespace", "namespace N { int x; }",
     "(namespace_def identifier (extdefs (extdecl (declaration_specifiers typespec) (initdecls "
     "(dcltr_noinit "
     "identifier)))))"},
    {"anonymous_namespace", "namespace { }", "(namespace_def none (extdefs))"},
    {"namespace_alias", "namespace M = N::P;",
     "(namespace_def identifier (qualified_id (scope identifier) identifier))"},
    {"using_directive", "using namespace std;", "(using_directive identifier)"},
    {"using_declaration", "using std::string;",
     "(using_declaration (qualified_id (scope identifier) identifier))"},
    {"extern_c_block", "extern \"C\" { int f(void); }",
     "(extern_def string (extdefs (extdecl (declaration_specifiers typespec) (initdecls "
     "(dcltr_noinit (func_dcltr "
     "identifier (parmlist (parm_decl (declaration_specifiers typespec) absdcltr none)) none "
     "none))))))"},
    {"class_template", "template <class T, int N = 3> class V { T a[N]; };",
     "(template_def none (template_parms (type_parameter (class_head class_kw identifier none) "
     "none) (parm_decl "
     "(declaration_specifiers typespec) identifier integer)) (extdecl (declaration_specifiers "
     "(class (class_head "
     "class_kw identifier none) (class_decls (class_decls_section none (component_decl_list "
     "(member_decl "
     "(declaration_specifiers identifier) (initdecls (dcltr_noinit (array_dcltr identifier "
     "identifier))))))))) "
     "none))"},
    {"template_parameter_default_stops_at_gt",
     "template <typename T = int, int M = 1 < 2> struct P;",
     "(template_def none (template_parms (type_parameter (typename_id identifier) (type_id "
     "(type_specifiers "
     "typespec) absdcltr)) (parm_decl (declaration_specifiers typespec) identifier (lt integer "
     "integer))) "
     "(extdecl (declaration_specifiers (class (class_head struct_kw identifier none) none)) "
     "none))"},
    {"template_instance_declaration", "vector<int> v;",
     "(extdecl (declaration_specifiers (template_name identifier (template_arg_list (type_id "
     "(type_specifiers "
     "typespec) absdcltr)))) (initdecls (dcltr_noinit identifier)))"},
    {"explicit_specialization", "template <> class V<int> { };",
     "(explicit_specialization (extdecl (declaration_specifiers (class (class_head class_kw "
     "(template_name "
     "identifier (template_arg_list (type_id (type_specifiers typespec) absdcltr))) none) "
     "(class_decls))) none))"},
    // A dependent template name in the middle of a nested name.
    {"template_name_inside_a_nested_name", "typedef typename A::template rebind<int>::other O;",
     "(extdecl (declaration_specifiers storage_class (typename_id (qualified_id (scope identifier "
     "(template_id (template_name identifier (template_arg_list (type_id (type_specifiers "
     "typespec) absdcltr))))) identifier))) (initdecls (dcltr_noinit identifier)))"},
    {"unnamed_class_with_a_base", "class : d { } v;",
     "(extdecl (declaration_specifiers (class (class_head class_kw none (base_classes (base_class "
     "none identifier))) (class_decls))) (initdecls (dcltr_noinit identifier)))"},
    {"function_try_block", "void f() try { g(); } catch (E &e) { } catch (...) { }",
     "(fndef (declaration_specifiers typespec) (func_dcltr identifier (parmlist) none none) none "
     "(try_block "
     "(compound (stmts (expr_stmt (call identifier (exprlist))))) (try_handlers (handler (parmlist "
     "(parm_decl "
     "(declaration_specifiers identifier) (ref_dcltr none identifier) none)) (compound (stmts))) "
     "(handler "
     "(var_parmlist (parmlist)) (compound (stmts))))))"},
};

class CxxExtdefShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(CxxExtdefShape, Tree) {
  const ShapeCase& c = GetParam();
  EXPECT_EQ(OnlyExtdef(c.source), c.tree) << c.source;
  EXPECT_TRUE(Errors().empty()) << c.source;
}

INSTANTIATE_TEST_SUITE_P(Table, CxxExtdefShape, testing::ValuesIn(kExtdefCases),
                         [](const testing::TestParamInfo<ShapeCase>& i) {
                           return std::string(i.param.name);
                         });

// Expressions, through the entry prefix "[EXPR]".
const ShapeCase kExprCases[] = {
    {"two_scopes", "[EXPR]A::B::x", "(qualified_id (scope identifier identifier) identifier)"},
    {"global_scope", "[EXPR]::x", "(qualified_id (global_scope) identifier)"},
    {"global_then_scope", "[EXPR]::A::x", "(qualified_id (global_scope identifier) identifier)"},
    {"pointer_to_member_binds_tighter", "[EXPR]a * p->*m",
     "(mul identifier (pmap identifier identifier))"},
    {"dot_star", "[EXPR]o.*m + 1", "(plus (pmpp identifier identifier) integer)"},
    {"less_than_is_not_a_template", "[EXPR]a < b", "(lt identifier identifier)"},
    {"template_function_call", "[EXPR]f<int>(x)",
     "(call (template_name identifier (template_arg_list (type_id (type_specifiers typespec) "
     "absdcltr))) "
     "(exprlist identifier))"},
    {"new_with_initializer", "[EXPR]new T(1)",
     "(new none (type_id (type_specifiers identifier) none) (exprlist integer))"},
    {"new_array", "[EXPR]new int[n]",
     "(new none (type_id (type_specifiers typespec) (array_dcltr none identifier)) none)"},
    {"placement_new", "[EXPR]new (buf) T",
     "(new (exprlist identifier) (type_id (type_specifiers identifier) none) none)"},
    {"global_delete_array", "[EXPR]::delete [] p", "(global_scope_array_delete none identifier)"},
    {"delete", "[EXPR]delete p", "(delete identifier)"},
    {"static_cast", "[EXPR]static_cast<int>(x)",
     "(static_cast (type_id (type_specifiers typespec) absdcltr) identifier)"},
    {"functional_cast", "[EXPR]int(x)", "(functional_cast typespec (exprlist identifier))"},
    {"throw", "[EXPR]throw E()", "(throw (call identifier (exprlist)))"},
    {"this_member", "[EXPR]this->x", "(arrow this identifier)"},
    {"qualified_member", "[EXPR]o.B::f()",
     "(call (dot identifier (qualified_id (scope identifier) identifier)) (exprlist))"},
    {"operator_call", "[EXPR]operator==(a, b)",
     "(call (operator op_eq) (exprlist identifier identifier))"},
    {"typeid_of_a_type", "[EXPR]typeid(int)",
     "(typeid (type_id (type_specifiers typespec) absdcltr))"},
    {"typeid_of_an_expression", "[EXPR]typeid(*p)", "(typeid (deref identifier))"},
    {"bools", "[EXPR]true || false", "(or true false)"},
};

class CxxExprShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(CxxExprShape, Tree) {
  const ShapeCase& c = GetParam();
  EXPECT_EQ(CxxSexp(c.source), c.tree) << c.source;
  EXPECT_TRUE(Errors().empty()) << c.source;
}

INSTANTIATE_TEST_SUITE_P(Table, CxxExprShape, testing::ValuesIn(kExprCases),
                         [](const testing::TestParamInfo<ShapeCase>& i) {
                           return std::string(i.param.name);
                         });

// Block-level declarations and statements, as the body of one function.
const ShapeCase kBodyCases[] = {
    {"call_initialised_declarator", "T x(a, b);",
     "(decl (declaration_specifiers identifier) (initdecls (dcltr_callinit identifier (exprlist "
     "identifier "
     "identifier))))"},
    {"constructor_arguments_with_literals", "T x(1, b);",
     "(decl (declaration_specifiers identifier) (initdecls (dcltr_callinit identifier (exprlist "
     "integer "
     "identifier))))"},
    {"typed_parameter_stays_a_function", "T x(int a);",
     "(decl (declaration_specifiers identifier) (initdecls (dcltr_noinit (func_dcltr identifier "
     "(parmlist "
     "(parm_decl (declaration_specifiers typespec) identifier none)) none none))))"},
    {"empty_parentheses_stay_a_function", "T x();",
     "(decl (declaration_specifiers identifier) (initdecls (dcltr_noinit (func_dcltr identifier "
     "(parmlist) none "
     "none))))"},
    {"product_statement_is_a_pointer_declaration", "a * b;",
     "(decl (declaration_specifiers identifier) (initdecls (dcltr_noinit (ptr_dcltr none "
     "identifier))))"},
    {"reference_from_bitwise_and", "a & b = c;",
     "(decl (declaration_specifiers identifier) (initdecls (dcltr_affinit (ref_dcltr none "
     "identifier) "
     "identifier)))"},
    {"qualified_type_declaration", "std::string s;",
     "(decl (declaration_specifiers (qualified_id (scope identifier) identifier)) (initdecls "
     "(dcltr_noinit "
     "identifier)))"},
    {"condition_declaration", "if (int n = f()) g(n);",
     "(if (decl (declaration_specifiers typespec) (initdecls (dcltr_affinit identifier (call "
     "identifier "
     "(exprlist))))) (stmts (expr_stmt (call identifier (exprlist identifier)))) none)"},
    {"for_with_declaration", "for (int i = 0; i < n; ++i) ;",
     "(for (decl (declaration_specifiers typespec) (initdecls (dcltr_affinit identifier integer))) "
     "(lt "
     "identifier identifier) (pre_incr identifier) (stmts empty_stmt))"},
    {"try_block", "try { f(); } catch (const E &) { }",
     "(try_block (compound (stmts (expr_stmt (call identifier (exprlist))))) (try_handlers "
     "(handler (parmlist "
     "(parm_decl (declaration_specifiers type_qualifier identifier) (ref_dcltr none absdcltr) "
     "none)) (compound "
     "(stmts)))))"},
    {"local_using_directive", "using namespace n;", "(using_directive identifier)"},
    // A declaration as the only statement under if, else and for.
    {"declarations_as_sub_statements", "if (a) int x = 1; else T y(2); for (;;) int z;",
     "(if identifier (stmts (decl (declaration_specifiers typespec) (initdecls (dcltr_affinit "
     "identifier integer)))) (stmts (decl (declaration_specifiers identifier) (initdecls "
     "(dcltr_callinit identifier (exprlist integer)))))) (for none none none (stmts (decl "
     "(declaration_specifiers typespec) (initdecls (dcltr_noinit identifier)))))"},
    // A conditional branch that ends with "else" before the statement after it: the if has no
    // else branch, the statement stays after the conditional.
    // A branch whose last if has no else keeps its plain reading.
    {"branch_ending_with_an_if", "\n#ifndef Q\n x;\n if (a) { b; }\n#endif\n c;",
     "(pp_conditional (pp_ifndef identifier (pp_text pp_text_line)) (stmts (expr_stmt identifier) "
     "(if identifier (stmts (compound (stmts (expr_stmt identifier)))) none)) none none (pp_endif "
     "(pp_text pp_text_line))) (expr_stmt identifier)"},
    {"branch_ending_with_else",
     "do {\n#ifndef Q\n x;\n if (a) { b; } else\n#endif\n { c; }\n} while (d);",
     "(do (stmts (compound (stmts (pp_conditional (pp_ifndef identifier (pp_text pp_text_line)) "
     "(stmts (expr_stmt identifier) (if identifier (stmts (compound (stmts (expr_stmt "
     "identifier)))) none)) none none (pp_endif (pp_text pp_text_line))) (compound (stmts "
     "(expr_stmt identifier)))))) identifier)"},
    {"branch_ending_with_an_else_chain", "\n#ifdef Q\n if (a) b; else if (c) d; else\n#endif\n e;",
     "(pp_conditional (pp_ifdef identifier (pp_text pp_text_line)) (stmts (if identifier (stmts "
     "(expr_stmt identifier)) (stmts (if identifier (stmts (expr_stmt identifier)) none)))) none "
     "none (pp_endif (pp_text pp_text_line))) (expr_stmt identifier)"},
    // A branch that ends with an if's condition, whose statement follows the conditional.
    {"branch_ending_with_a_condition", "\n#ifndef Q\n if (!d(z))\n#endif\n { t; }",
     "(pp_conditional (pp_ifndef identifier (pp_text pp_text_line)) (stmts (if (not (call "
     "identifier (exprlist identifier))) (stmts) none)) none none (pp_endif (pp_text "
     "pp_text_line))) (compound (stmts (expr_stmt identifier)))"},
    {"branch_ending_with_an_else_if_condition", "\n#ifdef Q\n if (a) b; else if (c)\n#endif\n e;",
     "(pp_conditional (pp_ifdef identifier (pp_text pp_text_line)) (stmts (if identifier "
     "(stmts (expr_stmt identifier)) (stmts (if identifier (stmts) none)))) none none "
     "(pp_endif (pp_text pp_text_line))) (expr_stmt identifier)"},
};

class CxxBodyShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(CxxBodyShape, Tree) {
  const ShapeCase& c = GetParam();
  const std::string s = OnlyExtdef(std::string("void f() { ") + c.source + " }");
  const std::string head =
      "(fndef (declaration_specifiers typespec) (func_dcltr identifier (parmlist) none none) none "
      "(compound (stmts ";
  ASSERT_EQ(s.rfind(head, 0), 0u) << s;
  EXPECT_EQ(s.substr(head.size(), s.size() - head.size() - 3), c.tree) << c.source;
  EXPECT_TRUE(Errors().empty()) << c.source;
}

INSTANTIATE_TEST_SUITE_P(Table, CxxBodyShape, testing::ValuesIn(kBodyCases),
                         [](const testing::TestParamInfo<ShapeCase>& i) {
                           return std::string(i.param.name);
                         });

TEST(CxxParse, EmptyInputIsAnEmptyProgram) { EXPECT_EQ(CxxSexp(""), "(program (extdefs))"); }

TEST(CxxParse, CommentEntry) { EXPECT_EQ(CxxSexp("[COMMENT]"), "meta"); }

TEST(CxxParse, DeclaredClassNameIsATypeName) {
  // Once declared, the class name reads as a type: the member function definition and the
  // object declaration that follow parse without trying the other readings first.
  EXPECT_EQ(
      CxxSexp("class A { public: A(); int f(); };\nA::A() : n(0) { }\nA a;").find("errortree"),
      std::string::npos);
  EXPECT_TRUE(Errors().empty());
}

// A statement that the parser turns into a declaration is replaced and freed by the rewrite;
// with coordinates built, the new declaration still covers the statement's text.
TEST(CxxParse, RewrittenStatementsKeepTheirCoordinates) {
  const std::string text = "void f() {\n  T * p;\n  T * q = p;\n  a * b;\n}\n";
  int saved = parser_buildCoord;
  parser_buildCoord = 1;
  VTP_TreeP t = CxxParseText(text);
  parser_buildCoord = saved;
  ASSERT_NE(t, nullptr);
  std::string s = Sexp(t);
  EXPECT_NE(s.find("(decl "), std::string::npos) << s;
  // Every declaration of the body starts on its own line, in order.
  std::vector<int> lines;
  std::vector<VTP_TreeP> stack{t};
  while (!stack.empty()) {
    VTP_TreeP n = stack.back();
    stack.pop_back();
    if (n == nullptr) continue;
    if (VTP_TreeOperator(n) == C_1_op_decl) lines.push_back(VTP_TreeGetStartLine(n));
    if (!VTP_OperatorIsAtom(VTP_TreeOperator(n)))
      for (int i = VTP_TreeLength(n) - 1; i >= 0; --i) stack.push_back(VTP_TreeDown(n, i));
  }
  EXPECT_EQ(lines, (std::vector<int>{2, 3, 4}));
  VTP_TreeDestroy(t);
}

// The driver takes its common steps (plain shifts, reductions without actions, chains of unit
// reductions) on a quick path that tracing turns off: both must build the same trees and report
// the same errors, through trial parses, nested conflicts and recoveries.
TEST(CxxParse, TracedAndQuickParsesAgree) {
  struct Case {
    bool cxx;
    bool broken;
    const char* source;
  };
  const Case cases[] = {
      {false, false, "int a = b * c + d[1] - f(x, y) << 2 ? -e : !g;"},
      {false, false, "typedef int T; T x; int f(T y) { return (T) y * 2 + sizeof(T); }"},
      {false, false,
       "struct S { int a; } s = { 1, { 2 } }; int g(void) { if (x) y = 1; else { z: ; } }"},
      {false, true, "int f() { a b c; return (1; }\nint g() { return 2; }"},
      {true, false, "template <class T> class A : public B<T> { public: A(); int f(int) const; };"},
      {true, false, "A::A() : n(0) { int (*p)(int) = &g; x = y < z > (w); T t(u); }"},
      {true, true, "class C { int f() { return a b; } int g(); };\nint C::g() { return (0; }"},
  };
  auto parse = [](const Case& c) {
    std::string tree = c.cxx ? CxxSexp(c.source) : cparse::ParseSexp(c.source);
    for (const auto& e : Errors())
      tree += " @" + std::to_string(e.line) + ":" + std::to_string(e.column);
    return tree;
  };
  for (const Case& c : cases) {
    const std::string quick = parse(c);
    EXPECT_EQ(quick.find(" @") != std::string::npos, c.broken) << c.source << "\n" << quick;
    std::string traced;
    {
      // The C cases run on the C engine, the others on the C++ one: both go back to level 0.
      const TraceScope trace("1", [] {
        CxxSexp("");
        cparse::ParseSexp("");
      });
      testing::internal::CaptureStdout();
      traced = parse(c);
      std::fflush(stdout);
      testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(traced, quick) << c.source;
  }
}

// The real parse after a successful trial follows the readings the trial chose at its
// conflicts, over the tokens the trial read ahead: the trace must show the replay, and the tree
// must be the one the choices give, with the actions run once, in the real parse.
TEST(CxxParse, RealParsesFollowTheReadingsOfTheirTrials) {
  struct Case {
    const char* what;
    const char* source;
    const char* tree;
  };
  const Case cases[] = {
      // A template argument list inside a declaration that is itself on trial.
      {"nested", "void f() { A<B<C> > d(e); x = a < b > (c); }",
       "(program (extdefs (fndef (declaration_specifiers typespec) (func_dcltr identifier "
       "(parmlist) none none) none (compound (stmts (decl (declaration_specifiers (template_name "
       "identifier (template_arg_list (template_name identifier (template_arg_list identifier))))) "
       "(initdecls (dcltr_callinit identifier (exprlist identifier)))) (expr_stmt (ass identifier "
       "(call (template_name identifier (template_arg_list identifier)) (exprlist "
       "identifier)))))))))"},
      // The typedefs' actions run in the real parse only, after the trials have read the
      // declarations that use the names: both parses give the names the same reading.
      {"typedef", "class K { typedef int T; T * p; };\nvoid g() { typedef int U; U * q; }",
       "(program (extdefs (extdecl (declaration_specifiers (class (class_head class_kw identifier "
       "none) (class_decls (class_decls_section none (component_decl_list (member_decl "
       "(declaration_specifiers storage_class typespec) (initdecls (dcltr_noinit identifier))) "
       "(member_decl (declaration_specifiers identifier) (initdecls (dcltr_noinit (ptr_dcltr none "
       "identifier))))))))) none) (fndef (declaration_specifiers typespec) (func_dcltr identifier "
       "(parmlist) none none) none (compound (stmts (decl (declaration_specifiers storage_class "
       "typespec) (initdecls (dcltr_noinit identifier))) (decl (declaration_specifiers identifier) "
       "(initdecls (dcltr_noinit (ptr_dcltr none identifier)))))))))"},
      // A broken declaration inside a trial: every reading fails, the statement alone becomes
      // an error tree and the next statement is read normally.
      {"broken", "void f() { A<B<C> > d(e; x = a < b > (c); }\nint y;",
       "(program (extdefs (fndef (declaration_specifiers typespec) (func_dcltr identifier "
       "(parmlist) none none) none (compound (stmts errortree (expr_stmt (ass identifier (call "
       "(template_name identifier (template_arg_list identifier)) (exprlist identifier))))))) "
       "(extdecl (declaration_specifiers typespec) (initdecls (dcltr_noinit identifier))))) @1:12"},
  };
  for (const Case& c : cases) {
    std::string quick = CxxSexp(c.source);
    for (const auto& e : Errors())
      quick += " @" + std::to_string(e.line) + ":" + std::to_string(e.column);
    EXPECT_EQ(quick, c.tree) << c.what;
    std::string traced;
    std::string trace;
    {
      const TraceScope tracing("1", [] { CxxSexp(""); });
      testing::internal::CaptureStdout();
      traced = CxxSexp(c.source);
      std::fflush(stdout);
      trace = testing::internal::GetCapturedStdout();
      for (const auto& e : Errors())
        traced += " @" + std::to_string(e.line) + ":" + std::to_string(e.column);
    }
    EXPECT_EQ(traced, quick) << c.what;
    EXPECT_NE(trace.find("conflict, following successful trial parse"), std::string::npos)
        << c.what;
    // A conflict met while a trial is on: the trace names no trial state for it.
    EXPECT_NE(trace.find("conflict\n"), std::string::npos) << c.what;
  }
}

TEST(CxxParse, SyntaxErrorGoesToTheCxxHandlerAndIsCounted) {
  int cCalls = 0;
  static int* counter = nullptr;
  counter = &cCalls;
  C_SetErrorHandler([](int, CIO_PositionS*) {
    ++*counter;
    return 0;
  });
  VTP_TreeP t = CxxParseText("int x = ;\nint y;\n");
  EXPECT_EQ(parser_NbrError, 1);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].line, 1);
  EXPECT_EQ(cCalls, 0);
  const std::string s = Sexp(t);
  VTP_TreeDestroy(t);
  EXPECT_NE(s.find("errortree"), std::string::npos) << s;
  // The declaration after the broken one is still there.
  EXPECT_NE(
      s.find("(extdecl (declaration_specifiers typespec) (initdecls (dcltr_noinit identifier)))"),
      std::string::npos)
      << s;
  C_SetErrorHandler(cparse::CollectError);
}

bool HasTypeTableOf(const char* module) {
  TListS* files = C_TypeTableFiles();
  if (files == nullptr) return false;
  for (int i = 0; i < files->count; ++i) {
    auto* f = static_cast<C_TypeFileP>(files->items[i]);
    if (f->name != nullptr && std::string(f->name).find(module) != std::string::npos) return true;
  }
  return false;
}

VTP_TreeP ParseModule(const char* module, const char* text, int level) {
  cparse::InitOnce();
  C_SetCurrentConf(C_PredefConfs[2]);
  C_ParserSetTypeTableUseLevel(level);
  C_ParserSetModuleName(module);
  Errors().clear();
  Cxx_SetErrorHandler(cparse::CollectError);
  CIO_InputP in = StringInput_Create(text);
  VTP_TreeP t = Cxx_Parse(in, nullptr);
  CIO_InputDestroy(in);
  C_ParserSetModuleName(nullptr);
  return t;
}

TEST(CxxParse, ErrorRightAfterAKeywordIsAbsorbedByTheConstructItStarts) {
  // The error is met before the expression's context is open: recovery opens it, so only the
  // expression becomes the error tree and the next statement is parsed.
  EXPECT_EQ(OnlyExtdef("void f() { return { }; g(); }"),
            "(fndef (declaration_specifiers typespec) (func_dcltr identifier (parmlist) none none) "
            "none (compound "
            "(stmts (return errortree) (expr_stmt (call identifier (exprlist))))))");
  EXPECT_EQ(parser_NbrError, 1);
}

const ShapeCase kStrayTokenCases[] = {
    {"top_level", "int f() { } ) int y;",
     "(program (extdefs (fndef (declaration_specifiers typespec) (func_dcltr identifier (parmlist) "
     "none none) none "
     "(compound (stmts))) errortree (extdecl (declaration_specifiers typespec) (initdecls "
     "(dcltr_noinit "
     "identifier)))))"},
    {"in_namespace", "namespace n { int f() { } ) int y; } int z;",
     "(program (extdefs (namespace_def identifier (extdefs (fndef (declaration_specifiers "
     "typespec) (func_dcltr "
     "identifier (parmlist) none none) none (compound (stmts))) errortree (extdecl "
     "(declaration_specifiers "
     "typespec) (initdecls (dcltr_noinit identifier))))) (extdecl (declaration_specifiers "
     "typespec) (initdecls "
     "(dcltr_noinit identifier)))))"},
    // The trial of "int a;" reads up to the ")" and fails: the member and the rest up to the
    // next ";" become error trees, the class stays.
    {"in_class", "struct S { int a; ) int b; }; int y;",
     "(program (extdefs (extdecl (declaration_specifiers (class (class_head struct_kw identifier "
     "none) (class_decls "
     "(class_decls_section none (component_decl_list errortree errortree))))) none) (extdecl "
     "(declaration_specifiers typespec) (initdecls (dcltr_noinit identifier)))))"},
};

TEST(CxxParse, StrayTokenBetweenDeclarationsIsRecoveredWithoutGivingUpTheText) {
  // A list state that has not yet opened its next element's context has no error shift of
  // its own; before, recovery popped every state and the whole text became one error tree.
  for (const ShapeCase& c : kStrayTokenCases) {
    EXPECT_EQ(CxxSexp(c.source), c.tree) << c.name;
    EXPECT_EQ(parser_NbrError, 1) << c.name;
  }
}

// Template arguments whose list never closes (">>" is one token here): every name inside may
// be read several ways, and without a bound the retried combinations double with each one.
std::string NestedUnclosedTemplateArguments(int names) {
  std::string s =
      "namespace d { template<class T> struct HA; template<class T> struct N; }\n"
      "template<typename Al, typename V, typename Tr> class H : private d::HA< ar<Al, d::N<V";
  for (int i = 0; i < names; ++i) s += ", Tr::c::value";
  return s + ">>>, private E<Al, V, Tr> { };\nint after;\n";
}

TEST(CxxParse, PathologicalInputsTerminate) {
  // Token soup: it leaves a "{" open at the end of the text, where recovery gives up the
  // whole text; what matters is that the parse ends.
  std::string soup;
  for (int i = 0; i < 200; ++i) soup += ") } ] > :: < ( { template class operator ; , ... ~ ";
  VTP_TreeP t = CxxParseText(soup);
  ASSERT_NE(t, nullptr);
  VTP_TreeDestroy(t);
  EXPECT_GE(parser_NbrError, 1);

  const std::string cases[] = {NestedUnclosedTemplateArguments(40), "}}}}))))>>>>;;;;",
                               "int f() { ) ) ) }"};
  for (const std::string& text : cases) {
    const std::string s = CxxSexp(text);
    // Recovered, not given up: the text is still a program with its own error trees.
    EXPECT_EQ(s.rfind("(program ", 0), 0u) << text.substr(0, 60) << " -> " << s.substr(0, 200);
    EXPECT_GE(parser_NbrError, 1);
  }
  // Each template argument is a conflict region: the unclosed list is given up without trying
  // every combination of its names' readings.
  const std::string nested = CxxSexp(NestedUnclosedTemplateArguments(40));
  EXPECT_EQ(Cxx_ParserEngine().Bounds().trialBudget, 0);
  EXPECT_NE(nested.find("(extdecl (declaration_specifiers typespec) (initdecls "
                        "(dcltr_noinit identifier)))"),
            std::string::npos);
}

TEST(CxxParse, TheTrialBudgetStopsReadingsThatMultiply) {
  // Every name before "<" may open a template argument list: in a chain of forty comparisons
  // the readings to retry double with each name. Past the budget the chain is a syntax error;
  // the next declaration is parsed as usual.
  std::string chain = "int x = a";
  for (int i = 0; i < 40; ++i) chain += " < a";
  const std::string s = CxxSexp(chain + ";\nint y;\n");
  EXPECT_GT(Cxx_ParserEngine().Bounds().trialBudget, 0);
  EXPECT_EQ(s,
            "(program (extdefs errortree (extdecl (declaration_specifiers typespec) (initdecls "
            "(dcltr_noinit identifier)))))");
  // A short chain stays well inside it.
  EXPECT_EQ(CxxSexp("int x = a < a < a < a;").find("errortree"), std::string::npos);
  EXPECT_EQ(Cxx_ParserEngine().Bounds().trialBudget, 0);
}

TEST(CxxParse, FailedTrialsAtADeclarationStartAreRecovered) {
  // Every reading of the declaration fails; the error shift of that state is one of the
  // alternatives of a conflict, and the declaration still becomes an error tree.
  const std::string s = CxxSexp("namespace n { extern \"C++\" int f() ); }\nint y;");
  EXPECT_EQ(s.rfind("(program (extdefs (namespace_def identifier (extdefs errortree", 0), 0u) << s;
  EXPECT_NE(
      s.find("(extdecl (declaration_specifiers typespec) (initdecls (dcltr_noinit identifier)))"),
      std::string::npos)
      << s;
  EXPECT_GE(parser_NbrError, 1);
}

struct FormCase {
  const char* source;
  const char* part;  // a piece of the tree that shows how the form was read
};

// C++98 forms around dependent names, operator templates and template destructors.
const FormCase kCxx98Forms[] = {
    {"template <class T> struct A { typedef typename T::template B<int> y; };",
     "(typename_id (qualified_id (scope identifier) (template_id (template_name identifier "
     "(template_arg_list (type_id (type_specifiers typespec) absdcltr))))))"},
    {"template <class T> struct A : T::template B<int> { };",
     "(base_class none (qualified_id (scope identifier) (template_id (template_name identifier "
     "(template_arg_list (type_id (type_specifiers typespec) absdcltr))))))"},
    {"template <class T> void f() { g(typename T::X()); }",
     "(call identifier (exprlist (functional_cast (typename_id (qualified_id (scope identifier) "
     "identifier)) (exprlist))))"},
    {"template <class T> struct D : A<T> { using typename A<T>::type; };",
     "(using_declaration (qualified_id (scope (template_name identifier (template_arg_list "
     "(type_id (type_specifiers identifier) absdcltr)))) identifier))"},
    {"struct S { friend void operator*<>(S, S); };",
     "(func_dcltr (template_name (operator op_mult) (template_arg_list)) (parmlist"},
    // ">>" inside a template argument list is a shift.
    {"template <int N> struct X { };\nX<1 >> 2> x;", "(template_arg_list (rsh integer integer))"},
    {"template <int N> struct X { ~X(); };\ntemplate <int N> X<N>::~X<N>() { }",
     "(qualified_id (scope (template_name identifier (template_arg_list identifier))) (destructor "
     "(template_name identifier (template_arg_list identifier))))"},
};

TEST(CxxParse, Cxx98FormsParseWithoutError) {
  for (const FormCase& c : kCxx98Forms) {
    const std::string s = CxxSexp(c.source);
    EXPECT_TRUE(Errors().empty()) << c.source;
    EXPECT_NE(s.find(c.part), std::string::npos) << c.source << "\n" << s;
  }
}

TEST(CxxParse, OneBadDeclarationSpoilsOnlyItself) {
  EXPECT_EQ(CxxSexp("int a; int x y; int b;"),
            "(program (extdefs (extdecl (declaration_specifiers typespec) (initdecls (dcltr_noinit "
            "identifier))) errortree (extdecl (declaration_specifiers typespec) (initdecls "
            "(dcltr_noinit identifier)))))");
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].column, 13);
}

// Blocks in the saved table of a module: those a parse left open, as a closed block is gone.
int BlocksLeftInTheTableOf(const std::string& module) {
  TListS* files = C_TypeTableFiles();
  for (int i = 0; files != nullptr && i < files->count; ++i) {
    auto* f = static_cast<C_TypeFileP>(files->items[i]);
    const std::string name = f->name != nullptr ? f->name : "";
    if (name != module && name != "./" + module) continue;
    int blocks = 0;
    std::vector<C_ScopeP> scopes{f->root};
    while (!scopes.empty()) {
      C_ScopeP scope = scopes.back();
      scopes.pop_back();
      if (scope == nullptr) continue;
      blocks += scope->block;
      for (int k = 0; k < scope->children.count; ++k)
        scopes.push_back(static_cast<C_ScopeP>(scope->children.items[k]));
    }
    return blocks;
  }
  return -1;
}

struct GivenUpCase {
  const char* name;
  const char* source;
};

// A construct cut short by a directive that ends its conditional branch is given up by the
// recovery, with the scopes it opened: their names ("int T") no longer hide the file's type
// name in the function after it, and no block is left in the saved table.
const GivenUpCase kGivenUpCases[] = {
    {"function_cut_by_endif",
     "typedef int T;\n#ifdef A\nint f(int x) {\n  switch (x) {\n    int T;\n#endif\n"
     "int g(int* p) { return (T) * p; }\n"},
    {"block_cut_by_endif",
     "typedef int T;\n#ifdef A\n  switch (x) {\n    int T;\n#endif\nint g(int* p) { return (T) * "
     "p; }\n"},
    {"class_cut_by_endif",
     "typedef int T;\n#ifdef A\nstruct S {\n  int T;\n#endif\nint g(int* p) { return (T) * p; }\n"},
    {"namespace_cut_by_else",
     "typedef int T;\n#ifdef A\nnamespace n {\n  int T;\n#else\nint y;\n#endif\n"
     "int g(int* p) { return (T) * p; }\n"},
};

TEST(CxxParse, ScopesOfAGivenUpConstructAreClosed) {
  const char* module = "cxx_given_up.cpp";
  for (const GivenUpCase& c : kGivenUpCases) {
    VTP_TreeP t = ParseModule(module, c.source, 1);
    const std::string s = Sexp(t);
    VTP_TreeDestroy(t);
    EXPECT_FALSE(Errors().empty()) << c.name;
    // "(T) * p" casts: T is a type name again.
    EXPECT_NE(s.find("(return (cast (type_id (type_specifiers identifier) absdcltr) (deref "
                     "identifier)))"),
              std::string::npos)
        << c.name << ": " << s;
    EXPECT_EQ(BlocksLeftInTheTableOf(module), 0) << c.name;
  }
}

TEST(CxxParse, ATextEndingInsideBlocksLeavesNoBlockInTheTable) {
  const char* module = "cxx_cut_short.cpp";
  VTP_TreeDestroy(ParseModule(module, "namespace n {\nclass C {\n  int f(int x) {\n    {\n", 1));
  EXPECT_FALSE(Errors().empty());
  EXPECT_EQ(BlocksLeftInTheTableOf(module), 0);
}

TEST(CxxParse, TypeTableLevelZeroCreatesNoTables) {
  VTP_TreeDestroy(ParseModule("cxx_level_one.cpp", "typedef int T; T x;", 1));
  EXPECT_TRUE(HasTypeTableOf("cxx_level_one.cpp"));
  VTP_TreeDestroy(ParseModule("cxx_level_zero.cpp", "typedef int T; T x;", 0));
  EXPECT_FALSE(HasTypeTableOf("cxx_level_zero.cpp"));
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
namespace {

// Names of the function definitions that C_MapFunctions finds in a parsed text.
std::vector<std::string> FunctionNames(const std::string& text) {
  VTP_TreeP t = CxxParseText(text);
  std::vector<std::string> names;
  C_MapFunctions(
      t,
      [](VTP_TreeP fndef, int, void* client) {
        const char* name = C_TreeName(VTP_TreeDown(fndef, 1));
        static_cast<std::vector<std::string>*>(client)->push_back(name ? name : "?");
        return 0;
      },
      &names);
  VTP_TreeDestroy(t);
  return names;
}

struct ConditionalCase {
  const char* name;
  const char* source;
  std::vector<std::string> functions;
  int errors;
};

// Conditional directives around external declarations, whole or not: whatever a branch holds,
// the functions outside it and in its complete branches are kept.
const ConditionalCase kConditionalCases[] = {
    {"linkage_block_split_over_two_conditionals",
     "#ifdef __cplusplus\nextern \"C\" {\n#endif\nint f(void) { return 1; }\n"
     "#ifdef __cplusplus\n}\n#endif\nint h(void) { return 3; }\n",
     {"f", "h"},
     0},
    {"linkage_block_whole_in_a_branch",
     "#ifdef X\nextern \"C\" {\nint g(void) { return 0; }\n}\n#endif\nint h(void) { return 3; }\n",
     {"g", "h"},
     0},
    {"linkage_declaration_in_a_branch",
     "#ifdef X\nextern \"C\" int e(void);\n#endif\nint h(void) { return 3; }\n",
     {"h"},
     0},
    {"include_guard", "#ifndef X\n#define X 1\n#endif\nint h(void) { return 3; }\n", {"h"}, 0},
    {"elif_and_else_branches",
     "#if A\nint a(void) { return 1; }\n#elif B\nint b(void) { return 2; }\n#else\n"
     "int c(void) { return 3; }\n#endif\nint h(void) { return 4; }\n",
     {"a", "b", "c", "h"},
     0},
    // A branch that holds only a closing brace is the second half of a split linkage block.
    {"closing_brace_alone_in_a_branch", "#if A\n}\n#endif\nint h(void) { return 3; }\n", {"h"}, 0},
    {"stray_parenthesis_in_a_branch", "#if A\n)\n#endif\nint h(void) { return 3; }\n", {"h"}, 1},
    // A construct that a directive ending the branch cuts short is recovered inside the
    // branch: its error recovery stops at the directive, and the conditional still closes.
    {"declaration_cut_by_endif", "#if 0\nfoo bar\n#endif\nint h(void) { return 3; }\n", {"h"}, 1},
    {"text_that_is_no_code",
     "#if 0\nset mx [llength [array names n]]\nputs \"$mx\"\n#endif\n"
     "int h(void) { return 3; }\n",
     {"h"},
     1},
    {"declaration_cut_by_else",
     "#if A\nint x = \n#else\nint a(void) { return 1; }\n#endif\nint h(void) { return 3; }\n",
     {"a", "h"},
     1},
    {"statement_cut_by_endif",
     "int f(int x) {\n#if A\n  x = ;\n#endif\n  return x;\n}\nint h(void) { return 3; }\n",
     {"f", "h"},
     1},
};

// Each case's source gives its functions and its number of syntax errors.
template <std::size_t N>
void ExpectFunctionsAndErrors(const ConditionalCase (&cases)[N]) {
  for (const ConditionalCase& c : cases) {
    EXPECT_EQ(FunctionNames(c.source), c.functions) << c.name;
    EXPECT_EQ(parser_NbrError, c.errors) << c.name;
  }
}

TEST(CxxParse, ConditionalBranchesKeepTheFunctionsAroundThem) {
  ExpectFunctionsAndErrors(kConditionalCases);
}

// Broken constructs of real code: the recovery gives up the construct and no more, so the
// functions after it are still read as functions of their own.
const ConditionalCase kRecoveryCases[] = {
    // A statement macro without ';' before the block's closing brace ("deliberate_fall_through"):
    // the brace closes the block, not the broken statement, which would skip to the next ';'.
    {"statement_macro_before_a_closing_brace",
     "int f(int c) {\n  { x\n  }\n  return 1;\n}\nint g(void) { return 2; }\n",
     {"f", "g"},
     1},
    {"statement_macro_ending_a_case_block",
     "int f(int c) {\n  switch (c) {\n  case 1: {\n    if (c) { return 1; }\n    fall_through\n  "
     "}\n"
     "  case 2: { return 2; }\n  }\n  return 0;\n}\nint g(void) { return 2; }\n",
     {"f", "g"},
     1},
    // A brace that the broken construct opened is still its own.
    {"braces_opened_inside_the_broken_statement",
     "int f(int c) {\n  x = { 1, { 2 } } y;\n  return 1;\n}\nint g(void) { return 2; }\n",
     {"f", "g"},
     1},
    // A file-scope macro call without ';' before a namespace: the namespace is read whole.
    {"macro_call_before_a_namespace",
     "PUSH_(4251)\nnamespace testing {\nint f() { return 1; }\nint g() { return 2; }\n}\n",
     {"f", "g"},
     1},
    // The same at the end of the text: what comes before stays as it was read.
    {"macro_call_ending_the_text", "namespace t {\nint f() { return 1; }\n}\nPOP_()\n", {"f"}, 1},
    {"condition_at_the_end_of_a_branch",
     "int f(int c) {\n#ifndef X\n  if (!d(c))\n#endif\n  {\n    return 1;\n  }\n  return 0;\n}\n"
     "int g(void) { return 2; }\n",
     {"f", "g"},
     0},
};

TEST(CxxParse, BrokenConstructsKeepTheFunctionsAfterThem) {
  ExpectFunctionsAndErrors(kRecoveryCases);
}

}  // namespace
