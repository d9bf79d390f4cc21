// The duplicate sequence search: candidate sequences filed in a table of 100,001 buckets where
// equal sequences meet, the extension of equal pairs to their longest common extent, the sets of
// duplicated code, and the two file-to-file measures (comparison of files, differences).
//
// Orders that the result scripts show are fixed here: buckets are visited in index order, a
// bucket's sequences in the order they were added, group numbers are given per bucket from 1 in
// order of first appearance, and a set lists its later members first and its first member last.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "twins/console.h"
#include "twins/source.h"

namespace twins {

struct SearchSettings {
  int minLength = 10;  // -lgr
  int precision = 2;   // -prec
  bool fastDraft = false;
};

struct Sequence {
  int file = 0;
  int start = 0;
  int length = 0;
};

// Sequences side by side in 8 bytes each while every file number and length fits 16 bits, in
// 12 from the first that does not: the windows of a large project are most of its memory.
class SequenceStore {
 public:
  std::size_t Size() const { return wide_ ? wideAt_.size() : narrowAt_.size(); }
  Sequence operator[](std::size_t i) const {
    if (wide_) return wideAt_[i];
    const Narrow& n = narrowAt_[i];
    return {n.file, n.start, n.length};
  }
  void Reserve(std::size_t n);
  void Push(const Sequence& s) {
    if (!wide_ && Fits(s)) {
      narrowAt_.push_back(
          {s.start, static_cast<std::uint16_t>(s.file), static_cast<std::uint16_t>(s.length)});
    } else {
      PushWide(s);
    }
  }
  // Moves sequence i to to[i]; `to` is a permutation.
  void Scatter(const std::vector<std::uint32_t>& to);
  // Overwrites sequence i with one taken from the store.
  void Set(std::size_t i, const Sequence& s) {
    if (wide_) {
      wideAt_[i] = s;
    } else {
      narrowAt_[i] = {s.start, static_cast<std::uint16_t>(s.file),
                      static_cast<std::uint16_t>(s.length)};
    }
  }
  // Room for n more sequences of the file, none longer than `longest`, to be written with Set.
  void Grow(std::size_t n, int file, int longest) {
    if (!wide_ && !Fits({file, 0, longest})) Widen();
    Resize(Size() + n);
  }
  // Keeps the first n.
  void Resize(std::size_t n) {
    if (wide_) {
      wideAt_.resize(n);
    } else {
      narrowAt_.resize(n);
    }
  }

 private:
  struct Narrow {
    int start;
    std::uint16_t file;
    std::uint16_t length;
  };
  static bool Fits(const Sequence& s) { return s.file <= 0xffff && s.length <= 0xffff; }
  void PushWide(const Sequence& s);
  void Widen();
  bool wide_ = false;
  std::vector<Narrow> narrowAt_;
  std::vector<Sequence> wideAt_;
};

// Consecutive sequence numbers: a bucket's.
struct IdRange {
  std::uint32_t first = 0;
  std::uint32_t end = 0;
  std::size_t size() const { return end - first; }
  std::uint32_t operator[](std::size_t i) const { return first + static_cast<std::uint32_t>(i); }
};

class SequenceTable {
 public:
  static constexpr std::uint32_t kBucketCount = 100001;

  // The table reads the token bytes of `files`, which must outlive it.
  explicit SequenceTable(const FileList& files);
  ~SequenceTable();
  SequenceTable(SequenceTable&&) noexcept;
  SequenceTable& operator=(SequenceTable&&) noexcept;

  // Files a sequence; false when the same file, start and length is already there.
  bool Add(int file, int start, int length);
  // The same with the sequence's ContentHash already known.
  bool Add(int file, int start, int length, std::uint64_t hash);
  // Two equal sequences (so one hash), each as Add without the answer: a place filed again is
  // dropped when the table is next laid out (its first filing kept), not looked up now.
  void AppendPair(int file1, int start1, int file2, int start2, int length, std::uint64_t hash);

  // A window of one file with its ContentHash.
  struct Window {
    int start = 0;
    int length = 0;
    std::uint64_t hash = 0;
  };
  // The same as Add of each in turn; windows of one file in increasing order of start, following
  // what was filed before, are filed without checking their places one by one.
  void AddRun(int file, std::span<const Window> windows);

  // Makes room for this many sequences, so that filing them grows no table on the way.
  void Reserve(std::size_t sequences);

  // What tells sequences apart before their bytes are compared: the length and, from eight
  // elements on, the first, middle and last eight bytes, read as words (a shorter one's bytes
  // one by one), so that any sequence is hashed in constant time. Equal sequences of a bucket
  // mostly share their first bytes and length: the middle and last words tell them apart.
  static constexpr std::uint64_t kHashBase = 0x100000001b3ull;
  static std::uint64_t ContentHash(const unsigned char* bytes, int length) {
    std::uint64_t hash = static_cast<std::uint32_t>(length);
    if (length >= 8) {
      std::uint64_t words[3];
      std::memcpy(&words[0], bytes, 8);
      std::memcpy(&words[1], bytes + (length - 8) / 2, 8);
      std::memcpy(&words[2], bytes + length - 8, 8);
      for (std::uint64_t w : words) hash = hash * kHashBase + w;
      return hash;
    }
    for (int i = 0; i < length; ++i) hash = hash * kHashBase + bytes[i];
    return hash;
  }

  // The bucket of a sequence: its first eight bytes, each taken as a signed byte less 32, folded
  // as hash * 256 + b in 32-bit arithmetic, modulo the bucket count.
  // Inlined into each filing loop, as the compiler otherwise calls it from some.
  [[gnu::always_inline]] static std::uint32_t BucketOf(const unsigned char* bytes, int length) {
    if (length >= 8) {
      // Bytes 4 to 7 read as one big-endian word: less 32 each, and less 256 for each byte of
      // 128 or more (signed), carried into the byte above it.
      std::uint32_t word = 0;
      std::memcpy(&word, bytes + 4, sizeof word);
      if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap32(word);
      constexpr std::uint32_t kBases = 0x01010101u * static_cast<std::uint32_t>(kKindByteBase);
      return (word - kBases - (((word >> 7) & 0x01010101u) << 8)) % kBucketCount;
    }
    std::uint32_t hash = 0;
    const int n = std::min(length, 8);
    // Multiplied by 256 four times more, a byte leaves 32 bits: only the last four count.
    for (int i = std::max(0, n - 4); i < n; ++i) {
      const int b = static_cast<signed char>(bytes[i]);
      hash = hash * 256u + static_cast<std::uint32_t>(b - kKindByteBase);
    }
    return hash % kBucketCount;
  }

  // Sequences are laid out bucket by bucket, in the order they were added within a bucket, and
  // numbered in that order, on the first read after an addition (with the group numbers).
  std::size_t Size() const {
    if (!settled_) Settle();
    return sequences_.Size();
  }
  // Inlined: the search's loops read members one by one, and the call would cost more.
  [[gnu::always_inline]] Sequence At(std::uint32_t id) const {
    if (!settled_) Settle();
    return sequences_[id];
  }
  // The sequences of a bucket in the order they were added.
  IdRange Bucket(std::uint32_t bucket) const;
  // Their group numbers, side by side with Bucket(bucket): equal sequences of a bucket share one,
  // numbered from 1 in order of first appearance. Told apart on each call; valid until the next.
  std::span<const std::uint32_t> Groups(std::uint32_t bucket) const;
  // Whether the sequences of a bucket are surely all different: their tags are (false tells
  // nothing). Cheaper than telling their groups.
  bool SurelyDistinct(std::uint32_t bucket) const;
  // Asked of every bucket in turn, so answered here.
  std::uint32_t Count(std::uint32_t bucket) const {
    if (!settled_) Settle();
    return bucketStart_[bucket + 1] - bucketStart_[bucket];
  }
  const FileList& Files() const { return *files_; }
  // The length of the longest sequence of the file filed.
  int LongestLength(int file) const;

 private:
  struct State;
  void Settle() const;
  void DropRepeats() const;
  void GroupsByWholeContent(std::uint32_t begin, std::uint32_t end) const;

  const FileList* files_;
  mutable SequenceStore sequences_;
  mutable bool settled_ = false;
  mutable const std::uint32_t* bucketStart_ = nullptr;  // the layout's, once settled
  std::unique_ptr<State> state_;
};

// Cuts the file's candidate sequences by its language's mode and files them; returns their number,
// also kept as the file's count of sequences analysed.
int AddCandidates(SequenceTable& table, SourceFile& file, const LanguageSet& languages,
                  const SearchSettings& settings);

// How many candidates AddCandidates can cut from the file at most, to size the table.
std::size_t CandidateLimit(const SourceFile& file, const SearchSettings& settings);

// The ways the extension spares growing pairs that would change nothing; without them every
// member grows every pair it is given.
struct ExtendShortcuts {
  // In a large group, members whose partners are the first one's shifted along with them are
  // settled together from this many members on (more than there are: each alone).
  std::uint32_t shortestShiftedRun = 4;
  // A partner slot does not grow again a pair of the same files and distance that grows into the
  // outcome it last filed there, or that was refused.
  bool slotMemos = true;
};

// Grows every pair of equal sequences to its longest common extent; the two sequences of each
// accepted pair go into the returned table. Prints the count of sequences it works on.
SequenceTable Extend(const SequenceTable& table, const Console& console,
                     ExtendShortcuts shortcuts = {});

struct SetMember {
  int file = 0;
  int start = 0;
};

struct DuplicateSet {
  int length = 0;
  std::vector<SetMember> members;  // in written order: later members first, the first one last
};

struct ResultSets {
  std::vector<DuplicateSet> sets;  // numbered from 1 in this order
  int pieces = 0;                  // members of all sets
};

ResultSets FormSets(const SequenceTable& table);

// Reference mode: every place in the other files where the reference file's whole sequence
// occurs, overlapping places included; one set or none.
ResultSets ReferenceMatches(const FileList& files);

struct LineRange {
  int first = 0;
  int last = 0;
};

struct FileComparison {
  int file = 0;                      // the file compared
  int other = 0;                     // the file it is compared with
  int similarity = 0;                // per cent of `other` covered
  int couple = 0;                    // from 1 over the whole stage
  std::vector<LineRange> uncovered;  // line ranges of runs of uncovered elements of `other`
};

void CompareFiles(const FileList& files, const SequenceTable& results, const Console& console,
                  const std::function<void(const FileComparison&)>& emit);

struct UncoveredRun {
  int firstIndex = 0;
  int lastIndex = 0;
  int firstLine = 0;
  int lastLine = 0;
};

struct FileDifference {
  int first = 0;
  int second = 0;
  int similarity = 0;
  bool below = false;  // similarity under the threshold; no runs are given then
  std::vector<UncoveredRun> firstRuns;
  std::vector<UncoveredRun> secondRuns;
};

void Differences(const SequenceTable& results, const FileList& files, int threshold, bool onlyAbove,
                 const Console& console, const std::function<void(const FileDifference&)>& emit);

}  // namespace twins
