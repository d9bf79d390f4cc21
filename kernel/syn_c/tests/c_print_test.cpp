// C printing rules: hand-built trees against their printed text, quick and laid out, the
// common rules (comments, focus, statement lists), the tree texts and the start-up.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <syn_c/c_print.h>

#include "c_build.h"

namespace {

using namespace cbuild;

// The constructor runs VTP_Init before C_Init, so making one object carries out the whole start-up
// in that order.
struct Env {
  Env() {
    VTP_Init();
    C_Init();
  }
};
// The function-local static builds its Env on the first call, and later calls return the same
// object. Each test calls this first, so a test also works when it runs alone or in another order.
const Env& InitOnce() {
  static Env env;
  return env;
}

// Prints tree through the given stream kind into a string; the quick stream's final line feed
// is dropped.
std::string Print(VTP_TreeP tree, bool box, int width = 80, PP_Context cont = C_PP_COMMENTS_OFF,
                  int holo = 9) {
  // The displayer is made first and destroyed last, because the stream writes into it and the text
  // is read from it. Width is set before the stream begins.
  PP_DisplayerP d = PP_StringDisplayerMake();
  d->width = width;
  PP_StreamP s = box ? PP_BoxStreamMake() : PP_QuickStreamMake();
  s->displayer = d;
  s->udata = nullptr;
  s->operations->begin(s);
  // The dispatch rule is the entry point for any operator. cont carries the context flags, and
  // holo is the depth allowed: a comment printed at 0 gives an empty text, at 1 it is shown.
  PP_CallRule(C_1_PP_Dispatch, s, tree, cont, holo);
  // The argument is evaluated first, so end closes the stream before display is entered, and
  // display sends out what end returned.
  s->operations->display(s, s->operations->end(s));
  std::string text = PP_StringDisplayerGetString(d);
  // The two kinds of stream have separate destroy functions, so the flag that chose the make call
  // must choose this one too. The text was copied into a std::string before, so it outlives both
  // stream and displayer.
  if (box)
    PP_BoxStreamDestroy(s);
  else
    PP_QuickStreamDestroy(s);
  PP_StringDisplayerDestroy(d);
  // One line feed at most goes, and only for the quick stream: "a + b\n" becomes "a + b". Laid-out
  // text is handed back whole, so a trailing line feed there has to appear in the expected string.
  if (!box && !text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

VTP_TreeP Int(const char* v) { return A(C_1_op_integer, v); }
VTP_TreeP Specs1(const char* type) { return L(C_1_op_declaration_specifiers, {Spec(type)}); }
// The second child is the declarator. None marks it absent, so a cast to this type prints "(int)x"
// with nothing after the type.
VTP_TreeP TypeId(const char* type) {
  return N(C_1_op_type_id, {L(C_1_op_type_specifiers, {Spec(type)}), None()});
}
VTP_TreeP Init(std::initializer_list<VTP_TreeP> e) { return L(C_1_op_initializer_list, e); }
// Each string becomes one line atom, appended at the end, so { " a", "b", "c" } gives three
// children in that order. The blank between a macro's name and its body belongs to the first
// string; the cases supply it themselves.
VTP_TreeP PpText(std::initializer_list<const char*> lines) {
  VTP_TreeP t = VTP_TreeMake(C_1_op_pp_text);
  for (const char* l : lines) VTP_TreeAdopt(t, A(C_1_op_pp_text_line, l), -1);
  return t;
}
VTP_TreeP Comments(const char* text) { return L(C_1_op_comment_s, {A(C_1_op_comment, text)}); }

// The tree is given as a function, not as a node, because the case list is built when the tests
// are registered, before InitOnce has run. The operator variables are read when make is called
// inside a test body.
struct PrintCase {
  const char* name;
  std::function<VTP_TreeP()> make;
  const char* quick;  // through the quick stream
  const char* box;    // through the box stream at width 80 (null: same as quick)
  PP_Context cont = C_PP_COMMENTS_OFF;
};

// Both tests on this fixture run for each entry of Cases(), so a new entry is checked as quick
// text, as laid-out text and as a tree text.
class CPrint : public ::testing::TestWithParam<PrintCase> {};

TEST_P(CPrint, QuickAndLaidOut) {
  InitOnce();
  const PrintCase& c = GetParam();
  Tree t(c.make());
  EXPECT_EQ(Print(t, false, 80, c.cont), c.quick);
  // The tree that the quick stream has just printed is printed again, so a rule that altered its
  // tree would show up here. A null box text means that both streams must agree.
  EXPECT_EQ(Print(t, true, 80, c.cont), c.box != nullptr ? c.box : c.quick);
}

// The text of a node is the first line of what the quick stream prints, past leading blanks and
// braces (the cases are short lines).
TEST_P(CPrint, TreeStringIsTheFirstQuickLine) {
  InitOnce();
  const PrintCase& c = GetParam();
  // C_TreeString takes no context flags, so a case that needs extra ones, such as the if statement
  // in a then part, has no matching tree text.
  if (c.cont != C_PP_COMMENTS_OFF) GTEST_SKIP() << "the text of a node is printed without comments";
  Tree t(c.make());
  const std::string quick = c.quick;
  // The brace and the line feed are in the skipped set, so whole leading lines can go: "{ 1, 2 }"
  // starts at "1, 2 }", "{}" at "}", and "  a;\nL:\n  b;" at "a;". An empty text finds nothing and
  // stays empty.
  std::size_t start = quick.find_first_not_of("\t\r {\n");
  std::string first = start == std::string::npos ? "" : quick.substr(start);
  // For a text of one line find gives npos, and substr then keeps everything.
  first = first.substr(0, first.find('\n'));
  // A longer first line would be cut and end in dots, and the comparison below would fail for that
  // reason alone. New cases must keep their first line to 80 characters.
  ASSERT_LT(first.size(), 81u);
  EXPECT_EQ(C_TreeString(t, 9), first);
}

// The name of a case also becomes part of the test's name, so it has to be unique and made of
// letters, digits and underscores. Order does not matter, since each case builds its own tree.
std::vector<PrintCase> Cases() {
  return {
      {"plus",
       [] {
         return N(C_1_op_plus, {Id("a"), Id("b")});
       },
       "a + b", nullptr},
      {"call",
       [] {
         return N(C_1_op_call, {Id("f"), L(C_1_op_exprlist, {Id("x"), Id("y")})});
       },
       "f(x, y)", nullptr},
      {"call_no_args",
       [] {
         // The arguments are an empty list rather than None; the parentheses are still printed.
         return N(C_1_op_call, {Id("f"), L(C_1_op_exprlist)});
       },
       "f()", nullptr},
      {"index",
       [] {
         return N(C_1_op_index, {Id("a"), Id("i")});
       },
       "a[i]", nullptr},
      {"dot",
       [] {
         return N(C_1_op_dot, {Id("s"), Id("f")});
       },
       "s.f", nullptr},
      {"arrow",
       [] {
         return N(C_1_op_arrow, {Id("p"), Id("f")});
       },
       "p->f", nullptr},
      {"cond",
       [] {
         return N(C_1_op_cond, {Id("a"), Id("b"), Id("c")});
       },
       "a ? b : c", nullptr},
      {"return", [] { return N(C_1_op_return, {Id("x")}); }, "return x;", nullptr},
      {"return_parenth", [] { return N(C_1_op_return, {N(C_1_op_parenth_expr, {Id("x")})}); },
       "return( x );", nullptr},
      {"return_nothing", [] { return N(C_1_op_return, {None()}); }, "return;", nullptr},
      {"uminus", [] { return N(C_1_op_uminus, {Id("x")}); }, "-x", nullptr},
      {"uminus_uminus", [] { return N(C_1_op_uminus, {N(C_1_op_uminus, {Id("x")})}); }, "- -x",
       nullptr},
      {"pre_decr_uminus", [] { return N(C_1_op_pre_decr, {N(C_1_op_uminus, {Id("x")})}); }, "-- -x",
       nullptr},
      {"post_incr", [] { return N(C_1_op_post_incr, {Id("i")}); }, "i++", nullptr},
      {"cast",
       [] {
         return N(C_1_op_cast, {TypeId("int"), Id("x")});
       },
       "(int)x", nullptr},
      {"sizeof_type", [] { return N(C_1_op_sizeof, {TypeId("int")}); }, "sizeof(int)", nullptr},
      {"sizeof_parenth", [] { return N(C_1_op_sizeof, {N(C_1_op_parenth_expr, {Id("x")})}); },
       "sizeof( x )", nullptr},
      {"sizeof_bare_operand_stays_apart", [] { return N(C_1_op_sizeof, {Id("x")}); }, "sizeof x",
       nullptr},
      {"init_list",
       [] {
         return Init({Int("1"), Int("2")});
       },
       "{ 1, 2 }", nullptr},
      {"nested_init_list",
       [] {
         return Init({Init({Int("1"), Int("2")}), Init({Int("3"), Int("4")})});
       },
       "{ { 1, 2 }, { 3, 4 } }", nullptr},
      {"empty_init_list", [] { return Init({}); }, "{}", nullptr},
      {"empty_members", [] { return L(C_1_op_members); }, "", nullptr},
      {"array_no_size",
       [] {
         // None stands for the missing size and prints nothing between the brackets.
         return N(C_1_op_array_dcltr, {Id("a"), None()});
       },
       "a[]", nullptr},
      {"pointer",
       [] {
         return N(C_1_op_ptr_dcltr, {None(), Id("p")});
       },
       "*p", nullptr},
      {"var_parmlist_alone", [] { return N(C_1_op_var_parmlist, {L(C_1_op_parmlist)}); }, "...",
       nullptr},
      {"var_parmlist_after_parm",
       [] {
         // The comma before the dots depends on the inner list: with one parameter the text is
         // "int a, ...", with an empty list just "...".
         return N(C_1_op_var_parmlist,
                  {L(C_1_op_parmlist, {N(C_1_op_parm_decl, {Specs1("int"), Id("a"), None()})})});
       },
       "int a, ...", nullptr},
      {"declaration",
       [] {
         // AffInit supplies the initial value itself, which is where the 0 in the expected text
         // comes from.
         return N(C_1_op_decl,
                  {Specs1("int"), L(C_1_op_initdecls, {NoInit(Id("a")), AffInit(Id("b"))})});
       },
       "int a, b = 0;", nullptr},
      {"while_empty_body",
       [] {
         // An empty statement list puts the semicolon on the line of the condition. A list with
         // statements starts a new line instead, as the next case shows.
         return N(C_1_op_while, {Id("x"), Stmts()});
       },
       "while (x);", nullptr},
      {"while_compound_body",
       [] {
         // The braces of a block stand at the margin of the while, and its statements go two
         // blanks in. A single statement without braces is indented by two itself, as in the for
         // loop below.
         return N(C_1_op_while, {Id("x"), Stmts({Compound({ExprStmt("y")})})});
       },
       "while (x)\n{\n  y;\n}", nullptr},
      {"for_loop",
       [] {
         return N(C_1_op_for, {N(C_1_op_ass, {Id("i"), Int("0")}), N(C_1_op_lt, {Id("i"), Id("n")}),
                               N(C_1_op_post_incr, {Id("i")}), Stmts({ExprStmt("f")})});
       },
       "for (i = 0; i < n; i++)\n  f;", nullptr},
      {"for_ever",
       [] {
         // Three absent parts leave no blanks behind, so the semicolons stand together.
         return N(C_1_op_for, {None(), None(), None(), Stmts()});
       },
       "for (;;);", nullptr},
      {"operator_plus", [] { return N(C_1_op_operator, {A(C_1_op_op_plus)}); }, "operator +",
       nullptr},
      {"meta_default", [] { return A(C_1_op_meta, "m"); }, "<<< meta >>>", nullptr},
      {"statements_and_label",
       [] {
         // Labels go to the margin while the statements around them keep their indentation of two.
         return Stmts({ExprStmt("a"), N(C_1_op_label, {Id("L")}), ExprStmt("b")});
       },
       "  a;\nL:\n  b;", nullptr},
      {"if_else_if",
       [] {
         // The else part is a list holding just one if statement. It goes on the line of the else,
         // so a chain of tests does not move to the right at each step.
         return N(C_1_op_if, {Id("c"), Stmts({ExprStmt("a")}),
                              Stmts({N(C_1_op_if, {Id("d"), Stmts({ExprStmt("b")}), None()})})});
       },
       "if (c)\n  a;\nelse if (d)\n  b;", nullptr},
      {"if_else_block",
       [] {
         return N(C_1_op_if, {Id("c"), Stmts({Compound({ExprStmt("a")})}), Stmts({ExprStmt("b")})});
       },
       "if (c)\n{\n  a;\n}\nelse\n  b;", nullptr},
      {"if_in_then_part_without_else",
       [] {
         // C_PP_IFPART says that this if stands in the then part of another one. The missing else
         // is then written out as "else;", because in C a following else would otherwise bind to
         // this inner if.
         return N(C_1_op_if, {Id("c"), Stmts({ExprStmt("a")}), None()});
       },
       "if (c)\n  a;\nelse;", nullptr, C_PP_COMMENTS_OFF | C_PP_IFPART},
      {"struct_with_tag",
       [] {
         // With a tag the brace stays on the first line. The two cases after this one show that
         // without a tag a struct moves the brace to its own line, while a union keeps it.
         return N(C_1_op_struct,
                  {Id("S"), L(C_1_op_struct_decls,
                              {N(C_1_op_struct_decl, {L(C_1_op_type_specifiers, {Spec("int")}),
                                                      L(C_1_op_members, {Id("a")})})})});
       },
       "struct S {\n  int a;\n}", nullptr},
      {"struct_without_tag",
       [] {
         return N(C_1_op_struct,
                  {None(), L(C_1_op_struct_decls,
                             {N(C_1_op_struct_decl, {L(C_1_op_type_specifiers, {Spec("int")}),
                                                     L(C_1_op_members, {Id("a")})})})});
       },
       "struct\n{\n  int a;\n}", nullptr},
      {"union_without_tag",
       [] {
         return N(C_1_op_union,
                  {None(), L(C_1_op_struct_decls,
                             {N(C_1_op_struct_decl, {L(C_1_op_type_specifiers, {Spec("int")}),
                                                     L(C_1_op_members, {Id("a")})})})});
       },
       "union {\n  int a;\n}", nullptr},
      {"define_three_lines",
       [] {
         // Each line of the body but the last gets a backslash before its line feed, which keeps
         // the macro one logical line for the preprocessor.
         return N(C_1_op_pp_define, {Id("X"), None(), PpText({" a", "b", "c"})});
       },
       "#define X a\\\nb\\\nc", nullptr},
      {"define_with_parameters",
       [] {
         return N(C_1_op_pp_define,
                  {Id("F"), L(C_1_op_pp_macro_args, {Id("a"), Id("b")}), PpText({" ((a) + (b))"})});
       },
       "#define F(a, b) ((a) + (b))", nullptr},
      {"include_local",
       [] {
         // The atom holds the bare file name and the printing rule adds the quotes. The empty text
         // line adds nothing after them.
         return N(C_1_op_pp_include, {A(C_1_op_pp_local_file, "x.h"), PpText({""})});
       },
       "#include \"x.h\"", nullptr},
      {"class_section_empty",
       [] {
         // An empty member list leaves just the access label, with no further line.
         return N(C_1_op_class_decls_section,
                  {A(C_1_op_access_specifier, "public"), L(C_1_op_component_decl_list)});
       },
       "public:", nullptr},
      {"qualified_name",
       [] {
         return Qualified({"A", "B"}, Id("f"));
       },
       "A::B::f", nullptr},
      {"global_qualified_name", [] { return Qualified({"A"}, Id("f"), true); }, "::A::f", nullptr},
      {"fndef", [] { return FnDef("main", Compound({N(C_1_op_return, {Int("0")})})); },
       "int\nmain( )\n{\n  return 0;\n}", nullptr},
  };
}

INSTANTIATE_TEST_SUITE_P(Trees, CPrint, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<PrintCase>& info) {
                           return info.param.name;
                         });

TEST(CPrintRules, LayoutTableIsSoundAndCoversEveryOperator) {
  InitOnce();
  // The layout table reports its first complaint as a text, so an empty string means that it is
  // sound.
  EXPECT_STREQ(C_PP_LayoutTableError(), "");
  // Every operator prints something or nothing without failing, whatever its children.
  for (int i = 0; i < C_1_OPERATOR_COUNT; ++i) {
    // Operators are taken from the formalism by position, so a newly defined one is covered
    // without a change here, as long as C_1_OPERATOR_COUNT counts it.
    auto op = static_cast<VTP_OperatorP>(VTP_FormalismFind("C", 1)->operators.items[i]);
    Tree t(VTP_TreeMake(op));
    // Operators of fixed arity get an absent node in each place, even where the grammar would want
    // something else. List operators keep no children, and atoms keep the value they were made
    // with.
    if (VTP_OperatorIsFixed(op))
      for (int k = 0; k < op->arity; ++k) VTP_TreeSetChild(t, None(), k);
    // The texts are dropped, because the check is that both streams get through each operator
    // without failing.
    Print(t, true);
    Print(t, false);
  }
}

// The statement carries one comment list before it and one after. With comments turned off it must
// print exactly like the bare statement, in both streams.
TEST(CPrintRules, CommentsPrintAroundTheNodeUnlessTurnedOff) {
  InitOnce();
  Tree t(ExprStmt("x"));
  VTP_TreeAddAnnot(t, VTP_AnnotMake(C_1_fr_prefix, Comments("/* p */")));
  VTP_TreeAddAnnot(t, VTP_AnnotMake(C_1_fr_postfix, Comments("// q")));
  Tree plain(ExprStmt("x"));
  EXPECT_EQ(Print(t, false), Print(plain, false));
  EXPECT_EQ(Print(t, true), Print(plain, true));
  // Context 0 leaves comments on. The comment in front gets a line of its own, the one behind
  // stays on the statement's line, and the closing line feed is kept because this is the box
  // stream.
  EXPECT_EQ(Print(t, true, 80, 0), "\n/* p */\nx; // q\n");
}

TEST(CPrintRules, CommentElisionAndFocus) {
  InitOnce();
  Tree c(A(C_1_op_comment, "/* c */"));
  EXPECT_EQ(Print(c, false, 80, 0, 0), "");
  EXPECT_EQ(Print(c, false, 80, 0, 1), "/* c */");
  // The annotation's value is the number 1 cast to an atom pointer. It is a mere mark and must not
  // be followed as an address.
  VTP_TreeAddAnnot(c, VTP_AnnotMake(C_1_fr_focus, reinterpret_cast<VTP_AtomP>(1)));
  EXPECT_EQ(Print(c, false, 80, 0, 0), "/* c */");  // focus at depth 0 prints at depth 1
}

TEST(CPrintRules, LaidOutAtSmallWidth) {
  InitOnce();
  Tree call(
      N(C_1_op_call, {Id("function"), L(C_1_op_exprlist, {Id("alpha"), Id("beta"), Id("gamma")})}));
  // The whole call takes 28 characters, so it stays on one line here and has to break at 20.
  EXPECT_EQ(Print(call, true, 80), "function(alpha, beta, gamma)");
  // The outer choice (after the parenthesis) is taken before the list's own.
  EXPECT_EQ(Print(call, true, 20), "function(\n  alpha, beta, gamma\n  )");
  // At width 20 the argument line, two blanks and 18 characters, just fits. At 12 it no longer
  // does, so the list breaks as well, and the elements after the first go two blanks further in.
  EXPECT_EQ(Print(call, true, 12), "function(\n  alpha,\n    beta,\n    gamma\n  )");
  Tree sum(N(C_1_op_plus, {N(C_1_op_plus, {Id("aaaa"), Id("bbbb")}), Id("cccc")}));
  // The sum needs 18 characters. Breaking before the outer plus leaves "aaaa + bbbb", 11
  // characters, which fits in 12, so the inner sum is not broken.
  EXPECT_EQ(Print(sum, true, 12), "aaaa + bbbb\n  + cccc");
  Tree en(
      N(C_1_op_enum, {Id("E"), L(C_1_op_enumlist, {N(C_1_op_enumerator, {Id("AAA"), None()}),
                                                   N(C_1_op_enumerator, {Id("BBB"), None()})})}));
  EXPECT_EQ(Print(en, true, 80), "enum E { AAA, BBB }");
  // The second line is two blanks, "AAA, BBB" and " }", which makes exactly 12 characters, so the
  // enumerators stay together.
  EXPECT_EQ(Print(en, true, 12), "enum E {\n  AAA, BBB }");
}

// ---- tree texts ----

TEST(CTreeString, FirstLineWithoutLeadingBlanksAndBraces) {
  InitOnce();
  Tree block(Compound({ExprStmt("first"), ExprStmt("second")}));
  EXPECT_STREQ(C_TreeString(block, 9), "first;");
  Tree stmts(Stmts({ExprStmt("x")}));
  EXPECT_STREQ(C_TreeString(stmts, 9), "x;");
}

TEST(CTreeString, CutsLongLinesAt81) {
  InitOnce();
  // "x = " and a name: lines of 80, 81 and 100 characters.
  for (int length : {80, 81, 100}) {
    // "x = " takes four characters, so a name of length - 4 gives a line of exactly the wanted
    // length.
    std::string name(static_cast<std::size_t>(length - 4), 'n');
    Tree t(N(C_1_op_ass, {Id("x"), Id(name.c_str())}));
    // The answer is copied at once, because the next call of C_TreeString overwrites it.
    std::string text = C_TreeString(t, 9);
    if (length <= 80) {
      EXPECT_EQ(text, "x = " + name);
    } else {
      EXPECT_EQ(text.size(), 81u);
      // A cut line keeps 78 characters and adds three dots, so it is 81 long whatever the full
      // length was. A line of 80 stays whole, and a result longer than 80 therefore shows that
      // something was cut.
      EXPECT_EQ(text, ("x = " + name).substr(0, 78) + "...");
    }
  }
}

// Printing stops once the first line is known: a large node still gives its first line, and
// printing into any other stream afterwards prints whole.
TEST(CTreeString, LargeNodesGiveTheirFirstLineAndLaterPrintsStayWhole) {
  InitOnce();
  const std::string longName(96, 'n');
  struct Case {
    VTP_TreeP first;
    std::string expected;
  };
  // These trees are built together, and the loop then puts each one into a block of its own. A
  // case can therefore be used once. The last one prints 97 characters with its semicolon, so it
  // is cut.
  const Case cases[] = {
      {ExprStmt("first"), "first;"},
      {Compound({ExprStmt("inner"), ExprStmt("more")}), "inner;"},
      {ExprStmt(longName.c_str()), longName.substr(0, 78) + "..."},
  };
  for (const Case& c : cases) {
    Tree block(Compound({c.first}));
    // The first child of a block is its statement list, and the later statements are appended to
    // that list behind the one under test.
    VTP_TreeP stmts = VTP_TreeDown(block, 0);
    for (int i = 0; i < 2000; ++i) VTP_TreeAdopt(stmts, ExprStmt("later"), -1);
    EXPECT_EQ(C_TreeString(block, 9), c.expected);
    // This print runs right after the shortened one. If the early stop left any state behind,
    // statements would be missing from this text.
    const std::string whole = Print(block, false, 80);
    std::size_t later = 0;
    // The statements are counted instead of comparing the whole text. None of the first statements
    // contains "later;", so the count must be exactly the 2000 added.
    for (std::size_t at = whole.find("later;"); at != std::string::npos;
         at = whole.find("later;", at + 1))
      ++later;
    EXPECT_EQ(later, 2000u) << c.expected;
  }
}

// Comments around a node stay out of its text; texts with line feeds (macros, comments) give
// their first line that is not blank, texts without give themselves, cut like any line.
TEST(CTreeString, CommentsAndTextsWithLineFeeds) {
  InitOnce();
  const std::string digits(100, '7');
  struct Case {
    const char* name;
    std::function<VTP_TreeP()> make;
    std::string expected;
  };
  // The cases cover two kinds of text: those printed by rules, such as the macro, whose first line
  // keeps its backslash, and atoms whose own text holds the line feeds.
  const Case cases[] = {
      {"commented statement",
       [] {
         VTP_TreeP t = ExprStmt("x");
         VTP_TreeAddAnnot(t, VTP_AnnotMake(C_1_fr_prefix, Comments("/* p */")));
         VTP_TreeAddAnnot(t, VTP_AnnotMake(C_1_fr_postfix, Comments("// q")));
         return t;
       },
       "x;"},
      {"macro of three lines",
       [] {
         return N(C_1_op_pp_define, {Id("X"), None(), PpText({" a", "b", "c"})});
       },
       "#define X a\\"},
      {"comment of two lines", [] { return A(C_1_op_comment, "/* a\n b */"); }, "/* a"},
      {"comment after blank lines", [] { return A(C_1_op_comment, "\n\n/* c */"); }, "/* c */"},
      {"empty comment", [] { return A(C_1_op_comment, ""); }, ""},
      {"long literal", [&digits] { return Int(digits.c_str()); }, digits.substr(0, 78) + "..."},
      // A line feed right after 80 characters ends a whole line; one after 81 comes too late.
      {"line feed after 80",
       [&digits] { return A(C_1_op_comment, (digits.substr(0, 80) + "\nrest").c_str()); },
       digits.substr(0, 80)},
      {"line feed after 81",
       [&digits] { return A(C_1_op_comment, (digits.substr(0, 81) + "\nrest").c_str()); },
       digits.substr(0, 78) + "..."},
  };
  for (const Case& c : cases) {
    Tree t(c.make());
    EXPECT_EQ(C_TreeString(t, 9), c.expected) << c.name;
  }
}

TEST(CTreeString, NextCallOverwritesTheAnswer) {
  InitOnce();
  Tree a(Id("alpha")), b(Id("beta"));
  const char* first = C_TreeString(a, 9);
  // The copy has to be taken before the second call. After it, first may no longer be read as the
  // text of a.
  std::string kept = first;
  const char* second = C_TreeString(b, 9);
  EXPECT_EQ(kept, "alpha");
  EXPECT_STREQ(second, "beta");
}

TEST(CInit, SecondCallDefinesNothingAgain) {
  InitOnce();
  VTP_FormalismP before = VTP_FormalismFind("C", 1);
  VTP_OperatorP plus = C_1_op_plus;
  C_Init();
  EXPECT_EQ(VTP_FormalismFind("C", 1), before);
  EXPECT_EQ(C_1_op_plus, plus);
  // The count would exceed the constant if a second C_Init defined the operators again. The two
  // checks before it show that the formalism and an operator keep their addresses, so pointers
  // taken earlier stay valid.
  EXPECT_EQ(before->operators.count, C_1_OPERATOR_COUNT);
}

}  // namespace
