/*
 * Checks plat::XmlEscape against a table of texts, among them one that already holds an entity,
 * whose ampersand is escaped once more.
 */
#include "platform/format.h"

#include <gtest/gtest.h>

namespace {

TEST(XmlEscape, MarkupCharactersBecomeEntities) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"a<b & \"c\">", "a&lt;b &amp; &quot;c&quot;&gt;"},
      {"&amp;", "&amp;amp;"},
      {"it's", "it's"},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(plat::XmlEscape(text), escaped) << text;
}

}  // namespace
