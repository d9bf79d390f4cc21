// The printing rules of JAVA 1 through JAVA_1_PP_Dispatch: names, types and leaves in the plain
// stream, the default rule, comments on and off, depth 0, focus, the table's order and the spans
// the recorder learns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <syn_java/java.h>
#include <treekit/ppmlrt.h>

#include "java_parse_util.h"
#include "mrv_test/support.h"

namespace {

using java_test::Print;

struct Tree {
  explicit Tree(VTP_TreeP t) : root(t) {}
  explicit Tree(const std::string& text) : root(java_test::ParseTree(text)) {}
  ~Tree() { VTP_TreeDestroy(root); }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  VTP_TreeP At(std::initializer_list<int> path) const {
    VTP_TreeP t = root;
    for (int i : path) t = VTP_TreeDown(t, i);
    return t;
  }
  VTP_TreeP root;
};

VTP_TreeP Atom(VTP_OperatorP op, const char* text) {
  return Parser_AtomTreeCreate(op, VTP_OperatorAtomType(op), text);
}

void Hang(VTP_TreeP node, const char* text, int where) {
  Parser_HangComment(node, Atom(JAVA_1_op_comment, text), where, JAVA_1_op_comment_s,
                     JAVA_1_fr_prefix, JAVA_1_fr_postfix);
}

void Focus(VTP_TreeP node) {
  VTP_TreeAddAnnot(node, VTP_AnnotMake(JAVA_1_fr_focus, reinterpret_cast<VTP_AtomP>(1)));
}

// The printed span the recorder holds for the node at the end of the path from the root; false
// when it holds none.
bool SpanOf(PP_TreeCoordP recorder, const std::vector<VTP_TreeP>& nodes, int* position,
            int* length) {
  PP_TreeCoordPathP path = PP_TreeCoordPathCreate(static_cast<int>(nodes.size()));
  for (size_t i = 0; i < nodes.size(); ++i) path->nodes[i] = nodes[i];
  const int found = PP_TreeCoordPathToPos(recorder, path, position, length);
  PP_TreeCoordPathDestroy(path);
  return found == 1;
}

class JavaPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    VTP_Init();
    JAVA_1_Init();
  }
};

TEST_F(JavaPrint, NamesTypesAndLeaves) {
  Tree t(
      "import a.b.c; import a.b.*;\n"
      "class A { public static final Map<K, V> m; X<? extends Number, ?, ? super T> n;\n"
      "  int[][] o = \"s\\n\"; boolean p = true; }");
  struct Case {
    std::initializer_list<int> path;
    const char* printed;
  };
  const Case cases[] = {
      {{1, 0, 1}, "a.b.c"},
      {{1, 0, 1, 0}, "a.b."},
      {{1, 1, 1}, "a.b.*"},
      {{2, 0, 3, 0, 0}, "public static final"},
      {{2, 0, 3, 0, 1}, "Map< K, V >"},
      {{2, 0, 3, 1, 1}, "X< ? extends Number, ?, ? super T >"},
      {{2, 0, 3, 1, 1, 1, 0}, "? extends Number"},
      {{2, 0, 3, 2, 1}, "int[][]"},
      {{2, 0, 3, 2, 2, 0, 2}, "\"s\\n\""},
      {{2, 0, 3, 3, 2, 0, 2}, "true"},
      {{2, 0, 3, 3, 1}, "boolean"},
      {{2, 0, 0, 0}, ""},  // an empty modifier list
  };
  for (const Case& c : cases) EXPECT_EQ(Print(t.At(c.path)), c.printed) << c.printed;
}

// Nodes whose children match no layout, and meta, print through the default rule; its children
// are printed with comments on.
TEST_F(JavaPrint, DefaultRule) {
  Tree missing(VTP_TreeMake(JAVA_1_op_extends_type));
  EXPECT_EQ(Print(missing.root), "<<< extends_type >>>");
  Tree empty(VTP_TreeMake(JAVA_1_op_type_args_list));
  EXPECT_EQ(Print(empty.root), "<<< type_args_list >>>");
  Tree meta(Atom(JAVA_1_op_meta, "comment"));
  EXPECT_EQ(Print(meta.root), "<<< meta >>>");
  // A cast with its operand missing.
  Tree commented(java_test::Make(JAVA_1_op_cast, {Atom(JAVA_1_op_identifier, "B")}));
  Hang(VTP_TreeDown(commented.root, 0), "/* b */", 1);
  EXPECT_EQ(Print(commented.root, 1), "<<< cast B /* b */\n          >>>");
}

TEST_F(JavaPrint, ErrorAndCommentTexts) {
  Tree error(Atom(JAVA_1_op_errortree, "x =\n  y"));
  EXPECT_EQ(Print(error.root), "x =\n  y");
  Tree empty(Atom(JAVA_1_op_errortree, ""));
  EXPECT_EQ(Print(empty.root), "");
  Tree list(java_test::Make(JAVA_1_op_comment_s, {Atom(JAVA_1_op_comment, "/* a */"),
                                                  Atom(JAVA_1_op_comment, "// b\n")}));
  EXPECT_EQ(Print(list.root), "/* a */\n// b");
  // At depth 0 a comment list prints nothing, and so does a comment.
  EXPECT_EQ(Print(list.root, 0, 0), "");
  EXPECT_EQ(Print(VTP_TreeDown(list.root, 0), 0, 0), "");
  EXPECT_EQ(Print(VTP_TreeDown(list.root, 0), 0, 1), "/* a */");
}

TEST_F(JavaPrint, CommentsAroundANode) {
  Tree t(Atom(JAVA_1_op_identifier, "x"));
  Hang(t.root, "/* before */", 0);
  Hang(t.root, "// after\n", 1);
  // The leading comment on a line of its own, the node, a blank, the trailing comment, a break.
  EXPECT_EQ(Print(t.root), "\n/* before */\nx // after\n");
  // Switched off, no comment text; the node is printed once and recorded.
  PP_TreeCoordP recorder = PP_TreeCoordCreate();
  PP_TreeCoordStartStack(recorder, 0);
  EXPECT_EQ(Print(t.root, 1, -1, recorder), "x");
  PP_TreeCoordEndStack(recorder);
  int position = -1, length = -1;
  EXPECT_TRUE(SpanOf(recorder, {t.root}, &position, &length));
  EXPECT_EQ(position, 0);
  EXPECT_EQ(length, 1);
  PP_TreeCoordDestroy(recorder);
  // Printed at depth 1, the node's comment lists are at depth 0; at depth 0 they are printed.
  EXPECT_EQ(Print(t.root, 0, 1), "\nx\n");
  EXPECT_EQ(Print(t.root, 0, 0), "\n/* before */\nx // after\n");
  // A node with a focus reached at depth 0 is printed at depth 1.
  Focus(t.root);
  EXPECT_EQ(Print(t.root, 0, 0), "\nx\n");
  EXPECT_EQ(Print(t.root, 0, 3), "\n/* before */\nx // after\n");
}

// The twelve contexts in their order; a statement list indents its statements but not labels,
// and children keep only the inherited contexts (bold is one: a keyword's text is printed bold,
// which the plain stream ignores).
TEST_F(JavaPrint, ContextsAndStatementLists) {
  const char* const names[] = {"comments_off", "prefix", "postfix",  "focus",
                               "stat_list",    "ifpart", "elsepart", "sub_initializer",
                               "method",       "symbol", "bold",     "italics"};
  ASSERT_EQ(JAVA_1_PP_ContextData.count, 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_STREQ(JAVA_1_PP_ContextData.data[i].name, names[i]);
    EXPECT_EQ(JAVA_1_PP_ContextData.data[i].value, 1u << i);
  }
  const PP_Context statList = 16;
  Tree type(VTP_TreeMake(JAVA_1_op_int));
  EXPECT_EQ(Print(type.root, statList), "  int");
  Tree label(VTP_TreeMake(JAVA_1_op_default));
  EXPECT_EQ(Print(label.root, statList), "default:");
  // A child of a node printed in a statement list is not indented again.
  Tree array(java_test::Make(
      JAVA_1_op_array_type,
      {VTP_TreeMake(JAVA_1_op_int),
       java_test::Make(JAVA_1_op_array_dcltr, {VTP_TreeMake(JAVA_1_op_array_bracket)})}));
  EXPECT_EQ(Print(array.root, statList), "  int[]");
}

// Entry i of the table is the rule of the operator made i-th: a bare node of each operator
// prints its own text, or its operator's name through the default rule.
TEST_F(JavaPrint, TableInOperatorOrder) {
  const std::map<std::string, std::string> own = {{"errortree", ""},
                                                  {"comment", ""},
                                                  {"comment_s", ""},
                                                  {"none", ""},
                                                  {"identifier", ""},
                                                  {"integer", ""},
                                                  {"number", ""},
                                                  {"character", ""},
                                                  {"string", ""},
                                                  {"true", "true"},
                                                  {"false", "false"},
                                                  {"this", "this"},
                                                  {"null", "null"},
                                                  {"super", "super"},
                                                  {"boolean", "boolean"},
                                                  {"byte", "byte"},
                                                  {"char", "char"},
                                                  {"short", "short"},
                                                  {"int", "int"},
                                                  {"long", "long"},
                                                  {"float", "float"},
                                                  {"double", "double"},
                                                  {"void_type", "void"},
                                                  {"public", "public"},
                                                  {"protected", "protected"},
                                                  {"private", "private"},
                                                  {"static", "static"},
                                                  {"abstract", "abstract"},
                                                  {"final", "final"},
                                                  {"native", "native"},
                                                  {"volatile", "volatile"},
                                                  {"synchronized", "synchronized"},
                                                  {"transient", "transient"},
                                                  {"threadsafe", "threadsafe"},
                                                  {"array_bracket", "[]"},
                                                  {"wild_type", "?"},
                                                  {"scope", ""},
                                                  {"array_dcltr", ""},
                                                  {"modifier_list", ""},
                                                  {"import_stmt_list", ""},
                                                  {"type_decl_list", ""},
                                                  {"field_decl_list", "{\n\n}"},
                                                  {"method_decl", "\n<<< method_decl >>>"},
                                                  {"expr_list", ""},
                                                  {"array_dim_list", ""},
                                                  {"stmts", ""},
                                                  {"default", "default:"},
                                                  {"empty_stmt", ";"},
                                                  {"try_handlers", ""},
                                                  {"pair_list", "()"},
                                                  {"annot_field_decl_list", "{}"},
                                                  {"enum_field_decl_list", "{ }"}};
  const VTP_FormalismP f = JAVA_1_op_none->formalism;
  ASSERT_EQ(f->operators.count, 173);
  for (int i = 0; i < f->operators.count; ++i) {
    auto* op = static_cast<VTP_OperatorP>(f->operators.items[i]);
    ASSERT_EQ(op->index, i);
    Tree bare(VTP_TreeMake(op));
    const std::string printed =
        Print(bare.root, 0, -1, nullptr, reinterpret_cast<PP_RuleF>(JAVA_1_PP_Dispatch[i]));
    const auto rule = own.find(op->name);
    if (rule != own.end())
      EXPECT_EQ(printed, rule->second) << op->name;
    else
      EXPECT_EQ(printed.rfind(std::string("<<< ") + op->name, 0), 0u)
          << op->name << ": " << printed;
  }
}

// Each node of a parsed unit is recorded once, its span inside its parent's; only the parts the
// layouts leave out are not (an empty modifier or parameter list, a class without extension, a
// none that a layout tests).
TEST_F(JavaPrint, RecorderSpansNest) {
  Tree t("import a.b.c; class A extends B { public int[] x; Map<K, List<V>> m; void f() { } }");
  PP_TreeCoordP recorder = PP_TreeCoordCreate();
  PP_TreeCoordStartStack(recorder, 0);
  const std::string text = Print(t.root, 0, -1, recorder);
  PP_TreeCoordEndStack(recorder);
  ASSERT_FALSE(text.empty());
  int nodes = 0;
  std::vector<VTP_TreeP> path;
  std::function<void(VTP_TreeP, int, int)> check = [&](VTP_TreeP node, int from, int to) {
    path.push_back(node);
    int position = -1, length = -1;
    if (!SpanOf(recorder, path, &position, &length)) {
      const VTP_OperatorP op = VTP_TreeOperator(node);
      EXPECT_TRUE(((op == JAVA_1_op_modifier_list || op == JAVA_1_op_parameter_list) &&
                   VTP_TreeLength(node) == 0) ||
                  op == JAVA_1_op_class_ext || op == JAVA_1_op_none)
          << op->name;
      path.pop_back();
      return;
    }
    EXPECT_GE(position, from) << VTP_TreeOperator(node)->name;
    EXPECT_LE(position + length, to) << VTP_TreeOperator(node)->name;
    ++nodes;
    if (!VTP_OperatorIsAtom(VTP_TreeOperator(node)))
      for (int i = 0; i < VTP_TreeLength(node); ++i)
        check(VTP_TreeDown(node, i), position, position + length);
    path.pop_back();
  };
  check(t.root, 0, static_cast<int>(text.size()));
  EXPECT_GT(nodes, 30);
  PP_TreeCoordDestroy(recorder);
}

// Printed enums and annotation types are Java again: javac compiles the printed copy of a unit
// that uses their forms, and the copy parses to the same tree. Skipped without javac.
TEST(JavaPrinted, EnumsAndAnnotationTypesCompile) {
  if (std::system("javac -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "javac not available";
  Tree t(
      "package p;\n"
      "@interface Ann { int v() default 1; String[] s() default {\"a\", \"b\"}; Class<?> c(); }\n"
      "public enum Color implements Runnable {\n"
      "  RED(1) { void g() { } }, GREEN(2), @Deprecated BLUE(3);\n"
      "  private final int x;\n"
      "  Color(int x) { this.x = x; }\n"
      "  public void run() { }\n"
      "}\n"
      "enum Plain { A, B }\n"
      "@Ann(v = 2, s = {\"x\", \"y\"}, c = String.class) @java.lang.Deprecated\n"
      "class User { void f(@Deprecated final int y) { } }\n");
  ASSERT_FALSE(java_test::HasErrorTree(t.root));
  std::string printed;
  EXPECT_EQ(java_test::RoundTrip(t.root, false, &printed), "");
  mrv::test::ScratchDir dir("mrv_java_print");
  dir.Write("p/Color.java", printed);
  const std::string command = "javac -d " + (dir / "classes") + " " + (dir / "p/Color.java") +
                              " >" + (dir / "javac.log") + " 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << dir.Read("javac.log") << printed;
}

}  // namespace
