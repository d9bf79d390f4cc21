/*
 * Sends the same items through a string context and a file context and compares the results
 * exactly. The file context must encode as UTF-8, and must leave open a stream that it was given.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "nubbase/dumpctx.h"
#include "test_support.h"

namespace {

// What the items write, through the base class as callers see it.
void WriteItems(CDumpCtx& context) {
  // operator<< returns a pointer to the context, so the items are written as separate statements
  // and not chained.
  context << 3;
  context << u' ';
  context << true;
  context << u"x";
  context << -12;
  context << false;
  context << u"\u00e9";
  context << static_cast<const char16_t*>(nullptr);
}

TEST(Dump, StringContextCollects) {
  CStringDumpContext context;
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(context)), u"");
  CDumpCtx* self = context << 1;
  EXPECT_EQ(self, &context);
  WriteItems(context);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(context)), u"13 truex-12false\u00e9");
}

TEST(Dump, FileContextWritesUtf8) {
  nubtest::ScratchDir scratch;
  const std::string path = scratch.Path() + "/dump.txt";
  {
    CFileDumpContext context(SString(path.c_str()));
    ASSERT_TRUE(context.IsOpen());
    WriteItems(context);
  }
  EXPECT_EQ(nubtest::ReadFile(path), "3 truex-12false\xC3\xA9");

  FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  {
    CFileDumpContext onStream(stream);
    onStream << 7;
  }
  EXPECT_GE(std::fputs("!", stream), 0);  // still open
  // Going from writing to reading on one stream needs a reposition in between.
  std::rewind(stream);
  char text[8] = {};
  EXPECT_EQ(std::fread(text, 1, sizeof text - 1, stream), 2u);
  EXPECT_STREQ(text, "7!");
  std::fclose(stream);

  CFileDumpContext none;
  EXPECT_FALSE(none.IsOpen());
  // A context without a file must accept output quietly.
  none << u"nowhere";
}

}  // namespace
