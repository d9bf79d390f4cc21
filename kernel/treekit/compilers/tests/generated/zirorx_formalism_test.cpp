// The formalism code that zirorc writes for ZIROR, in a program where nothing else makes the
// formalism: its Init makes a formalism that saves to the description the compiler saved.
#include <gtest/gtest.h>

#include <string>

// The generated header declares with the kit's names: they come first.
#include <stdvm.h>
#include <vtp.h>

#include "ZirorX_f.h"

#include <treekit/vtp_ast.h>

#include "mrv_test/support.h"

namespace {

TEST(ZirorFormalismCode, InitMakesTheFormalismTheCompilerSaved) {
  VTP_Init();
  ASSERT_EQ(VTP_FormalismFind("ZIROR", 1), nullptr);
  ZIRORX_1_Init();
  ASSERT_NE(ZIRORX_1_formalism, nullptr);
  EXPECT_EQ(VTP_FormalismFind("ZIROR", 1), ZIRORX_1_formalism);
  mrv::test::ScratchDir dir;
  VTP_FormalismSave(ZIRORX_1_formalism, (dir / "made.ast").c_str());
  EXPECT_EQ(mrv::test::ReadFile(dir / "made.ast"), mrv::test::ReadFile(ZIRORX_AST));
  // The handles are the formalism's objects, operators indexed in their order.
  EXPECT_EQ(ZIRORX_1_op_meta->index, 0);
  EXPECT_EQ(ZIRORX_1_op_string->index, 50);
  EXPECT_EQ(VTP_OperatorNthPhylum(ZIRORX_1_op_language, 3), ZIRORX_1_ph_ZONES);
  EXPECT_EQ(ZIRORX_1_fr_focus->controls, 1u);

  VTP_FormalismP made = ZIRORX_1_formalism;
  ZIRORX_1_Init();
  EXPECT_EQ(ZIRORX_1_formalism, made);
  EXPECT_EQ(made->operators.count, 51);
}

bool undone = false;

TEST(ZirorFormalismCode, AFailedBuildLeavesNoFormalism) {
  VTP_Init();
  VTP_FormalismP f = VTP_FormalismMake("BROKEN", 1);
  const Exception_ObjectS* raised = nullptr;
  Exception_Protect(
      [&] {
        VTP_FormalismComplete(
            f,
            [] {
              VTP_OperatorMakeAtom("half", VTP_FormalismFind("BROKEN", 1));
              _Exception_Raise(&EX_NOMEM, nullptr);
            },
            [] { undone = true; });
      },
      [&] { raised = _exception_Raised; });
  EXPECT_EQ(raised, &EX_NOMEM);
  EXPECT_TRUE(undone);
  EXPECT_EQ(VTP_FormalismFind("BROKEN", 1), nullptr);
}

}  // namespace
