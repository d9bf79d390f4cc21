/*
 * Evaluates small scripts that call the Ada library's query functions and compares what they
 * print, then calls the table writer directly with paths it must refuse. The environment, the
 * coverage mode and the current-module callback outlive a single test, so a test that sets an
 * application also ends it, and the callback and mode are put back before the test returns. The
 * coverage test depends on its order: set the application, parse the files for their coordinates,
 * write and load the coverage file, and only then query the tables.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <qa_ada/qa_ada.h>
#include <vmcore/cio.h>
#include <vql/vql.h>

#include "mrv_test/support.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;

using qa_c_test::EvalQuery;

// The value printed last (the uncovered items' table prints its progress lines first).
std::string Line(const std::string& text) {
  // Trailing newlines are skipped before the start of the last line is sought. For "a\nb\n" end is
  // 2 and start is 1, so the result is "b"; without an earlier newline the text is taken from 0.
  // Empty text, or newlines alone, gives an empty string.
  const std::size_t end = text.find_last_not_of('\n');
  if (end == std::string::npos) return "";
  const std::size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     end + 1 - (start == std::string::npos ? 0 : start + 1));
}

const char* CurrentModule() { return "src/p.adb"; }

TEST(AdaQueryFunctions, PathsAndTheCurrentModule) {
  qa_ada_test::InitLibrary();
  VQL_Init();
  AuditAda_VQLInit();
  audit_Environment->setApplication("/app", "/data", nullptr, nullptr, nullptr);
  struct Case {
    const char* script;
    const char* printed;
  } cases[] = {
      {"print(AuditAdaViewFile(\"browser.dat\"));", "/data/browser.dat\n"},
      {"print(AuditAdaApplicationFile(\"src/p.adb\"));", "/app/src/p.adb\n"},
      {"print(AuditAdaApplicationFile(undefined));", "ARG_UNDEF\nundefined\n"},
      {"print(AuditAdaCurrentModule());", "undefined\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(EvalQuery(c.script), c.printed) << c.script;
  AuditAda_SetCurrentModuleFct(CurrentModule);
  EXPECT_EQ(EvalQuery("print(AuditAdaCurrentModule());"), "src/p.adb\n");
  // Removes the callback so that later tests in this process do not get this test's module name.
  AuditAda_SetCurrentModuleFct(nullptr);
  audit_Environment->endApplication();
}

TEST(AdaQueryFunctions, CoveredAndUncoveredTablesOfTheLoadedCoverage) {
  qa_ada_test::InitLibrary();
  VQL_Init();
  AuditAda_VQLInit();
  mrv::test::ScratchDir scratch("qa_ada_query");
  const fs::path app = scratch.Path() / "app";
  mrv::test::WriteFile(app / "p.adb", "procedure P is\nbegin\n   null;\nend P;\n");
  mrv::test::WriteFile(app / "q.adb", "procedure Q is\nbegin\n   null;\nend Q;\n");
  // Without coverage data both are undefined.
  if (AuditCover_GetFile() == nullptr) {
    EXPECT_EQ(EvalQuery("print(AuditAdaCoverFile());"), "undefined\n");
    EXPECT_EQ(EvalQuery("print(AuditAdaUncoverFile());"), "undefined\n");
  }
  // P ran, Q never did.
  audit_Environment->setApplication(app.c_str(), nullptr, "*.adb", nullptr, nullptr);
  const fs::path coverage = scratch.Path() / "cover.txt";
  std::string lines;
  for (const char* file : {"p.adb", "q.adb"}) {
    audit_Environment->parseFile(file, "cover");
    int start = 0, end = 0;
    AuditAda_TreeCoords(static_cast<VTP_TreeP>(auditAda_contents.functionItems.items[0]), &start,
                        &end);
    // The coordinates come from the parsed tree, so the coverage line matches the item the library
    // itself sees. The last field decides which table the item belongs to: 3 puts P among the
    // covered, 0 puts Q among the uncovered.
    lines += std::string(file) + " " + std::to_string(start) + " " + std::to_string(end) + " 0 " +
             (std::string(file) == "p.adb" ? "3" : "0") + "\n";
    audit_Environment->endModule();
  }
  mrv::test::WriteFile(coverage, lines);
  ASSERT_EQ(AuditCover_Load(coverage.c_str()), 0);
  AuditCover_SetMode(1);
  const std::string covered = Line(EvalQuery("print(AuditAdaCoverFile());"));
  // A repeated query has to name the same table file again.
  EXPECT_EQ(Line(EvalQuery("print(AuditAdaCoverFile());")), covered);
  const std::string coveredTable = mrv::test::ReadFile(covered);
  EXPECT_NE(coveredTable.find("\"p.adb\""), std::string::npos) << coveredTable;
  EXPECT_EQ(coveredTable.find("\"q.adb\""), std::string::npos) << coveredTable;
  const std::string uncovered = Line(EvalQuery("print(AuditAdaUncoverFile());"));
  EXPECT_NE(uncovered, covered);
  const std::string table = mrv::test::ReadFile(uncovered);
  // The 5 keeps "DATA\n" itself in the compared text. Were that line absent, npos + 5 would wrap
  // round to 4 and the four characters left would fail the comparison.
  EXPECT_EQ(table.substr(0, table.find("DATA\n") + 5),
            "VQL VIEW\nCOLUMNS 5\nmodule\tstart\tstop\tbranch\tlabel\n"
            "string\tinteger\tinteger\tstring\tstring\nDATA\n");
  EXPECT_NE(table.find("\"q.adb\"\t0\t"), std::string::npos) << table;
  EXPECT_NE(table.find("\"ucv_subprogram\"\t\"\"\n"), std::string::npos) << table;
  EXPECT_EQ(table.find("\"p.adb\""), std::string::npos) << table;
  EXPECT_EQ(Line(EvalQuery("print(AuditAdaUncoverFile());")), uncovered);
  audit_Environment->endApplication();
  AuditCover_SetMode(0);
}

TEST(AdaUncoveredTable, BadArgumentsWriteNoTable) {
  qa_ada_test::InitLibrary();
  mrv::test::ScratchDir scratch("qa_ada_uncover");
  const std::string cover = scratch / "cover.txt";
  // An existing but empty coverage file leaves the application folder or the output path as the
  // sole reason for refusal in the first and third cases.
  mrv::test::WriteFile(cover, "");
  const std::string output = scratch / "out.dat";
  struct Case {
    std::string application, coverage, output, message;
  } cases[] = {
      {scratch / "none", cover, output, "is not a directory: no application"},
      {scratch.Path().string(), scratch / "none.txt", output, "cannot open the file"},
      {scratch.Path().string(), cover, scratch / "none/out.dat", "cannot write the file"},
  };
  for (const Case& c : cases) {
    qa_c_test::Shown shown;
    EXPECT_EQ(
        AuditAda_CoverToVQL(c.application.c_str(), c.coverage.c_str(), "*.adb", c.output.c_str()),
        1);
    EXPECT_NE(shown.text.find(c.message), std::string::npos) << shown.text;
    EXPECT_FALSE(fs::exists(output)) << c.message;
  }
  AuditCover_SetMode(0);
}

}  // namespace
