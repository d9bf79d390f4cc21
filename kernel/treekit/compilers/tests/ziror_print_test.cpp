// ZIROR trees printed back as ZIROR text through RAROD_1_PP_Dispatch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <treekit/parser.h>
#include <treekit/pp.h>
#include <treekit/vtp.h>
#include <treekit/ziror.h>

#include "mrv_test/support.h"
#include "ziror_test_util.h"

namespace {

std::string Print(VTP_TreeP tree, int depth, PP_Context cont = 0,
                  PP_TreeCoordP recorder = nullptr) {
  PP_DisplayerP d = PP_StringDisplayerMake();
  PP_StreamP s = PP_BoxStreamMake();
  PP_BoxStreamSetDisplayer(s, d);
  s->udata = recorder;
  s->operations->begin(s);
  PP_CallRule(RAROD_1_PP_Dispatch, s, tree, cont, depth);
  PP_DocumentP doc = s->operations->end(s);
  s->operations->display(s, doc);
  std::string text = PP_StringDisplayerGetString(d);
  PP_BoxStreamDestroy(s);
  PP_StringDisplayerDestroy(d);
  return text;
}

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(MRV_TEST_SOURCE_DIR) + "/tests/data/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Operators and atom texts, without spans.
void Shape(VTP_TreeP t, std::string& out) {
  if (!t) {
    out += "_";
    return;
  }
  VTP_OperatorP op = VTP_TreeOperator(t);
  out += "(" + std::string(op->name);
  if (VTP_OperatorIsAtom(op) && VTP_TreeAtomType(t) == vtp_at_string)
    out += " \"" + std::string(static_cast<const char*>(VTP_TreeAtomValue(t))) + "\"";
  for (int i = 0; !VTP_OperatorIsAtom(op) && i < VTP_TreeLength(t); ++i) {
    out += " ";
    Shape(VTP_TreeDown(t, i), out);
  }
  out += ")";
}

std::string ShapeOf(const std::string& text, std::vector<std::string>* errors) {
  VTP_TreeP t = ziror_test::ParseTree(text, errors);
  std::string s;
  Shape(t, s);
  VTP_TreeDestroy(t);
  return s;
}

TEST(ZirorPrint, EveryCorpusTextReadsBackIntoAnEqualTree) {
  for (const char* name : {"expr.zr", "extension.zr"}) {
    SCOPED_TRACE(name);
    const std::string text = Fixture(name);
    ASSERT_FALSE(text.empty());
    std::vector<std::string> errors;
    VTP_TreeP tree = ziror_test::ParseTree(text, &errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    std::string shape;
    Shape(tree, shape);
    const std::string printed = Print(tree, -1);
    VTP_TreeDestroy(tree);
    std::vector<std::string> again;
    EXPECT_EQ(ShapeOf(printed, &again), shape) << printed;
    EXPECT_TRUE(again.empty()) << printed;
  }
}

// A description printed whole, at depths 1 to 3 and with abssyn (which hides the yacc head and
// the rules), one section after another.
std::string Sections(VTP_TreeP tree) {
  const std::pair<int, PP_Context> prints[] = {{-1, 0}, {1, 0}, {2, 0}, {3, 0}, {-1, 32}};
  std::string out;
  for (const auto& [depth, cont] : prints) {
    out += "== depth " + std::to_string(depth) + ", context " + std::to_string(cont) + "\n";
    out += Print(tree, depth, cont) + "\n";
  }
  return out;
}

// The printer riric writes from ziror.rr prints the corpus, section by section, byte for byte as
// the hand-written rules it replaced did (their output is kept beside each text).
TEST(ZirorPrint, PrintsTheCorpusAsTheHandWrittenRulesDid) {
  const std::string root = MRV_TEST_SOURCE_DIR;
  const std::pair<const char*, const char*> corpus[] = {
      {"/tests/data/expr.zr", "expr.printed"},
      {"/tests/data/extension.zr", "extension.printed"},
      {"/tests/generated/calc.zr", "calc.printed"}};
  for (const auto& [text, printed] : corpus) {
    SCOPED_TRACE(text);
    std::vector<std::string> errors;
    VTP_TreeP tree = ziror_test::ParseTree(mrv::test::ReadFile(root + text), &errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(Sections(tree), Fixture(printed));
    VTP_TreeDestroy(tree);
  }
}

// Blank lines between header, yacc head, zones and "end definition"; one precedence
// declaration per line; "%[PREC" with its token; prefix and postfix comments; and at depth 2
// the holophrasts of the yacc head and of the zones.
TEST(ZirorPrint, GoldenPrinting) {
  VTP_TreeP tree = ziror_test::ParseTree(Fixture("expr.zr"), nullptr);
  EXPECT_EQ(Print(tree, -1), Fixture("expr.golden"));
  EXPECT_EQ(Print(tree, 2), Fixture("expr_depth2.golden"));
  VTP_TreeDestroy(tree);
}

struct PrintCase {
  const char* input;  // a fragment after its entry marker
  const char* printed;
};

class ZirorPrintCase : public ::testing::TestWithParam<PrintCase> {};

TEST_P(ZirorPrintCase, PrintsAs) {
  const PrintCase& c = GetParam();
  std::vector<std::string> errors;
  VTP_TreeP tree = ziror_test::ParseTree(c.input, &errors);
  ASSERT_TRUE(errors.empty()) << c.input;
  EXPECT_EQ(Print(tree, -1), c.printed) << c.input;
  VTP_TreeDestroy(tree);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ZirorPrintCase,
    ::testing::Values(
        // A quote inside a keyword or quoted name is doubled, so the text reads back.
        PrintCase{"[ELEM] 'it''s'", "'it''s'"}, PrintCase{"[IDENT] 'a''b'", "'a''b'"},
        PrintCase{"[ELEM] \"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
        PrintCase{"[COMMENT]", "$comment"},
        // Empty element and factor lists print nothing.
        PrintCase{"[ELEMS]", ""}, PrintCase{"[FACTORS]", ""},
        PrintCase{"[RULE] x := ; :op<> ;", "x :=;\n    :op<>;"},
        PrintCase{"[RULE] x := y ; %[PREC %T ]% z", "x := y;\n    %[PREC %T ]%\n    z;"},
        PrintCase{"[RULE] recover x as y ;", "recover x as y ;"},
        PrintCase{"[FACTOR] y:<:s, ..>", "y:<:s, ..>"},
        PrintCase{"[ABSTRACT_DECL] P := ;", "P :=;"},
        PrintCase{"[ZONE] abstract syntax", "abstract syntax\n"},
        PrintCase{"[YACC_DEF] %[NONASSOC 'a' ]%", "%[NONASSOC 'a']%"},
        PrintCase{"[FRAME] f -> implemented as T ; controls ;",
                  "f -> implemented as T;\n    controls;"}));

TEST(ZirorPrint, CommentsAroundANode) {
  VTP_TreeP tree = ziror_test::ParseTree("[ELEMS] -- before\nx -- after\n", nullptr);
  EXPECT_EQ(Print(tree, -1), "-- before\nx   -- after\n");
  VTP_TreeDestroy(tree);
}

// Nodes without the shape of their layout fall back to the default rule.
TEST(ZirorPrint, MissingChildrenFallBackToTheDefaultRule) {
  VTP_Init();
  RAROD_1_Init();
  VTP_TreeP tokens = VTP_TreeMake(RAROD_1_op_tokens);
  EXPECT_EQ(Print(tokens, -1), "<<< tokens >>>");
  VTP_TreeDestroy(tokens);
  VTP_TreeP syntax = VTP_TreeMake(RAROD_1_op_syntax);
  VTP_TreeSetChild(syntax, Parser_AtomTreeCreate(RAROD_1_op_non_terminal, vtp_at_string, "x"), 0);
  EXPECT_EQ(Print(syntax, -1), "<<< syntax x >>>");
  // With prec in the context, the prec rule prints the node first.
  EXPECT_EQ(Print(syntax, -1, 16), "%[PREC <<< syntax x >>> ]%");
  VTP_TreeDestroy(syntax);
}

// A focused node is printed one level deeper than its neighbours; atoms always in full.
TEST(ZirorPrint, FocusGivesOneLevelMore) {
  VTP_TreeP tree = ziror_test::ParseTree("[FACTORS] :a<b>, :c<d>", nullptr);
  VTP_TreeAddAnnot(VTP_TreeDown(tree, 1), VTP_AnnotMake(RAROD_1_fr_focus, nullptr));
  EXPECT_EQ(Print(tree, 2), ":a<...>, :c<d>");
  VTP_TreeDestroy(tree);
}

// Each rule records its node's span, counted in the characters of the terminals written (the
// layout between them is the box stream's and not counted).
TEST(ZirorPrint, RulesRecordTheSpansOfTheirNodes) {
  VTP_TreeP tree = ziror_test::ParseTree("[RULE] x := y 'k' ; :op<z>", nullptr);
  PP_TreeCoordP recorder = PP_TreeCoordCreate();
  PP_TreeCoordStartStack(recorder, 0);
  const std::string text = Print(tree, -1, 0, recorder);
  PP_TreeCoordEndStack(recorder);
  ASSERT_EQ(text, "x := y 'k';\n    :op<z>;");
  std::string terminals;  // no terminal of this input holds a blank
  for (char c : text)
    if (c != ' ' && c != '\n') terminals += c;
  VTP_TreeP syntax = VTP_TreeDown(tree, 0), action = VTP_TreeDown(tree, 1);
  const std::pair<VTP_TreeP, const char*> cases[] = {
      {tree, "x:=y'k';:op<z>;"},
      {syntax, "x:=y'k'"},
      {VTP_TreeDown(VTP_TreeDown(syntax, 1), 1), "'k'"},
      {action, ":op<z>"},
      {VTP_TreeDown(VTP_TreeDown(action, 1), 0), "z"}};
  for (const auto& [node, printed] : cases) {
    PP_TreeCoordPathP path = PP_TreeCoordPathCreate(1);
    path->nodes[0] = node;
    int position = -1, length = -1;
    EXPECT_EQ(PP_TreeCoordPathToPos(recorder, path, &position, &length), 1) << printed;
    EXPECT_EQ(terminals.substr(position, length), printed);
    PP_TreeCoordPathDestroy(path);
  }
  PP_TreeCoordDestroy(recorder);
  VTP_TreeDestroy(tree);
}

}  // namespace
