/*
 * Saves the built-in C formalism to a temporary file, loads it again and expects no difference
 * between the two.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include <syn_c/c_formalism.h>
#include <treekit/vtp_ast.h>

#include "../../treekit/tests/vtp_ast_compare.h"

namespace {

TEST(CFormalismAst, WrittenAndReadBackIsTheBuiltInFormalism) {
  VTP_Init();
  C_1_Init();
  VTP_FormalismP builtIn = C_1_op_meta->formalism;
  char path[] = "/tmp/c_formalism_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // mkstemp is needed just for a unique name; saving opens the path by itself.
  close(fd);
  VTP_FormalismSave(builtIn, path);
  VTP_FormalismP loaded = VTP_FormalismLoad(path);
  std::remove(path);
  ASSERT_NE(loaded, nullptr);
  // Were the same object returned, the comparison below would pass without testing anything.
  ASSERT_NE(loaded, builtIn);
  EXPECT_EQ(VtpAstDifference(builtIn, loaded), "");
  EXPECT_EQ(loaded->operators.count, 252);
  EXPECT_EQ(loaded->phyla.count, 114);
  EXPECT_EQ(loaded->frames.count, 3);
  // The loaded frames hang on the loaded formalism's own phylum of every operator.
  auto* focus = static_cast<VTP_FrameP>(loaded->frames.items[2]);
  EXPECT_EQ(focus->phylum, VTP_PhylumByName("EVERY", loaded));
}

}  // namespace
