// RIRI_1_Init in a program where the formalism "RIRI" 1 was read from its description first:
// the handles are bound to that formalism's objects, and the parser builds trees of it.
#include <gtest/gtest.h>

// The generated header declares with the kit's names: they come first.
#include <stdvm.h>
#include <vtp.h>

#include "Riri_f.h"

#include <treekit/riri.h>
#include <treekit/vtp_ast.h>

#include "riri_test_util.h"

namespace {

TEST(RiriPreloaded, InitBindsTheHandlesOfTheFormalismThatExists) {
  VTP_Init();
  ASSERT_EQ(VTP_FormalismFind("RIRI", 1), nullptr);
  ASSERT_EQ(RIRI_1_op_code, nullptr);
  VTP_FormalismP loaded = VTP_FormalismLoad(RIRI_AST);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(VTP_FormalismFind("RIRI", 1), loaded);

  RIRI_1_Init();
  EXPECT_EQ(RIRI_1_formalism, loaded);
  EXPECT_EQ(loaded->operators.count, 63);
  EXPECT_EQ(RIRI_1_op_meta, VTP_OperatorByName("meta", loaded));
  EXPECT_EQ(RIRI_1_op_code, VTP_OperatorByName("code", loaded));
  EXPECT_EQ(RIRI_1_ph_NOEDIT, VTP_PhylumByName("NOEDIT", loaded));
  EXPECT_EQ(RIRI_1_fr_focus, VTP_FrameByName("focus", loaded));

  riri_test::Result r = riri_test::Parse("[SEP] <hv 1, 4>");
  EXPECT_EQ(r.tree, "(sep ident\"hv\" (params integer\"1\" integer\"4\"))");
}

}  // namespace
