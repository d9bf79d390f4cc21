// Archives that the C analyzer writes with condition coverage, linked by mvlink and loaded back
// through the results model: every component once, each as its owning archive alone builds it,
// with all of its MC/DC decisions.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "answering_api.h"
#include "archive_dump.h"
#include "mrv_test/support.h"
#include "mvdata/apibase.h"
#include "mvdata/diagnostics.h"

namespace {

namespace fs = std::filesystem;
using mrv::test::DumpComponent;
using mrv::test::ScratchDir;

// A C project in the scratch folder; its API root gives it the metric base and the application.
// Only the archive is loaded (no metric files: the audit module is off).
struct Project {
  explicit Project(const std::string& path) : project(SPathName(SString(path.c_str()).c_str())) {
    api.modules.clear();
    project.SetApiBase(&api);
  }
  mrv::test::AnsweringApi api;
  CMvProject project;
};

// name -> the component's dump, for every function component the project holds.
std::map<std::string, std::string> Functions(const CMvProject& p, std::size_t& count) {
  std::map<std::string, std::string> out;
  count = 0;
  for (MvPosition at = p.GetFirstComponentPosition(); at;) {
    const CMvComponent* c = p.GetNextComponent(at);
    if (!c->IsFctComponent()) continue;
    ++count;
    out[nub::ToUtf8(c->GetName())] = DumpComponent(c, false);
  }
  return out;
}

std::size_t Decisions(const std::string& dump) {
  std::size_t n = 0;
  for (auto at = dump.find("    decision "); at != std::string::npos;
       at = dump.find("    decision ", at + 1))
    ++n;
  return n;
}

int Shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str());
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Copies the C sources and headers of from into to; the names of the sources.
std::vector<std::string> CopySources(const fs::path& from, const fs::path& to) {
  std::vector<std::string> sources;
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    const auto extension = entry.path().extension();
    if (extension != ".c" && extension != ".h") continue;
    fs::copy_file(entry.path(), to / entry.path().filename());
    if (extension == ".c") sources.push_back(entry.path().stem().string());
  }
  return sources;
}

TEST(RealRun, AnalyzerArchivesLinkIntoOneThatLoadsEveryComponentOnce) {
  const fs::path bin = fs::path(MRV_INSTALL_DIR) / "bin";
  if (!fs::exists(bin / "mrv_c") || !fs::exists(bin / "mvlink")) GTEST_SKIP() << "no programs";
  ScratchDir dir("mrv_link");
  fs::create_directories(dir.Path() / "tmp");
  const char* savedTmp = std::getenv("TMPDIR");
  const std::string restore = savedTmp ? savedTmp : "";
  setenv("TMPDIR", (dir.Path() / "tmp").c_str(), 1);

  // The sample project, and zlib's example programs when Debian's zlib1g-dev is installed; each
  // folder of sources gives its archives in the order of the command line.
  std::vector<std::string> archives;
  auto analyze = [&](const fs::path& from, const std::string& folder, bool required) {
    const fs::path src = dir.Path() / folder;
    for (const std::string& name : CopySources(from, src)) {
      const std::string command = "cd " + Quote(src.string()) + " && " +
                                  Quote((bin / "mrv_c").string()) + " -nodate -cond -inst " +
                                  Quote(name + ".c");
      const bool ok = Shell(command) == 0 && fs::exists(src / (name + ".sta"));
      if (required) {
        EXPECT_TRUE(ok) << command;
      }
      if (ok) archives.push_back((src / (name + ".sta")).string());
    }
  };
  analyze(fs::path(MRV_SOURCE_DIR) / "examples", "examples", true);
  const fs::path zlib = "/usr/share/doc/zlib1g-dev/examples";
  const bool withZlib = fs::exists(zlib / "example.c");
  if (withZlib) analyze(zlib, "zlib", false);
  ASSERT_GT(archives.size(), 3u);

  // Each archive alone, in command-line order: the first that names a component owns it.
  SetDiagnosticsSwitch(false);
  std::map<std::string, std::string> expected;
  std::size_t decisions = 0;
  std::size_t repeated = 0;
  for (const std::string& archive : archives) {
    Project alone((dir.Path() / "alone.mpj").string());
    ASSERT_EQ(CMvApiBase::LoadMrvSta(SString(archive.c_str()).c_str(), &alone.project), 0);
    std::size_t count = 0;
    for (const auto& [name, dump] : Functions(alone.project, count)) {
      if (!expected.emplace(name, dump).second) {
        ++repeated;
        continue;
      }
      decisions += Decisions(dump);
    }
  }
  if (withZlib) {
    EXPECT_GT(repeated, 0u);  // zlib's programs each have a main
  }
  EXPECT_GT(decisions, 5u);

  std::string command = Quote((bin / "mvlink").string()) + " -nowarning -o " +
                        Quote((dir.Path() / "linked.sta").string());
  for (const std::string& archive : archives) command += " " + Quote(archive);
  ASSERT_EQ(Shell(command), 0) << command;

  Project linked((dir.Path() / "linked.mpj").string());
  ASSERT_EQ(CMvApiBase::LoadMrvSta(SString((dir / "linked.sta").c_str()).c_str(), &linked.project),
            0);
  std::size_t count = 0;
  const std::map<std::string, std::string> got = Functions(linked.project, count);
  EXPECT_EQ(count, expected.size());  // every component once
  std::size_t linkedDecisions = 0;
  for (const auto& [name, dump] : expected) {
    const auto it = got.find(name);
    ASSERT_NE(it, got.end()) << name;
    EXPECT_EQ(it->second, dump) << name;
    linkedDecisions += Decisions(it->second);
  }
  EXPECT_EQ(linkedDecisions, decisions);
  EXPECT_TRUE(fs::is_empty(dir.Path() / "tmp"));

  if (savedTmp)
    setenv("TMPDIR", restore.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

}  // namespace
