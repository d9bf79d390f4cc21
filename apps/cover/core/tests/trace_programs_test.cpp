// Real programs end to end: sources analysed and instrumented by mrv_c -cond -inst, built against
// the installation's probe run time with KVT_TRACE and run; the trace of each run, imported into a
// test of the project loaded from a ".wkp", gives no error line and exactly the DDP counts of the
// same run's probe log, and the same figures as the same trace with every name written out. The
// sample project, a program with decisions in its declarations, and zlib's example programs when
// Debian's zlib1g-dev ships them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cover/decisions.h"
#include "cover/import_messages.h"
#include "cover/trace_import.h"
#include "cover/trace_reader.h"
#include "instrumented.h"
#include "mrv_test/support.h"
#include "mvdata/apibase.h"
#include "mvdata/component.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"
#include "nubbase/error.h"
#include "nubbase/format.h"
#include "trace_feed.h"

namespace {

namespace fs = std::filesystem;

// The trace with every entry number of a component or date field replaced by the text its "A"
// record gave, and the "A" records left out: the trace as a run time that names everything in
// full writes it.
std::string NamesWrittenOut(const std::string& trace) {
  std::vector<std::string> lines;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::map<std::string, std::string> entries;
  auto name = [&](const std::string& field) {
    const auto found = entries.find(field);
    return found == entries.end() ? field : found->second;
  };
  std::string out;
  for (size_t i = 0; i < lines.size();) {
    const std::string tag = lines[i++];
    const std::map<std::string, size_t> fields = {{"V", 1}, {"A", 2}, {"1", 2}, {"E", 3},
                                                  {"X", 2}, {"P", 2}, {"C", 4}, {"S", 2}};
    const auto count = fields.find(tag);
    std::vector<std::string> f;
    for (size_t n = count == fields.end() ? 0 : count->second; n > 0 && i < lines.size(); --n)
      f.push_back(lines[i++]);
    if (tag == "A" && f.size() == 2) {
      entries[f[0]] = f[1];
      continue;
    }
    if (!f.empty() && tag != "V" && tag != "S") f[0] = name(f[0]);
    if ((tag == "1" || tag == "P") && f.size() == 2) f[1] = name(f[1]);
    if (tag == "E" && f.size() == 3) f[2] = name(f[2]);
    out += tag + "\n";
    for (const std::string& field : f) out += field + "\n";
  }
  return out;
}

using mrv::test::InstrumentedProgram;
using mrv::test::Quoted;
using mrv::test::Shell;

class Lines : public CImportMessages {
 public:
  void AddMessageText(const SString& line) override { text += nub::ToUtf8(line) + "\n"; }
  void ShowErrorBox(int id, const SString& message) override {
    text += "box " + std::to_string(id) + " " + nub::ToUtf8(message) + "\n";
  }
  std::string text;
};

class TracePrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string missing;
    analyzer_ = mrv::test::InstrumentingAnalyzer(missing);
    if (analyzer_.empty()) GTEST_SKIP() << missing;
    CMvApiBase::m_BinPath =
        SPathName(nub::FromUtf8((fs::path(MRV_INSTALL_DIR) / "bin" / "x").string()).c_str());
  }
  void TearDown() override { CMvApiBase::m_BinPath = SPathName(); }

  // Analyses, instruments and builds the program, runs it once per run, and checks each run's
  // import against its probe log.
  void Check(const InstrumentedProgram& program) {
    mrv::test::ScratchDir scratch("trace_programs");
    ASSERT_TRUE(mrv::test::BuildInstrumented(program, scratch, analyzer_, "audit"));
    mrv::test::RunInstrumented(program, scratch.Path());

    CBufferErrorContext loading;
    CErrorContext* saved = _VgxCurrentErrorCtx;
    _VgxCurrentErrorCtx = &loading;
    CMvApiBase root(nullptr);
    CMvProject* project = root.LoadProject(SString(nub::FromUtf8(scratch / "demo.wkp")).c_str());
    _VgxCurrentErrorCtx = saved;
    ASSERT_NE(project, nullptr);
    auto* file = new CMvDynamicFile(SPathName(u"runs.dyn"), u"CURRENT_VERSION");
    project->LinkDynamicFile(file);

    Lines lines;
    mrv::test::TraceFeed feed(project, &lines);
    for (size_t run = 0; run < program.runs.size(); ++run) {
      SCOPED_TRACE(program.name + " " + program.runs[run]);
      const std::string trace = scratch / ("trace" + std::to_string(run));
      const std::string log = scratch / ("log" + std::to_string(run));
      auto* test = new CMvTest(nub::FromUtf8("run" + std::to_string(run + 1)).c_str());
      file->LinkTest(test);
      lines.text.clear();
      // As the probe channel hands it over: in pieces of at most 511 bytes.
      const std::string written = mrv::test::ReadFile(trace);
      feed.Into(test, written, 511);
      EXPECT_EQ(lines.text.find("ERROR"), std::string::npos) << lines.text.substr(0, 4000);
      mrv::test::ExpectImportedAsLogged(*project, test, mrv::test::ReadFile(log));
      EXPECT_GT(test->GetExecMCDC(), 0);

      // Components and dates go by entry number; imported with the names written out, the same
      // run gives the same counts, calls, vectors and messages.
      const std::string plain = NamesWrittenOut(written);
      EXPECT_NE(written.find("\nA\n"), std::string::npos);
      EXPECT_LT(written.size(), plain.size());
      const std::string messages = lines.text;
      auto* again = new CMvTest(nub::FromUtf8("plain" + std::to_string(run + 1)).c_str());
      file->LinkTest(again);
      lines.text.clear();
      feed.Into(again, plain, 511);
      EXPECT_EQ(lines.text, messages);
      std::map<std::string, long> numbered, named;
      long numberedCalls = 0, namedCalls = 0;
      mrv::test::AddImportedDdps(*project, test, numbered, numberedCalls);
      mrv::test::AddImportedDdps(*project, again, named, namedCalls);
      EXPECT_EQ(named, numbered);
      EXPECT_EQ(namedCalls, numberedCalls);
      EXPECT_EQ(again->GetExecDDP(), test->GetExecDDP());
      EXPECT_EQ(again->GetExecMCDC(), test->GetExecMCDC());
    }
  }

  fs::path analyzer_;
};

TEST_F(TracePrograms, TheSampleProject) {
  Check({"examples", mrv::test::SampleSources(), "", {"", ""}});
}

// Decisions in declarations before the first statement of a body or a block are ones the
// project knows.
TEST_F(TracePrograms, DecisionsInTheDeclarationsAtTheHeadOfABody) {
  Check({"head",
         {(fs::path(MRV_SOURCE_DIR) / "apps/cover/core/tests/data/programs/head_decision.c")
              .string()},
         "",
         {""}});
}

// The project's decisions, its MC/DC totals and those of one run imported into a test.
std::string McdcFigures(CMvProject& project, const std::string& trace) {
  int decisions = 0;
  for (MvPosition p = project.GetFirstComponentPosition(); p;) {
    CMvComponent* c = project.GetNextComponent(p);
    if (c->IsFctComponent())
      ForEachDecision(*static_cast<CMvFctComponent*>(c),
                      [&](const CMvStatement&, const CMvDecision&) { ++decisions; });
  }
  auto* file = new CMvDynamicFile(SPathName(u"runs.dyn"), u"CURRENT_VERSION");
  project.LinkDynamicFile(file);
  auto* test = new CMvTest(u"run");
  file->LinkTest(test);
  Lines lines;
  mrv::test::TraceFeed feed(&project, &lines);
  feed.Into(test, trace);
  project.RefreshCoverage();
  return "decisions " + std::to_string(decisions) + " vectors " +
         std::to_string(project.GetMinMCDC()) + " executed " +
         std::to_string(project.GetExecMCDC()) + " coverage " +
         std::to_string(project.GetMCDCCoverage()) + "\n" + lines.text;
}

// Both modules ask for the static archives; each is read once, so the figures are those of
// "test" alone.
TEST_F(TracePrograms, AuditAndTestModulesReadEachArchiveOnce) {
  mrv::test::ScratchDir scratch("trace_modules");
  const InstrumentedProgram program = mrv::test::SampleProgram({""});
  ASSERT_TRUE(mrv::test::BuildInstrumented(program, scratch, analyzer_, "audit test",
                                           "prop 1 0 \"@MRV:STATE_test\" \"ok\"\n"));
  mrv::test::RunInstrumented(program, scratch.Path());
  const std::string wkp = mrv::test::ReadFile(scratch / "demo.wkp");
  const std::string both = "\"audit\" \"test\"";
  ASSERT_NE(wkp.find(both), std::string::npos) << wkp;
  std::string alone = wkp;
  alone.replace(alone.find(both), both.size(), "\"test\"");
  mrv::test::WriteFile(scratch / "alone.wkp", alone);

  std::vector<std::string> figures;
  for (const char* name : {"alone.wkp", "demo.wkp"}) {
    SCOPED_TRACE(name);
    CBufferErrorContext loading;
    CErrorContext* saved = _VgxCurrentErrorCtx;
    _VgxCurrentErrorCtx = &loading;
    CMvApiBase root(nullptr);
    CMvProject* project = root.LoadProject(SString(nub::FromUtf8(scratch / name)).c_str());
    _VgxCurrentErrorCtx = saved;
    ASSERT_NE(project, nullptr);
    figures.push_back(McdcFigures(*project, mrv::test::ReadFile(scratch / "trace0")));
  }
  EXPECT_EQ(figures[1], figures[0]);
  EXPECT_EQ(figures[0].find("decisions 0 "), std::string::npos) << figures[0];
  EXPECT_EQ(figures[0].find("executed 0 "), std::string::npos) << figures[0];
}

TEST_F(TracePrograms, ZlibExamples) {
  mrv::test::ScratchDir inputs("trace_zlib");
  std::string skip;
  const std::vector<InstrumentedProgram> programs = mrv::test::ZlibPrograms(inputs.Path(), skip);
  if (programs.empty()) GTEST_SKIP() << skip;
  for (const InstrumentedProgram& program : programs) Check(program);
}

}  // namespace
