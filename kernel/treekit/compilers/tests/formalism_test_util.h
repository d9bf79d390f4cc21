// What the tests of the kit's description-language formalisms share: the names of a formalism's
// operators or phyla in their order, the formalism written out against the description file the
// compiler made, and the frames of the comments and the focus mark.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <treekit/vtp.h>
#include <treekit/vtp_ast.h>

#include "mrv_test/support.h"

namespace formalism_test {

inline std::vector<std::string> Names(const TListS& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.count; ++i) {
    // Operators and phyla both start with their name.
    out.emplace_back(*static_cast<char* const*>(list.items[i]));
  }
  return out;
}

// The formalism as the kit writes it is, byte for byte, the description file at ast.
inline void ExpectWrittenAs(VTP_FormalismP formalism, const char* ast) {
  mrv::test::ScratchDir dir;
  VTP_FormalismSave(formalism, (dir / "made.ast").c_str());
  EXPECT_EQ(mrv::test::ReadFile(dir / "made.ast"), mrv::test::ReadFile(ast));
}

// The three frames, in this order: comment lists before and after a node (copy, save) and the
// focus mark (copy).
inline void ExpectCommentAndFocusFrames(VTP_FormalismP formalism, VTP_FrameP prefix,
                                        VTP_FrameP postfix, VTP_FrameP focus) {
  const struct {
    VTP_FrameP frame;
    const char* name;
    VTP_AtomTypeP type;
    unsigned controls;
  } frames[] = {{prefix, "prefix", vtp_at_tree, 3},
                {postfix, "postfix", vtp_at_tree, 3},
                {focus, "focus", vtp_at_integer, 1}};
  ASSERT_EQ(formalism->frames.count, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(formalism->frames.items[i], frames[i].frame);
    EXPECT_STREQ(frames[i].frame->name, frames[i].name);
    EXPECT_EQ(frames[i].frame->atomType, frames[i].type);
    EXPECT_EQ(frames[i].frame->controls, frames[i].controls);
  }
}

}  // namespace formalism_test
