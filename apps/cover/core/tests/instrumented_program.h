// Test support for real programs end to end: sources analysed and instrumented by mrv_c -cond
// -inst into a scratch project (src/, data/ and a ".wkp"), built against the test probe run time
// with KVT_TRACE and run, each run leaving its trace and its probe log; and the DDP counts the
// log records or a test of a project holds, to compare them.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "mvdata/component.h"
#include "mvdata/project.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"
#include "nubbase/format.h"

namespace mrv::test {

inline std::string Quoted(const std::string& text) { return "'" + text + "'"; }

inline bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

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

struct InstrumentedProgram {
  std::string name;
  std::vector<std::string> sources;  // copied into src/
  std::string libraries;
  std::vector<std::string> runs;  // arguments and redirections of each run
};

// The sample project's sources (examples/), run once per run given.
inline InstrumentedProgram SampleProgram(std::vector<std::string> runs) {
  namespace fs = std::filesystem;
  InstrumentedProgram program{"examples", {}, "", std::move(runs)};
  for (const auto& entry : fs::directory_iterator(fs::path(MRV_SOURCE_DIR) / "examples")) {
    const auto extension = entry.path().extension();
    if (extension == ".c" || extension == ".h") program.sources.push_back(entry.path().string());
  }
  std::sort(program.sources.begin(), program.sources.end());
  return program;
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
// modules given, one value each) and the instrumented program src/inst; then runs it once per run,
// from dir, leaving trace<n> and log<n> (n from 0). An empty text, or what failed.
inline std::string BuildAndRun(const InstrumentedProgram& program, const std::filesystem::path& dir,
                               const std::string& analyzer,
                               const std::vector<std::string>& modules) {
  namespace fs = std::filesystem;
  const fs::path src = dir / "src";
  const fs::path data = dir / "data";
  fs::create_directories(src);
  fs::create_directories(data);
  std::string wkp = "MORVANE PROJECT FILE 1\nproject \"" + (dir / "demo.wkp").string() + "\"\n";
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
  wkp += "\nprop 1 0 \"@MRV:STATE_audit\" \"ok\"\n";
  std::ofstream(dir / "demo.wkp") << wkp;
  if (!Shell("cd " + Quoted(src.string()) + " && gcc -w -DKVT_TRACE -I" + Quoted(probe) +
             " -o inst" + copies + " " + Quoted(probe + "/kvt_probe.c") + " " +
             Quoted(probe + "/kvt_trace.c") + " " + program.libraries + " 2>build.log"))
    return "gcc";
  int run = 0;
  for (const std::string& arguments : program.runs) {
    const std::string n = std::to_string(run++);
    // The program's own status is not ours to judge: it is the same with or without probes.
    Shell("cd " + Quoted(dir.string()) + " && KVTTMP=" + Quoted((dir / ("trace" + n)).string()) +
          " KVT_PROBE_LOG=" + Quoted((dir / ("log" + n)).string()) + " src/inst " + arguments +
          " >/dev/null 2>&1");
  }
  return "";
}

}  // namespace mrv::test
