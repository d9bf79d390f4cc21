/*
 * Checks three desktop services through their public calls and through what they leave behind. The
 * profile tests write typed values, then look at the values read back and at the text of the user
 * file; a machine file lies underneath, which writes must not touch. The clipboard tests go
 * through Open, Set, Get and Close with integer owners and a sink that counts publications. The
 * launcher test runs a real script and reads the arguments it received.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "mrv_test/support.h"
#include "winkit/clipboard.h"
#include "winkit/launcher.h"
#include "winkit/profile.h"

namespace winkit {
namespace {

constexpr std::string_view kKey = "Software\\Harlund\\Morvane\\6.6\\Viewer";

class ProfileTest : public ::testing::Test {
 protected:
  // The members, store_ and profile_ included, are built before this body runs, so the store is
  // given the machine file's path before the file exists. The tests therefore depend on the store
  // reading the file after its construction.
  ProfileTest() {
    mrv::test::WriteFile(machine_,
                         "[Software\\Harlund\\Morvane\\6.6\\Viewer]\n"
                         "Installed=dword:00000003\n"
                         "Broken=dword:zz\n"
                         "TooLong=dword:100000000\n"
                         "Bytes=hex:0a, 0B ,ff\n"
                         "BadBytes=hex:0a,,0b\n"
                         "Title=Morvane Viewer\n");
  }
  mrv::test::ScratchDir dir_{"winkit_profile"};
  std::string machine_ = dir_ / "machine.ini";
  std::string user_ = dir_ / "user.ini";
  plat::SettingsStore store_{machine_, user_};
  Profile profile_{store_};
};

TEST_F(ProfileTest, TypedValuesRoundTripInTheExportForm) {
  const std::vector<uint8_t> bytes = {0x00, 0x7f, 0x80, 0xff};
  ASSERT_TRUE(profile_.SetString(kKey, "Name", "Viewer window"));
  ASSERT_TRUE(profile_.SetDword(kKey, "Count", 12));
  ASSERT_TRUE(profile_.SetBinary(kKey, "Placement", bytes));
  // A plain string that begins like a typed value and holds quotes and a backslash. It must come
  // back as the same string, and GetDword must not take its prefix for a real dword.
  ASSERT_TRUE(profile_.SetString(kKey, "Tricky", "dword:0000000c \"quoted\" \\"));
  EXPECT_EQ(profile_.GetString(kKey, "Name"), "Viewer window");
  EXPECT_EQ(profile_.GetDword(kKey, "Count"), 12u);
  EXPECT_EQ(profile_.GetBinary(kKey, "Placement"), bytes);
  EXPECT_EQ(profile_.GetString(kKey, "Tricky"), "dword:0000000c \"quoted\" \\");
  EXPECT_FALSE(profile_.GetDword(kKey, "Tricky"));
  const std::string text = mrv::test::ReadFile(user_);
  EXPECT_NE(text.find("Count=dword:0000000c\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Placement=hex:00,7f,80,ff\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Name=Viewer window\n"), std::string::npos) << text;
}

TEST_F(ProfileTest, MachineValuesAreReadAndWritesGoToTheUserFile) {
  EXPECT_EQ(profile_.GetDword(kKey, "Installed"), 3u);
  EXPECT_EQ(profile_.GetBinary(kKey, "Bytes"), (std::vector<uint8_t>{0x0a, 0x0b, 0xff}));
  EXPECT_EQ(profile_.GetString(kKey, "Title"), "Morvane Viewer");
  EXPECT_TRUE(profile_.UserValueNames(kKey).empty());
  // The user's 4 hides the machine's 3 for later reads, while the machine file keeps its own line.
  ASSERT_TRUE(profile_.SetDword(kKey, "Installed", 4));
  EXPECT_EQ(profile_.GetDword(kKey, "Installed"), 4u);
  EXPECT_NE(mrv::test::ReadFile(user_).find("Installed=dword:00000004"), std::string::npos);
  EXPECT_NE(mrv::test::ReadFile(machine_).find("Installed=dword:00000003"), std::string::npos);
  EXPECT_EQ(profile_.UserValueNames(kKey), std::vector<std::string>{"Installed"});
}

TEST_F(ProfileTest, ValuesThatDoNotParseAsTheirTypeReadAsMissing) {
  const struct {
    const char* name;
  } cases[] = {{"Broken"}, {"TooLong"}, {"BadBytes"}, {"Title"}, {"Absent"}};
  // Broken has no hex digits, TooLong has nine digits and is 2^32, one past the largest 32-bit
  // value, BadBytes and Title are of another type, and Absent is in neither file.
  for (const auto& c : cases) EXPECT_FALSE(profile_.GetDword(kKey, c.name)) << c.name;
  EXPECT_FALSE(profile_.GetBinary(kKey, "BadBytes"));
  EXPECT_FALSE(profile_.GetBinary(kKey, "Installed"));
  EXPECT_FALSE(profile_.GetString(kKey, "Installed"));
  // The dword: prefix alone fixes the type, so a value with bad digits is not handed back as a
  // string either.
  EXPECT_FALSE(profile_.GetString(kKey, "Broken"));
  EXPECT_EQ(profile_.GetDword(kKey, "Broken").value_or(42), 42u);
}

TEST(Clipboard, TextAndPrivateBlocksRoundTrip) {
  Clipboard clipboard;
  ASSERT_TRUE(clipboard.Open(1));
  EXPECT_TRUE(clipboard.Empty(1));
  EXPECT_TRUE(clipboard.Set(1, kUnicodeTextFormat, "caf\xc3\xa9"));
  // The length is given because the block starts with a zero byte, at which a plain C string would
  // end.
  EXPECT_TRUE(clipboard.Set(1, "MORVANE", std::string("\x00\x01\x02", 3)));
  EXPECT_TRUE(clipboard.Close(1));
  ASSERT_TRUE(clipboard.Open(2));
  EXPECT_EQ(clipboard.Get(2, kUnicodeTextFormat), "caf\xc3\xa9");
  EXPECT_EQ(clipboard.Get(2, "MORVANE"), std::string("\x00\x01\x02", 3));
  EXPECT_FALSE(clipboard.Get(2, kObjectFormat));
  EXPECT_EQ(clipboard.Formats(2), (std::vector<std::string>{"MORVANE", "UnicodeText"}));
  EXPECT_TRUE(clipboard.Close(2));
}

struct Recorder : ClipboardSink {
  void Publish(const ClipboardFormats& formats) override {
    ++published;
    last = formats;
  }
  int published = 0;
  ClipboardFormats last;
};

TEST(Clipboard, ABusyClipboardRefusesAndNothingChanges) {
  Clipboard clipboard;
  Recorder sink;
  clipboard.SetSink(&sink);
  ASSERT_TRUE(clipboard.Open(1));
  ASSERT_TRUE(clipboard.Set(1, kUnicodeTextFormat, "first"));
  // Owner 2 finds it busy: it cannot open, empty, set, read or close it.
  EXPECT_FALSE(clipboard.Open(2));
  EXPECT_FALSE(clipboard.Empty(2));
  EXPECT_FALSE(clipboard.Set(2, kUnicodeTextFormat, "second"));
  EXPECT_FALSE(clipboard.Get(2, kUnicodeTextFormat));
  EXPECT_FALSE(clipboard.Close(2));
  EXPECT_FALSE(clipboard.Open(0));
  // Setting text has not reached the sink yet; the publication comes with Close.
  EXPECT_EQ(sink.published, 0);
  EXPECT_EQ(clipboard.Get(1, kUnicodeTextFormat), "first");
  ASSERT_TRUE(clipboard.Close(1));
  EXPECT_EQ(sink.published, 1);
  EXPECT_EQ(sink.last.at("UnicodeText"), "first");
  // Opening and closing without a change tells nobody.
  ASSERT_TRUE(clipboard.Open(2));
  ASSERT_TRUE(clipboard.Close(2));
  EXPECT_EQ(sink.published, 1);
}

TEST(Clipboard, PicturesTravelWithTheirExtent) {
  FixedFontMetrics metrics;
  PictureDC dc(DeviceInfo{}, metrics);
  dc.Ellipse(Rect{0, 0, 100, 50});
  const Picture picture = dc.Finish();
  // The extent is passed separately from the drawing: 700 x 350 is unrelated to the 100 x 50
  // ellipse and must survive on its own.
  const std::string bytes = EncodeClipboardPicture(picture, Size{700, 350});
  Picture back;
  Size extent;
  std::string error;
  ASSERT_TRUE(DecodeClipboardPicture(bytes, back, extent, error)) << error;
  EXPECT_EQ(extent.cx, 700);
  EXPECT_EQ(extent.cy, 350);
  EXPECT_EQ(back.Dump(), picture.Dump());
  EXPECT_FALSE(DecodeClipboardPicture("Ellipse 0 0 1 1\n", back, extent, error));
  EXPECT_FALSE(DecodeClipboardPicture("# extent 1 2 3\n", back, extent, error));
}

TEST(Launcher, TheTargetIsOneArgumentNeverAShellLine) {
  mrv::test::ScratchDir dir("winkit_launch");
  const std::string log = dir / "args";
  const std::string opener = dir.Write("opener.sh",
                                       "#!/bin/sh\n"
                                       "printf '%s\\n' \"$#\" \"$@\" > '" +
                                           log + "'\n");
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  const Launcher launcher{opener};
  // If a shell parsed this, the blank would split it and the touch command would create the pwned
  // file. A count of 1 with the text unchanged rules that out.
  const std::string tricky = "https://example.org/a b?x=1;touch " + (dir / "pwned") + "&$(id)";
  ASSERT_TRUE(OpenWithDesktop(launcher, tricky).Ok());
  EXPECT_EQ(dir.Read("args"), "1\n" + tricky + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
  ASSERT_TRUE(OpenWithDesktop(launcher, "--help").Ok());
  // A target with a leading dash gets ./ in front, so an opener cannot read it as an option.
  EXPECT_EQ(dir.Read("args"), "1\n./--help\n");
  EXPECT_FALSE(OpenWithDesktop(launcher, "").started);
  EXPECT_FALSE(OpenWithDesktop(Launcher{dir / "missing-opener"}, "x").Ok());
}

}  // namespace
}  // namespace winkit
