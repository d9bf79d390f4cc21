// What the bench programs share: step timing, peak memory and the one-archive argument.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace mrv::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

inline double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// The absolute path of the one archive named on the command line; prints why not and gives
// nothing when the call is wrong or the file is missing (the caller exits 2).
inline std::optional<std::filesystem::path> ArchiveArgument(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <archive.sta>\n", argv[0]);
    return std::nullopt;
  }
  std::filesystem::path path = std::filesystem::absolute(argv[1]);
  if (!std::filesystem::is_regular_file(path)) {
    std::fprintf(stderr, "%s: no such archive\n", path.c_str());
    return std::nullopt;
  }
  return path;
}

// The middle value (the upper one of an even count); 0 for none.
inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// A peer program run once beside ours: its wall time, its own peak memory (NaN when it cannot
// be had) and whether it exited with 0.
struct Child {
  double seconds = 0;
  double peakMb = 0;
  bool ok = false;
};

// Runs the words (the program looked up in PATH), its standard output into out and, when in is
// given, its standard input from that file. The peak comes from /usr/bin/time run between: a
// child forked from this process starts from this process's size, which the kernel carries
// into the child's peak across its exec, so that wait4 would report at least our own peak.
inline Child RunChild(std::vector<std::string> words, const std::string& out,
                      const std::string& in = {}) {
  const char* tmp = std::getenv("TMPDIR");
  std::string peakFile = std::string(tmp && *tmp ? tmp : "/tmp") + "/mrv_bench_peak.XXXXXX";
  const bool timed = access("/usr/bin/time", X_OK) == 0;
  if (timed) {
    const int fd = mkstemp(peakFile.data());
    if (fd >= 0) close(fd);
    words.insert(words.begin(), {"/usr/bin/time", "-f", "%M", "-o", peakFile});
  }
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!in.empty()) posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  Child child;
  child.peakMb = std::nan("");
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    child.seconds = Seconds(start);
    child.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  posix_spawn_file_actions_destroy(&actions);
  if (timed) {
    // The last line: time writes a note on the command's status before it.
    std::FILE* f = std::fopen(peakFile.c_str(), "r");
    for (char line[256]; f && std::fgets(line, sizeof line, f);)
      if (line[0] >= '0' && line[0] <= '9') child.peakMb = std::atof(line) / 1024.0;
    if (f) std::fclose(f);
    std::remove(peakFile.c_str());
  }
  return child;
}

}  // namespace mrv::bench
