/*
 * Checks pictures and the placeable metafiles written from them. A PictureDC records calls, Finish
 * hands them over as a Picture, WritePlaceableMetafile turns that into bytes, and
 * ReadPlaceableMetafile turns bytes back into a Picture. Some tests walk the raw bytes with Word,
 * others compare dumps after a round trip, and the last one lets an outside converter read the
 * result. The byte offsets rest on one layout: 22 bytes of placeable header, 18 bytes of metafile
 * header, then the records.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "mrv_test/support.h"
#include "platform/process.h"
#include "scene.h"
#include "winkit/picture.h"

namespace winkit {
namespace {

// Probing for an outside program prints nothing.
plat::SpawnOptions Quiet() {
  plat::SpawnOptions o;
  o.stdoutFile = "/dev/null";
  o.stderrFile = "/dev/null";
  return o;
}

Picture ScenePicture() {
  FixedFontMetrics metrics;
  PictureDC dc(DeviceInfo{}, metrics);
  test::DrawScene(dc);
  return dc.Finish();
}

// Reads 16 bits with the low byte first, as metafiles store them: bytes D7 CD give 0xCDD7. The
// caller must make sure that at + 1 lies inside the vector.
uint16_t Word(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// The drawing lines of a dump (no object or state lines), to compare what reaches the page.
std::string Shapes(const std::string& dump) {
  std::istringstream in(dump);
  std::string out, line;
  while (std::getline(in, line)) {
    // The name must stand at the very start of the line, so a TextOut entry does not also match an
    // ExtTextOut line, and indented lines of a copied surface are left out. The trailing space
    // ends the name.
    for (const char* name :
         {"Rectangle ", "Ellipse ", "Polygon ", "Pie ", "TextOut ", "ExtTextOut "})
      if (line.rfind(name, 0) == 0) out += line + "\n";
  }
  return out;
}

TEST(Metafile, PlaceableHeaderAndSizes) {
  const std::vector<uint8_t> bytes = WritePlaceableMetafile(ScenePicture(), PlaceableHeader{});
  // Both headers together take 22 + 18 = 40 bytes, so past this check the fixed offsets below are
  // in range.
  ASSERT_GT(bytes.size(), 40u);
  // E8 03 is 1000 with the low byte first. It appears three times: right bound, bottom bound and
  // units per inch.
  const uint8_t head[] = {0xD7, 0xCD, 0xC6, 0x9A, 0,    0,    0, 0, 0, 0,
                          0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0, 0, 0, 0};
  for (size_t i = 0; i < sizeof head; ++i) EXPECT_EQ(bytes[i], head[i]) << "byte " << i;
  uint16_t sum = 0;
  // The checksum is the exclusive or of the ten words before it, which is why it sits at byte 20.
  for (size_t i = 0; i < 20; i += 2) sum ^= Word(bytes, i);
  EXPECT_EQ(Word(bytes, 20), sum);
  // The metafile header: memory metafile, 9 words, version 3, size of everything after the
  // placeable header in words.
  EXPECT_EQ(Word(bytes, 22), 1);
  EXPECT_EQ(Word(bytes, 24), 9);
  EXPECT_EQ(Word(bytes, 26), 0x0300);
  EXPECT_EQ(Word(bytes, 28) | (Word(bytes, 30) << 16), (bytes.size() - 22) / 2);
  // Records chain up to the end record.
  size_t at = 22 + 18;
  // A record starts with its size, a 32-bit count of words that includes the size itself, followed
  // by the function number. That makes 3 words the smallest record.
  uint32_t largest = 0;
  while (at < bytes.size()) {
    const uint32_t size = Word(bytes, at) | (Word(bytes, at + 2) << 16);
    // A size of 0 would keep the loop on the same record forever, so this has to stop the test
    // rather than just note a failure.
    ASSERT_GE(size, 3u);
    largest = std::max(largest, size);
    // Function 0 marks the end record, and no byte may follow it.
    if (Word(bytes, at + 4) == 0) {
      EXPECT_EQ(at + size * 2, bytes.size());
      break;
    }
    at += size * 2;
  }
  // The header also names the size of the largest record, which readers use to size their buffer.
  EXPECT_EQ(Word(bytes, 34) | (Word(bytes, 36) << 16), largest);
}

TEST(Metafile, ReadBackDrawsTheSameShapes) {
  const Picture picture = ScenePicture();
  const std::vector<uint8_t> bytes = WritePlaceableMetafile(picture, PlaceableHeader{});
  Picture back;
  PlaceableHeader header;
  std::string error;
  ASSERT_TRUE(ReadPlaceableMetafile(bytes, back, header, error)) << error;
  EXPECT_EQ(header.bounds.right, 1000);
  EXPECT_EQ(header.unitsPerInch, 1000);
  // Only the drawing lines are compared; the selections are checked separately below.
  EXPECT_EQ(Shapes(back.Dump()), Shapes(picture.Dump()));
  // Objects come back as selections of the same objects.
  EXPECT_NE(back.Dump().find("SelectPen 2 0 0x000000ff\n"), std::string::npos);
  EXPECT_NE(back.Dump().find("SelectFont -360 0 300 400 0 1 0 \"DejaVu Sans\"\n"),
            std::string::npos);
}

// A colour bitmap is a 24-bit picture record with its raster operation; the reader, which takes
// one-bit pictures only, passes over it.
TEST(Metafile, ColourBitmapsKeepTheirOperation) {
  FixedFontMetrics metrics;
  PictureDC dc(DeviceInfo{}, metrics);
  dc.DrawBitmap(Point{3, 4}, Bitmap{2, 1, {0x0000ff, 0x00ff00}}, kRopXor);
  dc.DrawBitmap(Point{3, 4}, Bitmap{2, 1, {0xffffff, 0}}, kRopAnd);
  const std::vector<uint8_t> bytes = WritePlaceableMetafile(dc.Finish(), PlaceableHeader{});
  std::vector<uint32_t> rops;
  for (size_t at = 22 + 18; at + 6 <= bytes.size();) {
    const uint32_t size = Word(bytes, at) | (Word(bytes, at + 2) << 16);
    ASSERT_GE(size, 3u);
    if (Word(bytes, at + 4) == 0x0F43) {
      // The operation is the first parameter, low word first. 0x00660046 and 0x008800C6 are the
      // Windows codes for xor and and.
      rops.push_back(Word(bytes, at + 6) | (Word(bytes, at + 8) << 16));
      // Bits per pixel of the picture's header, after the 11 parameter words.
      EXPECT_EQ(Word(bytes, at + 6 + 22 + 14), 24);
      // Rows padded to four bytes: 2 pixels of 3 bytes take 8.
      EXPECT_EQ(size, 3u + 11 + (40 + 8) / 2);
    }
    at += size * 2;
  }
  EXPECT_EQ(rops, (std::vector<uint32_t>{0x00660046, 0x008800C6}));
  Picture back;
  PlaceableHeader header;
  std::string error;
  ASSERT_TRUE(ReadPlaceableMetafile(bytes, back, header, error)) << error;
  EXPECT_EQ(back.Dump().find("Bitmap"), std::string::npos) << back.Dump();
}

TEST(Metafile, DamagedFilesAreRefused) {
  const std::vector<uint8_t> good = WritePlaceableMetafile(ScenePicture(), PlaceableHeader{});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  std::vector<Case> cases;
  cases.push_back({"cut in the placeable header", {good.begin(), good.begin() + 12}, "too short"});
  // Six bytes are just the end record. What is left is still a whole number of words, so only the
  // size stated in the header gives the cut away.
  cases.push_back({"cut short", {good.begin(), good.end() - 6}, "metafile size"});
  cases.push_back({"cut to an odd size", {good.begin(), good.end() - 1}, "too short"});
  std::vector<uint8_t> sum = good;
  sum[20] ^= 1;
  cases.push_back({"checksum", sum, "checksum"});
  std::vector<uint8_t> key = good;
  // A changed key also upsets the checksum, yet the error must name the key, so the key has to be
  // tested first.
  key[0] = 0;
  cases.push_back({"key", key, "key"});
  std::vector<uint8_t> record = good;
  record[40] = 0xff;  // first record's size beyond the file
  cases.push_back({"record size", record, "bad record size"});
  std::vector<uint8_t> noEnd = good;
  ASSERT_GE(noEnd.size(), 6u);
  // This is the low byte of the end record's size, raised from 3 to 4 words.
  noEnd[noEnd.size() - 6] = 4;  // the end record claims a word it does not have
  cases.push_back({"end record", noEnd, "bad record size"});
  for (const Case& c : cases) {
    Picture p;
    // The picture starts with one call in it, so the check for emptiness below proves that a
    // failed read clears its output and does not merely leave it alone.
    p.calls.resize(1);
    PlaceableHeader h;
    std::string error;
    EXPECT_FALSE(ReadPlaceableMetafile(c.bytes, p, h, error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    EXPECT_TRUE(p.calls.empty()) << c.what;
  }
}

TEST(Metafile, WideCoordinatesAreClampedAndNoted) {
  FixedFontMetrics metrics;
  PictureDC dc(DeviceInfo{}, metrics);
  dc.Rectangle(Rect{0, 0, 40000, 100});
  dc.LineTo(Point{10, 10});
  const Picture picture = dc.Finish();
  // The picture keeps the full 40000 and only carries a note behind the call; the value is cut
  // when the metafile is written.
  EXPECT_EQ(picture.Dump(),
            "Rectangle 0 0 40000 100\n# clamped to 16 bits in a metafile\nLineTo 10 10\n");
  MetafileReport report;
  const std::vector<uint8_t> bytes = WritePlaceableMetafile(picture, PlaceableHeader{}, &report);
  // Just one of the four coordinates is out of range, and 40000 becomes 32767, the largest signed
  // 16-bit value.
  EXPECT_EQ(report.clamped, 1);
  Picture back;
  PlaceableHeader header;
  std::string error;
  ASSERT_TRUE(ReadPlaceableMetafile(bytes, back, header, error)) << error;
  EXPECT_EQ(Shapes(back.Dump()), "Rectangle 0 0 32767 100\n");
}

TEST(Metafile, ExtremeCoordinatesAreClamped) {
  FixedFontMetrics metrics;
  PictureDC dc(DeviceInfo{}, metrics);
  // The width of this rectangle, 2147483647 + 2147483648, does not fit 32 bits, so code that works
  // out sizes or insets the edges must not do so in plain int.
  const Rect all{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  dc.FillRect(all, WhiteBrush());
  dc.FrameRect(all, WhiteBrush());
  dc.DrawFocusRect(all);
  dc.DrawSunkenEdge(all);
  MetafileReport report;
  const std::vector<uint8_t> bytes =
      WritePlaceableMetafile(dc.Finish(), PlaceableHeader{}, &report);
  EXPECT_GT(report.clamped, 0);
  Picture back;
  PlaceableHeader header;
  std::string error;
  // Clamping is reported but is no error: the file must still be well formed.
  EXPECT_TRUE(ReadPlaceableMetafile(bytes, back, header, error)) << error;
}

// An outside reader of metafiles converts ours (skipped without libwmf-bin).
TEST(Metafile, Wmf2svgConvertsTheScene) {
  const plat::ProcessStatus probe = plat::RunProcess({"wmf2svg", "--version"}, Quiet());
  if (!probe.started) GTEST_SKIP() << "wmf2svg (libwmf-bin) is not installed";
  mrv::test::ScratchDir dir("winkit_wmf");
  std::string error;
  ASSERT_TRUE(SavePlaceableMetafile(ScenePicture(), PlaceableHeader{}, dir / "scene.wmf", error))
      << error;
  plat::SpawnOptions options;
  // The converter's messages go to a file so that a failed run can show them in the test output.
  options.stderrFile = dir / "wmf2svg.err";
  const plat::ProcessStatus status =
      plat::RunProcess({"wmf2svg", "-o", dir / "scene.svg", dir / "scene.wmf"}, options);
  ASSERT_TRUE(status.Ok()) << status.Code() << " " << dir.Read("wmf2svg.err");
  const std::string svg = dir.Read("scene.svg");
  for (const char* element : {"<rect", "<ellipse", "<polygon", "<text"})
    EXPECT_NE(svg.find(element), std::string::npos) << element << "\n" << svg;
  // The label must come through as readable text, not as outlines or split into single characters.
  EXPECT_NE(svg.find(test::kSceneRotatedText), std::string::npos);
}

}  // namespace
}  // namespace winkit
