// The Java grammar: its rules against the table kept in tests/data/java_rules.txt, the size of
// the parse tables, and the trees of declarations, statements, expressions and recoveries.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <syn_java/java.h>
#include <treekit/lrengine.h>

#include "java_parse_util.h"

// Holds the grammar to its expected behaviour at two levels. Two plain tests read the parse tables
// directly, without parsing: one compares the rule texts with a file, the other counts states and
// conflict lists. The rest are rows of Case run by one parameterized test, which wraps a piece of
// source, parses it, prints the chosen subtree and compares that text and the reported errors. The
// errors pass through the list behind Heard(), shared by the cases, so each case empties it before
// it parses.
extern const LR_TablesS Java_ParseTables;

namespace {

using java_test::Heard;
using java_test::Parse;
using java_test::Parsed;
using java_test::Record;

// Each line of the table: the rule number, a tab, the rule's text as the trace prints it.
TEST(JavaGrammar, RulesAsTheTableGivesThem) {
  // The path is built from a source directory macro, so the test does not depend on the directory
  // it is started from.
  std::ifstream in(std::string(MRV_TEST_SOURCE_DIR) + "/tests/data/java_rules.txt");
  // Without this stop a missing file would run no comparison at all and fail only at the count
  // after the loop, which says less about the cause.
  ASSERT_TRUE(in.good());
  const LR_TablesS& t = Java_ParseTables;
  int n = 0;
  // Here n is both the number of lines read and the number expected on the next one. No line is
  // skipped: a blank line or a remark in the file counts as a rule and fails the search for the
  // tab.
  for (std::string line; std::getline(in, line); ++n) {
    const size_t tab = line.find('\t');
    // Fatal because the next steps cut the line at this position. With npos the number would be
    // taken from the whole line, and tab + 1 would wrap to 0, so the whole line would pass for the
    // rule's text.
    ASSERT_NE(tab, std::string::npos) << line;
    // Rules must be listed from 0 in steps of one. For a line made of 12, a tab and a text, tab is
    // 2, the first two characters give 12, and twelve lines must have come before it.
    ASSERT_EQ(std::stoi(line.substr(0, tab)), n) << line;
    // Guards the index into ruleTexts: a file with more lines than the tables have rules stops
    // here instead of reading past the end.
    ASSERT_LT(n, t.ruleCount);
    // Only the first tab separates, so blanks and further tabs in the rule's text take part in the
    // comparison. A difference is recorded and the loop goes on, which lists all changed rules in
    // one run.
    EXPECT_EQ(t.ruleTexts[n], line.substr(tab + 1)) << n;
  }
  // Catches a file that ends early: the loop alone would accept the first 500 rules and never
  // notice the rest. Together with the next check it ties the file and the tables to the same
  // number, so a new rule needs a line in the file and a new count here.
  EXPECT_EQ(n, 576);
  EXPECT_EQ(t.ruleCount, 576);
}

// The tables' size, and the states where conflicts stay as trial alternatives with their lists
// of alternatives (runs of the conflict table, each ended by -1).
TEST(JavaGrammar, TableSizes) {
  const LR_TablesS& t = Java_ParseTables;
  // Fixed sizes notice a change that the sample trees may not reach. A new nonterminal or a split
  // state shows here even when all the cases below still give the same trees.
  EXPECT_EQ(t.nontermCount, 198);
  EXPECT_EQ(t.stateCount, 1038);
  // A state's entry in cindex is nonzero when the state has alternatives to try, so 0 serves as
  // the mark for none. The loop counts states, not alternatives: a state with three of them adds
  // one.
  int withAlternatives = 0;
  for (int s = 0; s < t.stateCount; ++s)
    if (t.cindex[s] != 0) ++withAlternatives;
  int lists = 0;
  // Remembers whether an entry other than -1 has been met since the last -1, so that only runs
  // with something in them are counted.
  bool inList = false;
  // With the entries -1, 5, 7, -1, 9, -1 the first -1 closes nothing, the second closes the run 5,
  // 7 and the last closes 9, which makes two lists.
  for (int i = 0; i < t.conflictCount; ++i) {
    if (t.ctable[i] == -1) {
      // A list is counted at its end mark, not at its start. Several -1 in a row add nothing after
      // the first, and a run that reaches the end of the table without a -1 is not counted.
      if (inList) ++lists;
      inList = false;
    } else {
      inList = true;
    }
  }
  // States and lists are counted from different tables and need not agree. A grammar change that
  // leaves these two numbers alone has added no state with alternatives and no list, on balance;
  // one that moves them deserves a look at the cases that depend on trial parsing, such as casts,
  // generic types and recovery.
  EXPECT_EQ(withAlternatives, 60);
  EXPECT_EQ(lists, 77);
}

// Where a case's text goes, and which subtree is shown.
enum class In {
  // The only kind that is parsed exactly as written, so its error lines need no correction. The
  // other two save each case from spelling out the class and method around the few words it is
  // about.
  Unit,     // the text is the file: the whole tree
  Members,  // the text is the body of "class A { ... }": its field_decl_list
  Body,     // the text is the body of "void f() { ... }" in a class: its stmts list
};

// One row of the suites: a source text, how it is wrapped, and what the parse must give. Rows are
// plain aggregates, filled in the order of the fields, so a new field belongs at the end with a
// default, as heard has; put elsewhere it would shift the values of the existing rows.
struct Case {
  // Becomes the last part of the test's name through the function at the end of each suite. It
  // must be unique within its suite and made of letters, digits and underscores, as googletest
  // requires.
  const char* name;
  In in;
  // May span several lines. Apart from the lines added around it for Members and Body, it reaches
  // the parser unchanged, blanks included, and blanks matter in the recovery cases because an
  // errortree shows the source it covers.
  std::string text;
  // The printed form of the subtree: a node with children in parentheses after its operator, an
  // atom with its text in quotes. A list without elements still has its parentheses, as
  // (modifier_list), while an absent part is the atom none. The two are different results, and the
  // cases rely on that.
  std::string tree;
  // Empty unless the row names errors, which makes silence part of the expectation: a case that
  // gives the right tree but reports an error fails. An entry such as "-1 1:19" ends with line and
  // column, the line counted from 1 and the column from 0.
  std::vector<std::string> heard = {};  // errors, on the text's own lines and columns
};

// Adds nothing to the base class; it gives the three suites below one name to share, so that
// declarations, statements and recoveries all run through the same test body. A new group of cases
// needs only another instantiation with its own prefix.
class GrammarCases : public ::testing::TestWithParam<Case> {};

// Runs in a fixed order: wrap the text, empty the error list, install the recorder, parse, remove
// the recorder, then compare. The wrapping and the path to the subtree are chosen together and
// must stay in step, since the path counts children of the tree that the wrapped text gives.
TEST_P(GrammarCases, Tree) {
  const Case& c = GetParam();
  std::string text = c.text;
  std::vector<int> focus;
  if (c.in == In::Members) {
    text = "class A {\n" + c.text + "\n}";
    // A path of child positions from the root: child 2 of the comp_unit is the type list, 0 its
    // first class, and 3 the member list of that class. A change in the order of a class_decl's
    // children would have to be followed here.
    focus = {2, 0, 3};
  } else if (c.in == In::Body) {
    text = "class A { void f() {\n" + c.text + "\n} }";
    // The same way down to the member list, then its first member, the method f; 5 is the method's
    // body, a compound, and 0 the stmts inside it. The modifiers, type parameters, return type,
    // declarator and throws part stand at 0 to 4.
    focus = {2, 0, 3, 0, 5, 0};
  }
  // Errors left by an earlier case would otherwise be compared as if this one had caused them.
  Heard().clear();
  // Must come before the parse, since errors are reported while it runs. With the recorder
  // missing, cases that expect an error would find an empty list.
  JAVA_SetErrorHandler(Record);
  // The result is a copy of what the parse gave, taken before the handler changes, so both checks
  // below can run after the recorder is gone. For a Unit case the path is still empty and the tree
  // is shown from its root.
  const Parsed p = Parse(text, true, focus);
  // Takes the recorder out again before anything is compared, so that a parse made by another test
  // does not write into the shared list.
  JAVA_SetErrorHandler(nullptr);
  // Not fatal, so a case with a wrong tree also shows which errors were reported, and that is
  // often what explains the difference.
  EXPECT_EQ(p.tree, c.tree);
  // Corrected copies are collected here and the shared list is left as it was recorded.
  std::vector<std::string> heard;
  for (const std::string& h : Heard()) {
    // Lines counted from the case's own text.
    const size_t space = h.find(' '), colon = h.find(':');
    // Picks the line out of the recorded text. In "-1 2:14" the blank is at 2 and the colon at 4,
    // so one character from position 3 is read, giving 2. The text must have this form, with the
    // colon after the first blank.
    int line = std::stoi(h.substr(space + 1, colon - space - 1));
    // One line was added in front of the text in both wrapped forms. If a wrapper grew by another
    // line, this would have to subtract it too.
    if (c.in != In::Unit) --line;
    // Puts the entry together again around the new number: "-1 " and 1 and ":14" for the example
    // above. What comes before the blank and after the colon is kept as recorded.
    heard.push_back(h.substr(0, space + 1) + std::to_string(line) + h.substr(colon));
  }
  // Compares number, order and positions at once, so a second report for the same mistake fails as
  // well as a missing one.
  EXPECT_EQ(heard, c.heard);
}

// Several rows differ only in how absence is shown. A constructor has none as its return type; a
// bare throws gives an empty throw_list, no throws at all gives none; a local class without
// modifiers has none in its head, a top class an empty modifier_list. Brackets after the
// parameters, as in f(T... a)[], go to the method's declarator, not to its return type. The rows
// with ">>" and ">>>" check that one run of signs can close two or three nested type argument
// lists. A stray ";" among members becomes none.
INSTANTIATE_TEST_SUITE_P(
    Declarations, GrammarCases,
    ::testing::Values(
        Case{"ClassWithField", In::Unit, "class A { int x; }",
             "(comp_unit none (import_stmt_list) (type_decl_list (class_decl (class_head "
             "(modifier_list) identifier\"A\") none (class_ext none none) "
             "(field_decl_list (variable_decl (modifier_list) int (var_dcltr_list "
             "(var_dcltr_noinit identifier\"x\" none)))))))"},
        Case{"Imports", In::Unit, "import c.d.*; import static e.F;",
             "(comp_unit none (import_stmt_list (import_stmt none (generic_name (scope "
             "identifier\"c\" identifier\"d\"))) (import_stmt static (qualified_id (scope "
             "identifier\"e\") identifier\"F\"))) (type_decl_list))"},
        Case{"Constructor", In::Members, "public A(int x) throws E, F { }",
             "(field_decl_list (method_decl (modifier_list public) none none "
             "(method_dcltr identifier\"A\" (parameter_list (param_decl (modifier_list) "
             "int (var_dcltr_noinit identifier\"x\" none))) none) (throw_list "
             "identifier\"E\" identifier\"F\") (compound (stmts))))"},
        Case{"AbstractMethod", In::Members, "abstract void g();",
             "(field_decl_list (method_decl (modifier_list abstract) none void_type "
             "(method_dcltr identifier\"g\" (parameter_list) none) none none))"},
        Case{"BareThrows", In::Members, "void g() throws;",
             "(field_decl_list (method_decl (modifier_list) none void_type (method_dcltr "
             "identifier\"g\" (parameter_list) none) (throw_list) none))"},
        Case{"GenericVarargs", In::Members, "<T> T f(T... a)[] { }",
             "(field_decl_list (method_decl (modifier_list) (type_param_list (type_param "
             "identifier\"T\" none)) identifier\"T\" (method_dcltr identifier\"f\" "
             "(parameter_list (var_arg_decl (modifier_list) identifier\"T\" "
             "(var_dcltr_noinit identifier\"a\" none))) (array_dcltr array_bracket)) none "
             "(compound (stmts))))"},
        Case{"ArrayType", In::Members, "int[][] m;",
             "(field_decl_list (variable_decl (modifier_list) (array_type int "
             "(array_dcltr array_bracket array_bracket)) (var_dcltr_list "
             "(var_dcltr_noinit identifier\"m\" none))))"},
        Case{"NestedTypeArguments", In::Members, "Map<String, List<Integer>> m;",
             "(field_decl_list (variable_decl (modifier_list) (typed_identifier "
             "identifier\"Map\" (type_args_list identifier\"String\" (typed_identifier "
             "identifier\"List\" (type_args_list identifier\"Integer\")))) "
             "(var_dcltr_list (var_dcltr_noinit identifier\"m\" none))))"},
        Case{"Wildcards", In::Members, "X<? extends Y, ? super Z, ?> w;",
             "(field_decl_list (variable_decl (modifier_list) (typed_identifier "
             "identifier\"X\" (type_args_list (extends_type identifier\"Y\") (super_type "
             "identifier\"Z\") wild_type)) (var_dcltr_list (var_dcltr_noinit "
             "identifier\"w\" none))))"},
        Case{"ThreeClosings", In::Members, "X<Y<Z<W>>> v;",
             "(field_decl_list (variable_decl (modifier_list) (typed_identifier "
             "identifier\"X\" (type_args_list (typed_identifier identifier\"Y\" "
             "(type_args_list (typed_identifier identifier\"Z\" (type_args_list "
             "identifier\"W\")))))) (var_dcltr_list (var_dcltr_noinit identifier\"v\" "
             "none))))"},
        Case{"QualifiedGeneric", In::Members, "a.B<C>.D<E<F>> v;",
             "(field_decl_list (variable_decl (modifier_list) (qualified_id (scope "
             "identifier\"a\" (typed_identifier identifier\"B\" (type_args_list "
             "identifier\"C\"))) (typed_identifier identifier\"D\" (type_args_list "
             "(typed_identifier identifier\"E\" (type_args_list identifier\"F\"))))) "
             "(var_dcltr_list (var_dcltr_noinit identifier\"v\" none))))"},
        Case{"BoundedParameter", In::Unit, "class A<T extends Comparable<T>> { }",
             "(comp_unit none (import_stmt_list) (type_decl_list (class_decl (class_head "
             "(modifier_list) identifier\"A\") (type_param_list (type_param "
             "identifier\"T\" (bound_list (typed_identifier identifier\"Comparable\" "
             "(type_args_list identifier\"T\"))))) (class_ext none none) "
             "(field_decl_list))))"},
        Case{"TwoParametersClosedByShift", In::Unit,
             "class A<K, V extends Comparable<V>> { } class B<K, V extends L<M<V>>> { }",
             "(comp_unit none (import_stmt_list) (type_decl_list (class_decl (class_head "
             "(modifier_list) identifier\"A\") (type_param_list (type_param identifier\"K\" "
             "none) (type_param identifier\"V\" (bound_list (typed_identifier "
             "identifier\"Comparable\" (type_args_list identifier\"V\"))))) (class_ext none "
             "none) (field_decl_list)) (class_decl (class_head (modifier_list) "
             "identifier\"B\") (type_param_list (type_param identifier\"K\" none) "
             "(type_param identifier\"V\" (bound_list (typed_identifier identifier\"L\" "
             "(type_args_list (typed_identifier identifier\"M\" (type_args_list "
             "identifier\"V\"))))))) (class_ext none none) (field_decl_list))))"},
        Case{"Annotations", In::Unit, "@Ann(v = 1, s = {\"x\", \"y\"}) @Deprecated class A { }",
             "(comp_unit none (import_stmt_list) (type_decl_list (class_decl (class_head "
             "(modifier_list (annotation identifier\"Ann\" (pair_list (pair "
             "identifier\"v\" integer\"1\") (pair identifier\"s\" (elt_value_array_init "
             "string\"\"x\"\" string\"\"y\"\")))) (annotation identifier\"Deprecated\" "
             "none)) identifier\"A\") none (class_ext none none) (field_decl_list))))"},
        // Java 5 forms beyond the modifiers of declarations: annotated parameters and locals,
        // qualified annotation names, a wildcard whose bound is closed by ">>" or ">>>".
        Case{"AnnotatedParameters", In::Members,
             "void f(@Deprecated int x, final @A(1) String y) { @B final int z; }",
             "(field_decl_list (method_decl (modifier_list) none void_type (method_dcltr "
             "identifier\"f\" (parameter_list (param_decl (modifier_list (annotation "
             "identifier\"Deprecated\" none)) int (var_dcltr_noinit identifier\"x\" none)) "
             "(param_decl (modifier_list final (annotation identifier\"A\" (pair_list (pair "
             "none integer\"1\")))) identifier\"String\" (var_dcltr_noinit identifier\"y\" "
             "none))) none) none (compound (stmts (variable_decl (modifier_list (annotation "
             "identifier\"B\" none) final) int (var_dcltr_list (var_dcltr_noinit "
             "identifier\"z\" none)))))))"},
        Case{"QualifiedAnnotation", In::Unit, "@java.io.Serial class A { }",
             "(comp_unit none (import_stmt_list) (type_decl_list (class_decl (class_head "
             "(modifier_list (annotation (qualified_id (scope identifier\"java\" "
             "identifier\"io\") identifier\"Serial\") none)) identifier\"A\") none "
             "(class_ext none none) (field_decl_list))))"},
        Case{"WildcardBoundClosedByShift", In::Members,
             "L<? extends L<E>> a; M<K, L<? super L<E>>> b; M<? extends M<K, L<V>>> c;",
             "(field_decl_list (variable_decl (modifier_list) (typed_identifier "
             "identifier\"L\" (type_args_list (extends_type (typed_identifier "
             "identifier\"L\" (type_args_list identifier\"E\"))))) (var_dcltr_list "
             "(var_dcltr_noinit identifier\"a\" none))) (variable_decl (modifier_list) "
             "(typed_identifier identifier\"M\" (type_args_list identifier\"K\" "
             "(typed_identifier identifier\"L\" (type_args_list (super_type "
             "(typed_identifier identifier\"L\" (type_args_list identifier\"E\"))))))) "
             "(var_dcltr_list (var_dcltr_noinit identifier\"b\" none))) (variable_decl "
             "(modifier_list) (typed_identifier identifier\"M\" (type_args_list "
             "(extends_type (typed_identifier identifier\"M\" (type_args_list "
             "identifier\"K\" (typed_identifier identifier\"L\" (type_args_list "
             "identifier\"V\"))))))) (var_dcltr_list (var_dcltr_noinit identifier\"c\" "
             "none))))"},
        Case{"AnnotationType", In::Unit, "@interface Ann { int v() default 1; }",
             "(comp_unit none (import_stmt_list) (type_decl_list (annotation_type_decl "
             "(annot_head (modifier_list) identifier\"Ann\") (annot_field_decl_list "
             "(annot_field_decl (annotation_method (modifier_list) int identifier\"v\" "
             "(default_value integer\"1\"))) (annot_field_decl none)))))"},
        Case{"Enum", In::Unit, "enum E { A(1), B(2); int x; }",
             "(comp_unit none (import_stmt_list) (type_decl_list (enum_decl (enum_head "
             "(modifier_list) identifier\"E\") none (enum_field_decl_list "
             "(enum_field_decl (enum_const_list (enum_const (modifier_list) "
             "identifier\"A\" (expr_list integer\"1\") none) none) none) (enum_field_decl "
             "(enum_const_list (enum_const (modifier_list) identifier\"B\" (expr_list "
             "integer\"2\") none)) (field_decl_list none (variable_decl (modifier_list) "
             "int (var_dcltr_list (var_dcltr_noinit identifier\"x\" none)))))))))"},
        Case{"EnumCommaRun", In::Unit, "enum E { A, B }",
             "(comp_unit none (import_stmt_list) (type_decl_list (enum_decl (enum_head "
             "(modifier_list) identifier\"E\") none (enum_field_decl_list "
             "(enum_field_decl (enum_const_list (enum_const (modifier_list) "
             "identifier\"A\" (expr_list) none) none) none) (enum_field_decl "
             "(enum_const_list (enum_const (modifier_list) identifier\"B\" (expr_list) "
             "none)) none)))))"},
        Case{"InterfaceExtends", In::Unit, "public interface I<T> extends J, K { void f(); }",
             "(comp_unit none (import_stmt_list) (type_decl_list (interface_decl "
             "(interface_head (modifier_list public) identifier\"I\") (type_param_list "
             "(type_param identifier\"T\" none)) (extends_list identifier\"J\" "
             "identifier\"K\") (field_decl_list (method_decl (modifier_list) none "
             "void_type (method_dcltr identifier\"f\" (parameter_list) none) none "
             "none)))))"},
        Case{"ClassExtendsImplements", In::Unit, "class A extends B implements C, D { }",
             "(comp_unit none (import_stmt_list) (type_decl_list (class_decl (class_head "
             "(modifier_list) identifier\"A\") none (class_ext (extends identifier\"B\") "
             "(interface_list identifier\"C\" identifier\"D\")) (field_decl_list))))"},
        Case{"Initializers", In::Members, "static { } { } ;",
             "(field_decl_list (static_initializer (compound (stmts))) "
             "(object_initializer (compound (stmts))) none)"},
        Case{"ArrayInitializer", In::Members, "final int[] a = {1, 2,}, b;",
             "(field_decl_list (variable_decl (modifier_list final) (array_type int "
             "(array_dcltr array_bracket)) (var_dcltr_list (var_dcltr_affinit "
             "identifier\"a\" none (array_initializers (initializer_list integer\"1\" "
             "integer\"2\"))) (var_dcltr_noinit identifier\"b\" none))))"},
        Case{"LocalClasses", In::Body, "class L { } abstract class M { } interface N { }",
             "(stmts (class_decl (class_head none identifier\"L\") none (class_ext none "
             "none) (field_decl_list)) (class_decl (class_head (modifier_list abstract) "
             "identifier\"M\") none (class_ext none none) (field_decl_list)) "
             "(interface_decl (interface_head none identifier\"N\") none none "
             "(field_decl_list)))"}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// A single statement under if, else or a loop is wrapped in a stmts, and braces add a compound
// inside it. A for-each uses the same for operator, with the collection in its declarator and none
// for condition and step, so the body stays at child 3. A label stands beside its loop, and case
// labels beside their statements. In (A) - b the parentheses may hold a value, so it is a
// subtraction, while (int) - b can only be a cast. An else goes to the nearest if.
INSTANTIATE_TEST_SUITE_P(
    StatementsAndExpressions, GrammarCases,
    ::testing::Values(
        Case{"Precedence", In::Body, "x = a + b * c;",
             "(stmts (expr_stmt (ass identifier\"x\" (plus identifier\"a\" (mul "
             "identifier\"b\" identifier\"c\")))))"},
        Case{"LeftGrouping", In::Body, "a - b - c;",
             "(stmts (expr_stmt (minus (minus identifier\"a\" identifier\"b\") "
             "identifier\"c\")))"},
        Case{"RightGrouping", In::Body, "x = a = b; y = a ? b : c ? d : e;",
             "(stmts (expr_stmt (ass identifier\"x\" (ass identifier\"a\" "
             "identifier\"b\"))) (expr_stmt (ass identifier\"y\" (cond identifier\"a\" "
             "identifier\"b\" (cond identifier\"c\" identifier\"d\" identifier\"e\")))))"},
        Case{"InstanceofShifted", In::Body, "z = a * b instanceof C;",
             "(stmts (expr_stmt (ass identifier\"z\" (mul identifier\"a\" (instance_of "
             "identifier\"b\" identifier\"C\")))))"},
        Case{"GreaterBindsLeft", In::Body, "x = a * b > c; x = a >= b > c;",
             "(stmts (expr_stmt (ass identifier\"x\" (mul identifier\"a\" (gt "
             "identifier\"b\" identifier\"c\")))) (expr_stmt (ass identifier\"x\" (ge "
             "identifier\"a\" (gt identifier\"b\" identifier\"c\")))))"},
        Case{"GreaterThenEquals", In::Body, "x = a > b == c; x = a > b > c;",
             "(stmts (expr_stmt (ass identifier\"x\" (eq (gt identifier\"a\" "
             "identifier\"b\") identifier\"c\"))) (expr_stmt (ass identifier\"x\" (gt (gt "
             "identifier\"a\" identifier\"b\") identifier\"c\"))))"},
        Case{"LessThenGreater",
             In::Body,
             "x = a < b > c;",
             "(stmts errortree\"x = \" (variable_decl (modifier_list) (typed_identifier "
             "identifier\"a\" (type_args_list identifier\"b\")) (var_dcltr_list "
             "(var_dcltr_noinit identifier\"c\" none))))",
             {"-1 1:2"}},
        Case{"ParenthesisedLess", In::Body, "x = (a < b) > c;",
             "(stmts (expr_stmt (ass identifier\"x\" (gt (parenth_expr (lt "
             "identifier\"a\" identifier\"b\")) identifier\"c\"))))"},
        Case{"Casts", In::Body, "x = (A) b; x = (A) !b; x = (A) - b; x = (int) - b;",
             "(stmts (expr_stmt (ass identifier\"x\" (cast identifier\"A\" "
             "identifier\"b\"))) (expr_stmt (ass identifier\"x\" (cast identifier\"A\" "
             "(not identifier\"b\")))) (expr_stmt (ass identifier\"x\" (minus "
             "(parenth_expr identifier\"A\") identifier\"b\"))) (expr_stmt (ass "
             "identifier\"x\" (cast int (uminus identifier\"b\")))))"},
        Case{"IfElse", In::Body, "if (a) b(); else c(); if (a) { b(); }",
             "(stmts (if identifier\"a\" (stmts (expr_stmt (call identifier\"b\" "
             "(expr_list)))) (stmts (expr_stmt (call identifier\"c\" (expr_list))))) (if "
             "identifier\"a\" (stmts (compound (stmts (expr_stmt (call identifier\"b\" "
             "(expr_list)))))) none))"},
        Case{"DanglingElse", In::Body, "if (a) if (b) c(); else d();",
             "(stmts (if identifier\"a\" (stmts (if identifier\"b\" (stmts (expr_stmt "
             "(call identifier\"c\" (expr_list)))) (stmts (expr_stmt (call "
             "identifier\"d\" (expr_list)))))) none))"},
        Case{"For", In::Body, "for (int i = 0; i < n; i++) s += i;",
             "(stmts (for (variable_decl (modifier_list) int (var_dcltr_list "
             "(var_dcltr_affinit identifier\"i\" none integer\"0\"))) (lt identifier\"i\" "
             "identifier\"n\") (expr_list (post_incr identifier\"i\")) (stmts (expr_stmt "
             "(plus_ass identifier\"s\" identifier\"i\")))))"},
        Case{"ForEver", In::Body, "for (;;) ;",
             "(stmts (for (expr_list) none (expr_list) (stmts empty_stmt)))"},
        Case{"ForEach", In::Body, "for (String s : list) f(s);",
             "(stmts (for (variable_decl (modifier_list) identifier\"String\" "
             "(var_dcltr_list (var_dcltr_foreach identifier\"s\" none "
             "identifier\"list\"))) none none (stmts (expr_stmt (call identifier\"f\" "
             "(expr_list identifier\"s\"))))))"},
        Case{"Switch", In::Body, "switch (x) { case 1: a(); break; default: b(); }",
             "(stmts (switch identifier\"x\" (stmts (compound (stmts (case integer\"1\") "
             "(expr_stmt (call identifier\"a\" (expr_list))) (break none) default "
             "(expr_stmt (call identifier\"b\" (expr_list))))))))"},
        Case{"Label", In::Body, "L: while (a) break L;",
             "(stmts (label identifier\"L\") (while identifier\"a\" (stmts (break "
             "identifier\"L\"))))"},
        Case{"Try", In::Body, "try { } catch (E e) { } finally { }",
             "(stmts (try_block (compound (stmts)) (try_handlers (handler (parameter_list "
             "(param_decl (modifier_list) identifier\"E\" (var_dcltr_noinit "
             "identifier\"e\" none))) (compound (stmts)))) (compound (stmts))))"},
        Case{"OtherStatements", In::Body,
             "do x++; while (a); synchronized (a) { } throw e; return; return 1; continue L; "
             "assert a : b; ;",
             "(stmts (do (stmts (expr_stmt (post_incr identifier\"x\"))) identifier\"a\") "
             "(synchronized_stmt identifier\"a\" (compound (stmts))) (throw "
             "identifier\"e\") (return none) (return integer\"1\") (continue "
             "identifier\"L\") (assert identifier\"a\" identifier\"b\") empty_stmt)"},
        Case{"LocalDeclarations", In::Body, "a.b c; a[] b; final int x = 1; a.b = c; a[i] = b;",
             "(stmts (variable_decl (modifier_list) (qualified_id (scope identifier\"a\") "
             "identifier\"b\") (var_dcltr_list (var_dcltr_noinit identifier\"c\" none))) "
             "(variable_decl (modifier_list) (array_type identifier\"a\" (array_dcltr "
             "array_bracket)) (var_dcltr_list (var_dcltr_noinit identifier\"b\" none))) "
             "(variable_decl (modifier_list final) int (var_dcltr_list (var_dcltr_affinit "
             "identifier\"x\" none integer\"1\"))) (expr_stmt (ass (qualified_id (scope "
             "identifier\"a\") identifier\"b\") identifier\"c\")) (expr_stmt (ass (index "
             "identifier\"a\" identifier\"i\") identifier\"b\")))"},
        Case{"NamesAndFieldAccess", In::Body, "a.b.c = this.d.e(f)[g];",
             "(stmts (expr_stmt (ass (qualified_id (scope identifier\"a\" "
             "identifier\"b\") identifier\"c\") (index (call (field_access (field_access "
             "this identifier\"d\") identifier\"e\") (expr_list identifier\"f\")) "
             "identifier\"g\"))))"},
        Case{"NewArrays", In::Body, "x = new int[3][]; x = new int[] {1};",
             "(stmts (expr_stmt (ass identifier\"x\" (new_array int (array_dim_list "
             "(array_dim integer\"3\") array_bracket) none))) (expr_stmt (ass "
             "identifier\"x\" (new_array int (array_dim_list array_bracket) "
             "(array_initializers (initializer_list integer\"1\"))))))"},
        Case{"Creations", In::Body, "x = new Outer().new Inner(1); new A() {}.g();",
             "(stmts (expr_stmt (ass identifier\"x\" (new_class (new_class none none "
             "identifier\"Outer\" (expr_list) none) none identifier\"Inner\" (expr_list "
             "integer\"1\") none))) (expr_stmt (call (field_access (new_class none none "
             "identifier\"A\" (expr_list) (field_decl_list)) identifier\"g\") "
             "(expr_list))))"},
        Case{"TypeArgumentsBeforeCall", In::Body, "x = <String>f();",
             "(stmts (expr_stmt (ass identifier\"x\" (generic_arguments (non_wild_args "
             "identifier\"String\") (call identifier\"f\" (expr_list))))))"},
        // Type arguments after the dot, on a name or a primary: the call as written without them.
        Case{"TypeArgumentsAfterDot", In::Body,
             "x = a.<String>f(); y = this.<T>g(1); z = p.q.<T>h();",
             "(stmts (expr_stmt (ass identifier\"x\" (generic_arguments (non_wild_args "
             "identifier\"String\") (call (qualified_id (scope identifier\"a\") "
             "identifier\"f\") (expr_list))))) (expr_stmt (ass identifier\"y\" "
             "(generic_arguments (non_wild_args identifier\"T\") (call (field_access this "
             "identifier\"g\") (expr_list integer\"1\"))))) (expr_stmt (ass identifier\"z\" "
             "(generic_arguments (non_wild_args identifier\"T\") (call (qualified_id (scope "
             "identifier\"p\" identifier\"q\") identifier\"h\") (expr_list))))))"},
        Case{"ClassLiteral", In::Body, "X.class.getName(); x = int[].class; x = void.class;",
             "(stmts (expr_stmt (call (field_access (class_object identifier\"X\") "
             "identifier\"getName\") (expr_list))) (expr_stmt (ass identifier\"x\" "
             "(class_object (array_type int (array_dcltr array_bracket))))) (expr_stmt "
             "(ass identifier\"x\" (class_object void_type))))"},
        Case{"ScopedThisAndSuper", In::Body, "x = A.this.y; A.super.f(); super.g(); this(1);",
             "(stmts (expr_stmt (ass identifier\"x\" (field_access (scoped_this (scope "
             "identifier\"A\")) identifier\"y\"))) (expr_stmt (call (field_access "
             "(scoped_super (scope identifier\"A\")) identifier\"f\") (expr_list))) "
             "(expr_stmt (call (field_access super identifier\"g\") (expr_list))) "
             "(expr_stmt (call this (expr_list integer\"1\"))))"},
        Case{"Literals", In::Body, "x = 'c' + \"s\" + 1.5 + 0x1F + true + false + null;",
             "(stmts (expr_stmt (ass identifier\"x\" (plus (plus (plus (plus (plus (plus "
             "character\"'c'\" string\"\"s\"\") number\"1.5\") integer\"0x1F\") true) "
             "false) null))))"},
        Case{"HexadecimalFloats", In::Body, "x = 0x1p3 + 0x1.8p-1f + 0x.8P+2d;",
             "(stmts (expr_stmt (ass identifier\"x\" (plus (plus number\"0x1p3\" "
             "number\"0x1.8p-1f\") number\"0x.8P+2d\"))))"},
        Case{"Unary", In::Body, "x = -a + +b - ~c + !d + ++e + --f + g++ + h--;",
             "(stmts (expr_stmt (ass identifier\"x\" (plus (plus (plus (plus (plus (minus "
             "(plus (uminus identifier\"a\") (uplus identifier\"b\")) (bwnot "
             "identifier\"c\")) (not identifier\"d\")) (pre_incr identifier\"e\")) "
             "(pre_decr identifier\"f\")) (post_incr identifier\"g\")) (post_decr "
             "identifier\"h\")))))"}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Each row checks how little is lost and where the error is reported. In "import a.b; import ;
// import c.d;" the second ";" is at column 19, and only "import ;" turns into an errortree between
// two good imports. For "void f(int x, ) { }" the errortree holds just the blank before the ")",
// and the method survives. An unfinished case label or local declaration stops at the closing
// brace, so later members stay. The last two rows show that [COMMENT] is an entry of its own:
// alone it gives a meta, with a class after it the whole text is one errortree.
INSTANTIATE_TEST_SUITE_P(
    Recovery, GrammarCases,
    ::testing::Values(
        Case{"BrokenImport",
             In::Unit,
             "import a.b; import ; import c.d; class A {}",
             "(comp_unit none (import_stmt_list (import_stmt none (qualified_id (scope "
             "identifier\"a\") identifier\"b\")) errortree\"import ;\" (import_stmt none "
             "(qualified_id (scope identifier\"c\") identifier\"d\"))) (type_decl_list "
             "(class_decl (class_head (modifier_list) identifier\"A\") none (class_ext "
             "none none) (field_decl_list))))",
             {"-1 1:19"}},
        Case{"BrokenExpression",
             In::Body,
             "x = ; y = 1;",
             "(stmts (expr_stmt errortree\"x = \") (expr_stmt (ass identifier\"y\" "
             "integer\"1\")))",
             {"-1 1:2"}},
        Case{"BrokenParameter",
             In::Members,
             "void f(int x, ) { }",
             "(field_decl_list (method_decl (modifier_list) none void_type (method_dcltr "
             "identifier\"f\" (parameter_list (param_decl (modifier_list) int "
             "(var_dcltr_noinit identifier\"x\" none)) errortree\" \") none) none "
             "(compound (stmts))))",
             {"-1 1:14"}},
        // A member ends the trials opened in it: the error is reported where it stands and the
        // members before it stay.
        Case{"EarlierMembersKept",
             In::Members,
             "int x; foo bar baz; int y;",
             "(field_decl_list (variable_decl (modifier_list) int (var_dcltr_list "
             "(var_dcltr_noinit identifier\"x\" none))) errortree\"foo bar \" "
             "errortree\"baz\" none (variable_decl (modifier_list) int (var_dcltr_list "
             "(var_dcltr_noinit identifier\"y\" none))))",
             {"-1 1:15"}},
        // A generic class head and supertypes, members that start with a modifier or a generic
        // type: an error in a later member, a diamond in a generic method, goes back to none of
        // them.
        Case{"GenericMembersKept",
             In::Unit,
             "class A<E> extends B<E> implements C<E> {\n"
             "  private List<E> a;\n"
             "  List<E> f() { return new S<>(); }\n"
             "  private int b;\n"
             "}",
             "(comp_unit none (import_stmt_list) (type_decl_list (class_decl (class_head "
             "(modifier_list) identifier\"A\") (type_param_list (type_param identifier\"E\" "
             "none)) (class_ext (extends (typed_identifier identifier\"B\" (type_args_list "
             "identifier\"E\"))) (interface_list (typed_identifier identifier\"C\" "
             "(type_args_list identifier\"E\")))) (field_decl_list (variable_decl "
             "(modifier_list private) (typed_identifier identifier\"List\" (type_args_list "
             "identifier\"E\")) (var_dcltr_list (var_dcltr_noinit identifier\"a\" none))) "
             "(method_decl (modifier_list) none (typed_identifier identifier\"List\" "
             "(type_args_list identifier\"E\")) (method_dcltr identifier\"f\" "
             "(parameter_list) none) none (compound (stmts (return errortree\"new S<>(\")))) "
             "(variable_decl (modifier_list private) int (var_dcltr_list (var_dcltr_noinit "
             "identifier\"b\" none)))))))",
             {"-1 3:28"}},
        // A case label that never meets its ':' stops at the switch's "}".
        Case{"ArrowCaseStopsAtItsBlock",
             In::Members,
             "void g() { switch (i) { case 1 -> h(); } }\nint c;",
             "(field_decl_list (method_decl (modifier_list) none void_type (method_dcltr "
             "identifier\"g\" (parameter_list) none) none (compound (stmts (switch "
             "identifier\"i\" (stmts (compound (stmts errortree\"case 1 -> h(); \"))))))) "
             "(variable_decl (modifier_list) int (var_dcltr_list (var_dcltr_noinit "
             "identifier\"c\" none))))",
             {"-1 1:31"}},
        // A missing ";" after a local declaration costs that statement, not the file.
        Case{"MissingSemicolonAfterLocal",
             In::Unit,
             "class A { void f() { int x } void g() {} }",
             "(comp_unit none (import_stmt_list) (type_decl_list (class_decl (class_head "
             "(modifier_list) identifier\"A\") none (class_ext none none) (field_decl_list "
             "(method_decl (modifier_list) none void_type (method_dcltr identifier\"f\" "
             "(parameter_list) none) none (compound (stmts errortree\"int x \"))) (method_decl "
             "(modifier_list) none void_type (method_dcltr identifier\"g\" (parameter_list) "
             "none) none (compound (stmts)))))))",
             {"-1 1:27"}},
        Case{"CommentEntryAlone", In::Unit, "[COMMENT]", "meta\"comment\""},
        Case{"CommentEntryThenClass",
             In::Unit,
             "[COMMENT] class A {}",
             "errortree\"[COMMENT] class A {}\"",
             {"-1 1:10"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
