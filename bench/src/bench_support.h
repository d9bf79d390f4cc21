// What the bench programs share: step timing, peak memory and the one-archive argument.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// A peer program run once beside ours: its wall time, its own peak memory and whether it
// exited with 0.
struct Child {
  double seconds = 0;
  double peakMb = 0;
  bool ok = false;
};

// Runs the words (the program looked up in PATH), its standard output into out and, when in is
// given, its standard input from that file.
inline Child RunChild(std::vector<std::string> words, const std::string& out,
                      const std::string& in = {}) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!in.empty()) posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  Child child;
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    child.seconds = Seconds(start);
    child.peakMb = usage.ru_maxrss / 1024.0;
    child.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

}  // namespace mrv::bench
