// The document frame is made by the name its templates give.
#include "cover/child_frame.h"

#include <gtest/gtest.h>

#include "cover/app.h"

namespace {

TEST(ChildFrame, IsMadeByTheTemplatesName) {
  winkit::ClassRegistry registry;
  ASSERT_TRUE(registry.Add(CChildFrame::kClass));
  const CoverTemplate& source = CoverTemplates()[2];
  ASSERT_STREQ(source.frameClass, "CChildFrame");
  const std::unique_ptr<winkit::Object> made = registry.Create(source.frameClass);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(winkit::DowncastTo<CChildFrame>(made.get()), nullptr);
  EXPECT_EQ(registry.Find("cchildframe"), &CChildFrame::kClass);
}

}  // namespace
