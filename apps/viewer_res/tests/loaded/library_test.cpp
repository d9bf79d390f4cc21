/*
 * Loads and unloads the resource library twice in one process, checking the string table and the
 * template registry before, during and after each round. The second round shows that unloading
 * leaves the process able to load it again.
 */
#include <gtest/gtest.h>

#include "library.h"
#include "nubbase/resource.h"
#include "winkit/form.h"
#include "winkit/resource.h"

namespace mvresults_test {
namespace {

// Loading joins the string table and the templates; unloading leaves neither behind; loading
// again restores both.
TEST(ResourceLibrary, JoinsWhenLoadedAndLeavesWhenUnloaded) {
  winkit::ResourceRegistry& registry = winkit::ResourceRegistry::Process();
  // Both must start out empty, or the checks after loading would prove nothing.
  ASSERT_EQ(NubGetResourceHandle(), nullptr);
  ASSERT_TRUE(registry.Empty());
  for (int round = 0; round < 2; ++round) {
    LoadedLibrary library;
    ASSERT_TRUE(library.Loaded()) << dlerror();
    EXPECT_NE(NubGetResourceHandle(), nullptr);
    EXPECT_EQ(Text(22), "Morvane Viewer");
    const std::optional<winkit::DialogTemplate> about = registry.FindTemplate(100);
    ASSERT_TRUE(about.has_value());
    EXPECT_EQ(about->caption, "About %s Viewer");
    EXPECT_EQ(about->width, 295);
    EXPECT_EQ(about->height, 155);
    EXPECT_EQ(winkit::LoadTemplate(100).controls.size(), 5u);

    // Closing by hand clears the handle, so the destructor does not close it a second time.
    EXPECT_EQ(library.Close(), 0);
    EXPECT_EQ(NubGetResourceHandle(), nullptr);
    EXPECT_EQ(Text(22), "");
    EXPECT_TRUE(registry.Empty());
    EXPECT_FALSE(registry.FindTemplate(100).has_value());
    // Unlike FindTemplate, LoadTemplate still returns a template for a missing number, but one
    // without controls.
    EXPECT_TRUE(winkit::LoadTemplate(100).controls.empty());
  }
}

}  // namespace
}  // namespace mvresults_test
