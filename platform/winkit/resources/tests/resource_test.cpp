// The resource notation: a file of every resource kind read and dumped, its faults named by file
// and line, the compiler program, and compiled tables joining and leaving the registry with the
// library that holds them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "mrv_test/support.h"
#include "winkit/resource.h"

namespace winkit {
namespace {

const std::string kData = std::string(MRV_TEST_SOURCE_DIR) + "/tests/data/";

ResourceSet ParseOk(const std::string& text) {
  ResourceSet set;
  std::string error;
  EXPECT_TRUE(ParseResources(text, "t.wkr", set, &error)) << error;
  return set;
}

TEST(ResourceNotation, SampleGivesGoldenDump) {
  ResourceSet set;
  set.name = "sample";
  std::string error;
  ASSERT_TRUE(ParseResources(mrv::test::ReadFile(kData + "sample.wkr"), "sample.wkr", set, &error))
      << error;
  ASSERT_TRUE(ReadPictureFiles(set, "sample.wkr", kData, &error)) << error;
  EXPECT_EQ(DumpResources(set), mrv::test::ReadFile(kData + "sample.dump"));
}

// A picture is its file whole; a missing file, a foreign one or a cut one names the line.
TEST(ResourceNotation, PicturesAreCheckedPngFiles) {
  mrv::test::ScratchDir dir;
  const std::string png = mrv::test::ReadFile(kData + "dot.png");
  mrv::test::WriteFile(dir.Path() / "dot.png", png);
  mrv::test::WriteFile(dir.Path() / "cut.png", png.substr(0, png.size() - 1));
  mrv::test::WriteFile(dir.Path() / "text.png", "GIF89a, not a PNG at all, long enough to read");
  // Up to 16 MiB a picture is read (and this one is no PNG); a byte more is refused unread, and
  // so is a device.
  mrv::test::WriteFile(dir.Path() / "limit.png", "");
  std::filesystem::resize_file(dir.Path() / "limit.png", std::uintmax_t{16} << 20);
  mrv::test::WriteFile(dir.Path() / "large.png", "");
  std::filesystem::resize_file(dir.Path() / "large.png", (std::uintmax_t{16} << 20) + 1);
  std::filesystem::create_symlink("/dev/zero", dir.Path() / "zero.png");
  struct Case {
    const char* text;
    std::string message;  // empty: read
  };
  const std::string at = dir.Path().string() + "/";
  const Case cases[] = {
      {"\nbitmap 5: \"dot.png\"\n", ""},
      {"\nbitmap 5: \"none.png\"\n", "t.wkr:2: cannot read picture " + at + "none.png"},
      {"icon 5: \"text.png\"\n", "t.wkr:1: not a PNG file: " + at + "text.png"},
      {"bitmap 5: \"dot.png\"\nbitmap 6: \"cut.png\"\n",
       "t.wkr:2: not a PNG file: " + at + "cut.png"},
      {"icon 5: \"limit.png\"\n", "t.wkr:1: not a PNG file: " + at + "limit.png"},
      {"icon 5: \"large.png\"\n",
       "t.wkr:1: picture larger than 16777216 bytes: " + at + "large.png"},
      {"icon 5: \"zero.png\"\n", "t.wkr:1: not a regular file: " + at + "zero.png"},
  };
  for (const Case& c : cases) {
    ResourceSet set = ParseOk(c.text);
    std::string error;
    EXPECT_EQ(ReadPictureFiles(set, "t.wkr", dir.Path().string(), &error), c.message.empty())
        << c.text;
    EXPECT_EQ(error, c.message) << c.text;
    if (c.message.empty()) {
      EXPECT_EQ(set.pictures.at(0).bytes, png);
      EXPECT_EQ(set.pictures[0].width, 3);
      EXPECT_EQ(set.pictures[0].height, 2);
      EXPECT_EQ(set.pictures[0].bitsPerPixel, 24);
    }
  }
  int32_t w = 0;
  int32_t h = 0;
  int32_t bits = 0;
  ASSERT_TRUE(ReadPngHeader(mrv::test::ReadFile(kData + "mark.png"), &w, &h, &bits));
  EXPECT_EQ(w * 100 + h * 10 + bits, 444);  // 4 x 4, a 16-colour palette
  std::string badDepth = png;
  badDepth[24] = 4;  // RGB needs 8 or 16 bits a channel
  EXPECT_FALSE(ReadPngHeader(badDepth, &w, &h, &bits));
}

TEST(ResourceNotation, FaultsNameFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"menu 1\n\"&F\": 5 \"a\"\nend\n\nmenu 1\nend\n",
       "t.wkr:5: duplicate menu 1 (first at line 1)"},
      {"dialog 7: no caption; modal; 10 x 10; Helv 8\nend\ndialog 8 and 7: \"x\"; modal; 1 x 1; "
       "Helv 8\nend\n",
       "t.wkr:3: duplicate dialog 7 (first at line 1)"},
      {"dialog 7: \"x\"; modal; 10 x 10; Helv 8\n  button 3 \"a\"\n  label -1\n  label -1\n"
       "  check box 3 \"b\"\nend\n",
       "t.wkr:5: duplicate control 3 (first at line 2)"},
      {"dialog 7: \"x\"; modal; 10 x 10; Helv 8\n  spin box 3\nend\n",
       "t.wkr:2: unknown control kind 'spin box'"},
      {"dialog 7: \"x\"; modal; 10 x 10; Helv 8\n  button 3 (blinking)\nend\n",
       "t.wkr:2: unknown control state 'blinking'"},
      {"menu 4\n  \"&File\": 1 \"a\",\n    \"&Open\", 2 \"b\"\nend\n",
       "t.wkr:3: command without number: \"&Open\""},
      {"toolbar 3: 1, 2 / \"x\"\n", "t.wkr:1: expected a command number, found a text"},
      {"menu 4\n  \"&File\": 1 \"a\n", "t.wkr:2: unclosed text"},
      {"menu 4\n  \"&File\": 1 \"a\"\n", "t.wkr:3: missing 'end'"},
      {"dialog 7: \"x\"; popup; 10 x 10; Helv 8\nend\n",
       "t.wkr:1: expected 'modal' or 'child form', found 'popup'"},
      {"accelerators 0\nend\n", "t.wkr:1: a resource number out of range: 0"},
      {"string 4\n", "t.wkr:1: unknown resource kind 'string'"},
      {"bitmap 3: \"a.png\"\nicon 3: \"a.png\"\nbitmap 3: \"b.png\"\n",
       "t.wkr:3: duplicate bitmap 3 (first at line 1)"},
      {"icon 4: \"\"\n", "t.wkr:1: a picture needs its file"},
      {"icon 4 \"a.png\"\n", "t.wkr:1: expected ':', found a text"},
  };
  for (const Case& c : cases) {
    ResourceSet set;
    std::string error;
    EXPECT_FALSE(ParseResources(c.text, "t.wkr", set, &error)) << c.text;
    EXPECT_EQ(error, c.message) << c.text;
    EXPECT_TRUE(set.menus.empty() && set.templates.empty());
  }
}

// Controls without a place go down a column, then the next, each whole inside the template; one
// with a place keeps it.
TEST(ResourceNotation, UnplacedControlsAreLaidOutInOrderWithinTheTemplate) {
  const auto lines = [](const char* kind, int first, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
      text += "  " + std::string(kind) + " " + std::to_string(first + i) + " \"c\"\n";
    return text;
  };
  struct Case {
    const char* name;
    std::string text;
    int32_t height;      // as the notation gives it
    bool grows;          // the template is taller once laid out
    size_t columns = 0;  // how many the controls take (0: not checked)
  };
  const Case cases[] = {
      {"check boxes beside a placed button",
       "dialog 5: \"x\"; modal; 120 x 60; Helv 8\n" + lines("check box", 100, 9) +
           "  button 1 \"OK\" at 60 40 40 14\nend\n",
       60, false},
      // The heights' sum asks for five columns; two buttons a column take six.
      {"buttons, a group box and a check box",
       "dialog 5: \"x\"; child form; 195 x 60; Helv 8\n" + lines("button", 100, 7) +
           "  group box -1\n  check box 200 \"c\"\n" + lines("button", 300, 4) + "end\n",
       60, false},
      // No width for the columns they need: the template grows.
      {"more buttons than the width holds",
       "dialog 5: \"x\"; child form; 60 x 40; Helv 8\n" + lines("button", 100, 12) + "end\n", 40,
       true},
      // Three columns would cut the long text: one column, taller.
      {"radio buttons, one with a long text",
       "dialog 5: \"x\"; child form; 195 x 60; Helv 8\n" + lines("radio button", 100, 6) +
           "  radio button 200 \"Component Distribution per &Criteria\"\nend\n",
       60, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DialogTemplate dlg = ParseOk(c.text).templates.at(0);
    if (c.grows) {
      EXPECT_GT(dlg.height, c.height);
    } else {
      EXPECT_EQ(dlg.height, c.height);
    }
    std::set<int32_t> lefts;
    for (const ControlTemplate& k : dlg.controls) lefts.insert(k.x);
    if (c.columns) {
      EXPECT_EQ(lefts.size(), c.columns);
    }
    for (size_t i = 0; i < dlg.controls.size(); ++i) {
      const ControlTemplate& k = dlg.controls[i];
      EXPECT_GT(k.cx, 0);
      EXPECT_GE(k.x, 0);
      EXPECT_LE(k.x + k.cx, dlg.width) << i;
      EXPECT_LE(k.y + k.cy, dlg.height) << i;
      if (i > 0 && k.id != 1) {
        const ControlTemplate& p = dlg.controls[i - 1];
        EXPECT_TRUE(k.x == p.x ? k.y > p.y : k.x > p.x) << i;  // down a column, then the next
      }
    }
  }
  const DialogTemplate placed = ParseOk(cases[0].text).templates.at(0);
  ASSERT_EQ(placed.controls.size(), 10u);
  EXPECT_EQ(placed.controls[9].x, 60);  // a given place stays
  EXPECT_EQ(placed.controls[9].cy, 14);
}

TEST(ResourceNotation, LongTextsAreKeptWhole) {
  std::string long_text(700, 'w');
  ResourceSet set =
      ParseOk("dialog 5: \"" + long_text + "\"; modal; 10 x 10; Helv 8\n  label 4 \"" + long_text +
              "\"\nend\nmenu 6\n  \"" + long_text + "\": 3 \"" + long_text + "\"\nend\n");
  EXPECT_EQ(*set.templates[0].caption, long_text);
  EXPECT_EQ(set.templates[0].controls[0].text, long_text);
  EXPECT_EQ(set.menus[0].menu.items[0].items[0].text, long_text);
}

// The compiler program stops on a fault, naming file and line, and writes nothing.
TEST(ResourceCompiler, DuplicateNumberStopsTheBuild) {
  mrv::test::ScratchDir dir;
  std::filesystem::path bad = dir.Path() / "bad.wkr";
  std::filesystem::path out = dir.Path() / "bad.cpp";
  mrv::test::WriteFile(bad, "toolbar 3: 1, 2\ntoolbar 4: 1\ntoolbar 3: 5\n");
  std::string cmd = std::string(WINKIT_RC) + " " + bad.string() + " " + out.string() + " sym 2>" +
                    (dir.Path() / "err").string();
  EXPECT_NE(std::system(cmd.c_str()), 0);
  EXPECT_EQ(mrv::test::ReadFile(dir.Path() / "err"),
            bad.string() + ":3: duplicate toolbar 3 (first at line 1)\n");
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_FALSE(std::filesystem::exists(out.string() + ".tmp"));
}

// The sample compiled into a loadable library: loading adds its tables, unloading takes them out.
TEST(ResourceRegistry, LibraryJoinsAndLeaves) {
  ResourceRegistry& registry = ResourceRegistry::Process();
  ASSERT_TRUE(registry.Empty());
  void* library = dlopen(WINKIT_SAMPLE_RES, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  EXPECT_EQ(registry.Dump(), mrv::test::ReadFile(kData + "sample.dump"));
  std::optional<DialogTemplate> options = registry.FindTemplate(318);
  ASSERT_TRUE(options.has_value());
  EXPECT_EQ(options->caption, "Options");
  EXPECT_EQ(registry.FindAccelerators(25)->at(1).keys, "Alt+Backspace");
  EXPECT_EQ(registry.FindToolbar(22)->size(), 8u);
  MenuTables tables;
  tables.UseRegistry(&registry);
  ASSERT_NE(tables.FindMenu(150), nullptr);
  ASSERT_TRUE(tables.FindMenu(150)->SetText(32788, "&Clear All"));  // edits go to the copy
  EXPECT_EQ(registry.FindMenu(150)->items[0].items[0].text, "&Clear");
  EXPECT_FALSE(registry.FindMenu(23).has_value());
  std::optional<PictureResource> dot = registry.FindPicture(PictureKind::kBitmap, 285);
  ASSERT_TRUE(dot.has_value());
  EXPECT_EQ(dot->bytes, mrv::test::ReadFile(kData + "dot.png"));
  EXPECT_EQ(registry.FindPicture(PictureKind::kIcon, 23)->width, 4);
  EXPECT_FALSE(registry.FindPicture(PictureKind::kIcon, 285).has_value());
  EXPECT_EQ(dlclose(library), 0);
  EXPECT_TRUE(registry.Empty());
  EXPECT_FALSE(registry.FindTemplate(318).has_value());
  EXPECT_NE(tables.FindMenu(150), nullptr);  // the program's copy stays
}

}  // namespace
}  // namespace winkit
