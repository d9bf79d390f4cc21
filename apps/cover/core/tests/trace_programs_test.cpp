// Real programs end to end: sources analysed and instrumented by mrv_c -cond -inst, built against
// the test probe run time with KVT_TRACE and run; the trace of each run, imported into a test of
// the project loaded from a ".wkp", gives no error line and exactly the DDP counts of the same
// run's probe log. The sample project, and zlib's example programs when Debian's zlib1g-dev ships
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cover/import_messages.h"
#include "cover/trace_import.h"
#include "cover/trace_reader.h"
#include "mrv_test/support.h"
#include "mvdata/apibase.h"
#include "mvdata/component.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"
#include "nubbase/error.h"
#include "nubbase/format.h"

namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

class Lines : public CImportMessages {
 public:
  void AddMessageText(const SString& line) override { text += nub::ToUtf8(line) + "\n"; }
  void ShowErrorBox(int id, const SString& message) override {
    text += "box " + std::to_string(id) + " " + nub::ToUtf8(message) + "\n";
  }
  std::string text;
};

// A function's plain name: a file-local one is named "file/name" in the model.
std::string Plain(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// "name ddp" -> hits, from a probe log (entries are DDP 1, branches their listing number), and
// the calls to a named callee (callee 0: through a pointer).
std::map<std::string, long> LoggedDdps(const std::string& log, long& calls) {
  std::map<std::string, long> out;
  std::istringstream in(log);
  std::string kind, name;
  int number = 0, listing = 0, callee = 0;
  calls = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    fields >> kind >> name >> number >> listing >> callee;
    if (kind == "CD1") ++out[name + " 1"];
    if (kind == "CDX") ++out[name + " " + std::to_string(listing)];
    if (kind == "CALL" && callee != 0) ++calls;
  }
  return out;
}

std::map<std::string, long> ImportedDdps(CMvProject& project, const CMvTest* test, long& calls) {
  std::map<std::string, long> out;
  calls = 0;
  for (MvPosition p = project.GetFirstComponentPosition(); p;) {
    CMvComponent* c = project.GetNextComponent(p);
    if (!c->IsFctComponent()) continue;
    const CMvStatementExec* e = static_cast<CMvFctComponent*>(c)->FindStatementExec(test);
    if (!e) continue;
    for (int n : e->GetCallCounts()) calls += n;
    const SVector<int>& counts = e->GetDDPCounts();
    for (size_t i = 0; i < counts.size(); ++i)
      if (counts[i])
        out[Plain(nub::ToUtf8(c->GetName())) + " " + std::to_string(i + 1)] += counts[i];
  }
  return out;
}

std::string Show(const std::map<std::string, long>& ddps) {
  std::string out;
  for (const auto& [key, count] : ddps) out += key + " x" + std::to_string(count) + "\n";
  return out;
}

struct Program {
  std::string name;
  std::vector<std::string> sources;  // copied into src/
  std::string libraries;
  std::vector<std::string> runs;  // arguments and redirections of each run
};

class TracePrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    analyzer_ = fs::path(MRV_INSTALL_DIR) / "bin" / "mrv_c";
    if (!fs::exists(analyzer_)) GTEST_SKIP() << "no " << analyzer_;
    if (!Shell("gcc --version >/dev/null 2>&1")) GTEST_SKIP() << "no gcc";
    CMvApiBase::m_BinPath =
        SPathName(nub::FromUtf8((fs::path(MRV_INSTALL_DIR) / "bin" / "x").string()).c_str());
  }
  void TearDown() override { CMvApiBase::m_BinPath = SPathName(); }

  // Analyses, instruments and builds the program, runs it once per run, and checks each run's
  // import against its probe log.
  void Check(const Program& program) {
    mrv::test::ScratchDir scratch("trace_programs");
    const fs::path src = scratch.Path() / "src";
    const fs::path data = scratch.Path() / "data";
    fs::create_directories(src);
    fs::create_directories(data);
    std::string wkp = "MORVANE PROJECT FILE 1\nproject \"" + (scratch / "demo.wkp") + "\"\n";
    int number = 2;
    std::string copies;
    const std::string probe = std::string(MRV_SOURCE_DIR) + "/tests/probe";
    for (const std::string& file : program.sources)
      fs::copy_file(file, src / fs::path(file).filename());
    for (const std::string& file : program.sources) {
      const fs::path from(file);
      const std::string base = from.filename().string();
      wkp += "fileref " + std::to_string(number++) + " 0 0 0 \"src/" + base + "\" \"\"\n";
      if (from.extension() != ".c") continue;
      const std::string stem = from.stem().string();
      // One run analyses and instruments: its archive holds the decisions the probes number.
      ASSERT_TRUE(Shell("cd " + Quoted(src.string()) + " && " + Quoted(analyzer_.string()) +
                        " -dial gnu -cond -nodate -inst " + base + " >inst.log 2>&1"))
          << "mrv_c over " << base << "\n"
          << scratch.Read("src/inst.log");
      fs::rename(src / (stem + ".sta"), data / (stem + ".sta"));
      copies += " " + stem + ".inst.c";
    }
    wkp +=
        "prop 1 0 \"@MRV:DATA_DIR\" \"data\"\n"
        "prop 1 0 \"@MRV:LANGUAGE\" \"c\"\n"
        "prop 1 0 \"@MRV:MODULES\" \"audit\"\n"
        "prop 1 0 \"@MRV:STATE_audit\" \"ok\"\n";
    scratch.Write("demo.wkp", wkp);
    ASSERT_TRUE(Shell("cd " + Quoted(src.string()) + " && gcc -w -DKVT_TRACE -I" + Quoted(probe) +
                      " -o inst" + copies + " " + Quoted(probe + "/kvt_probe.c") + " " +
                      Quoted(probe + "/kvt_trace.c") + " " + program.libraries + " 2>build.log"))
        << scratch.Read("src/build.log");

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
    ImportTarget target;
    target.project = project;
    target.messages = &lines;
    CTraceReader reader(&lines);
    CTestTraceImporter importer(target, reader.Entries());
    reader.SetImporter(&importer);
    int run = 0;
    for (const std::string& arguments : program.runs) {
      SCOPED_TRACE(program.name + " " + arguments);
      const std::string trace = scratch / ("trace" + std::to_string(run));
      const std::string log = scratch / ("log" + std::to_string(run));
      ++run;
      // The program's own status is not ours to judge: it is the same with or without probes.
      Shell("cd " + Quoted(scratch.Path().string()) + " && KVTTMP=" + Quoted(trace) +
            " KVT_PROBE_LOG=" + Quoted(log) + " src/inst " + arguments + " >/dev/null 2>&1");
      auto* test = new CMvTest(nub::FromUtf8("run" + std::to_string(run)).c_str());
      file->LinkTest(test);
      target.test = test;
      lines.text.clear();
      const std::string text = mrv::test::ReadFile(trace);
      // As the probe channel hands it over: in pieces of at most 511 bytes.
      for (size_t at = 0; at < text.size(); at += 511)
        reader.ReadTraceStream(text.data() + at, std::min<size_t>(511, text.size() - at));
      target.test = nullptr;
      EXPECT_EQ(lines.text.find("ERROR"), std::string::npos) << lines.text.substr(0, 4000);
      long loggedCalls = 0, importedCalls = 0;
      const auto logged = LoggedDdps(mrv::test::ReadFile(log), loggedCalls);
      EXPECT_FALSE(logged.empty());
      EXPECT_EQ(Show(ImportedDdps(*project, test, importedCalls)), Show(logged));
      EXPECT_EQ(importedCalls, loggedCalls);
      EXPECT_GT(test->GetExecMCDC(), 0);
    }
  }

  fs::path analyzer_;
};

TEST_F(TracePrograms, TheSampleProject) {
  Program program{"examples", {}, "", {"", ""}};
  for (const auto& entry : fs::directory_iterator(fs::path(MRV_SOURCE_DIR) / "examples")) {
    const auto extension = entry.path().extension();
    if (extension == ".c" || extension == ".h") program.sources.push_back(entry.path().string());
  }
  std::sort(program.sources.begin(), program.sources.end());
  Check(program);
}

TEST_F(TracePrograms, ZlibExamples) {
  const fs::path examples = "/usr/share/doc/zlib1g-dev/examples";
  for (const char* name : {"enough.c", "zpipe.c", "gun.c"})
    if (!fs::exists(examples / name)) GTEST_SKIP() << "no " << (examples / name);
  if (!Shell("echo 'int main(void){return 0;}' | gcc -x c -o /dev/null - -lz 2>/dev/null"))
    GTEST_SKIP() << "no zlib to link";
  mrv::test::ScratchDir inputs("trace_zlib");
  std::string text;
  for (const char* name : {"enough.c", "zpipe.c", "gun.c"})
    text += mrv::test::ReadFile(examples / name);
  const std::string plain = inputs.Write("input.txt", text + text);
  ASSERT_TRUE(Shell("gzip -c " + Quoted(plain) + " >" + Quoted(inputs / "input.gz")));
  Check({"enough", {(examples / "enough.c").string()}, "", {"20 9", "15 8 11"}});
  Check({"zpipe", {(examples / "zpipe.c").string()}, "-lz", {"<" + Quoted(plain)}});
  Check({"gun", {(examples / "gun.c").string()}, "-lz", {"-t " + Quoted(inputs / "input.gz")}});
}

}  // namespace
