// Real programs for the trace, run and merge tests: C sources analysed and instrumented by mrv_c
// -cond -inst into a scratch project (src/, data/ and a ".wkp" naming them), built against the
// test probe run time with KVT_TRACE and run, each run leaving its trace and its probe log; and the
// DDP counts a log records or a test of a project holds, to compare them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// The sample project's sources (examples/), run once per run given.
inline InstrumentedProgram SampleProgram(std::vector<std::string> runs) {
  return {"examples", SampleSources(), "", std::move(runs)};
}

// zlib's example programs as Debian's zlib1g-dev ships them, with their runs over inputs written
// into dir; none, with the reason in skip, when they or zlib cannot be had.
inline std::vector<InstrumentedProgram> ZlibPrograms(const std::filesystem::path& dir,
                                                     std::string& skip) {
  namespace fs = std::filesystem;
  const fs::path examples = "/usr/share/doc/zlib1g-dev/examples";
  std::string text;
  for (const char* name : {"enough.c", "zpipe.c", "gun.c"}) {
    std::ifstream in(examples / name, std::ios::binary);
    if (!in) {
      skip = "no " + (examples / name).string();
      return {};
    }
    text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (!Shell("echo 'int main(void){return 0;}' | gcc -x c -o /dev/null - -lz 2>/dev/null")) {
    skip = "no zlib to link";
    return {};
  }
  const std::string plain = (dir / "input.txt").string();
  const std::string packed = (dir / "input.gz").string();
  std::ofstream(plain, std::ios::binary) << text << text;
  if (!Shell("gzip -c " + Quoted(plain) + " >" + Quoted(packed))) {
    skip = "no gzip";
    return {};
  }
  return {{"enough", {(examples / "enough.c").string()}, "", {"20 9", "15 8 11"}},
          {"zpipe", {(examples / "zpipe.c").string()}, "-lz", {"<" + Quoted(plain)}},
          {"gun", {(examples / "gun.c").string()}, "-lz", {"-t " + Quoted(packed)}}};
}

// Makes the project in dir (the sources in src/, the archives in data/, dir/demo.wkp with the
// modules given, one value each, and the extra property lines) and the instrumented program
// src/inst. An empty text, or what failed (src/inst.log and src/build.log say more).
inline std::string BuildProject(const InstrumentedProgram& program,
                                const std::filesystem::path& dir, const std::string& analyzer,
                                const std::vector<std::string>& modules,
                                const std::string& extra = "") {
  namespace fs = std::filesystem;
  const fs::path src = dir / "src";
  const fs::path data = dir / "data";
  fs::create_directories(src);
  fs::create_directories(data);
  std::string wkp = "MORVANE PROJECT FILE 1\nproject \"" + (dir / "demo.wkp").string() + "\"\n";
  int number = 2;
  std::string copies;
  const std::string probe = std::string(MRV_INSTALL_DIR) + "/util/probe";
  for (const std::string& file : program.sources)
    fs::copy_file(file, src / fs::path(file).filename(), fs::copy_options::overwrite_existing);
  for (const std::string& file : program.sources) {
    const fs::path from(file);
    const std::string base = from.filename().string();
    wkp += "fileref " + std::to_string(number++) + " 0 0 0 \"src/" + base + "\" \"\"\n";
    if (from.extension() != ".c") continue;
    const std::string stem = from.stem().string();
    // One run analyses and instruments: its archive holds the decisions the probes number.
    if (!Shell("cd " + Quoted(src.string()) + " && " + Quoted(analyzer) +
               " -dial gnu -cond -nodate -inst " + base + " >inst.log 2>&1"))
      return "mrv_c over " + base;
    fs::rename(src / (stem + ".sta"), data / (stem + ".sta"));
    copies += " " + stem + ".inst.c";
  }
  wkp +=
      "prop 1 0 \"@MRV:DATA_DIR\" \"data\"\n"
      "prop 1 0 \"@MRV:LANGUAGE\" \"c\"\n"
      "prop 1 0 \"@MRV:MODULES\"";
  for (const std::string& module : modules) wkp += " \"" + module + "\"";
  wkp += "\nprop 1 0 \"@MRV:STATE_audit\" \"ok\"\n" + extra;
  std::ofstream(dir / "demo.wkp") << wkp;
  if (!Shell("cd " + Quoted(src.string()) + " && gcc -w -DKVT_TRACE -I" + Quoted(probe) +
             " -o inst" + copies + " " + Quoted(probe + "/kvt_probe.c") + " " +
             Quoted(probe + "/kvt_trace.c") + " " + program.libraries + " 2>build.log"))
    return "gcc";
  return "";
}

// Runs the built program once per run, from dir, leaving trace<n> and log<n> (n from 0).
inline void RunInstrumented(const InstrumentedProgram& program, const std::filesystem::path& dir) {
  int run = 0;
  for (const std::string& arguments : program.runs) {
    const std::string n = std::to_string(run++);
    // The program's own status is not ours to judge: it is the same with or without probes.
    Shell("cd " + Quoted(dir.string()) + " && KVTTMP=" + Quoted((dir / ("trace" + n)).string()) +
          " KVT_PROBE_LOG=" + Quoted((dir / ("log" + n)).string()) + " src/inst " + arguments +
          " >/dev/null 2>&1");
  }
}

// Both: an empty text, or what failed.
inline std::string BuildAndRun(const InstrumentedProgram& program, const std::filesystem::path& dir,
                               const std::string& analyzer,
                               const std::vector<std::string>& modules) {
  std::string failed = BuildProject(program, dir, analyzer, modules);
  if (failed.empty()) RunInstrumented(program, dir);
  return failed;
}

// The same as an assertion over a scratch folder, the modules blank-separated; a failure shows
// the analysis's and the build's logs.
inline ::testing::AssertionResult BuildInstrumented(const InstrumentedProgram& program,
                                                    ScratchDir& scratch,
                                                    const std::filesystem::path& analyzer,
                                                    const std::string& modules,
                                                    const std::string& extra = "") {
  std::istringstream in(modules);
  std::vector<std::string> names;
  for (std::string name; in >> name;) names.push_back(name);
  const std::string failed = BuildProject(program, scratch.Path(), analyzer.string(), names, extra);
  if (failed.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << failed << "\n"
         << scratch.Read("src/inst.log") << scratch.Read("src/build.log");
}

// A function's plain name: a file-local one is named "file/name" in the model.
inline std::string Plain(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// "name ddp" -> hits, from a probe log (entries are DDP 1, branches their listing number), added
// to out, and the calls to a named callee (callee 0: through a pointer) added to calls.
inline void AddLoggedDdps(const std::string& log, std::map<std::string, long>& out, long& calls) {
  std::istringstream in(log);
  std::string kind, name;
  int number = 0, listing = 0, callee = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    fields >> kind >> name >> number >> listing >> callee;
    if (kind == "CD1") ++out[name + " 1"];
    if (kind == "CDX") ++out[name + " " + std::to_string(listing)];
    if (kind == "CALL" && callee != 0) ++calls;
  }
}

// The same from the test's records in the project, added to out and calls.
inline void AddImportedDdps(CMvProject& project, const CMvTest* test,
                            std::map<std::string, long>& out, long& calls) {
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
}

inline std::string Show(const std::map<std::string, long>& ddps) {
  std::string out;
  for (const auto& [key, count] : ddps) out += key + " x" + std::to_string(count) + "\n";
  return out;
}

// The DDP hits and calls imported into the test are exactly those of the probe log's text.
inline void ExpectImportedAsLogged(CMvProject& project, const CMvTest* test,
                                   const std::string& log) {
  long loggedCalls = 0, importedCalls = 0;
  std::map<std::string, long> logged, imported;
  AddLoggedDdps(log, logged, loggedCalls);
  AddImportedDdps(project, test, imported, importedCalls);
  EXPECT_FALSE(logged.empty());
  EXPECT_EQ(Show(imported), Show(logged));
  EXPECT_EQ(importedCalls, loggedCalls);
}

}  // namespace mrv::test
