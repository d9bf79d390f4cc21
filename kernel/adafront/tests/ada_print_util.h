// The printer's round trip over a folder of Ada sources: each file that parses is printed in
// context 0 at depth 999 through a box stream on a file (as the instrumenter writes its files),
// under its own name in a scratch folder; the printed file must parse into an equal tree with the
// same comments at the same nodes, and, where GNAT is installed, compile wherever the original
// compiles (gcc -c -gnatc with the given flags).
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "ada_test_util.h"
#include "mrv_test/support.h"

namespace ada_test {

// "" when the trees are equal (operators, atoms, comments at the same nodes), else what differs.
inline std::string RoundTripDifference(VTP_TreeP original, VTP_TreeP printed) {
  std::string a, b;
  Sexp(original, a);
  Sexp(printed, b);
  if (a != b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const std::size_t from = at > 60 ? at - 60 : 0;
    return "trees differ at: " + a.substr(from, 120) + "\n  printed: " + b.substr(from, 120);
  }
  std::vector<std::string> ca, cb;
  Comments(original, ca);
  Comments(printed, cb);
  for (std::size_t i = 0; i < std::max(ca.size(), cb.size()); ++i) {
    const std::string x = i < ca.size() ? ca[i] : "(none)";
    const std::string y = i < cb.size() ? cb[i] : "(none)";
    if (x != y) return "comment " + std::to_string(i) + ": " + x + "\n  printed: " + y;
  }
  return "";
}

// Writes the tree as the instrumenter writes its files; a width other than 0 replaces the file
// displayer's.
inline void PrintToFile(VTP_TreeP tree, const std::string& path, int width = 0) {
  PP_StreamP s = PP_BoxStreamMake();
  PP_DisplayerP d = PP_FileDisplayerMake(path.c_str());
  if (width > 0) d->width = width;
  PP_BoxStreamSetDisplayer(s, d);
  s->udata = nullptr;
  s->operations->begin(s);
  PP_CallRule(ADA_4_PP_Dispatch, s, tree, 0, 999);
  PP_DocumentP doc = s->operations->end(s);
  s->operations->display(s, doc);
  PP_BoxStreamDestroy(s);
  PP_FileDisplayerDestroy(d);
}

inline std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// gcc -c -gnatc in folder: whether the file compiles.
inline bool GnatCompiles(const std::filesystem::path& folder, const std::string& file,
                         const std::string& flags) {
  const std::string command = "cd " + Quoted(folder.string()) + " && gcc -c -gnatc " + flags + " " +
                              Quoted(file) + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

inline bool GnatInstalled(const std::filesystem::path& scratch) {
  mrv::test::WriteFile(scratch / "probe.adb", "procedure Probe is begin null; end Probe;\n");
  return GnatCompiles(scratch, "probe.adb", "-gnat95");
}

struct RoundTripReport {
  int files = 0;     // files that parse (and were printed)
  int compiled = 0;  // files whose original compiles (0 without GNAT)
  std::vector<std::string> failures;
};

inline std::vector<std::filesystem::path> AdaFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return out;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".ads" || ext == ".adb")) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// GNAT's run-time sources (the adainclude folder of the installed GNAT), or an empty path.
inline std::filesystem::path GnatRunTime() {
  std::error_code ec;
  for (const char* base : {"/usr/lib/gcc/x86_64-linux-gnu", "/usr/lib/gcc/aarch64-linux-gnu"}) {
    if (!std::filesystem::is_directory(base, ec)) continue;
    for (const auto& v : std::filesystem::directory_iterator(base, ec))
      if (std::filesystem::is_directory(v.path() / "adainclude", ec))
        return v.path() / "adainclude";
  }
  return {};
}

inline RoundTripReport RoundTrip(const std::filesystem::path& dir, const std::string& name,
                                 const std::string& flags, int width = 0) {
  RoundTripReport r;
  const std::vector<std::filesystem::path> files = AdaFiles(dir);
  if (files.empty()) return r;
  mrv::test::ScratchDir scratch("adafront_print_" + name);
  const std::filesystem::path printed = scratch.Path() / "printed";
  const std::filesystem::path originals = scratch.Path() / "originals";
  std::filesystem::create_directories(printed);
  std::filesystem::create_directories(originals);
  std::vector<std::filesystem::path> written;
  for (const std::filesystem::path& f : files) {
    Parsed p = Parse(mrv::test::ReadFile(f));
    if (p.error) continue;
    ++r.files;
    const std::filesystem::path out = printed / f.filename();
    PrintToFile(p.tree, out.string(), width);
    Parsed again = Parse(mrv::test::ReadFile(out));
    if (again.error) {
      r.failures.push_back(f.filename().string() + ": printed text stops at " +
                           std::to_string(again.where.line) + ":" +
                           std::to_string(again.where.column));
    } else {
      const std::string difference = RoundTripDifference(p.tree, again.tree);
      if (!difference.empty()) r.failures.push_back(f.filename().string() + ": " + difference);
      VTP_TreeDestroy(again.tree);
    }
    VTP_TreeDestroy(p.tree);
    written.push_back(f);
  }
  if (!GnatInstalled(scratch.Path())) return r;
  // Two compilations at a time: the original first, the printed copy where it compiles.
  auto check = [&](const std::filesystem::path& f) -> std::string {
    if (!GnatCompiles(originals, f.string(), flags)) return "-";
    return GnatCompiles(printed, f.filename().string(), flags)
               ? ""
               : f.filename().string() + ": the printed copy does not compile";
  };
  for (std::size_t i = 0; i < written.size(); i += 2) {
    std::future<std::string> second;
    if (i + 1 < written.size()) second = std::async(std::launch::async, check, written[i + 1]);
    std::vector<std::string> results{check(written[i])};
    if (second.valid()) results.push_back(second.get());
    for (const std::string& result : results) {
      if (result == "-") continue;
      ++r.compiled;
      if (!result.empty()) r.failures.push_back(result);
    }
  }
  return r;
}

}  // namespace ada_test
