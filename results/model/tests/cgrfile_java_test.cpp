// The control-graph files the Java and Ada audit libraries write, read into the model: the
// libraries' own golden files, each read whole without a diagnostic (an Ada file's MC/DC section
// too, in a project with the test module).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "answering_api.h"
#include "diag_capture.h"
#include "mrv_test/support.h"
#include "mvdata/cgrfile.h"
#include "mvdata/component.h"
#include "mvdata/diagnostics.h"
#include "mvdata/project.h"
#include "mvdata/sourcefile.h"
#include "nubbase/format.h"

namespace {

namespace fs = std::filesystem;

const fs::path kJavaGoldens =
    fs::path(MRV_SOURCE_DIR) / "kernel" / "qa_java" / "tests" / "data" / "ctrl";

SString U16(const std::string& s) { return SString(nub::FromUtf8(s)); }

// What the test itself reads from a golden file, used to build the functions before the load and
// to check them after it.
struct Block {
  std::string name;  // as the reader compares it: doubled quotes single
  int start;
  int end;
  int nodes;  // node lines
};

// Scans the text line by line, independently of the reader under test; a pattern must match the
// whole line. FUNCTION "a""b" 3 9 yields the name a"b, start 3 and end 9, and the node lines after
// it count towards it until the next FUNCTION line.
std::vector<Block> Blocks(const std::string& text, std::string* module) {
  static const std::regex functionLine(R"re(FUNCTION "((?:[^"]|"")*)" (\d+) (\d+))re");
  static const std::regex moduleLine(R"re(MODULE string "([^"]*)")re");
  static const std::regex nodeLine(R"re(\d+ [A-Z]+ .*)re");
  std::vector<Block> blocks;
  std::istringstream in(text);
  std::smatch m;
  for (std::string line; std::getline(in, line);) {
    if (line == "MCDC") break;  // the same blocks again, with decision lines
    if (std::regex_match(line, m, moduleLine)) {
      *module = m[1];
    } else if (std::regex_match(line, m, functionLine)) {
      std::string name = std::regex_replace(m[1].str(), std::regex("\"\""), "\"");
      blocks.push_back({name, std::stoi(m[2]), std::stoi(m[3]), 0});
    } else if (!blocks.empty() && std::regex_match(line, nodeLine)) {
      ++blocks.back().nodes;
    }
  }
  return blocks;
}

// language: the project's; kind: of its functions.
int LoadGoldens(const fs::path& goldens, const char* language, const char16_t* kind) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(goldens)) {
    if (entry.path().extension() != ".cgr") continue;
    ++files;
    const std::string text = mrv::test::ReadFile(entry.path());
    std::string module;
    const std::vector<Block> blocks = Blocks(text, &module);
    // A file without blocks passes only if its control part is really empty, so a file whose
    // FUNCTION lines all fail to match is reported.
    EXPECT_TRUE(!blocks.empty() || text.find("\nCTRL\nEND CTRL\n") != std::string::npos)
        << entry.path();

    mrv::test::ScratchDir dir{"mvcgr"};
    mrv::test::AnsweringApi api(language);
    // Declared after api, to which it is given a pointer, and so destroyed before it.
    auto project = std::make_unique<CMvProject>(SPathName(U16(dir / "demo.prj")));
    project->SetApiBase(&api);
    auto* file = new CMvSourceFile(SPathName(U16(dir / module)), 0, u"", 0);
    project->LinkSourceFile(file);
    std::vector<CMvFunction*> functions;
    for (const Block& b : blocks) {
      // The constructor is given a length, not an end: a block from 3 to 9 is passed as 3 and 6.
      // The functions must be in the project before Load, which adds statements to them.
      auto* f = new CMvFunction(kind, 1, b.start, b.end - b.start, U16(b.name).c_str(), 0, u"", u"",
                                0, U16(b.name).c_str());
      f->LinkProject(project.get());
      f->LinkSourceFile(file);
      functions.push_back(f);
    }
    dir.Write("m.cgr", text);
    // Switched on for the load so that warnings held back by default also make the test fail, and
    // off again afterwards because the setting outlasts this file.
    SetDiagnosticsSwitch(true);
    mrv::test::CapturedErrors errors;
    CCtrlGraphFile cgr(SPathName(u"m.cgr"), project.get());
    EXPECT_EQ(cgr.Load(), 0) << entry.path();
    SetDiagnosticsSwitch(false);
    EXPECT_EQ(errors.Text(), "") << entry.path();
    // At least, not exactly: the reader adds an END to a graph that lacks one, so 3 node lines can
    // become 4 statements.
    for (std::size_t i = 0; i < blocks.size(); ++i)
      EXPECT_GE(functions[i]->GetStatementCount(), blocks[i].nodes) << entry.path();
  }
  return files;
}

TEST(JavaCtrlGraphFiles, GoldenFilesLoadWhole) {
  ASSERT_TRUE(fs::is_directory(kJavaGoldens)) << kJavaGoldens;
  // The lower bound keeps an empty directory from passing, since LoadGoldens checks nothing when
  // it finds no .cgr file.
  EXPECT_GE(LoadGoldens(kJavaGoldens, "java", u"method"), 6);
}

TEST(AdaCtrlGraphFiles, GoldenFilesLoadWhole) {
  const fs::path goldens =
      fs::path(MRV_SOURCE_DIR) / "kernel" / "qa_ada" / "tests" / "data" / "ctrl";
  ASSERT_TRUE(fs::is_directory(goldens)) << goldens;
  EXPECT_GE(LoadGoldens(goldens, "ada", u"procedure"), 4);
}

}  // namespace
