// Tree walkers: call sequences with depths and kinds on hand-built trees, descent control and
// callbacks that edit the list being walked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <syn_c/c_formalism.h>
#include <syn_c/c_query.h>
#include <syn_c/c_walk.h>

#include "c_build.h"

using namespace cbuild;

namespace {

// Each test builds a small tree by hand, runs one or more C_Map walkers over it and compares the
// recorded calls with an expected list, so both the order of the calls and the number passed with
// each are checked. Descend and Report are the callbacks. They reach their Log through the client
// pointer, and Describe turns every call into one string. Descend can also refuse to go below one
// chosen node. Init runs once, before the first test builds a tree.
class WalkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Init(); }
};

bool Named(VTP_TreeP node);

// One callback call: "operator@depth" with the node's name when it has one.
std::string Describe(VTP_TreeP node, int value) {
  // A declaration of a seen at depth 1 becomes "extdecl:a@1", while a node whose operator Named
  // refuses stays bare, as in "stmts@3". The null check below matters because a std::string cannot
  // be extended from a null pointer.
  std::string s = node->op->name;
  if (Named(node)) {
    const char* name = C_TreeName(node);
    if (name != nullptr) s += std::string(":") + name;
  }
  return s + "@" + std::to_string(value);
}

struct Log {
  std::vector<std::string> calls;
  // Compared by address, so it picks one node and not all nodes of a kind. The null default
  // matches no visited node, and the walk goes everywhere.
  VTP_TreeP skip = nullptr;  // descent refused for this node
};

int Descend(VTP_TreeP node, int depth, void* client) {
  auto* log = static_cast<Log*>(client);
  log->calls.push_back(Describe(node, depth));
  // Nonzero lets the walker go below the node, 0 keeps it out. The call is logged first, so a
  // refused node still shows up in calls and only what lies below it is missing.
  return node != log->skip;
}

// For walkers whose callback returns nothing and so cannot steer the descent. The value is not a
// depth in every walk: DeclaratorWalkers also gets a number that depends on the kind of
// declaration.
void Report(VTP_TreeP node, int value, void* client) {
  static_cast<Log*>(client)->calls.push_back(Describe(node, value));
}

// Names are shown for declarations, functions, declarators and statements of one identifier.
bool Named(VTP_TreeP node) {
  // Operators are unique objects compared by pointer. One left out of this list prints without a
  // name even if the node has one: the union U in DeclaratorWalkers is logged as "union@0".
  VTP_OperatorP op = node->op;
  return op == C_1_op_fndef || op == C_1_op_extdecl || op == C_1_op_decl ||
         op == C_1_op_member_decl || op == C_1_op_class || op == C_1_op_namespace_def ||
         op == C_1_op_dcltr_noinit || op == C_1_op_identifier || op == C_1_op_struct ||
         op == C_1_op_func_dcltr || op == C_1_op_subfndef;
}

using Calls = std::vector<std::string>;

// The definitions sit in one extdefs list under the program, so the first of them is child 0 of
// child 0.
VTP_TreeP Program(std::initializer_list<VTP_TreeP> defs) {
  return N(C_1_op_program, {L(C_1_op_extdefs, defs)});
}

// class name { public: members };
VTP_TreeP Class(const char* name, std::initializer_list<VTP_TreeP> members) {
  VTP_TreeP head = N(C_1_op_class_head, {A(C_1_op_class_kw), Id(name), None()});
  // All members go into a single section, which the declaration and statement walks report as a
  // level of its own between the class and its members.
  VTP_TreeP section = N(C_1_op_class_decls_section, {A(C_1_op_access_specifier, "public"),
                                                     L(C_1_op_component_decl_list, members)});
  return N(C_1_op_class, {head, L(C_1_op_class_decls, {section})});
}

// The operator alone decides whether the same shape is an external, a local or a member
// declaration.
VTP_TreeP IntDecl(VTP_OperatorP op, const char* name) {
  return Decl(op, Specs({Spec("int")}), {NoInit(Id(name))});
}

TEST_F(WalkTest, StatementsOfIfElseInAFunction) {
  VTP_TreeP x = ExprStmt("x");
  VTP_TreeP y = ExprStmt("y");
  Tree def(FnDef("f", Compound({N(C_1_op_if, {Id("a"), Stmts({x}), Stmts({y})})})));
  Log log;
  C_MapStatements(def, Descend, &log);
  // Each level of statements adds one: function 0, body 1, if 2, both branches 3, their statements
  // 4. The condition a is an expression and is not reported.
  EXPECT_EQ(log.calls, (Calls{"fndef:f@0", "compound@1", "if@2", "stmts@3", "expr_stmt@4",
                              "stmts@3", "expr_stmt@4"}));

  Log skipped;
  // Children count from 0, and the body is the fourth child of a function definition.
  skipped.skip = VTP_TreeDown(def, 3);  // the body
  C_MapStatements(def, Descend, &skipped);
  EXPECT_EQ(skipped.calls, (Calls{"fndef:f@0", "compound@1"}));
}

TEST_F(WalkTest, StatementsOfAConditionalGroup) {
  // Each call builds a new list with one declaration, so the three branches share no nodes.
  auto group = [](const char* name) { return L(C_1_op_extdefs, {IntDecl(C_1_op_extdecl, name)}); };
  Tree cond(N(C_1_op_pp_conditional,
              {N(C_1_op_pp_if, {L(C_1_op_pp_text)}), group("a"),
               L(C_1_op_pp_elif_parts,
                 {N(C_1_op_pp_elif_part, {N(C_1_op_pp_elif, {L(C_1_op_pp_text)}), group("b")})}),
               N(C_1_op_pp_else_part, {N(C_1_op_pp_else, {L(C_1_op_pp_text)}), group("c")}),
               N(C_1_op_pp_endif, {L(C_1_op_pp_text)})}));
  Log log;
  C_MapStatements(cond, Descend, &log);
  // The directives and the elif and else parts are not reported themselves. The declaration in the
  // first branch comes at 1, those in the elif and else branches at 0.
  EXPECT_EQ(log.calls, (Calls{"pp_conditional@0", "extdecl:a@1", "extdecl:b@0", "extdecl:c@0"}));
}

TEST_F(WalkTest, ClassesWithMembers) {
  // namespace N { class A { public: int m; class B { public: int n; } b; void g() { int l; } }; }
  VTP_TreeP inner = Class("B", {IntDecl(C_1_op_member_decl, "n")});
  // Class B is a specifier of the member b, so a walker reaches B's members only by looking into
  // the specifiers of a declaration.
  VTP_TreeP holderB = Decl(C_1_op_member_decl, Specs({inner}), {NoInit(Id("b"))});
  VTP_TreeP g = FnDef("g", Compound({IntDecl(C_1_op_decl, "l")}), Specs({Spec("void")}));
  VTP_TreeP a = Class("A", {IntDecl(C_1_op_member_decl, "m"), holderB, g});
  Tree program(Program({N(C_1_op_namespace_def,
                          {Id("N"), L(C_1_op_extdefs, {Decl(C_1_op_extdecl, Specs({a}), {})})})}));

  Log declarations;
  C_MapDeclarations(program, Descend, &declarations);
  // The member b is reported before the section of its class B, and n lies two levels below b. The
  // function body adds no level here: l is at 4, directly under g at 3.
  EXPECT_EQ(declarations.calls,
            (Calls{"namespace_def:N@0", "extdecl:A@1", "class_decls_section@2", "member_decl:m@3",
                   "member_decl:b@3", "class_decls_section@4", "member_decl:n@5", "fndef:g@3",
                   "decl:l@4"}));

  Log classes;
  C_MapClassDeclarations(program, Report, &classes);
  // The value is the depth that the declaration holding the class has in the walk above: 1 for the
  // extdecl of A, 3 for the member b that holds B.
  EXPECT_EQ(classes.calls, (Calls{"class:A@1", "class:B@3"}));

  Log functions;
  C_MapFunctions(program, Descend, &functions);
  // Only functions count as levels in this walk. The namespace and the class around g add nothing,
  // so g is at 0.
  EXPECT_EQ(functions.calls, (Calls{"fndef:g@0"}));

  Log statements;
  C_MapStatements(program, Descend, &statements);
  // Same sequence as the declarations walk, but the compound is now reported and counted, which
  // moves l from 4 to 5.
  EXPECT_EQ(statements.calls, (Calls{"namespace_def:N@0", "extdecl:A@1", "class_decls_section@2",
                                     "member_decl:m@3", "member_decl:b@3", "class_decls_section@4",
                                     "member_decl:n@5", "fndef:g@3", "compound@4", "decl:l@5"}));

  Log hidden;
  // Child 0 of the program is the extdefs list, and child 0 of that list is the namespace.
  // Refusing it hides everything else in the program.
  hidden.skip = VTP_TreeDown(VTP_TreeDown(program, 0), 0);  // the namespace
  C_MapDeclarations(program, Descend, &hidden);
  EXPECT_EQ(hidden.calls, (Calls{"namespace_def:N@0"}));
}

TEST_F(WalkTest, DeclarationsInsideStatementShapes) {
  // int f(void) { e; if (a) { class L { public: int m; } l; } else { int j; } while (a) { int w; }
  //   for (;;) { int k; } do { int d; } while (a); try { int t; } catch (...) { int c; } }
  VTP_TreeP local =
      Decl(C_1_op_decl, Specs({Class("L", {IntDecl(C_1_op_member_decl, "m")})}), {NoInit(Id("l"))});
  // The handler's block is a plain compound, so the declaration c in it must be found just like t
  // in the try block.
  VTP_TreeP handler =
      N(C_1_op_handler, {L(C_1_op_parmlist), Compound({IntDecl(C_1_op_decl, "c")})});
  Tree def(FnDef(
      "f", Compound({ExprStmt("e"),
                     N(C_1_op_if, {Id("a"), Stmts({local}), Stmts({IntDecl(C_1_op_decl, "j")})}),
                     N(C_1_op_while, {Id("a"), Stmts({IntDecl(C_1_op_decl, "w")})}),
                     N(C_1_op_for, {None(), None(), None(), Stmts({IntDecl(C_1_op_decl, "k")})}),
                     N(C_1_op_do, {Stmts({IntDecl(C_1_op_decl, "d")}), Id("a")}),
                     N(C_1_op_try_block, {Compound({IntDecl(C_1_op_decl, "t")}),
                                          L(C_1_op_try_handlers, {handler})})})));
  // The walk name picks the walker in the loop below and also labels a failure.
  struct Case {
    const char* walk;
    Calls calls;
  };
  // The declarations walk ignores statement nesting: l inside the if and c inside the handler are
  // both at 1. The statements walk counts it, but skips the handler and its list, so the handler's
  // compound is at 3 like that of the try block.
  const Case cases[] = {
      {"declarations",
       {"fndef:f@0", "decl:l@1", "class_decls_section@2", "member_decl:m@3", "decl:j@1", "decl:w@1",
        "decl:k@1", "decl:d@1", "decl:t@1", "decl:c@1"}},
      {"classes", {"class:L@1"}},
      {"functions", {"fndef:f@0"}},
      {"statements",
       {"fndef:f@0",
        "compound@1",
        "expr_stmt@2",
        "if@2",
        "stmts@3",
        "decl:l@4",
        "class_decls_section@5",
        "member_decl:m@6",
        "stmts@3",
        "decl:j@4",
        "while@2",
        "stmts@3",
        "decl:w@4",
        "for@2",
        "stmts@3",
        "decl:k@4",
        "do@2",
        "stmts@3",
        "decl:d@4",
        "try_block@2",
        "compound@3",
        "decl:t@4",
        "compound@3",
        "decl:c@4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.walk);
    // A fresh log for each walk, since the callbacks only append. A walk name that matched no line
    // below would leave it empty and fail, as no expected list is empty.
    Log log;
    std::string walk = c.walk;
    if (walk == "declarations") C_MapDeclarations(def, Descend, &log);
    if (walk == "classes") C_MapClassDeclarations(def, Report, &log);
    if (walk == "functions") C_MapFunctions(def, Descend, &log);
    if (walk == "statements") C_MapStatements(def, Descend, &log);
    EXPECT_EQ(log.calls, c.calls);
  }
}

TEST_F(WalkTest, FunctionsInLinkageSpecifications) {
  // The nested function h stands directly in the body of f as a subfndef.
  VTP_TreeP f =
      FnDef("f", Compound({N(C_1_op_subfndef, {Specs({}), Func(Id("h")), Compound({})})}));
  VTP_TreeP g =
      FnDef("g", Compound({N(C_1_op_subfndef, {Specs({}), Func(Id("k")), Compound({})})}));
  // Both shapes of a linkage specification: the first holds a list of definitions, the second a
  // single definition without a list.
  Tree program(Program({N(C_1_op_extern_def, {A(C_1_op_string, "\"C\""), L(C_1_op_extdefs, {f})}),
                        N(C_1_op_extern_def, {A(C_1_op_string, "\"C\""), g})}));
  Log log;
  C_MapFunctions(program, Descend, &log);
  // The linkage specification adds no level, so f and g are both at 0, and h inside f is at 1. For
  // the definition without a list only g itself is expected, not the nested k.
  EXPECT_EQ(log.calls, (Calls{"fndef:f@0", "subfndef:h@1", "fndef:g@0"}));
}

TEST_F(WalkTest, CallbacksThatEditTheListBeingWalked) {
  Tree program(Program(
      {IntDecl(C_1_op_extdecl, "a"), IntDecl(C_1_op_extdecl, "b"), IntDecl(C_1_op_extdecl, "c")}));
  struct Editor {
    std::vector<std::string> seen;
    // A disowned declaration no longer belongs to the program tree, so the test keeps it here to
    // destroy it later.
    std::vector<VTP_TreeP> removed;
  } editor;
  C_MapDeclarations(
      program,
      [](VTP_TreeP node, int, void* client) {
        // The lambda captures nothing, which lets it serve as a plain function pointer. All its
        // state comes through the client.
        auto* e = static_cast<Editor*>(client);
        std::string name = C_TreeName(node);
        e->seen.push_back(name);
        VTP_TreeP list = VTP_TreeUp(node);
        if (name == "a") {
          // Taking a out moves b from rank 1 to rank 0 during the walk. A walker that only counted
          // ranks would go on at rank 1 and miss b.
          e->removed.push_back(VTP_TreeDisown(list, VTP_TreeRank(node)));
        } else if (name == "b") {
          // The later position is filled first. With b at rank 0, b2 goes in at 1, then "before"
          // takes 0 and pushes b to 1, giving before, b, b2, c.
          VTP_TreeAdopt(list, IntDecl(C_1_op_extdecl, "b2"), VTP_TreeRank(node) + 1);
          VTP_TreeAdopt(list, IntDecl(C_1_op_extdecl, "before"), VTP_TreeRank(node));
        }
        return 1;
      },
      &editor);
  // An element added after the current one is visited, one added ahead of it is not, and removing
  // the current one skips nobody.
  EXPECT_EQ(editor.seen, (std::vector<std::string>{"a", "b", "b2", "c"}));
  // Destroyed only after the walk, so the walker never holds a node that is gone.
  for (VTP_TreeP t : editor.removed) VTP_TreeDestroy(t);
}

TEST_F(WalkTest, DeclaratorWalkers) {
  Log log;
  Tree td(Decl(C_1_op_extdecl, Specs({Storage("typedef"), Qual("const"), Spec("int")}),
               {NoInit(Id("t"))}));
  C_MapDeclaratorsWithDeclarationType(td, Report, &log);
  // One declaration with a variable and a function, to show that the value is worked out for each
  // declarator and not once for the whole declaration.
  Tree cst(Decl(C_1_op_decl, Specs({Qual("const"), Spec("int")}),
                {NoInit(Id("c")), NoInit(Func(Id("f")))}));
  C_MapDeclaratorsWithDeclarationType(cst, Report, &log);
  VTP_TreeP body = L(C_1_op_struct_decls);
  Tree withBody(
      Decl(C_1_op_extdecl, Specs({N(C_1_op_struct, {Id("S"), body})}), {NoInit(Id("s"))}));
  C_MapDeclaratorsWithDeclarationType(withBody, Report, &log);
  // The log gathers all three walks. The typedef gives 2 despite its const, the const variable 1,
  // the function declarator 6 under the same const, the struct with a body 3 and the plain
  // variable 0.
  EXPECT_EQ(log.calls, (Calls{"dcltr_noinit:t@2", "dcltr_noinit:c@1", "dcltr_noinit:f@6",
                              "struct:S@3", "dcltr_noinit:s@0"}));

  Tree reference(
      Decl(C_1_op_extdecl, Specs({N(C_1_op_struct, {Id("S"), None()})}), {NoInit(Id("s"))}));
  Log declarators;
  C_MapDeclarators(reference, Report, &declarators);
  C_MapDeclarators(withBody, Report, &declarators);
  // The first walk yields only s, because a struct without a body is not reported. With a body,
  // even an empty one, S comes first at 0 and the declarator follows at 1.
  EXPECT_EQ(declarators.calls, (Calls{"dcltr_noinit:s@1", "struct:S@0", "dcltr_noinit:s@1"}));
  Log both;
  C_MapSpecifiersAndDeclarators(reference, Report, &both);
  // This walker reports the struct even when it has no body.
  EXPECT_EQ(both.calls, (Calls{"struct:S@0", "dcltr_noinit:s@1"}));
  // A struct member declaration: type specifiers, then the members.
  Tree member(N(C_1_op_struct_decl,
                {L(C_1_op_type_specifiers, {N(C_1_op_union, {Id("U"), L(C_1_op_struct_decls)})}),
                 L(C_1_op_members, {Id("m"), Ptr(Id("q"))})}));
  Log members;
  C_MapDeclarators(member, Report, &members);
  // The union has a body and counts as a specifier at 0. Members are reported at 1 whether they
  // are bare identifiers or pointer declarators.
  EXPECT_EQ(members.calls, (Calls{"union@0", "identifier:m@1", "ptr_dcltr@1"}));

  // One log serves all five walkers, since none of them may call back for a plain expression.
  Log none;
  Tree expr(N(C_1_op_plus, {Id("a"), Id("b")}));
  C_MapDeclarators(expr, Report, &none);
  C_MapStatements(expr, Descend, &none);
  C_MapDeclarations(expr, Descend, &none);
  C_MapFunctions(expr, Descend, &none);
  C_MapClassDeclarations(expr, Report, &none);
  EXPECT_TRUE(none.calls.empty());
}

}  // namespace
