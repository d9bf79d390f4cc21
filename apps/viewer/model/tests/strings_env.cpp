/*
 * Registers a global gtest environment during static initialisation, so the viewer's string table
 * is loaded and set as resource module before the first test and freed after the last.
 */
#include "strings_env.h"

#include <gtest/gtest.h>

#include "nubbase/resource.h"

namespace {

class ViewerStrings : public ::testing::Environment {
 public:
  void SetUp() override {
    module_ = mvviewer::LoadViewerStrings();
    ASSERT_NE(module_, nullptr) << "the installed viewer string table";
    NubSetResourceHandle(module_);
  }
  void TearDown() override { NubFreeLibrary(module_); }

 private:
  NubModule* module_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const kStrings =
    ::testing::AddGlobalTestEnvironment(new ViewerStrings);

}  // namespace
