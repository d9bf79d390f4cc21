// Pictures and tables handed to scripts: their files and the clipboard.
#include "mvauto/results.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "mrv_test/support.h"
#include "mvshell/paths.h"
#include "platform/process.h"
#include "shell_env.h"
#include "winkit/clipboard.h"

namespace mvauto {
namespace {

// Saves and copies CAutoGraph and CAutoTable objects, then checks the bytes on disk, the
// clipboard's contents and the messages shown. An expected message is queued on dialogs_ before
// the call that raises it, and the questions actually asked are read afterwards.
class Results : public mvshell_test::ShellTest {
 protected:
  void SetUp() override {
    MakeApp();
    env = app_->GetEnvironment();
  }
  // A small drawing: a frame and a line of text.
  static winkit::Picture Drawing() {
    // Built anew on each call from the same device and metrics, so the dumps of two drawings can
    // be compared.
    winkit::PictureDC dc(winkit::DeviceInfo{}, mvshell_test::ShellEnv::Metrics());
    dc.Rectangle({10, 10, 900, 400});
    dc.TextOut({20, 20}, "calls");
    return dc.Finish();
  }
  void ExpectMessage(const char* text) {
    // Guards back() against an empty list. A failure here leaves only this helper, and the calling
    // test goes on.
    ASSERT_FALSE(dialogs_.Asked().empty());
    EXPECT_EQ(dialogs_.Asked().back().text, text);
  }

  mvshell::CEnvironment* env = nullptr;
};

// Reads a little-endian 16-bit word, so bytes D7 CD give 0xCDD7. The casts to uint8_t stop a byte
// above 0x7F from being sign-extended into the upper half. The caller must make sure that at + 1
// is within the string.
uint16_t Word(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1])
                                                                     << 8);
}

TEST_F(Results, APictureIsSavedAsAPlaceableMetafileThatAnOutsideReaderConverts) {
  CAutoGraph graph(*env, Drawing(), 10000, 4500);
  const std::string path = scratch_ / "g.wmf";
  graph.SaveToFile(mvshell::Wide(path));
  const std::string bytes = mrv::test::ReadFile(path);
  // The header checks below read up to byte 21.
  ASSERT_GT(bytes.size(), 22u);
  EXPECT_EQ(Word(bytes, 0) | Word(bytes, 2) << 16, 0x9AC6CDD7u);
  // The box is 1000 by 1000 although the graph is 10000 by 4500, so the header does not carry the
  // graph's extent.
  const uint16_t header[] = {0, 0, 0, 1000, 1000, 1000};  // handle, box, units per inch
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(Word(bytes, 4 + 2 * i), header[i]) << i;
  EXPECT_EQ(Word(bytes, 16) | Word(bytes, 18) << 16, 0u);
  // The checksum is the XOR of the ten words in bytes 0 to 19; the word at 20 holds the result and
  // is not part of it.
  uint16_t sum = 0;
  for (size_t i = 0; i < 10; ++i) sum ^= Word(bytes, 2 * i);
  EXPECT_EQ(Word(bytes, 20), sum);
  EXPECT_TRUE(dialogs_.Asked().empty());

  plat::SpawnOptions quiet;
  quiet.stdoutFile = quiet.stderrFile = "/dev/null";
  // Only whether the program starts matters here; its exit status is ignored.
  if (!plat::RunProcess({"wmf2svg", "--version"}, quiet).started)
    GTEST_SKIP() << "wmf2svg (libwmf-bin) is not installed";
  plat::SpawnOptions options;
  options.stderrFile = scratch_ / "wmf2svg.err";
  const plat::ProcessStatus status =
      plat::RunProcess({"wmf2svg", "-o", scratch_ / "g.svg", path}, options);
  ASSERT_TRUE(status.Ok()) << mrv::test::ReadFile(scratch_ / "wmf2svg.err");
  const std::string svg = mrv::test::ReadFile(scratch_ / "g.svg");
  EXPECT_NE(svg.find("calls"), std::string::npos) << svg;
}

TEST_F(Results, FileErrorsOfPicturesAndTables) {
  CAutoGraph graph(*env, Drawing(), 10000, 4500);
  CAutoTable table(*env, L"ab");
  // A file that cannot be made: the picture says nothing, the table says so; neither writes.
  const std::string missing = scratch_ / "no/such";
  // One answer is queued for two saves. The picture must leave it unused, so that the table's
  // message is the one that takes it.
  dialogs_.Expect(winkit::QuestionKind::kMessage, "Viewer", winkit::Answer::Button(winkit::kIdOk));
  graph.SaveToFile(mvshell::Wide(missing));
  EXPECT_TRUE(dialogs_.Asked().empty());
  table.SaveToFile(mvshell::Wide(missing));
  ExpectMessage("Can't Save Table Contents");
  EXPECT_FALSE(std::filesystem::exists(missing));
  // A write that fails says so for both.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  dialogs_.Expect(winkit::QuestionKind::kMessage, "Viewer", winkit::Answer::Button(winkit::kIdOk));
  // The device opens normally but each write to it fails for lack of space, which is a different
  // path from a file that cannot be made.
  graph.SaveToFile(L"/dev/full");
  ExpectMessage("Can't Save Metafile");
  EXPECT_TRUE(dialogs_.Finished());
}

TEST_F(Results, TablesAreSavedAsBareUtf16LittleEndian) {
  struct Case {
    std::wstring text;
    std::string bytes;
  };
  // Lengths are given because the bytes contain zeros. There is no byte order mark, line ends stay
  // as they are, and U+1F600 becomes the pair D83D DE00, stored as 3D D8 00 DE.
  const Case cases[] = {
      {L"ab", std::string("a\0b\0", 4)},
      {L"", ""},
      {L"\u00e9\t\r\n", std::string("\xe9\0\t\0\r\0\n\0", 8)},
      {L"\U0001F600", std::string("\x3d\xd8\x00\xde", 4)},
  };
  for (const Case& c : cases) {
    const std::string path = scratch_ / "t.txt";
    // The same path serves each case, so a save has to replace the old contents: the empty text
    // follows a file of four bytes.
    CAutoTable(*env, c.text).SaveToFile(mvshell::Wide(path));
    EXPECT_EQ(mrv::test::ReadFile(path), c.bytes);
  }
  EXPECT_TRUE(dialogs_.Asked().empty());
}

TEST_F(Results, CopiesGoOnTheViewersClipboard) {
  winkit::Clipboard& clipboard = app_->GetClipboard();
  CAutoTable(*env, L"Name\tFile\r\n").Copy();
  ASSERT_TRUE(clipboard.Open(99));
  EXPECT_EQ(clipboard.Get(99, winkit::kUnicodeTextFormat), "Name\tFile\r\n");
  ASSERT_TRUE(clipboard.Close(99));

  // The negative height comes back as 4500 below, so the sign is dropped on the way to the
  // clipboard.
  CAutoGraph(*env, Drawing(), 10000, -4500).CopyView();
  ASSERT_TRUE(clipboard.Open(99));
  const std::optional<std::string> bytes = clipboard.Get(99, winkit::kPictureFormat);
  // The table's text from the earlier copy must be gone, not left beside the picture.
  EXPECT_FALSE(clipboard.Get(99, winkit::kUnicodeTextFormat));
  ASSERT_TRUE(clipboard.Close(99));
  // Checked after Close, so a missing picture does not leave the clipboard open.
  ASSERT_TRUE(bytes);
  winkit::Picture picture;
  winkit::Size extent;
  std::string error;
  ASSERT_TRUE(winkit::DecodeClipboardPicture(*bytes, picture, extent, error)) << error;
  EXPECT_EQ(extent.cx, 10000);
  EXPECT_EQ(extent.cy, 4500);
  EXPECT_EQ(picture.Dump(), Drawing().Dump());
}

}  // namespace
}  // namespace mvauto
