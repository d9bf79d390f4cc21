/*
 * Checks the long path call against buffers of different sizes, and an import entry's plain fields
 * and attachment pointer.
 */
#include "mvdata/importentry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LongPathName, CopiesThePathOrAsksForRoom) {
  struct Case {
    const char16_t* path;
    unsigned size;
    unsigned answer;
    std::u16string buffer;  // what the buffer holds afterwards
  };
  // The path has 19 characters and needs 20 with its terminator. Size 20 therefore copies and
  // answers 19, while size 19 copies nothing and answers 20, the room needed.
  const Case cases[] = {
      {u"/no/such/dir/file.c", 64, 19, u"/no/such/dir/file.c"},
      {u"/no/such/dir/file.c", 20, 19, u"/no/such/dir/file.c"},
      {u"/no/such/dir/file.c", 19, 20, u"untouched"},
      {u"/no/such/dir/file.c", 0, 20, u"untouched"},
      {u"", 1, 0, u""},
  };
  for (const Case& c : cases) {
    std::u16string buffer(64, u'#');
    // Ten characters take in the terminator, so an untouched buffer reads as this word. The #
    // marks behind it would show up if a copied path lacked its own terminator.
    buffer.replace(0, 10, u"untouched", 10);
    const unsigned answer = MvGetLongPathName(c.path, buffer.data(), c.size);
    EXPECT_EQ(answer, c.answer) << c.size;
    EXPECT_EQ(std::u16string(buffer.c_str()), c.buffer) << c.size;
  }
}

TEST(ImportEntry, KeepsItsFieldsAndSwapsAttachmentsWithoutFreeingThem) {
  CMvImportEntry entry({7, u"main", 3, u"src/a.c", 10, 20, 4});
  EXPECT_EQ(entry.m_nKey, 7);
  EXPECT_EQ(entry.m_strName, u"main");
  EXPECT_EQ(entry.m_nType, 3);
  EXPECT_EQ(entry.m_strModule, u"src/a.c");
  EXPECT_EQ(entry.m_nStart, 10);
  EXPECT_EQ(entry.m_nStop, 20);
  EXPECT_EQ(entry.m_nTarget, 4);
  EXPECT_FALSE(entry.IsCallEntry() || entry.IsUseEntry() || entry.IsInheritanceEntry());
  EXPECT_EQ(entry.GetAttachment(), nullptr);
  // Attachments are the import's records; the entry never frees them.
  alignas(8) unsigned char first[8] = {1};
  alignas(8) unsigned char second[8] = {2};
  // The test compares these pointers but does not read lexers through them. The arrays are on the
  // stack, so the entry must not delete what it is given.
  auto* a = reinterpret_cast<CTableLexer*>(first);
  auto* b = reinterpret_cast<CTableLexer*>(second);
  entry.SetAttachment(a);
  entry.SetAttachment(b);
  EXPECT_EQ(entry.GetAttachment(), b);
  EXPECT_EQ(first[0], 1);
  entry.UnsetAttachment();
  EXPECT_EQ(entry.GetAttachment(), nullptr);
}

}  // namespace
