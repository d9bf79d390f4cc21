// What loading the build library does with its translated string table, per interface language:
// the library runs from a scratch installation whose Locale folder the test fills.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "mrv_test/support.h"
#include "platform/process.h"

namespace {

namespace fs = std::filesystem;

TEST(BuildLibraryLocale, TranslatedTableWhileLoaded) {
  mrv::test::ScratchDir install("mvmake_locale");
  fs::create_directories(install.Path() / "bin");
  const fs::path probe = install.Path() / "bin" / "probe";
  fs::copy_file(MVMAKE_LOCALE_PROBE, probe);
  // The copy finds the libraries where the installation's programs do.
  fs::create_directory_symlink(fs::path(MVMAKE_LOCALE_PROBE).parent_path().parent_path() / "lib",
                               install.Path() / "lib");
  const std::string before = install.Write("before.str", "1 \"before\"\n");
  struct Row {
    const char* language;
    bool table;  // Locale/fr holds the table
    std::string out;
    std::string err;
  };
  const std::string failure =
      "Loading of resource DLL \"mvmake_res.str\" failed.\nError reported: 2\n";
  const Row rows[] = {
      {"", true, "loaded: none \nunloaded: yes before\n", ""},
      {"en", true, "loaded: none \nunloaded: yes before\n", ""},
      {"fr", true, "loaded: table texte\nunloaded: yes before\n", ""},
      {"fr", false, "loaded: none \nunloaded: yes before\n", failure},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.language) + (row.table ? " with the table" : " without"));
    if (row.table)
      install.Write("Locale/fr/mvmake_res.str", "1 \"texte\"\n");
    else
      fs::remove(install / "Locale/fr/mvmake_res.str");
    plat::SpawnOptions options;
    options.extraEnv = {std::string("HARLUND_ATELER_LANGUAGE=") + row.language};
    options.stdoutFile = install / "out";
    options.stderrFile = install / "err";
    const plat::ProcessStatus status = plat::RunProcess({probe.string(), before}, options);
    EXPECT_TRUE(status.Ok()) << status.error << install.Read("err");
    EXPECT_EQ(install.Read("out"), row.out);
    EXPECT_EQ(install.Read("err"), row.err);
  }
}

}  // namespace
