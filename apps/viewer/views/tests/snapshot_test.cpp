/*
 * Checks how element snapshots are turned into a binary block, read back, written as text and
 * passed through the clipboard. Test data is written as plain rows, which Entries() converts for
 * the code under test and Rows() converts back for comparison. The stored golden block holds the
 * same four entries as kNested, which pins the byte layout in both directions, and damaged copies
 * of it drive the refusals.
 */
#include "mvviews/snapshot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace {

using mvviews::CElementSnapshot;
using mvviews::CSnapshotEntry;
using mvviews::SnapshotEntries;

using Row = std::tuple<int32_t, std::wstring, std::wstring, int32_t, int32_t>;

// Component 12 at top level and selected; component 13 inside group 40 "Inner", which sits in
// the selected top-level group 41 "Outer".
const std::vector<Row> kNested = {{12, L"", L"main", 0, 1},
                                  {13, L"", L"gr\u00fcn", 40, 0},
                                  {40, L"Inner", L"", 41, 0},
                                  {41, L"Outer", L"", 0, 1}};

SnapshotEntries Entries(const std::vector<Row>& rows) {
  SnapshotEntries entries;
  for (const auto& [number, group, component, parent, selected] : rows) {
    auto entry = std::make_unique<CSnapshotEntry>();
    entry->number = number;
    entry->groupName = group;
    entry->componentName = component;
    entry->parentNumber = parent;
    entry->selected = selected;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<Row> Rows(const SnapshotEntries& entries) {
  std::vector<Row> rows;
  for (const auto& e : entries) {
    rows.emplace_back(e->number, e->groupName, e->componentName, e->parentNumber, e->selected);
  }
  return rows;
}

// Binary mode keeps line-end bytes as they are. A file that cannot be opened gives an empty
// string, which the size check in the first block case catches.
std::string Golden() {
  std::ifstream in(
      std::string(MRV_SOURCE_DIR) + "/apps/viewer/views/tests/data/nested_group.morvane",
      std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SnapshotBlock, TheGoldenBlockReadsBackAndIsWrittenByteForByte) {
  const std::string golden = Golden();
  // A four-byte count, 20 fixed bytes for each of the four entries and two bytes for each of the
  // 18 characters in their names: 4 + 80 + 36 = 120.
  ASSERT_EQ(golden.size(), 120u);
  SnapshotEntries read;
  ASSERT_TRUE(mvviews::DecodeSnapshotBlock(golden, read));
  EXPECT_EQ(Rows(read), kNested);
  EXPECT_EQ(mvviews::EncodeSnapshotBlock(Entries(kNested)), golden);
}

TEST(SnapshotBlock, EveryTruncationReadsNothing) {
  const std::string golden = Golden();
  for (std::size_t length = 0; length < golden.size(); ++length) {
    // The leftover entry shows that a failed read empties its output instead of leaving old
    // content in it.
    SnapshotEntries read = Entries({{1, L"", L"left over", 0, 0}});
    EXPECT_FALSE(mvviews::DecodeSnapshotBlock(std::string_view(golden).substr(0, length), read))
        << length;
    EXPECT_TRUE(read.empty()) << length;
  }
}

TEST(SnapshotBlock, MalformedBlocksReadNothing) {
  const std::string golden = Golden();
  struct Case {
    const char* what;
    std::size_t at;
    std::string bytes;
  };
  // The first entry's number is at offset 4, the mark of its first string at 8 to 10 and the
  // length at 11. A length of 0xF0 asks for 240 characters, 480 bytes, from a block of 120.
  const std::vector<Case> cases = {
      {"a count past the block", 0, std::string("\x05\x00\x00\x00", 4)},
      {"a huge count", 0, std::string("\xff\xff\xff\x7f", 4)},
      {"no string mark", 8, std::string("\x00", 1)},
      {"an ANSI string", 9, std::string("\x04\x00", 2)},
      {"a length past the block", 11, std::string("\xff\xf0\x00", 3)},
      {"a 32-bit length past the block", 11, std::string("\xff\xff\xff\xff\xff\xff\x7f", 7)},
  };
  for (const Case& c : cases) {
    std::string block = golden;
    block.replace(c.at, c.bytes.size(), c.bytes);
    SnapshotEntries read;
    EXPECT_FALSE(mvviews::DecodeSnapshotBlock(block, read)) << c.what;
    EXPECT_TRUE(read.empty()) << c.what;
  }
}

// Up to 254 fits in one byte; 0xFF announces two more, and 0xFFFF in those announces another four.
// 0xFFFE already needs the long form, since that value is part of the string mark. 70000 is
// 0x11170, stored as 70 11 01 00.
TEST(SnapshotBlock, NameLengthsTakeOneThreeOrSevenBytes) {
  // Length bytes after the 0xFF 0xFFFE mark, by name length.
  const std::vector<std::tuple<std::size_t, std::string>> cases = {
      {0, std::string("\x00", 1)},
      {254, std::string("\xfe", 1)},
      {255, std::string("\xff\xff\x00", 3)},
      {0xFFFD, std::string("\xff\xfd\xff", 3)},
      {0xFFFE, std::string("\xff\xff\xff\xfe\xff\x00\x00", 7)},
      {70000, std::string("\xff\xff\xff\x70\x11\x01\x00", 7)},
  };
  for (const auto& [length, prefix] : cases) {
    const std::vector<Row> rows = {{7, std::wstring(length, L'g'), L"", 0, 0}};
    const std::string block = mvviews::EncodeSnapshotBlock(Entries(rows));
    EXPECT_EQ(block.substr(8, 3), std::string("\xff\xfe\xff", 3)) << length;
    EXPECT_EQ(block.substr(11, prefix.size()), prefix) << length;
    // Count, number, mark, length bytes, characters, the empty component name and two closing
    // integers: a length of 255 gives 4 + 4 + 3 + 3 + 510 + 4 + 8 = 536.
    EXPECT_EQ(block.size(), 4 + 4 + 3 + prefix.size() + 2 * length + 4 + 8) << length;
    SnapshotEntries read;
    ASSERT_TRUE(mvviews::DecodeSnapshotBlock(block, read)) << length;
    EXPECT_EQ(Rows(read), rows) << length;
  }
}

TEST(SnapshotBlock, NamesOutsideTheBasicPlaneRoundTrip) {
  const std::vector<Row> rows = {{3, L"", L"f\U0001F600x", 0, 1}};
  const std::string block = mvviews::EncodeSnapshotBlock(Entries(rows));
  // Byte 15 is the component name's length: count and number take 8 bytes, the empty group name 4
  // and the next mark 3.
  EXPECT_EQ(static_cast<unsigned char>(block[15]), 4u);  // two surrogates count as two
  SnapshotEntries read;
  ASSERT_TRUE(mvviews::DecodeSnapshotBlock(block, read));
  EXPECT_EQ(Rows(read), rows);
}

TEST(SnapshotText, OneLinePerEntryEndingInALineFeed) {
  EXPECT_EQ(mvviews::FormatSnapshotText(Entries(kNested)),
            L"No.\tName\tParentNo.\n"
            L"12\tmain\t0\n"
            L"13\tgr\u00fcn\t40\n"
            L"40\tInner\t41\n"
            L"41\tOuter\t0\n");
}

TEST(SnapshotClipboard, CopyPutsBothFormsAndReadingGivesTheEntries) {
  winkit::Clipboard clipboard;
  ASSERT_TRUE(clipboard.Open(9));
  // A foreign format, there to show that copying with false leaves it in place and copying with
  // true removes it.
  clipboard.Set(9, "Other", "kept");
  clipboard.Close(9);

  CElementSnapshot copied;
  copied.Entries() = Entries(kNested);
  ASSERT_TRUE(copied.CopyToClipboard(clipboard, false));
  ASSERT_TRUE(clipboard.Open(9));
  EXPECT_EQ(clipboard.Get(9, mvviews::kPrivateClipboardFormat), Golden());
  EXPECT_EQ(
      clipboard.Get(9, winkit::kUnicodeTextFormat),
      "No.\tName\tParentNo.\n12\tmain\t0\n13\tgr\xc3\xbcn\t40\n40\tInner\t41\n41\tOuter\t0\n");
  EXPECT_EQ(clipboard.Get(9, "Other"), "kept");
  clipboard.Close(9);

  CElementSnapshot pasted;
  // Filled in beforehand to show that a read resets these fields as well as the entries.
  pasted.description = "&Undo Delete";
  pasted.currentElementName = L"main";
  pasted.nextGroupNumber = 50;
  ASSERT_TRUE(pasted.ReadFromClipboard(clipboard));
  EXPECT_EQ(Rows(pasted.Entries()), kNested);
  EXPECT_EQ(pasted.description, "");
  EXPECT_EQ(pasted.currentElementName, L"");
  EXPECT_EQ(pasted.nextGroupNumber, 0);
  EXPECT_FALSE(pasted.BlockUnreadable());

  ASSERT_TRUE(copied.CopyToClipboard(clipboard, true));
  ASSERT_TRUE(clipboard.Open(9));
  EXPECT_EQ(clipboard.Get(9, "Other"), std::nullopt);
  clipboard.Close(9);
}

// Owner 9 keeps the clipboard open, so the snapshot cannot open it. The refused copy writes
// nothing, yet the refused read still empties the snapshot's entries.
TEST(SnapshotClipboard, ABusyClipboardIsLeftAlone) {
  winkit::Clipboard clipboard;
  ASSERT_TRUE(clipboard.Open(9));
  CElementSnapshot snapshot;
  snapshot.Entries() = Entries(kNested);
  EXPECT_FALSE(snapshot.CopyToClipboard(clipboard, true));
  EXPECT_FALSE(snapshot.ReadFromClipboard(clipboard));
  EXPECT_TRUE(snapshot.Entries().empty());
  EXPECT_TRUE(clipboard.Formats(9).empty());
  clipboard.Close(9);
}

// Reading returns true whenever the clipboard could be opened. Only BlockUnreadable() tells a
// missing block from a damaged one, here the first 60 of 120 bytes.
TEST(SnapshotClipboard, ReadingWithoutOrWithABadBlockGivesNoEntries) {
  winkit::Clipboard clipboard;
  CElementSnapshot snapshot;
  snapshot.Entries() = Entries(kNested);
  EXPECT_TRUE(snapshot.ReadFromClipboard(clipboard));
  EXPECT_TRUE(snapshot.Entries().empty());
  EXPECT_FALSE(snapshot.BlockUnreadable());

  ASSERT_TRUE(clipboard.Open(9));
  clipboard.Set(9, mvviews::kPrivateClipboardFormat, Golden().substr(0, 60));
  clipboard.Close(9);
  EXPECT_TRUE(snapshot.ReadFromClipboard(clipboard));
  EXPECT_TRUE(snapshot.Entries().empty());
  EXPECT_TRUE(snapshot.BlockUnreadable());
}

}  // namespace
