/*
 * Checks the rewriting of statements and declarations that C and C++ grammar leave ambiguous, such
 * as "a * b;", which may be a product or a pointer declaration. Small builders make an input tree
 * and the tree expected from it, and Check runs one rewrite, compares the two and releases them.
 * Inputs that must stay as they are get compared with a copy taken beforehand. The last tests look
 * at source positions and at a statement that already has a parent. Operators must be defined
 * before any tree is built, which the fixture sees to.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <syn_c/c_formalism.h>
#include <syn_c/c_rewrite.h>

namespace {

class Rewrite : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    VTP_Init();
    C_1_Init();
  }
};

// Children of a list operator are appended, while those of a fixed operator go to places 0, 1, 2
// and so on in the order given. The new node takes the children over, so a tree can be passed in
// just once.
VTP_TreeP N(VTP_OperatorP op, std::initializer_list<VTP_TreeP> kids) {
  VTP_TreeP t = VTP_TreeMake(op);
  int rank = 0;
  for (VTP_TreeP kid : kids) {
    if (VTP_OperatorIsList(op))
      VTP_TreeAdopt(t, kid, -1);
    else
      VTP_TreeSetChild(t, kid, rank++);
  }
  return t;
}
// Names take their value from the name atoms and literals from the string atoms. Input and
// expected trees must use the same kind, or equal texts may not compare as equal trees.
VTP_TreeP Id(const char* name) {
  VTP_TreeP t = VTP_TreeMake(C_1_op_identifier);
  VTP_TreeSetAtomValue(t, vtp_at_name->fromText(name));
  return t;
}
VTP_TreeP Lit(const char* text) {
  VTP_TreeP t = VTP_TreeMake(C_1_op_integer);
  VTP_TreeSetAtomValue(t, vtp_at_string->fromText(text));
  return t;
}
VTP_TreeP None() {
  VTP_TreeP t = VTP_TreeMake(C_1_op_none);
  VTP_TreeSetAtomValue(t, vtp_at_void->fromText(""));
  return t;
}
VTP_TreeP Stmt(VTP_TreeP e) { return N(C_1_op_expr_stmt, {e}); }
VTP_TreeP Decl(VTP_TreeP type, VTP_TreeP init) {
  return N(C_1_op_decl, {N(C_1_op_declaration_specifiers, {type}), N(C_1_op_initdecls, {init})});
}
// The first child holds the pointer's qualifiers, absent here, and the second the declarator it
// applies to.
VTP_TreeP Ptr(VTP_TreeP d) { return N(C_1_op_ptr_dcltr, {None(), d}); }

std::string Dump(VTP_TreeP t) {
  char* data = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&data, &size);
  VTP_TreeWrite(t, f);
  // Closing the stream flushes it and brings data and size up to date, so the text may be read
  // only after this line. The buffer then belongs to the caller and is released with free.
  std::fclose(f);
  std::string out(data, size);
  std::free(data);
  return out;
}

// Rewrites the input and checks the result against the expected tree; both are released.
void Check(VTP_TreeP (*rewrite)(VTP_TreeP), VTP_TreeP input, VTP_TreeP expected, bool same) {
  VTP_TreeP result = rewrite(input);
  // With same set, the rewrite must hand back the input node itself, whether unchanged or changed
  // in place. Otherwise just the shape of the result is checked.
  if (same) {
    EXPECT_EQ(result, input);
  }
  EXPECT_TRUE(VTP_TreeEqual(result, expected)) << "got:\n"
                                               << Dump(result) << "expected:\n"
                                               << Dump(expected);
  // The input is not released separately: it is either the result itself or was given up to the
  // rewrite, so callers must not use it after Check.
  VTP_TreeDestroy(result);
  VTP_TreeDestroy(expected);
}

TEST_F(Rewrite, CStatementBecomesPointerDeclaration) {
  // a * b;
  Check(C_RewriteStmt, Stmt(N(C_1_op_mul, {Id("a"), Id("b")})),
        Decl(Id("a"), N(C_1_op_dcltr_noinit, {Ptr(Id("b"))})), false);
  // a * b = v;
  Check(C_RewriteStmt, Stmt(N(C_1_op_ass, {N(C_1_op_mul, {Id("a"), Id("b")}), Id("v")})),
        Decl(Id("a"), N(C_1_op_dcltr_affinit, {Ptr(Id("b")), Id("v")})), false);
  // a * *b;
  Check(C_RewriteStmt, Stmt(N(C_1_op_mul, {Id("a"), N(C_1_op_deref, {Id("b")})})),
        Decl(Id("a"), N(C_1_op_dcltr_noinit, {Ptr(Ptr(Id("b")))})), false);
  // a * (b);
  Check(C_RewriteStmt, Stmt(N(C_1_op_mul, {Id("a"), N(C_1_op_parenth_expr, {Id("b")})})),
        Decl(Id("a"), N(C_1_op_dcltr_noinit, {Ptr(N(C_1_op_parenth_dcltr, {Id("b")}))})), false);
  // ns::T * p = 0;  a qualified name is a type name in the initialized form
  VTP_TreeP qualified = N(C_1_op_qualified_id, {N(C_1_op_scope, {Id("ns")}), Id("T")});
  // The expected tree builds its own ns::T, because the node made above now belongs to the input.
  Check(C_RewriteStmt, Stmt(N(C_1_op_ass, {N(C_1_op_mul, {qualified, Id("p")}), Lit("0")})),
        Decl(N(C_1_op_qualified_id, {N(C_1_op_scope, {Id("ns")}), Id("T")}),
             N(C_1_op_dcltr_affinit, {Ptr(Id("p")), Lit("0")})),
        false);
}

TEST_F(Rewrite, CStatementsThatStayExpressions) {
  auto keep = [](VTP_TreeP (*rewrite)(VTP_TreeP), VTP_TreeP stmt) {
    // The copy is taken before the rewrite, so a change made in place would show up as a
    // difference.
    VTP_TreeP copy = VTP_TreeCopy(stmt);
    Check(rewrite, stmt, copy, true);
  };
  // A call cannot be read as a declarator, and neither can the literal or the member access in the
  // next two cases, so the product stays an expression.
  keep(C_RewriteStmt,
       Stmt(N(C_1_op_mul, {Id("a"), N(C_1_op_call, {Id("f"), N(C_1_op_exprlist, {})})})));
  keep(C_RewriteStmt, Stmt(N(C_1_op_mul, {Id("a"), Lit("2")})));
  keep(C_RewriteStmt, Stmt(N(C_1_op_mul, {Id("a"), N(C_1_op_dot, {Id("s"), Id("m")})})));
  // Plain form: only an identifier is a type name.
  keep(C_RewriteStmt,
       Stmt(N(C_1_op_mul,
              {N(C_1_op_qualified_id, {N(C_1_op_scope, {Id("ns")}), Id("T")}), Id("p")})));
  // C has no references, nor address-of declarators.
  keep(C_RewriteStmt, Stmt(N(C_1_op_ass, {N(C_1_op_bwand, {Id("a"), Id("b")}), Id("c")})));
  // The same statement becomes a declaration under Cxx_RewriteStmt, as the next test shows.
  keep(C_RewriteStmt, Stmt(N(C_1_op_mul, {Id("a"), N(C_1_op_addr, {Id("b")})})));
  // A statement that is not an expression statement is handed back as it came.
  keep(C_RewriteStmt, N(C_1_op_return, {Id("x")}));
  keep(C_RewriteStmt, Stmt(N(C_1_op_plus, {Id("a"), Id("b")})));
}

TEST_F(Rewrite, CxxStatementAcceptsReferences) {
  // a & b = c;
  Check(Cxx_RewriteStmt, Stmt(N(C_1_op_ass, {N(C_1_op_bwand, {Id("a"), Id("b")}), Id("c")})),
        Decl(Id("a"), N(C_1_op_dcltr_affinit, {N(C_1_op_ref_dcltr, {None(), Id("b")}), Id("c")})),
        false);
  // a * &b;
  Check(Cxx_RewriteStmt, Stmt(N(C_1_op_mul, {Id("a"), N(C_1_op_addr, {Id("b")})})),
        Decl(Id("a"), N(C_1_op_dcltr_noinit, {Ptr(N(C_1_op_ref_dcltr, {None(), Id("b")}))})),
        false);
}

TEST_F(Rewrite, CDeclarationIsHandedBack) {
  VTP_TreeP decl = Decl(Id("T"), N(C_1_op_dcltr_noinit, {Id("x")}));
  EXPECT_EQ(C_RewriteDecl(decl), decl);
  VTP_TreeDestroy(decl);
}

// Models an argument that the parser took for a parameter: the name stands as the type, with an
// empty declarator and no default. That is what lets "T x(a)" be read again as a constructor call.
VTP_TreeP NameParm(const char* name) {
  return N(C_1_op_parm_decl,
           {N(C_1_op_declaration_specifiers, {Id(name)}), VTP_TreeMake(C_1_op_absdcltr), None()});
}
VTP_TreeP FuncDcltr(VTP_TreeP name, VTP_TreeP parms) {
  return N(C_1_op_func_dcltr, {name, parms, None(), None()});
}

TEST_F(Rewrite, CxxDeclarationWithConstructorArguments) {
  // T x(a, b);
  Check(Cxx_RewriteDecl,
        Decl(Id("T"), N(C_1_op_dcltr_noinit,
                        {FuncDcltr(Id("x"), N(C_1_op_parmlist, {NameParm("a"), NameParm("b")}))})),
        Decl(Id("T"), N(C_1_op_dcltr_callinit, {Id("x"), N(C_1_op_exprlist, {Id("a"), Id("b")})})),
        true);
  // T *x(a);  the plain name takes the function declarator's place
  Check(
      Cxx_RewriteDecl,
      Decl(Id("T"),
           N(C_1_op_dcltr_noinit, {Ptr(FuncDcltr(Id("x"), N(C_1_op_parmlist, {NameParm("a")})))})),
      Decl(Id("T"), N(C_1_op_dcltr_callinit, {Ptr(Id("x")), N(C_1_op_exprlist, {Id("a")})})), true);
}

TEST_F(Rewrite, CxxFunctionDeclarationsStay) {
  // Each declaration here has one feature that rules out constructor arguments, so it must come
  // back as the same node with the same contents.
  auto keep = [](VTP_TreeP decl) {
    VTP_TreeP copy = VTP_TreeCopy(decl);
    Check(Cxx_RewriteDecl, decl, copy, true);
  };
  // T f();
  keep(Decl(Id("T"), N(C_1_op_dcltr_noinit, {FuncDcltr(Id("f"), N(C_1_op_parmlist, {}))})));
  // T f(a, int b);  one parameter has a type and a name
  VTP_TreeP typed =
      N(C_1_op_parm_decl, {N(C_1_op_declaration_specifiers, {Id("U")}), Id("b"), None()});
  // One parameter with both a type and a name settles it for the whole list, although a alone
  // could be an argument.
  keep(Decl(Id("T"), N(C_1_op_dcltr_noinit,
                       {FuncDcltr(Id("f"), N(C_1_op_parmlist, {NameParm("a"), typed}))})));
  // T f(a) const;
  VTP_TreeP quals = N(C_1_op_type_qualifiers, {VTP_TreeMake(C_1_op_type_qualifier)});
  VTP_TreeSetAtomValue(VTP_TreeDown(quals, 0), vtp_at_name->fromText("const"));
  // Qualifiers after the parameter list belong to a member function, so this cannot be a variable.
  keep(Decl(Id("T"), N(C_1_op_dcltr_noinit,
                       {N(C_1_op_func_dcltr,
                          {Id("f"), N(C_1_op_parmlist, {NameParm("a")}), quals, None()})})));
  // T x(a) = v; has an initializer already
  keep(Decl(Id("T"), N(C_1_op_dcltr_affinit,
                       {FuncDcltr(Id("x"), N(C_1_op_parmlist, {NameParm("a")})), Id("v")})));
}

CIO_PositionS Pos(int line, int column, int offset) { return CIO_PositionS{line, column, offset}; }
void SetCoord(VTP_TreeP t, CIO_PositionS s, CIO_PositionS e) { VTP_TreeSetCoord(t, &s, &e); }

TEST_F(Rewrite, CoordinatesOfTheRewrittenDeclaration) {
  // "a * b;" at line 2, columns 4 to 10, offsets 20 to 26
  VTP_TreeP a = Id("a");
  VTP_TreeP b = Id("b");
  // End positions are one past the last character: a covers offset 20 and ends at 21.
  SetCoord(a, Pos(2, 4, 20), Pos(2, 5, 21));
  SetCoord(b, Pos(2, 8, 24), Pos(2, 9, 25));
  VTP_TreeP mul = N(C_1_op_mul, {a, b});
  SetCoord(mul, Pos(2, 4, 20), Pos(2, 9, 25));
  VTP_TreeP stmt = Stmt(mul);
  SetCoord(stmt, Pos(2, 4, 20), Pos(2, 10, 26));

  VTP_TreeP decl = C_RewriteStmt(stmt);
  ASSERT_EQ(VTP_TreeOperator(decl), C_1_op_decl);
  CIO_PositionS s, e;
  // A result of 0 means that the node has coordinates. The declaration keeps the full span of the
  // statement, including the semicolon.
  ASSERT_EQ(VTP_TreeGetCoord(decl, &s, &e), 0);
  EXPECT_EQ(s.offset, 20);
  EXPECT_EQ(e.offset, 26);
  VTP_TreeP specifiers = VTP_TreeDown(decl, 0);
  EXPECT_EQ(VTP_TreeGetStartChar(specifiers), 20);
  // GetEndChar gives the last character, not the one after it, so a span from 20 to 21 answers 20.
  // By the same rule the pointer, ending at 25, answers 24.
  EXPECT_EQ(VTP_TreeGetEndChar(specifiers), 20);  // spans the moved type name
  VTP_TreeP init = VTP_TreeDown(VTP_TreeDown(decl, 1), 0);
  VTP_TreeP ptr = VTP_TreeDown(init, 0);
  EXPECT_EQ(VTP_TreeGetStartChar(ptr), 20);  // the builder gives it the product's span
  EXPECT_EQ(VTP_TreeGetEndChar(ptr), 24);
  EXPECT_EQ(VTP_TreeGetStartChar(init), 20);
  VTP_TreeP absent = VTP_TreeDown(ptr, 0);
  EXPECT_EQ(VTP_TreeGetStartChar(absent), 24);  // empty, just before b
  CIO_PositionS as, ae;
  VTP_TreeGetCoord(absent, &as, &ae);
  // Start and end are equal for the absent qualifiers, an empty span. It is read through GetCoord
  // because the end character is one less than the end offset.
  EXPECT_EQ(as.offset, ae.offset);
  EXPECT_EQ(VTP_TreeGetStartChar(VTP_TreeDown(ptr, 1)), 24);
  EXPECT_EQ(VTP_TreeGetStartChar(VTP_TreeDown(VTP_TreeDown(decl, 1), 0)), 20);
  VTP_TreeDestroy(decl);
}

TEST_F(Rewrite, StatementInsideATreeIsReplacedThere) {
  VTP_TreeP stmts = N(C_1_op_stmts, {Stmt(N(C_1_op_mul, {Id("a"), Id("b")}))});
  // The statement has a parent here, so the rewrite must put the new declaration in its place. The
  // parent then owns it, and releasing stmts below is enough.
  VTP_TreeP decl = C_RewriteStmt(VTP_TreeDown(stmts, 0));
  EXPECT_EQ(VTP_TreeDown(stmts, 0), decl);
  EXPECT_EQ(VTP_TreeUp(decl), stmts);
  VTP_TreeDestroy(stmts);
}

}  // namespace
