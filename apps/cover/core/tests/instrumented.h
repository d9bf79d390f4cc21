// Real programs for the trace tests: C sources analysed and instrumented by mrv_c -cond -inst,
// built against the test probe run time with KVT_TRACE, a ".wkp" naming them, and the DDP counts
// of a run as its probe log has them and as a test of the project imported them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "mvdata/component.h"
#include "mvdata/project.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"
#include "nubbase/format.h"

namespace mrv::test {

inline std::string Quoted(const std::string& text) { return "'" + text + "'"; }

inline bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

// The modules' property line: one quoted value per blank-separated name.
inline std::string ModulesProperty(const std::string& modules) {
  std::istringstream in(modules);
  std::string line = "prop 1 0 \"@MRV:MODULES\"";
  for (std::string name; in >> name;) line += " \"" + name + "\"";
  return line + "\n";
}

struct InstrumentedProgram {
  std::string name;
  std::vector<std::string> sources;  // copied into src/
  std::string libraries;
  std::vector<std::string> runs;  // arguments and redirections of each run
};

// The analyzer of the built installation; empty (with why) when it or gcc is missing.
inline std::filesystem::path InstrumentingAnalyzer(std::string& missing) {
  const std::filesystem::path analyzer = std::filesystem::path(MRV_INSTALL_DIR) / "bin" / "mrv_c";
  if (!std::filesystem::exists(analyzer)) {
    missing = "no " + analyzer.string();
    return {};
  }
  if (!Shell("gcc --version >/dev/null 2>&1")) {
    missing = "no gcc";
    return {};
  }
  return analyzer;
}

// The sample project's C sources and headers, in name order.
inline std::vector<std::string> SampleSources() {
  std::vector<std::string> sources;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(MRV_SOURCE_DIR) / "examples")) {
    const auto extension = entry.path().extension();
    if (extension == ".c" || extension == ".h") sources.push_back(entry.path().string());
  }
  std::sort(sources.begin(), sources.end());
  return sources;
}

// Analyses, instruments and builds the program as src/inst in the scratch folder, and writes
// demo.wkp there with its sources, the data folder, the language c, the given modules and the
// extra property lines.
inline ::testing::AssertionResult BuildInstrumented(const InstrumentedProgram& program,
                                                    ScratchDir& scratch,
                                                    const std::filesystem::path& analyzer,
                                                    const std::string& modules,
                                                    const std::string& extra = "") {
  namespace fs = std::filesystem;
  const fs::path src = scratch.Path() / "src";
  const fs::path data = scratch.Path() / "data";
  fs::create_directories(src);
  fs::create_directories(data);
  std::string wkp = "MORVANE PROJECT FILE 1\nproject \"" + (scratch / "demo.wkp") + "\"\n";
  int number = 2;
  std::string copies;
  const std::string probe = std::string(MRV_SOURCE_DIR) + "/tests/probe";
  for (const std::string& file : program.sources)
    fs::copy_file(file, src / fs::path(file).filename(), fs::copy_options::overwrite_existing);
  for (const std::string& file : program.sources) {
    const fs::path from(file);
    const std::string base = from.filename().string();
    wkp += "fileref " + std::to_string(number++) + " 0 0 0 \"src/" + base + "\" \"\"\n";
    if (from.extension() != ".c") continue;
    const std::string stem = from.stem().string();
    // One run analyses and instruments: its archive holds the decisions the probes number.
    if (!Shell("cd " + Quoted(src.string()) + " && " + Quoted(analyzer.string()) +
               " -dial gnu -cond -nodate -inst " + base + " >inst.log 2>&1"))
      return ::testing::AssertionFailure() << "mrv_c over " << base << "\n"
                                           << scratch.Read("src/inst.log");
    fs::rename(src / (stem + ".sta"), data / (stem + ".sta"));
    copies += " " + stem + ".inst.c";
  }
  wkp +=
      "prop 1 0 \"@MRV:DATA_DIR\" \"data\"\n"
      "prop 1 0 \"@MRV:LANGUAGE\" \"c\"\n" +
      ModulesProperty(modules) + "prop 1 0 \"@MRV:STATE_audit\" \"ok\"\n" + extra;
  scratch.Write("demo.wkp", wkp);
  if (!Shell("cd " + Quoted(src.string()) + " && gcc -w -DKVT_TRACE -I" + Quoted(probe) +
             " -o inst" + copies + " " + Quoted(probe + "/kvt_probe.c") + " " +
             Quoted(probe + "/kvt_trace.c") + " " + program.libraries + " 2>build.log"))
    return ::testing::AssertionFailure() << scratch.Read("src/build.log");
  return ::testing::AssertionSuccess();
}

// A function's plain name: a file-local one is named "file/name" in the model.
inline std::string PlainName(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// "name ddp" -> hits, from a probe log (entries are DDP 1, branches their listing number), and
// the calls to a named callee (callee 0: through a pointer).
inline std::map<std::string, long> LoggedDdps(const std::string& log, long& calls) {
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

inline std::map<std::string, long> ImportedDdps(CMvProject& project, const CMvTest* test,
                                                long& calls) {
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
        out[PlainName(nub::ToUtf8(c->GetName())) + " " + std::to_string(i + 1)] += counts[i];
  }
  return out;
}

inline std::string ShowDdps(const std::map<std::string, long>& ddps) {
  std::string out;
  for (const auto& [key, count] : ddps) out += key + " x" + std::to_string(count) + "\n";
  return out;
}

// The DDP hits and calls imported into the test are exactly those of the probe log's text.
inline void ExpectImportedAsLogged(CMvProject& project, const CMvTest* test,
                                   const std::string& log) {
  long loggedCalls = 0, importedCalls = 0;
  const auto logged = LoggedDdps(log, loggedCalls);
  EXPECT_FALSE(logged.empty());
  EXPECT_EQ(ShowDdps(ImportedDdps(project, test, importedCalls)), ShowDdps(logged));
  EXPECT_EQ(importedCalls, loggedCalls);
}

}  // namespace mrv::test
