// JAVA_1_Init in a program where the formalism "JAVA" 1 was read from its description first: the
// handles are bound to that formalism's objects rather than left null, and the parser builds
// trees of it.
#include <gtest/gtest.h>

#include <syn_java/java.h>
#include <treekit/vtp_ast.h>

namespace {

TEST(JavaPreloaded, InitBindsTheHandlesOfTheFormalismThatExists) {
  VTP_Init();
  ASSERT_EQ(VTP_FormalismFind("JAVA", 1), nullptr);
  ASSERT_EQ(JAVA_1_op_comp_unit, nullptr);
  VTP_FormalismP loaded = VTP_FormalismLoad(JAVA_AST);
  ASSERT_NE(loaded, nullptr);

  JAVA_1_Init();
  EXPECT_EQ(JAVA_1_formalism, loaded);
  EXPECT_EQ(loaded->operators.count, 173);
  EXPECT_EQ(JAVA_1_op_meta, VTP_OperatorByName("meta", loaded));
  EXPECT_EQ(JAVA_1_op_comp_unit, VTP_OperatorByName("comp_unit", loaded));
  EXPECT_EQ(JAVA_1_op_threadsafe, VTP_OperatorByName("threadsafe", loaded));
  EXPECT_EQ(JAVA_1_ph_COORD_ON_COMMENT, VTP_PhylumByName("COORD_ON_COMMENT", loaded));
  EXPECT_EQ(JAVA_1_ph_TOPOP, VTP_PhylumByName("TOPOP", loaded));
  EXPECT_EQ(JAVA_1_fr_focus, VTP_FrameByName("focus", loaded));

  CIO_InputP in = StringInput_Create("import a.b;");
  VTP_TreeP tree = JAVA_Parse(in);
  CIO_InputDestroy(in);
  EXPECT_EQ(VTP_TreeOperator(tree), VTP_OperatorByName("comp_unit", loaded));
  VTP_TreeDestroy(tree);
}

}  // namespace
