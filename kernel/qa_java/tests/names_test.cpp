/*
 * Checks the names, kinds and positions given for the nodes of Java trees. Most tests parse a text
 * with Parsed and collect nodes by operator in source order, which the indexes into the expected
 * tables rely on. Trees the parser would not give for these texts are made by hand or put in place
 * of a son. The last test takes the longer way through an application and the methsig metric, and
 * expects signatures of the same form.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <qa/audit.h>
#include <qa_java/qa_java.h>
#include <syn_java/java.h>

#include "support.h"

namespace {

using qa_java_test::Parsed;

std::string Signature(VTP_TreeP node) {
  // The text belongs to the caller, so it is copied before it is freed. A node that is no method
  // gives an empty text, which still has to be freed.
  char* name = AuditJava_MethodName(node);
  std::string text = name;
  Audit_StrFree(name);
  return text;
}

TEST(Names, MethodSignatures) {
  // A signature leaves out the return type, modifiers, parameter names, type arguments and the
  // dots of a variable parameter. Brackets after the parameter list stay, but those of the return
  // type do not: "int[] f(String[] s)[]" gives "f(String[])[]".
  struct Case {
    const char* source;
    const char* signature;
  } cases[] = {
      {"class Point { Point(int x, int y) {} }", "Point(int,int)"},
      {"class T { void run() {} }", "run()"},
      {"class T { int m()[][] { return null; } }", "m()[][]"},
      {"class T { void m(int[][] a) {} }", "m(int[][])"},
      // The brackets of a parameter's declarator belong to its type.
      {"class T { void m(int a[][]) {} }", "m(int[][])"},
      {"class T { void m(int a[]) {} }", "m(int[])"},
      {"class T { void m(int a, java.util.List<String> b) {} }", "m(int,java.util.List)"},
      {"class T { int[] f(String[] s)[] { return null; } }", "f(String[])[]"},
      {"class T { void g(final Map<K, V> m, char c, double... d) {} }", "g(Map,char,double)"},
      {"interface I { void f(boolean b, byte y, short s, long l, float f); }",
       "f(boolean,byte,short,long,float)"},
  };
  for (const Case& c : cases) {
    Parsed p(c.source);
    std::vector<VTP_TreeP> methods = p.All(JAVA_1_op_method_decl);
    ASSERT_EQ(methods.size(), 1u) << c.source;
    EXPECT_EQ(Signature(methods[0]), c.signature) << c.source;
    // The same text through the general function, whose result is not freed by the caller.
    EXPECT_STREQ(AuditJava_MeasureString(methods[0]), c.signature) << c.source;
  }
  Parsed p("class T { int x; }");
  EXPECT_EQ(Signature(p.tree), "");
}

TEST(Names, KindsClassesAndShortNames) {
  Parsed p(
      "abstract class A { abstract void a(); static int s() { return 0; } void m() {} }\n"
      "interface I { void i(); static void j() {} }\n");
  std::vector<VTP_TreeP> methods = p.All(JAVA_1_op_method_decl);
  ASSERT_EQ(methods.size(), 5u);
  // A method without a body is abstract in an interface even without the modifier, and static
  // decides the kind in an interface as in a class.
  const char* kinds[] = {"abstract_method", "class_method", "method", "abstract_method",
                         "class_method"};
  const char* shortNames[] = {"a", "s", "m", "i", "j"};
  for (std::size_t i = 0; i < methods.size(); ++i) {
    EXPECT_STREQ(AuditJava_MethodType(methods[i]), kinds[i]) << i;
    EXPECT_STREQ(AuditJava_MethodShortName(methods[i]), shortNames[i]) << i;
  }
  VTP_TreeP a = AuditJava_MethodClass(methods[0]);
  VTP_TreeP i = AuditJava_MethodClass(methods[3]);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(i, nullptr);
  EXPECT_STREQ(AuditJava_ClassName(a), "A");
  EXPECT_STREQ(AuditJava_ClassType(a), "class");
  EXPECT_STREQ(AuditJava_ClassType(i), "interface");
  EXPECT_STREQ(AuditJava_MeasureString(i), "I");
  EXPECT_STREQ(AuditJava_MeasureString(p.tree), "module");
  // The class of a method is looked up from a method only; a class node has none, while its method
  // type falls back to "method".
  EXPECT_EQ(AuditJava_MethodClass(a), nullptr);
  EXPECT_STREQ(AuditJava_MethodType(a), "method");
}

VTP_TreeP ErrorTree(const char* text) {
  // The new tree has no parent, so the caller either puts it into another tree or destroys it.
  VTP_TreeP error = VTP_TreeMake(JAVA_1_op_errortree);
  VTP_TreeSetAtomValue(error, vtp_at_string->fromText(text));
  return error;
}

TEST(Names, AMethodThatDidNotParse) {
  // The parser's error tree in place of the declarator.
  Parsed p("class T { void m() {} }");
  std::vector<VTP_TreeP> methods = p.All(JAVA_1_op_method_decl);
  ASSERT_EQ(methods.size(), 1u);
  // Son 3 of a method declaration is its declarator. The old one is destroyed, and the error tree
  // now goes with the method's tree.
  VTP_TreeDestroySetChild(methods[0], ErrorTree("m( {"), 3);
  // Without a declarator the full signature is empty, whereas the short name gives a visible mark.
  EXPECT_EQ(Signature(methods[0]), "");
  EXPECT_STREQ(AuditJava_MethodShortName(methods[0]), "<error>");
  // A module that did not parse at all.
  VTP_TreeP lost = ErrorTree("}}}");
  EXPECT_STREQ(AuditJava_MeasureString(lost), "unparsed module");
  // This tree was never put under a parent, so nothing else frees it.
  VTP_TreeDestroy(lost);
}

TEST(Names, MeasureStringsOfPrintedNodes) {
  // A first line of 100 characters and more: its first 77 and "...".
  std::string name(60, 'v');
  // Two names of 60 characters and the " + " between them make 123, beyond the limit of 100. The
  // result is cut to 77 characters plus 3 dots, 80 in all.
  Parsed p("class T { void f() { x = (" + name + " + " + name + "); } }");
  std::vector<VTP_TreeP> plus = p.All(JAVA_1_op_plus);
  ASSERT_EQ(plus.size(), 1u);
  const std::string measured = AuditJava_MeasureString(plus[0]);
  EXPECT_EQ(measured.size(), 80u) << measured;
  EXPECT_EQ(measured.substr(77), "...");
  EXPECT_NE(measured.find("vvvv"), std::string::npos);
  // A short printed node is whole.
  Parsed small("class T { void f() { x = (a); } }");
  std::vector<VTP_TreeP> parenth = small.All(JAVA_1_op_parenth_expr);
  ASSERT_EQ(parenth.size(), 1u);
  const std::string whole = AuditJava_MeasureString(parenth[0]);
  EXPECT_LT(whole.size(), 77u);
  EXPECT_EQ(whole.find("..."), std::string::npos);
  EXPECT_NE(whole.find('a'), std::string::npos);
  // Named nodes measure as the first non-blank line of their name.
  std::vector<VTP_TreeP> ids = p.All(JAVA_1_op_identifier);
  ASSERT_FALSE(ids.empty());
  EXPECT_STREQ(AuditJava_MeasureString(ids[0]), "T");
  // The first two lines hold nothing but blanks, a tab and a carriage return, so the third is
  // taken, without its line end and without the line after it.
  VTP_TreeDestroySetChild(parenth[0], ErrorTree("\n \t\r\nsecond line\nthird"), 0);
  EXPECT_STREQ(AuditJava_MeasureString(VTP_TreeDown(parenth[0], 0)), "second line");
}

TEST(Names, CoordinatesAndTheirAbsence) {
  Parsed p("class T {\n  void f() {}\n}\n");
  std::vector<VTP_TreeP> ids = p.All(JAVA_1_op_identifier);
  ASSERT_EQ(ids.size(), 2u);
  // Starting from -1 shows that the calls write both values, also where the expected result is 0.
  int first = -1, last = -1;
  AuditJava_TreeLines(ids[1], &first, &last);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 2);
  AuditJava_TreeCoords(ids[1], &first, &last);
  // Offsets count from 0 and the end is exclusive: the first line takes 0 to 9 with its line end,
  // "  void " takes 10 to 16, so f is at 17 and ends at 18.
  EXPECT_EQ(first, 17);
  EXPECT_EQ(last, 18);
  EXPECT_EQ(AuditJava_FirstLine(ids[1]), 2);
  VTP_TreeP bare = VTP_TreeMake(JAVA_1_op_parameter_list);
  AuditJava_TreeCoords(bare, &first, &last);
  // A node made by hand has no coordinates, and 0 is given for both ends, not an error.
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
  AuditJava_TreeLines(bare, &first, &last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
  VTP_TreeDestroy(bare);
}

// A method without modifiers and type parameters starts at its first word, not after the token
// before it; with them it starts at the first of them.
TEST(Names, MethodsStartAtTheirFirstWord) {
  const std::string text =
      "interface I {\n  void a();\n  int b();\n  <T> T c();\n  public void d();\n}\n";
  Parsed p(text);
  std::vector<VTP_TreeP> methods = p.All(JAVA_1_op_method_decl);
  ASSERT_EQ(methods.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(AuditJava_FirstLine(methods[i]), i + 2) << i;
    int first = -1, last = -1;
    AuditJava_TreeCoords(methods[i], &first, &last);
    // Character i of "vi<p" is the first one of void, int, <T> and public. A start placed too
    // early would find a line end or a blank.
    EXPECT_EQ(text.substr(static_cast<std::size_t>(first), 1), std::string("vi<p").substr(i, 1))
        << i;
  }
}

TEST(Methsig, TheMetricReportsTheModulesSignatures) {
  qa_java_test::InitLibrary();
  qa_java_test::Scratch app, data;
  app.File("P.java", "class P { P(int a, int b) {} void run() {} }\n");
  audit_EnvironmentS* env = audit_Environment;
  env->setApplication(app.path.c_str(), data.path.c_str(), "*.java", nullptr, nullptr);
  testing::internal::CaptureStdout();
  env->parseFile("P.java", "module");
  testing::internal::GetCapturedStdout();
  AuditMetricS* methsig = AuditMetric_FromName(2, "methsig", nullptr);
  ASSERT_NE(methsig, nullptr);
  methsig->compute(methsig);
  methsig->compute(methsig);  // computed once a module
  const TListS& methods = auditJava_contents.functionItems;
  ASSERT_EQ(methods.count, 2);
  const char* expected[] = {"P(int,int)", "run()"};
  for (int i = 0; i < 2; ++i)
    EXPECT_STREQ(reinterpret_cast<const char*>(methsig->value(methsig, methods.items[i])),
                 expected[i]);
  // An item that is not a method of the module has no signature, and the value is 0.
  EXPECT_EQ(methsig->value(methsig, auditJava_contents.moduleTree), 0);
  env->endModule();
  // The signatures go with the module, and a null item is answered with 0 as well.
  EXPECT_EQ(methsig->value(methsig, nullptr), 0);
  env->endApplication();
}

}  // namespace
