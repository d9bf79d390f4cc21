// What the duplicate finder's tests share: a scratch folder, a language set read from text, and a
// readable form of a token sequence.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "twins/language.h"
#include "twins/search.h"
#include "twins/source.h"

namespace twins::test {

class Scratch {
 public:
  Scratch() {
    static std::atomic<int> serial{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("twins_test_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    std::filesystem::create_directories(dir_);
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  std::string Write(const std::string& name, const std::string& text) const {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
};

// Captured output and error streams.
struct Captured {
  std::ostringstream out;
  std::ostringstream err;
  Console console{&out, &err, false};
};

struct LoadedSet {
  explicit LoadedSet(int level = 0, bool tokenLevel = false, int minLength = 10)
      : set(level, tokenLevel, minLength) {}
  LanguageSet set;
  bool ok = false;
  std::string path;
};

inline void LoadFromText(LoadedSet& loaded, const Scratch& scratch, const std::string& text,
                         Captured& captured) {
  loaded.path = scratch.Write("languages.txt", text);
  loaded.ok = loaded.set.Load(loaded.path, captured.console);
}

// The kind names of a file's token sequence, blank-separated.
inline std::string KindNames(const SourceFile& file, const LanguageSet& set) {
  std::string names;
  for (const SequenceElement& e : file.sequence) {
    if (!names.empty()) names += ' ';
    names += set.Kinds()[e.kind].name;
  }
  return names;
}

// Tokenizes `text` as a file named `name` (its suffix picks the language).
inline SourceFile TokenizeAs(const std::string& name, const std::string& text,
                             const LanguageSet& set, Captured& captured,
                             SequenceSettings settings = {}, std::ostream* relax = nullptr,
                             int number = 0) {
  SourceFile file;
  EXPECT_TRUE(MakeSourceFile(name, number, set, captured.console, file)) << name;
  TokenizeText(file, text, set, settings, relax, captured.console);
  return file;
}

// "bucket: file@start+length/group ..." per non-empty bucket, in bucket order.
inline std::string Dump(const SequenceTable& table) {
  std::ostringstream out;
  for (std::uint32_t b = 0; b < SequenceTable::kBucketCount; ++b) {
    if (table.Count(b) == 0) continue;
    out << b << ':';
    const auto ids = table.Bucket(b);
    const auto groups = table.Groups(b);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      const Sequence& s = table.At(ids[i]);
      out << ' ' << s.file << '@' << s.start << '+' << s.length << '/' << groups[i];
    }
    out << '\n';
  }
  return out.str();
}

// "length: file@start ..." per set, members in written order.
inline std::string Dump(const ResultSets& sets) {
  std::ostringstream out;
  for (const DuplicateSet& set : sets.sets) {
    out << set.length << ':';
    for (const SetMember& m : set.members) out << ' ' << m.file << '@' << m.start;
    out << '\n';
  }
  return out.str();
}

inline std::string Dump(const FileComparison& c) {
  std::ostringstream out;
  out << c.couple << ": " << c.file << " vs " << c.other << ' ' << c.similarity << '%';
  for (const LineRange& r : c.uncovered) out << " [" << r.first << '-' << r.last << ']';
  return out.str();
}

inline std::string Dump(const FileDifference& d) {
  std::ostringstream out;
  out << d.first << " vs " << d.second << ' ' << d.similarity << '%' << (d.below ? " below" : "");
  for (const auto* runs : {&d.firstRuns, &d.secondRuns}) {
    out << " |";
    for (const UncoveredRun& r : *runs) {
      out << ' ' << r.firstIndex << '-' << r.lastIndex << ':' << r.firstLine << '-' << r.lastLine;
    }
  }
  return out.str();
}

}  // namespace twins::test
