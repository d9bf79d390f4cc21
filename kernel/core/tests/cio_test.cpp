#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "settings_internal.h"
#include "vmcore/cio.h"
#include "vmcore/exception.h"
#include "vmcore/fast.h"

namespace {

struct Read {
  int c, line, column;
  long offset;
  bool operator==(const Read&) const = default;
};

std::vector<Read> ReadAll(CIO_InputP in) {
  std::vector<Read> out;
  for (int i = 0; i < 100000; ++i) {
    int c = CIO_InputGetChar(in);
    out.push_back({c, in->pos.line, in->pos.column, in->pos.offset});
    if (c == 0) break;
  }
  return out;
}

std::string TempFile(const std::string& bytes) {
  char name[] = "/tmp/vmcore_cio_XXXXXX";
  int fd = mkstemp(name);
  EXPECT_GE(fd, 0);
  FILE* f = fdopen(fd, "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return name;
}

TEST(TextFileInput, LineEndPairsFoldToOne) {
  struct Case {
    std::string bytes;
    std::string chars;
    std::vector<long> offsets;  // after each character
  };
  const Case cases[] = {
      {"a\r\nb", "a\nb\n", {1, 2, 3, 3}},
      {"a\n\rb", "a\nb\n", {1, 2, 3, 3}},
      {"a\r\rb\n", "a\n\nb\n", {1, 2, 3, 4, 5}},
      {"a\rb\nc\n", "a\nb\nc\n", {1, 2, 3, 4, 5, 6}},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    std::string path = TempFile(c.bytes);
    CIO_InputP in = TextFileInput_Open(path.c_str());
    std::vector<Read> got = ReadAll(in);
    std::string chars;
    std::vector<long> offsets;
    for (const Read& r : got)
      if (r.c) chars += static_cast<char>(r.c), offsets.push_back(r.offset);
    EXPECT_EQ(chars, c.chars) << c.bytes;
    EXPECT_EQ(offsets, c.offsets) << c.bytes;
    EXPECT_EQ(got.back().c, 0);
    TextFileInput_Close(in);
    std::remove(path.c_str());
  }
}

TEST(TextFileInput, SeekFarIntoCrlfFileMatchesReading) {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "line " + std::to_string(i) + "\r\n";
  std::string path = TempFile(text);
  CIO_InputP in = TextFileInput_Open(path.c_str());
  std::vector<Read> first = ReadAll(in);
  std::vector<CIO_PositionS> positions;
  // Re-read from several positions, including just after a line end and at block bounds.
  for (long target : {1500L, 1024L, 2048L, 7L, 3000L}) {
    std::size_t index = static_cast<std::size_t>(target);
    CIO_PositionS at = {first[index - 1].line, first[index - 1].column, first[index - 1].offset};
    CIO_InputSeek(in, at);
    for (std::size_t k = index; k < index + 40 && k < first.size(); ++k) {
      int c = CIO_InputGetChar(in);
      ASSERT_EQ((Read{c, in->pos.line, in->pos.column, in->pos.offset}), first[k])
          << target << "+" << k;
    }
    long physical = TextFileInput_PhysicalOffset(in, at);
    EXPECT_GE(physical, target);
  }
  // A block copy between two positions gives the folded text.
  CIO_PositionS from = {1, 0, 0}, to = {first[13].line, first[13].column, first[13].offset};
  char block[32];
  CIO_InputGetBlock(in, block, from, to);
  EXPECT_STREQ(block, "line 0\nline 1\n");
  TextFileInput_Close(in);
  std::remove(path.c_str());
}

// A text file is read ahead in blocks: reading it with the give-backs, seeks and block copies a
// scanner makes must give what the plain file input gives on the same text already folded,
// character for character and position for position, across the read-ahead's bounds (line-end
// pairs split over them, a 0 byte, bytes above 127 given back, an unterminated last line).
TEST(TextFileInput, ReadAheadGivesWhatReadingOneByOneGives) {
  auto fold = [](const std::string& bytes) {
    std::string out;
    char pending = 0;
    for (char c : bytes) {
      if (c == '\r' || c == '\n') {
        if (pending && pending != c) {
          pending = 0;
          continue;
        }
        pending = c;
        out += '\n';
      } else {
        pending = 0;
        out += c;
      }
    }
    return out;
  };
  std::string lines;
  for (int i = 0; lines.size() < 13000; ++i)
    lines += "int v" + std::to_string(i) + " = \xe9" + std::to_string(i * 7) + ";" +
             (i % 3 == 0   ? "\r\n"
              : i % 3 == 1 ? "\n"
                           : "\n\r");
  std::string split(4095, 'a');  // a pair split over the first read-ahead's end
  split += "\r\nb\rc";
  const std::string texts[] = {lines, split,
                               lines.substr(0, 5000) + std::string(1, '\0') + "tail\n",
                               lines + "unterminated"};
  for (const std::string& text : texts) {
    std::string path = TempFile(text), refPath = TempFile(fold(text));
    CIO_InputP in = TextFileInput_Open(path.c_str());
    CIO_InputP ref = FileInput_Open(refPath.c_str());
    std::vector<CIO_PositionS> seen;
    auto same = [&](int c, int step) {
      ASSERT_EQ((Read{c, in->pos.line, in->pos.column, in->pos.offset}),
                (Read{CIO_InputGetChar(ref), ref->pos.line, ref->pos.column, ref->pos.offset}))
          << "step " << step;
    };
    bool seeked = false;
    for (int step = 0; step < 40000; ++step) {
      seen.push_back(in->pos);
      const int c = CIO_InputGetChar(in);
      same(c, step);
      if (c == 0) break;
      if (step % 7 == 0) {  // the character just read given back
        CIO_InputUnput(in, c);
        CIO_InputUnput(ref, c);
        same(CIO_InputGetChar(in), step);
      }
      if (step % 11 == 0) {  // other characters given back and read again, one at a time
        for (int other : {static_cast<int>('x'), static_cast<int>('\n'),
                          static_cast<int>(static_cast<signed char>('\xe9'))}) {
          CIO_InputUnput(in, other);
          CIO_InputUnput(ref, other);
          same(CIO_InputGetChar(in), step);
        }
      }
      if (step % 997 == 0 && step > 20) {  // a copy of the last characters, reading on after it
        const CIO_PositionS from = seen[seen.size() - 20], to = in->pos;
        char block[32], refBlock[32];
        CIO_InputGetBlock(in, block, from, to);
        CIO_InputGetBlock(ref, refBlock, from, to);
        ASSERT_STREQ(block, refBlock) << "step " << step;
        EXPECT_GE(TextFileInput_PhysicalOffset(in, seen[seen.size() / 2]),
                  seen[seen.size() / 2].offset);
      }
      if (step == 6000 && !seeked) {  // back into an earlier read-ahead, then on again
        seeked = true;
        CIO_InputSeek(in, seen[1000]);
        CIO_InputSeek(ref, seen[1000]);
        seen.resize(1000);
      }
    }
    CIO_InputDestroy(in);
    CIO_InputDestroy(ref);
    std::remove(path.c_str());
    std::remove(refPath.c_str());
  }
}

TEST(FileInput, UnterminatedLastLineGetsOneUncountedLineEnd) {
  std::string path = TempFile("ab");
  CIO_InputP in = FileInput_Open(path.c_str());
  std::vector<Read> got = ReadAll(in);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[2], (Read{'\n', 1, 2, 2}));
  EXPECT_EQ(got[3].c, 0);
  EXPECT_EQ(in->eolAdded, 'y');
  FileInput_Close(in);
  std::remove(path.c_str());
  for (const char* bytes : {"", "x\n"}) {
    std::string p = TempFile(bytes);
    CIO_InputP f = FileInput_Open(p.c_str());
    std::vector<Read> all = ReadAll(f);
    EXPECT_EQ(all.back().c, 0);
    EXPECT_EQ(f->eolAdded, 'n');
    FileInput_Close(f);
    std::remove(p.c_str());
  }
}

TEST(StringInput, PushbackRestoresPositions) {
  CIO_InputP in = StringInput_Create("ab\ncd");
  std::vector<Read> first = ReadAll(in);
  EXPECT_EQ(CIO_InputGetChar(in), 0);  // the end is returned again and again
  CIO_InputSeek(in, CIO_PositionS{1, 2, 2});
  EXPECT_EQ(in->prevColumn, CIO_UNKNOWN_COLUMN);
  for (int i = 0; i < 3; ++i) CIO_InputGetChar(in);
  CIO_InputUnput(in, 'd');
  CIO_InputUnput(in, 'c');
  CIO_InputUnput(in, 0);
  // Seek cleared the column of the previous line, so the pushed line end brings it back.
  in->prevColumn = 2;
  CIO_InputUnput(in, '\n');
  EXPECT_EQ(in->pos.line, 1);
  EXPECT_EQ(in->pos.column, 2);
  EXPECT_EQ(in->pos.offset, 2);
  for (std::size_t k = 2; k < 5; ++k) {
    int c = CIO_InputGetChar(in);
    EXPECT_EQ((Read{c, in->pos.line, in->pos.column, in->pos.offset}), first[k]);
  }
  CIO_InputUnputString(in, "\n\n");
  EXPECT_EQ(in->pos.column, CIO_UNKNOWN_COLUMN);
  char block[8];
  CIO_InputGetBlock(in, block, CIO_PositionS{1, 1, 1}, CIO_PositionS{2, 1, 4});
  EXPECT_STREQ(block, "b\nc");
  CIO_InputGetBlock(in, block, CIO_PositionS{1, 1, 1}, CIO_PositionS{1, 1, 1});
  EXPECT_STREQ(block, "");
  CIO_InputDestroy(in);

  CIO_InputP high = StringInput_Create("\xe9");
  EXPECT_EQ(CIO_InputGetChar(high), static_cast<int>(static_cast<signed char>('\xe9')));
  CIO_InputDestroy(high);
  // Read ahead or not, a high byte reads as that char, and a block copy or a seek in the
  // middle of a run read ahead leaves reading where it stood.
  CIO_InputP mixed = StringInput_Create("ab\xe9xyz\nw");
  EXPECT_EQ(CIO_InputGetChar(mixed), 'a');
  EXPECT_EQ(CIO_InputGetChar(mixed), 'b');
  EXPECT_EQ(CIO_InputGetChar(mixed), static_cast<int>(static_cast<signed char>('\xe9')));
  EXPECT_EQ(CIO_InputGetChar(mixed), 'x');
  const CIO_PositionS afterX = mixed->pos;
  CIO_InputGetBlock(mixed, block, CIO_PositionS{1, 0, 0}, afterX);
  EXPECT_STREQ(block, "ab\xe9x");
  EXPECT_EQ(CIO_InputGetChar(mixed), 'y');
  CIO_InputSeek(mixed, afterX);
  EXPECT_EQ(CIO_InputGetChar(mixed), 'y');
  CIO_InputUnput(mixed, 'y');
  std::string rest;
  for (int c = CIO_InputGetChar(mixed); c != 0; c = CIO_InputGetChar(mixed))
    rest += static_cast<char>(c);
  EXPECT_EQ(rest, "yz\nw");
  EXPECT_EQ(mixed->pos.line, 2);
  EXPECT_EQ(mixed->pos.offset, 8);
  CIO_InputDestroy(mixed);
}

TEST(FileInput, NulByteEndsReading) {
  std::string path = TempFile(std::string("a\0b\n", 4));
  CIO_InputP in = TextFileInput_Open(path.c_str());
  EXPECT_EQ(CIO_InputGetChar(in), 'a');
  EXPECT_EQ(CIO_InputGetChar(in), 0);
  TextFileInput_Close(in);
  std::remove(path.c_str());
}

TEST(FileInput, OpenFailureNamesThePath) {
  Fast_ResetState();
  Fast_InstalDirVar("VMCORE_TEST_NO_SUCH_VAR");  // the test program's installation
  std::string text;
  bool open = false;
  Exception_Protect([] { FileInput_Open("/nonexistent/dir/f.c"); },
                    [&] {
                      open =
                          _Exception_Raised(&EX_CIO_FILE_OPEN) && _Exception_Raised(&EX_CIO_FILE);
                      text = Exception_Text();
                    });
  EXPECT_TRUE(open);
  EXPECT_NE(text.find("/nonexistent/dir/f.c"), std::string::npos) << text;
  EXPECT_EQ(text.find("CIO_OPEN_ERROR"), std::string::npos) << "catalogue text expected: " << text;

  CIO_InputP in = FileInput_Attach(tmpfile());
  Exception_Protect([&] { _Exception_Raise(&EX_CIO_FILE_SEEK, in); },
                    [&] { text = Exception_Text(); });
  EXPECT_NE(text.find("'-'"), std::string::npos) << text;
  FileInput_Close(in);
  Fast_ResetState();
}

}  // namespace
