// What the bench programs share: step timing, peak memory and the one-archive argument.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>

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

}  // namespace mrv::bench
