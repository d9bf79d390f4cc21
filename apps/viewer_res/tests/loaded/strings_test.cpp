/*
 * Reads the string table and the menus out of the loaded resource library and checks them against
 * fixed lists. The fixture loads the library once for its whole suite, and each test then looks
 * strings up by number through Text, for which a missing number and an empty string are the same.
 * The menus come from the process-wide registry, which the loading fills. Text is defined here but
 * also serves the loading test, which is part of the same program.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "library.h"
#include "nubbase/resource.h"
#include "winkit/resource.h"

namespace mvresults_test {

// Each 16-bit unit is cut down to one char, which is right only for ASCII texts. A missing number
// loads zero units and so gives an empty text.
std::string Text(unsigned id) {
  char16_t buffer[1024];
  const int n = NubLoadString(id, buffer, 1024);
  std::string out;
  for (int i = 0; i < n; ++i) out.push_back(static_cast<char>(buffer[i]));
  return out;
}

namespace {

class ViewerStrings : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { library_ = std::make_unique<LoadedLibrary>(); }
  // The library has to go when the suite ends: the loading test asserts that no resource module is
  // set when it starts, and it runs in the same process.
  static void TearDownTestSuite() { library_.reset(); }
  // A fatal failure here keeps the test body from running, so no test looks up strings without the
  // library.
  void SetUp() override {
    ASSERT_TRUE(library_->Loaded()) << dlerror();
    // The installed table read without error and made the resource module.
    ASSERT_NE(NubGetResourceHandle(), nullptr);
  }
  static std::unique_ptr<LoadedLibrary> library_;
};
std::unique_ptr<LoadedLibrary> ViewerStrings::library_;

TEST_F(ViewerStrings, QuotedTextsAsStored) {
  const std::pair<unsigned, const char*> rows[] = {
      {5001, "WDOM0001 : the element you want to delete does not belong to the workspace"},
      {5505, "EDOM0006: Current project differs from the project of the new domain."},
      {10007, "EPRJ0003: empty project (no components)"},
      {10001, "ECONTG0021 : more than maximum number of lines"},
      {5018, "WDOM0018 : IDS_W_CDOM_CDE_GNNC"},
      {5019, "WDOM0019 : IDS_W_CDOM_CDE_CGNNC"},
      {6528, ": loading control graph"},
      {5026, "Classes Graph (*.Graph)|*.Graph||"},
      {20, "OLE 2.0 Failed.  Make sure that the OLE libraries version is correct."},
      {21,
       "Reference Files (*.ref;*.dat)|*.ref;*.dat|Result Files (*.res;*.sta;*.cgr;*.arc)|"
       "*.res;*.sta;*.cgr;*.arc|Execution Result Files (*.rex;*.dyn)|*.rex;*.dyn|Classes Graph "
       "(*.Graph)|*.Graph|All Files (*.*)|*.*||"},
      {38,
       "Projects (*.wkp)|*.wkp|Function Workspaces (*.mws)|*.mws|Class Workspaces (*.mwc)|*.mwc|"
       "All Files (*.*)|*.*||"},
      {36, "Browse "},
      {102, "%lu KB Available"},
      {196, "%1\nSave before exit ?"},
      {16030, " "},
      {16070, "<all>"},
      {17062, "Project  : "},
      {17065, "%d/%m/%Y"},
      {17070, "&Update\tCtrl+S"},
      {17092, "SYNT"},
  };
  for (const auto& [id, text] : rows) EXPECT_EQ(Text(id), text) << id;
}

TEST_F(ViewerStrings, DocumentTypesHaveSevenFields) {
  const char* const names[] = {"Component Workspace Files (*.mws)", "Class Workspace Files (*.mwc)",
                               "Workspace Files (*.mws)"};
  // Each text is split at its line ends. The first field is empty because the text starts with a
  // line end. An empty field after a final line end would not be counted by getline, so a count of
  // seven needs text in the last field.
  for (unsigned id = 23; id <= 25; ++id) {
    std::vector<std::string> fields;
    std::istringstream in(Text(id));
    for (std::string field; std::getline(in, field);) fields.push_back(field);
    ASSERT_EQ(fields.size(), 7u) << id;
    EXPECT_EQ(fields[0], "") << id;
    EXPECT_EQ(fields[3], names[id - 23]);
    EXPECT_EQ(fields[5], "MvViewer.MrvProject") << id;
  }
}

TEST_F(ViewerStrings, UnknownNumberAnswersNothing) {
  char16_t buffer[16] = u"untouched";
  // Zero and 99999 lie outside all the listed ranges, and the others fall into gaps between them:
  // 5021 sits between 5020 and 5022, and 16152 between 16151 and 16153.
  for (unsigned id : {0u, 5021u, 15005u, 16152u, 99999u}) {
    EXPECT_EQ(NubLoadString(id, buffer, 16), 0) << id;
  }
}

// Every number of the message table and of the titles, headers and names.
TEST_F(ViewerStrings, EveryListedNumberResolves) {
  // Both ends of a pair belong to the range, so a single number is written as a pair of equals.
  const std::pair<unsigned, unsigned> ranges[] = {
      // Coded messages and the plain strings of their range.
      {5001, 5020},
      {5022, 5026},
      {5500, 5505},
      {6001, 6001},
      {6501, 6516},
      {6528, 6528},
      {7001, 7002},
      {7501, 7510},
      {8001, 8001},
      {8501, 8521},
      {9001, 9001},
      {9501, 9501},
      {10001, 10007},
      {10501, 10521},
      // Titles, prompts, column headers, sort keys, labels, names, fonts, undo and headers.
      {20, 70},
      {102, 102},
      {113, 113},
      {115, 115},
      {143, 143},
      {146, 146},
      {149, 150},
      {152, 160},
      {162, 164},
      {166, 174},
      {196, 196},
      {210, 210},
      {1004, 1005},
      {1017, 1017},
      {2000, 2002},
      {15001, 15004},
      {15008, 15057},
      {16000, 16031},
      {16045, 16074},
      {16096, 16151},
      {16153, 16158},
      {17000, 17003},
      {17010, 17021},
      {17030, 17042},
      {17050, 17050},
      {17060, 17065},
      {17070, 17071},
      {17080, 17081},
      {17090, 17092}};
  int count = 0;
  for (const auto& [first, last] : ranges) {
    for (unsigned id = first; id <= last; ++id, ++count) EXPECT_FALSE(Text(id).empty()) << id;
  }
  // Guards the list itself, so that a range dropped or mistyped does not pass unnoticed. The coded
  // messages make up 113 numbers and the second part 308, together 421. The total must change with
  // the ranges.
  EXPECT_EQ(count, 421);
}

// A prompt is the status-bar text, then after a line end the tooltip, blanks kept.
TEST_F(ViewerStrings, PromptsSplitIntoStatusAndTooltip) {
  struct Row {
    unsigned id;
    const char* status;
    const char* tooltip;  // null: none
  };
  // The odd blanks and spellings are the stored texts and are compared exactly, such as the
  // leading blank of 32152 and the double one of 32155.
  const Row rows[] = {
      {32140, "Displays or hides the unanalyzed components", "External Components "},
      {32152, "Shows the instruction numbers", " Instruction numbers"},
      {32155, "Shows the DDP numbers", "DDP  numbers"},
      {32146, "Displays the view on the complete screen", nullptr},
      {32296, "Group", nullptr},
      {32300, "Class Workspace", nullptr},
      {40029, "Opens this project", "Opens this project"},
      {57344, "Viewer", nullptr},
      {57616, "Open this document", "Open this document"},
      {57617, "Open this document", nullptr},
      {57668, "Displays an information how to use hlep", "Using help"},
      {59141, "REC", nullptr},
      {59456, "Displays pseudo code without numbers", "No numbers"},
  };
  for (const Row& row : rows) {
    const std::string text = Text(row.id);
    const size_t cut = text.find('\n');
    // Without a line end, cut is npos and the whole text counts as the status part.
    EXPECT_EQ(text.substr(0, cut), row.status) << row.id;
    // A null tooltip demands that there is no line end at all, which is stricter than an empty
    // tooltip. Where one is expected but missing, the marker makes the failure readable.
    if (row.tooltip) {
      EXPECT_EQ(cut == std::string::npos ? "<none>" : text.substr(cut + 1), row.tooltip) << row.id;
    } else {
      EXPECT_EQ(cut, std::string::npos) << row.id;
    }
  }
}

TEST_F(ViewerStrings, ClassLibraryPromptsAndEntriesResolve) {
  const std::pair<unsigned, unsigned> ranges[] = {
      {57344, 57347}, {57616, 57631}, {40026, 40029}, {59136, 59141}, {32296, 32300}};
  for (const auto& [first, last] : ranges)
    for (unsigned id = first; id <= last; ++id) EXPECT_FALSE(Text(id).empty()) << id;
}

// Walks the menu depth first. A submenu adds nothing itself, but its commands are collected
// wherever it is nested; items of other kinds are passed over.
void CollectCommands(const std::vector<winkit::MenuItem>& items, std::vector<uint32_t>& out) {
  for (const winkit::MenuItem& item : items) {
    if (item.kind == winkit::MenuItem::kCommand) out.push_back(item.id);
    CollectCommands(item.items, out);
  }
}

// Every command of the menus has its prompt, but for the class library's own (57600 and up) and
// the few the viewer's tables give none.
TEST_F(ViewerStrings, EveryMenuCommandHasAPrompt) {
  // The list is exact in both directions: a command outside it must have a prompt, and a command
  // on it must have none. Giving one of these a prompt therefore means taking it off the list.
  const std::vector<uint32_t> unprompted = {1018, 32779, 32783, 32784, 32785, 32786, 32787, 32859};
  const uint32_t menus[] = {22,  23,  25,  150, 156, 176, 177, 178, 179, 180, 181, 182, 183,
                            184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 198};
  size_t checked = 0;
  for (uint32_t number : menus) {
    // The registry holds these menus only while the library is loaded, which the fixture sees to.
    std::optional<winkit::Menu> menu = winkit::ResourceRegistry::Process().FindMenu(number);
    ASSERT_TRUE(menu.has_value()) << number;
    std::vector<uint32_t> commands;
    CollectCommands(menu->items, commands);
    for (uint32_t id : commands) {
      if (id >= 57600) continue;
      const bool none = std::find(unprompted.begin(), unprompted.end(), id) != unprompted.end();
      EXPECT_EQ(Text(id).empty(), none) << "menu " << number << ", command " << id;
      ++checked;
    }
  }
  // Keeps the test from passing on menus that came back empty. A command found in several menus is
  // counted each time.
  EXPECT_GT(checked, 300u);
}

}  // namespace
}  // namespace mvresults_test
