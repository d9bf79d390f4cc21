/*
 * Parses short Ada texts, walks them into one call model and checks what the model's flags change.
 * Each text is walked in the order given and the calls are resolved once, after the last one, so
 * the order of the texts takes part in the result. The tests build the same texts under two sets
 * of flags and compare tasks or call targets.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../src/call_model.h"
#include "support.h"

namespace {

using qa_ada_test::Parsed;

// The model of the texts, walked in their order with those flags and resolved.
struct Model {
  Model(const std::vector<const char*>& texts, qa_ada::CallModelFlags flags) {
    model.flags = flags;
    for (const char* text : texts) {
      // The parsed texts are kept for as long as the model built from their trees.
      trees.push_back(std::make_unique<Parsed>(text));
      qa_ada::CallModelWalk(&model, "m.adb", trees.back()->tree);
    }
    qa_ada::CallModelResolve(&model);
  }
  // Gives null for an unknown name, so the tests check the result before using it.
  qa_ada::CallNode* Unit(const std::string& name) {
    for (qa_ada::CallNode* unit : model.units)
      if (unit->name == name) return unit;
    return nullptr;
  }
  std::vector<std::unique_ptr<Parsed>> trees;
  qa_ada::CallModel model;
};

TEST(CallModel, TaskDeclarationsMakeTasksOnlyWhenAsked) {
  const std::vector<const char*> texts = {"package P is task T is entry E; end T; end P;"};
  Model full(texts, {});
  ASSERT_NE(full.Unit(".P"), nullptr);
  ASSERT_EQ(full.Unit(".P")->tasks.size(), 1u);
  EXPECT_EQ(full.Unit(".P")->tasks[0]->entries.size(), 2u);  // the joining node and the entry
  qa_ada::CallModelFlags bodiesOnly;
  bodiesOnly.taskDeclarations = false;
  Model reduced(texts, bodiesOnly);
  ASSERT_NE(reduced.Unit(".P"), nullptr);
  EXPECT_TRUE(reduced.Unit(".P")->tasks.empty());
}

TEST(CallModel, TheUnitNameAsQualifierOnlyWhenAsked) {
  // F from A.X's subprogram: by full names B.F comes first; A.F is found with the qualifier A.
  const std::vector<const char*> texts = {
      "package body B is function F return Integer is begin return 2; end F; end B;",
      "package body A is function F return Integer is begin return 1; end F; end A;",
      "package body A.X is procedure R is V : Integer; begin V := F; end R; end A.X;"};
  auto target = [&](qa_ada::CallModelFlags flags) {
    Model m(texts, flags);
    qa_ada::CallNode* unit = m.Unit(".A.X");
    if (unit == nullptr) return std::string("(no unit)");
    for (qa_ada::CallNode* n : unit->procedures)
      if (!qa_ada::CallModelIsJoining(*n) && !n->calls.empty())
        return n->calls[0].target != nullptr ? n->calls[0].target->name : std::string("(none)");
    return std::string("(no call)");
  };
  EXPECT_EQ(target({}), ".A.F");
  qa_ada::CallModelFlags unqualified;
  // Without the qualifier, the search takes the first F it meets, and B is walked before A.
  unqualified.unitQualifier = false;
  EXPECT_EQ(target(unqualified), ".B.F");
}

}  // namespace
