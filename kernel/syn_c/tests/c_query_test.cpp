// Tree queries on hand-built trees: declarator predicates, names, qualified names and scopes,
// storage classes, qualifiers, type specifiers and the text helpers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <syn_c/c_formalism.h>
#include <syn_c/c_query.h>
#include <vmcore/mem.h>

#include "c_build.h"

using namespace cbuild;

namespace {

// The start-up runs once, before the first test of this suite, and the tests share the operators
// it defines. The trees are built inside the tests, after that point.
class QueryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Init(); }
};

// Takes over a text the caller must release and gives back a copy. Null becomes "<null>", since a
// std::string cannot be built from a null pointer, and the tables can then tell null from an empty
// text.
std::string Take(char* text) {
  if (text == nullptr) return "<null>";
  std::string s = text;
  C_FreeText(text);
  return s;
}

// The numbers are the exact answers of the five predicates. For pointer they tell kinds apart: 0
// for none, 1 for a pointer, 2 for a reference and 3 for a pointer to member.
struct DeclaratorCase {
  const char* source;
  std::function<VTP_TreeP()> make;
  int function, pointer, array, cstPointer, cstPtrToMember;
};

TEST_F(QueryTest, DeclaratorPredicatesTable) {
  // Builds a pointer to a member of C. The cases capture this lambda by reference, which works
  // because they are called within this same test.
  auto memptr = [](VTP_TreeP quals, VTP_TreeP inner) {
    return N(C_1_op_memptr_dcltr, {L(C_1_op_scope, {Id("C")}), quals, inner});
  };
  const std::vector<DeclaratorCase> cases = {
      {"int *f(void)", [] { return Ptr(Func(Id("f"))); }, 1, 0, 0, 0, 0},
      {"int (*pf)(void)", [] { return Func(Paren(Ptr(Id("pf")))); }, 0, 1, 0, 0, 0},
      {"int &r = x", [] { return AffInit(Ref(Id("r"))); }, 0, 2, 0, 0, 0},
      {"int C::*pm", [&] { return memptr(None(), Id("pm")); }, 0, 3, 0, 0, 0},
      {"int a[3]", [] { return NoInit(Array(Id("a"))); }, 0, 0, 1, 0, 0},
      {"int * const p", [] { return NoInit(Ptr(Id("p"), Quals({"const"}))); }, 0, 1, 0, 1, 0},
      {"int * const volatile p",
       [] {
         // A second qualifier next to const turns the const pointer answer to 0, where const alone
         // gives 1 in the case before.
         return Ptr(Id("p"), Quals({"const", "volatile"}));
       },
       0, 1, 0, 0, 0},
      {"int * const * p", [] { return Ptr(Ptr(Id("p")), Quals({"const"})); }, 0, 1, 0, 0, 0},
      {"int * const p = 0", [] { return AffInit(Ptr(Id("p"), Quals({"const"}))); }, 0, 1, 0, 1, 0},
      {"int (* const p)", [] { return Paren(Ptr(Id("p"), Quals({"const"}))); }, 0, 1, 0, 0, 0},
      {"int C::* const pm", [&] { return NoInit(memptr(Quals({"const"}), Id("pm"))); }, 0, 3, 0, 0,
       1},
      {"int C::* const pm = 0", [&] { return AffInit(memptr(Quals({"const"}), Id("pm"))); }, 0, 3,
       0, 0, 0},
      {"operator new[](size_t)  (array of operator new)",
       [] { return Func(Array(N(C_1_op_operator, {A(C_1_op_op_new)}))); }, 1, 0, 1, 0, 0},
      {"array of operator new[]",
       [] { return Func(Array(N(C_1_op_operator, {A(C_1_op_op_new_array)}))); }, 0, 0, 1, 0, 0},
      {"an expression",
       [] {
         // A tree that is no declarator answers 0 to each question instead of failing.
         return N(C_1_op_plus, {Id("a"), Id("b")});
       },
       0, 0, 0, 0, 0},
  };
  for (const DeclaratorCase& c : cases) {
    SCOPED_TRACE(c.source);
    Tree d(c.make());
    EXPECT_EQ(C_IsFunction(d), c.function);
    EXPECT_EQ(C_IsPointer(d), c.pointer);
    EXPECT_EQ(C_IsArray(d), c.array);
    EXPECT_EQ(C_IsCstPointer(d), c.cstPointer);
    EXPECT_EQ(C_IsCstPtrToMember(d), c.cstPtrToMember);
  }
}

struct NameCase {
  const char* source;
  std::function<VTP_TreeP()> make;
  const char* id;  // operator name of C_TreeId's answer, or null
  const char* name;
  const char* qualified;  // C_DeclNameType's name
  const char* kind;       // C_DeclNameType's kind ("-" when left alone)
};

// Each case runs through three queries: C_TreeId for the node that names the tree, C_TreeName for
// its short name, and C_DeclNameType for the qualified name and the kind.
TEST_F(QueryTest, NamesTable) {
  const std::vector<NameCase> cases = {
      {"static struct S { int a; };",
       [] {
         // There is no declarator here, so the name has to come from the struct among the
         // specifiers.
         VTP_TreeP s = N(C_1_op_struct, {Id("S"), L(C_1_op_struct_decls)});
         return Decl(C_1_op_extdecl, Specs({Storage("static"), s}), {});
       },
       "identifier", "S", "S", "-"},
      {"int a, b;",
       [] {
         // Two declarators leave no single name to give, so the answers are null although both a
         // and b have names.
         return Decl(C_1_op_extdecl, Specs({Spec("int")}), {NoInit(Id("a")), NoInit(Id("b"))});
       },
       nullptr, nullptr, "<null>", "-"},
      {"int;", [] { return Decl(C_1_op_decl, Specs({Spec("int")}), {}); }, "typespec", "int",
       "<null>", "-"},
      {"int x = 0;", [] { return Decl(C_1_op_extdecl, Specs({Spec("int")}), {AffInit(Id("x"))}); },
       "identifier", "x", "x", "-"},
      {"int f(void) {}", [] { return FnDef("f", Compound({})); }, "identifier", "f", "f",
       "func_def"},
      {"int A::B::f(void) {}",
       [] {
         // FnDef takes a plain name, so the qualified one is put in afterwards: child 1 of the
         // definition is the function declarator, and child 0 of that is its name.
         VTP_TreeP def = FnDef("f", Compound({}));
         VTP_TreeP fd = VTP_TreeDown(def, 1);
         VTP_TreeDestroySetChild(fd, Qualified({"A", "B"}, Id("f")), 0);
         return def;
       },
       "qualified_id", "f", "A::B::f", "func_def"},
      {"C::~C() {}",
       [] {
         // The short name of a destructor is the class name without the tilde, and the qualified
         // name therefore reads "C::C".
         return N(C_1_op_fndef, {Specs({}), Func(Qualified({"C"}, N(C_1_op_destructor, {Id("C")}))),
                                 None(), Compound({})});
       },
       "qualified_id", "C", "C::C", "func_def"},
      {"int operator+(A, A);",
       [] {
         return Decl(C_1_op_extdecl, Specs({Spec("int")}),
                     {NoInit(Func(N(C_1_op_operator, {A(C_1_op_op_plus)})))});
       },
       "operator", "+", "+", "func_decl"},
      {"class N::K {...};",
       [] {
         // The name sits in the class head, between the keyword and the base classes. The id is
         // the whole qualified node, while the short name is just its last part, K.
         VTP_TreeP head =
             N(C_1_op_class_head, {A(C_1_op_class_kw), Qualified({"N"}, Id("K")), None()});
         return Decl(C_1_op_extdecl, Specs({N(C_1_op_class, {head, L(C_1_op_class_decls)})}), {});
       },
       "qualified_id", "K", "N::K", "class"},
      {"#define M",
       [] {
         return N(C_1_op_pp_define, {Id("M"), None(), L(C_1_op_pp_text)});
       },
       "identifier", "M", "M", "pp_define"},
      {"an expression",
       [] {
         return N(C_1_op_plus, {Id("a"), Id("b")});
       },
       nullptr, nullptr, "<null>", "-"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.source);
    Tree t(c.make());
    VTP_TreeP id = C_TreeId(t);
    // The expected null is handled apart because the other branch reads the node's operator; there
    // a null answer is turned into a text so that the test fails without crashing.
    if (c.id == nullptr)
      EXPECT_EQ(id, nullptr);
    else
      EXPECT_STREQ(id != nullptr ? id->op->name : "<null>", c.id);
    if (c.name == nullptr)
      EXPECT_EQ(C_TreeName(t), nullptr);
    else
      EXPECT_STREQ(C_TreeName(t), c.name);
    // Both outputs are preset, so a query that finds nothing and writes nothing shows up as
    // "<null>" and "-". The name is a text to release, which Take does, while the kind is left
    // alone.
    char* name = nullptr;
    const char* kind = "-";
    C_DeclNameType(t, &name, &kind);
    EXPECT_EQ(Take(name), c.qualified);
    EXPECT_STREQ(kind, c.kind);
  }
}

// The three expected texts belong to C_QualifiedName, C_DeclQualifiedName and C_QualifiedScope.
// For the scope, "::" stands for a name without any qualifier, and "<null>" is the answer for
// "::x".
struct QualifiedCase {
  const char* source;
  std::function<VTP_TreeP()> make;
  const char* qualified;
  const char* declQualified;
  const char* scope;
};

TEST_F(QueryTest, QualifiedNamesAndScopesTable) {
  auto typeId = [] {
    return N(C_1_op_type_id, {L(C_1_op_type_specifiers, {Spec("int")}), A(C_1_op_absdcltr)});
  };
  const std::vector<QualifiedCase> cases = {
      {"x", [] { return Id("x"); }, "x", "x", "::"},
      {"A::B::x",
       [] {
         return Qualified({"A", "B"}, Id("x"));
       },
       "A::B::x", "A::B::x", "A::B"},
      {"::x", [] { return Qualified({}, Id("x"), true); }, "::x", "::x", "<null>"},
      {"::A::x", [] { return Qualified({"A"}, Id("x"), true); }, "::A::x", "::A::x", "::A"},
      {"A<int>::f",
       [] {
         // The template's argument list is left out of both the name and the scope: A<int>::f
         // answers "A::f" and "A".
         VTP_TreeP s =
             L(C_1_op_scope, {N(C_1_op_template_name, {Id("A"), L(C_1_op_template_arg_list)})});
         return N(C_1_op_qualified_id, {s, Id("f")});
       },
       "A::f", "A::f", "A"},
      {"operator int", [&] { return N(C_1_op_operator, {typeId()}); }, "int", "operator", "::"},
      {"operator->*", [] { return N(C_1_op_operator, {A(C_1_op_op_pmap)}); }, "->*", "->*", "::"},
      {"~C", [] { return N(C_1_op_destructor, {Id("C")}); }, "C", "C", "::"},
  };
  for (const QualifiedCase& c : cases) {
    SCOPED_TRACE(c.source);
    Tree t(c.make());
    EXPECT_EQ(Take(C_QualifiedName(t)), c.qualified);
    EXPECT_EQ(Take(C_DeclQualifiedName(t)), c.declQualified);
    EXPECT_EQ(Take(C_QualifiedScope(t)), c.scope);
  }
}

TEST_F(QueryTest, ClassFullNameAndBaseClasses) {
  auto cls = [](VTP_TreeP name, VTP_TreeP bases) {
    return N(C_1_op_class,
             {N(C_1_op_class_head, {A(C_1_op_class_kw), name, bases}), L(C_1_op_class_decls)});
  };
  Tree plain(cls(Id("A"), None()));
  EXPECT_STREQ(C_ClassFullName(plain), "A");
  Tree nested(cls(Qualified({"N", "M"}, Id("K")), None()));
  EXPECT_STREQ(C_ClassFullName(nested), "N::M::K");
  Tree global(cls(Qualified({"N"}, Id("K"), true), None()));
  // A class name that starts at the global scope gives null, unlike N::M::K above.
  EXPECT_EQ(C_ClassFullName(global), nullptr);
  Tree notClass(Id("A"));
  EXPECT_EQ(C_ClassFullName(notClass), nullptr);

  VTP_TreeP bases =
      L(C_1_op_base_classes, {N(C_1_op_base_class, {None(), Qualified({"N"}, Id("B"))}),
                              N(C_1_op_base_class, {None(), Id("C")})});
  Tree derived(cls(Id("D"), bases));
  // The query takes the class head, child 0 of the class, not the class itself.
  TListS* names = C_BaseClassNames(VTP_TreeDown(derived, 0));
  ASSERT_NE(names, nullptr);
  ASSERT_EQ(names->count, 2);
  EXPECT_STREQ(static_cast<char*>(names->items[0]), "N::B");
  EXPECT_STREQ(static_cast<char*>(names->items[1]), "C");
  // The caller owns the list and its texts. The texts are released first, while the list can still
  // be walked, then the list's contents, and last the list record itself with its size.
  for (int i = 0; i < names->count; ++i) C_FreeText(static_cast<char*>(names->items[i]));
  TList_Destroy(names);
  Mem_FreeSizeSpace(names, sizeof(TListS), _mem_space);
  // A class without bases gives null rather than an empty list, so callers must test the pointer
  // before reading count.
  EXPECT_EQ(C_BaseClassNames(VTP_TreeDown(plain, 0)), nullptr);
}

TEST_F(QueryTest, StorageClassesQualifiersAndTypes) {
  Tree td(Decl(C_1_op_extdecl,
               Specs({Qual("const"), Storage("typedef"), Spec("unsigned"), Spec("int")}),
               {NoInit(Id("t"))}));
  EXPECT_EQ(C_HasStorageClass(td, "typedef"), 1);
  EXPECT_EQ(C_HasStorageClass(td, "Typedef"), 0);
  EXPECT_EQ(C_HasStorageClass(td, "static"), 0);
  // The query also accepts the specifier list directly, with the same answer as for the whole
  // declaration. The name is compared with regard to case, as "Typedef" above shows.
  EXPECT_EQ(C_HasStorageClass(VTP_TreeDown(td, 0), "typedef"), 1);
  EXPECT_EQ(C_HasQualifier(td, "const"), 1);
  EXPECT_EQ(C_HasQualifier(td, "volatile"), 0);
  Tree expr(N(C_1_op_plus, {Id("a"), Id("b")}));
  EXPECT_EQ(C_HasStorageClass(expr, "typedef"), 0);
  EXPECT_EQ(C_HasQualifier(expr, "const"), 0);
  Tree quals(Quals({"volatile", "const"}));
  EXPECT_EQ(C_HasQualifier(quals, "const"), 1);

  TListS types = {};
  // The list starts with an entry on purpose: the count of 2 below shows that C_GetTypes empties
  // it before filling it.
  TList_Append(&types, nullptr);  // dropped first
  // Of the four specifiers just the two type specifiers count; const and typedef are passed over.
  // The items are nodes that can be queried further, in source order.
  EXPECT_EQ(C_GetTypes(td, &types), 2);
  ASSERT_EQ(types.count, 2);
  EXPECT_STREQ(C_TreeName(static_cast<VTP_TreeP>(types.items[0])), "unsigned");
  EXPECT_STREQ(C_TreeName(static_cast<VTP_TreeP>(types.items[1])), "int");
  // A tree without specifiers still empties the list, so the two earlier results do not linger.
  EXPECT_EQ(C_GetTypes(expr, &types), 0);
  EXPECT_EQ(types.count, 0);
  // Here the list record is a local variable, so its contents alone are released.
  TList_Destroy(&types);
}

TEST_F(QueryTest, FunctionParameters) {
  VTP_TreeP parms = L(C_1_op_parmlist);
  Tree def(
      N(C_1_op_fndef, {Specs({Spec("int")}), Ptr(Func(Id("f"), parms)), None(), Compound({})}));
  // The answer is the very node inside the tree, not a copy, so it must not be released. The
  // search goes through the pointer declarator around the function.
  EXPECT_EQ(C_FunctionParameters(def), parms);
  Tree kr(N(C_1_op_fndef,
            {Specs({}), Func(Id("g"), L(C_1_op_identifiers, {Id("a")})),
             L(C_1_op_kr_arglist, {Decl(C_1_op_decl, Specs({Spec("int")}), {NoInit(Id("a"))})}),
             Compound({})}));
  // For an old-style definition the answer is the list of parameter declarations, child 2, which
  // carries the types, and not the bare identifiers in the declarator.
  EXPECT_EQ(C_FunctionParameters(kr), VTP_TreeDown(kr, 2));
  Tree x(Id("x"));
  // When there is no function the answer is a new absent node without a parent. It belongs to the
  // caller, so it goes into a Tree, unlike the two answers above.
  Tree none(C_FunctionParameters(x));
  EXPECT_EQ(VTP_TreeOperator(none), C_1_op_none);
  EXPECT_EQ(VTP_TreeUp(none), nullptr);
}

TEST_F(QueryTest, TextHelpers) {
  // A null part counts as empty text, and the result is a new text even when both parts are null.
  EXPECT_EQ(Take(C_StrCat3(nullptr, "::", "x")), "::x");
  EXPECT_EQ(Take(C_StrCat2(nullptr, nullptr)), "");
  EXPECT_EQ(Take(C_StrCat2("a", "b")), "ab");
  const char* first = C_CString("a\tb\"");
  EXPECT_STREQ(first, "a\\tb\\\"");
  // Characters with a C escape get their backslash form. Others, such as the bytes 01 and e9, pass
  // through unchanged instead of becoming numeric escapes.
  EXPECT_STREQ(C_CString("\a\b\n\v\f\r'?\\\x01\xe9"), "\\a\\b\\n\\v\\f\\r\\'\\?\\\\\x01\xe9");
  EXPECT_STREQ(first, "\\a\\b\\n\\v\\f\\r\\'\\?\\\\\x01\xe9");  // the buffer is shared
  EXPECT_STREQ(C_CString(""), "");
}

TEST_F(QueryTest, OperatorSetsFollowTheirOrder) {
  // The sets hold pointers to the operator variables, hence the star, and end with a null entry.
  // The fixed positions checked here break when an entry is added or moved.
  EXPECT_EQ(*C_DeclaratorNameOps[0], C_1_op_qualified_id);
  EXPECT_EQ(*C_DeclaratorNameOps[7], C_1_op_absdcltr);
  EXPECT_EQ(C_DeclaratorNameOps[8], nullptr);
  // The first 15 statement operators are the declaration operators in the same order; the
  // expression statement follows at 15, and the null after 42 ends the set.
  for (int i = 0; i < 15; ++i) EXPECT_EQ(C_StatementOps[i], C_DeclarationOps[i]);
  EXPECT_EQ(*C_StatementOps[15], C_1_op_expr_stmt);
  EXPECT_EQ(*C_StatementOps[42], C_1_op_edited_text);
  EXPECT_EQ(C_StatementOps[43], nullptr);
  EXPECT_EQ(C_TemplateTargetOps[5], nullptr);
  EXPECT_EQ(C_NamedSpecifierOps[12], nullptr);
}

}  // namespace
