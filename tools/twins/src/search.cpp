#include "twins/search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>
#include <tuple>
#include <utility>

#include "flat_set.h"

namespace twins {

namespace {

// A sequence's place: its length, and its start among the elements of all files laid end to end
// (one apart, so that a file's end is not the next one's start). A place is filed once.
using PlaceKey = IntKey<2>;

// What tells an extended pair from another when a pair is about to be extended: both files, the
// first start and the length (the second start is not part of it). Kept as the second file, the
// first copy's start among all files' elements and the length.
using PairKey = IntKey<3>;

// Starts among all files' elements are kept in 32 bits, as sequence numbers are.
int PackedStart(std::size_t start) { return static_cast<int>(static_cast<std::uint32_t>(start)); }

// An accepted extension: first file and start, second file and start, length.
using Outcome = IntKey<5>;

// Progress every 60 seconds, checked between units of work.
class Ticker {
 public:
  bool Due() {
    auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::seconds(60)) return false;
    last_ = now;
    return true;
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

}  // namespace

struct SequenceTable::State {
  static constexpr std::uint32_t kNone = 0xffffffffu;

  // Per sequence until the table is laid out, then dropped (made again from the sequences should
  // more come): its bucket (17 bits) and a tag of 15 bits of its content hash (the top bits of
  // its product with an odd constant, which every bit of it reaches), which tells most unequal
  // sequences of a bucket apart before their bytes are compared. Classes are told apart bucket
  // by bucket, in a table the size of the bucket, not in one the size of the table.
  static constexpr int kTagBits = 15;
  static_assert(kBucketCount <= (1u << (32 - kTagBits)));
  static std::uint32_t Key(std::uint32_t bucket, std::uint64_t hash) {
    return bucket << kTagBits |
           static_cast<std::uint32_t>((hash * 0x9e3779b97f4a7c15ull) >> (64 - kTagBits));
  }
  static constexpr std::uint32_t BucketOfKey(std::uint32_t key) { return key >> kTagBits; }
  static std::uint32_t TagOfKey(std::uint32_t key) { return key & ((1u << kTagBits) - 1); }
  std::vector<std::uint32_t> keyOf;
  bool dropped = false;

  // Places need a set only once additions stop coming in increasing file and start order, as
  // they do while files are parsed one after the other.
  bool placesKept = false;
  FlatSet<PlaceKey> places;
  std::vector<std::size_t> fileBase;  // each file's first element among all files'
  PlaceKey Place(int file, int start, int length) const {
    return {{length, PackedStart(fileBase[file] + static_cast<std::size_t>(start))}};
  }
  int lastFile = -1;
  int lastStart = -1;
  // Appended out of that order since the last layout, so a place may be there twice.
  bool repeatsPending = false;
  // The places of recent appends, by a hash of the place (its length above its start among all
  // files' elements): most repeats come soon after the first filing and are dropped at once, so
  // that few are kept until the layout.
  static constexpr int kRecentBits = 12;
  static constexpr std::uint64_t kNoPlace = ~std::uint64_t{0};
  std::vector<std::uint64_t> recent;
  // Whether an append of the place files it.
  [[gnu::always_inline]] bool FilesAppended(const FileList& files, int file, int start,
                                            int length) {
    if (recent.empty()) {
      recent.assign(std::size_t{1} << kRecentBits, kNoPlace);
      fileBase.assign(files.files.size(), 0);
      for (std::size_t f = 1; f < files.files.size(); ++f) {
        fileBase[f] = fileBase[f - 1] + files.files[f - 1].bytes.size() + 1;
      }
    }
    const std::uint64_t place = static_cast<std::uint64_t>(length) << 32 |
                                static_cast<std::uint32_t>(PackedStart(fileBase[file] + start));
    std::uint64_t& slot = recent[(place * 0x9e3779b97f4a7c15ull) >> (64 - kRecentBits)];
    if (file > lastFile || (file == lastFile && start > lastStart)) {
      lastFile = file;
      lastStart = start;
    } else if (slot == place) {
      return false;
    } else {
      repeatsPending = true;
    }
    slot = place;
    return true;
  }
  std::vector<int> longest;  // per file

  // Bucket lists, laid out on demand.
  bool settled = false;
  std::vector<std::uint32_t> bucketStart;  // kBucketCount + 1 offsets into the sequences
  std::vector<std::uint16_t> tagAt;        // per sequence, once laid out

  // What Groups answers with, and its table of a bucket's classes: a class is its tag and first
  // sequence; a bucket uses twice its size of slots, emptied after.
  struct ClassSlot {
    std::uint32_t tag;
    std::uint32_t first;
    std::uint32_t group;
  };
  static constexpr std::size_t kKeptSlots = 4096;
  std::vector<std::uint32_t> groups;
  std::vector<ClassSlot> slots;
  std::vector<std::uint64_t> tagSeen;  // a bit per tag, all clear between calls
};

void SequenceStore::Reserve(std::size_t n) {
  if (wide_) {
    wideAt_.reserve(n);
  } else {
    narrowAt_.reserve(n);
  }
}

void SequenceStore::Widen() {
  wideAt_.reserve(std::max(narrowAt_.capacity(), narrowAt_.size() + 1));
  for (std::size_t i = 0; i < narrowAt_.size(); ++i) wideAt_.push_back((*this)[i]);
  std::vector<Narrow>().swap(narrowAt_);
  wide_ = true;
}

void SequenceStore::PushWide(const Sequence& s) {
  if (!wide_) Widen();
  wideAt_.push_back(s);
}

void SequenceStore::Scatter(const std::vector<std::uint32_t>& to) {
  auto scatter = [&](auto& v) {
    std::remove_reference_t<decltype(v)> moved(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) moved[to[i]] = v[i];
    v.swap(moved);
  };
  if (wide_) {
    scatter(wideAt_);
  } else {
    scatter(narrowAt_);
  }
}

SequenceTable::SequenceTable(const FileList& files)
    : files_(&files), state_(std::make_unique<State>()) {}
SequenceTable::~SequenceTable() = default;
SequenceTable::SequenceTable(SequenceTable&&) noexcept = default;
SequenceTable& SequenceTable::operator=(SequenceTable&&) noexcept = default;

IdRange SequenceTable::Bucket(std::uint32_t bucket) const {
  Settle();
  const State& s = *state_;
  return {s.bucketStart[bucket], s.bucketStart[bucket + 1]};
}

std::span<const std::uint32_t> SequenceTable::Groups(std::uint32_t bucket) const {
  Settle();
  State& s = *state_;
  const std::uint32_t begin = s.bucketStart[bucket];
  const std::uint32_t end = s.bucketStart[bucket + 1];
  s.groups.assign(end - begin, 1);
  if (end - begin <= 1) return s.groups;
  // Twice as many slots as classes: a large bucket mostly holds few, often one.
  std::size_t size = 4;
  while (size < 2 * static_cast<std::size_t>(end - begin) && size < State::kKeptSlots) size *= 2;
  if (s.slots.size() < size) s.slots.assign(size, {0, State::kNone, 0});
  std::size_t mask = size - 1;
  auto equal = [&](const Sequence& a, const Sequence& b) {
    return a.length == b.length && std::memcmp(files_->files[a.file].bytes.data() + a.start,
                                               files_->files[b.file].bytes.data() + b.start,
                                               static_cast<std::size_t>(a.length)) == 0;
  };
  std::uint32_t last = 0;
  // Tags tell apart no more than 2^15 classes, and sequences that differ only between the words
  // their hash reads share one: past this many extra probe steps the bucket is told again by
  // hashes of whole contents, so that no bucket costs the square of its size.
  std::size_t budget = 8 * static_cast<std::size_t>(end - begin) + 256;
  bool spent = false;
  for (std::uint32_t i = begin; i < end && !spent; ++i) {
    const std::uint32_t tag = s.tagAt[i];
    std::size_t k = tag & mask;
    while (s.slots[k].first != State::kNone &&
           !(s.slots[k].tag == tag && equal(sequences_[s.slots[k].first], sequences_[i]))) {
      k = (k + 1) & mask;
      if (--budget == 0) {
        spent = true;
        break;
      }
    }
    if (spent) break;
    if (s.slots[k].first == State::kNone) {
      s.slots[k] = {tag, i, ++last};
      if (2 * static_cast<std::size_t>(last) > size) {
        std::vector<State::ClassSlot> grown(2 * size, {0, State::kNone, 0});
        grown.swap(s.slots);
        mask = 2 * size - 1;
        for (std::size_t j = 0; j < size; ++j) {
          if (grown[j].first == State::kNone) continue;
          std::size_t m = grown[j].tag & mask;
          while (s.slots[m].first != State::kNone) m = (m + 1) & mask;
          s.slots[m] = grown[j];
          if (grown[j].first == i) k = m;
        }
        size *= 2;
      }
    }
    s.groups[i - begin] = s.slots[k].group;
  }
  // The slots of a large bucket are not kept beside what reads its groups.
  if (size > State::kKeptSlots) {
    std::vector<State::ClassSlot>().swap(s.slots);
  } else {
    std::fill(s.slots.begin(), s.slots.begin() + static_cast<std::ptrdiff_t>(size),
              State::ClassSlot{0, State::kNone, 0});
  }
  if (spent) GroupsByWholeContent(begin, end);
  return s.groups;
}

// Numbers the groups of a bucket as Groups does, by a 64-bit hash of every element, in a table of
// twice the bucket's size: unequal sequences then meet only when their hashes collide.
void SequenceTable::GroupsByWholeContent(std::uint32_t begin, std::uint32_t end) const {
  State& s = *state_;
  struct Slot {
    std::uint64_t hash;
    std::uint32_t first;
    std::uint32_t group;
  };
  int bits = 1;
  while ((std::size_t{1} << bits) < 2 * static_cast<std::size_t>(end - begin)) ++bits;
  const std::size_t mask = (std::size_t{1} << bits) - 1;
  std::vector<Slot> slots(mask + 1, Slot{0, State::kNone, 0});
  auto bytesOf = [&](const Sequence& q) { return files_->files[q.file].bytes.data() + q.start; };
  std::uint32_t last = 0;
  for (std::uint32_t i = begin; i < end; ++i) {
    const Sequence q = sequences_[i];
    const unsigned char* bytes = bytesOf(q);
    std::uint64_t hash = static_cast<std::uint32_t>(q.length);
    constexpr std::uint64_t kMix = 0x9e3779b97f4a7c15ull;
    int at = 0;
    for (; at + 8 <= q.length; at += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + at, 8);
      hash = (hash ^ word) * kMix;
      hash ^= hash >> 29;
    }
    for (; at < q.length; ++at) hash = (hash ^ bytes[at]) * kMix;
    hash ^= hash >> 32;
    std::size_t k = (hash * kMix) >> (64 - bits);
    while (slots[k].first != State::kNone) {
      const Sequence p = sequences_[slots[k].first];
      if (slots[k].hash == hash && p.length == q.length &&
          std::memcmp(bytesOf(p), bytes, static_cast<std::size_t>(q.length)) == 0) {
        break;
      }
      k = (k + 1) & mask;
    }
    if (slots[k].first == State::kNone) slots[k] = {hash, i, ++last};
    s.groups[i - begin] = slots[k].group;
  }
}

bool SequenceTable::SurelyDistinct(std::uint32_t bucket) const {
  Settle();
  State& s = *state_;
  if (s.tagSeen.empty()) s.tagSeen.assign(std::size_t{1} << (State::kTagBits - 6), 0);
  const std::uint32_t begin = s.bucketStart[bucket];
  const std::uint32_t end = s.bucketStart[bucket + 1];
  std::uint32_t i = begin;
  for (; i < end; ++i) {
    const std::uint32_t tag = s.tagAt[i];
    std::uint64_t& word = s.tagSeen[tag >> 6];
    const std::uint64_t bit = std::uint64_t{1} << (tag & 63);
    if ((word & bit) != 0) break;
    word |= bit;
  }
  // Every bit set is in a word one of them set.
  for (std::uint32_t k = begin; k < i; ++k) s.tagSeen[s.tagAt[k] >> 6] = 0;
  return i == end;
}

// Orders the sequences by bucket, keeping the order of addition within a bucket.
void SequenceTable::Settle() const {
  State& s = *state_;
  if (s.settled) return;
  const auto n = static_cast<std::uint32_t>(sequences_.Size());
  s.bucketStart.assign(kBucketCount + 1, 0);
  for (std::uint32_t id = 0; id < n; ++id) ++s.bucketStart[State::BucketOfKey(s.keyOf[id]) + 1];
  for (std::uint32_t b = 0; b < kBucketCount; ++b) s.bucketStart[b + 1] += s.bucketStart[b];
  // Each bucket's start serves as its cursor and is then moved back from the next one's. Each
  // key is replaced by its sequence's new place, where the sequence and its tag go, so that every
  // later reading of a bucket is in order rather than at random.
  s.tagAt.resize(n);
  for (std::uint32_t id = 0; id < n; ++id) {
    const std::uint32_t key = s.keyOf[id];
    const std::uint32_t at = s.bucketStart[State::BucketOfKey(key)]++;
    s.tagAt[at] = static_cast<std::uint16_t>(State::TagOfKey(key));
    s.keyOf[id] = at;
  }
  sequences_.Scatter(s.keyOf);
  std::vector<std::uint32_t>().swap(s.keyOf);
  for (std::uint32_t b = kBucketCount; b > 0; --b) s.bucketStart[b] = s.bucketStart[b - 1];
  s.bucketStart[0] = 0;
  if (s.repeatsPending) DropRepeats();
  // Made again from the sequences should additions out of order follow.
  s.places = FlatSet<PlaceKey>();
  s.placesKept = false;
  s.dropped = true;
  s.settled = true;
  settled_ = true;
  bucketStart_ = s.bucketStart.data();
}

// A place filed twice has the same bytes, so both filings are in one bucket, with one tag: each
// bucket keeps the first filing of each place, in order, looked up in a table the size of the
// bucket.
void SequenceTable::DropRepeats() const {
  State& s = *state_;
  s.repeatsPending = false;
  constexpr std::uint32_t kEmpty = State::kNone;
  std::vector<std::uint32_t> slots;
  auto same = [&](std::uint32_t x, std::uint32_t y) {
    if (s.tagAt[x] != s.tagAt[y]) return false;
    const Sequence p = sequences_[x];
    const Sequence q = sequences_[y];
    return p.start == q.start && p.file == q.file && p.length == q.length;
  };
  std::uint32_t to = 0;
  for (std::uint32_t b = 0; b < kBucketCount; ++b) {
    const std::uint32_t begin = s.bucketStart[b];
    const std::uint32_t end = s.bucketStart[b + 1];
    s.bucketStart[b] = to;
    const std::uint32_t kept = to;
    auto keep = [&](std::uint32_t i) {
      if (to != i) {
        sequences_.Set(to, sequences_[i]);
        s.tagAt[to] = s.tagAt[i];
      }
      ++to;
    };
    if (end - begin <= 8) {
      for (std::uint32_t i = begin; i < end; ++i) {
        bool repeat = false;
        for (std::uint32_t k = kept; k < to && !repeat; ++k) repeat = same(k, i);
        if (!repeat) keep(i);
      }
      continue;
    }
    int bits = 5;
    while ((std::size_t{1} << bits) < 2 * static_cast<std::size_t>(end - begin)) ++bits;
    const std::size_t size = std::size_t{1} << bits;
    if (slots.size() < size) slots.assign(size, kEmpty);
    const std::size_t mask = size - 1;
    for (std::uint32_t i = begin; i < end; ++i) {
      // The tag tells most lengths and contents apart, the file and start the copies of one.
      const Sequence q = sequences_[i];
      const std::uint64_t place =
          (static_cast<std::uint64_t>(q.file) << 32 | static_cast<std::uint32_t>(q.start)) ^
          static_cast<std::uint64_t>(s.tagAt[i]) << 48;
      std::size_t k = (place * 0x9e3779b97f4a7c15ull) >> (64 - bits);
      while (slots[k] != kEmpty && !same(slots[k], i)) k = (k + 1) & mask;
      if (slots[k] != kEmpty) continue;
      // Kept sequences move only down, onto places already read.
      slots[k] = to;
      keep(i);
    }
    std::fill(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(size), kEmpty);
  }
  s.bucketStart[kBucketCount] = to;
  sequences_.Resize(to);
  s.tagAt.resize(to);
}

int SequenceTable::LongestLength(int file) const {
  const std::vector<int>& longest = state_->longest;
  return static_cast<std::size_t>(file) < longest.size() ? longest[file] : 0;
}

void SequenceTable::Reserve(std::size_t sequences) {
  State& s = *state_;
  sequences_.Reserve(sequences);
  s.keyOf.reserve(sequences);
}

bool SequenceTable::Add(int file, int start, int length) {
  if (file < 0 || file >= static_cast<int>(files_->files.size()) || start < 0 || length < 0 ||
      start > files_->files[file].Length() - length) {
    return false;
  }
  return Add(file, start, length, ContentHash(files_->files[file].bytes.data() + start, length));
}

bool SequenceTable::Add(int file, int start, int length, std::uint64_t hash) {
  if (file < 0 || file >= static_cast<int>(files_->files.size()) || start < 0 || length < 0 ||
      start > files_->files[file].Length() - length) {
    return false;
  }
  State& s = *state_;
  const bool increasing = file > s.lastFile || (file == s.lastFile && start > s.lastStart);
  if (!increasing && !s.placesKept) {
    s.fileBase.assign(files_->files.size(), 0);
    for (std::size_t f = 1; f < files_->files.size(); ++f) {
      s.fileBase[f] = s.fileBase[f - 1] + files_->files[f - 1].bytes.size() + 1;
    }
    for (std::size_t i = 0; i < sequences_.Size(); ++i) {
      const Sequence q = sequences_[i];
      s.places.Insert(s.Place(q.file, q.start, q.length));
    }
    s.placesKept = true;
  }
  if (s.placesKept && !s.places.Insert(s.Place(file, start, length))) return false;
  if (increasing) {
    s.lastFile = file;
    s.lastStart = start;
  }

  if (s.dropped) {
    // Read once and added to again: what the layout dropped is made again.
    s.dropped = false;
    for (std::size_t i = 0; i < sequences_.Size(); ++i) {
      const Sequence q = sequences_[i];
      const unsigned char* at = files_->files[q.file].bytes.data() + q.start;
      s.keyOf.push_back(State::Key(BucketOf(at, q.length), ContentHash(at, q.length)));
    }
  }
  s.keyOf.push_back(State::Key(BucketOf(files_->files[file].bytes.data() + start, length), hash));
  if (s.longest.size() <= static_cast<std::size_t>(file)) s.longest.resize(file + 1, 0);
  s.longest[file] = std::max(s.longest[file], length);
  sequences_.Push({file, start, length});
  s.settled = false;
  settled_ = false;
  return true;
}

void SequenceTable::AppendPair(int file1, int start1, int file2, int start2, int length,
                               std::uint64_t hash) {
  State& s = *state_;
  const int files = static_cast<int>(files_->files.size());
  auto inside = [&](int file, int start) {
    return file >= 0 && file < files && start >= 0 && length >= 0 &&
           start <= files_->files[file].Length() - length;
  };
  if (s.placesKept || !inside(file1, start1) || !inside(file2, start2)) {
    Add(file1, start1, length, hash);
    Add(file2, start2, length, hash);
    return;
  }
  if (s.dropped) {
    s.dropped = false;
    for (std::size_t i = 0; i < sequences_.Size(); ++i) {
      const Sequence q = sequences_[i];
      const unsigned char* at = files_->files[q.file].bytes.data() + q.start;
      s.keyOf.push_back(State::Key(BucketOf(at, q.length), ContentHash(at, q.length)));
    }
  }
  const bool first = s.FilesAppended(*files_, file1, start1, length);
  const bool second = s.FilesAppended(*files_, file2, start2, length);
  if (!first && !second) return;
  // Equal bytes: one bucket and one tag.
  const std::uint32_t key =
      State::Key(BucketOf(files_->files[file1].bytes.data() + start1, length), hash);
  const int longest = std::max(file1, file2);
  if (s.longest.size() <= static_cast<std::size_t>(longest)) s.longest.resize(longest + 1, 0);
  for (const auto& [file, start, filed] :
       {std::tuple{file1, start1, first}, std::tuple{file2, start2, second}}) {
    if (!filed) continue;
    s.keyOf.push_back(key);
    s.longest[file] = std::max(s.longest[file], length);
    sequences_.Push({file, start, length});
  }
  s.settled = false;
  settled_ = false;
}

void SequenceTable::AddRun(int file, std::span<const Window> windows) {
  State& s = *state_;
  std::size_t i = 0;
  if (file >= 0 && file < static_cast<int>(files_->files.size()) && !s.placesKept &&
      !windows.empty() &&
      (file > s.lastFile || (file == s.lastFile && windows[0].start > s.lastStart))) {
    if (s.dropped) {
      s.dropped = false;
      for (std::size_t k = 0; k < sequences_.Size(); ++k) {
        const Sequence q = sequences_[k];
        const unsigned char* at = files_->files[q.file].bytes.data() + q.start;
        s.keyOf.push_back(State::Key(BucketOf(at, q.length), ContentHash(at, q.length)));
      }
    }
    const unsigned char* bytes = files_->files[file].bytes.data();
    const int n = files_->files[file].Length();
    int longest = 0;
    int last = file > s.lastFile ? -1 : s.lastStart;
    // While starts increase every window is a new place; one out of order or out of the file ends
    // the fast part, which is then written in place.
    for (; i < windows.size(); ++i) {
      const Window& w = windows[i];
      if (w.start <= last || w.start < 0 || w.length < 0 || w.start > n - w.length) break;
      last = w.start;
      longest = std::max(longest, w.length);
    }
    if (i > 0) {
      const std::size_t at = sequences_.Size();
      s.keyOf.resize(at + i);
      sequences_.Grow(i, file, longest);
      for (std::size_t k = 0; k < i; ++k) {
        const Window& w = windows[k];
        s.keyOf[at + k] = State::Key(BucketOf(bytes + w.start, w.length), w.hash);
        sequences_.Set(at + k, {file, w.start, w.length});
      }
      s.lastFile = file;
      s.lastStart = last;
      if (s.longest.size() <= static_cast<std::size_t>(file)) s.longest.resize(file + 1, 0);
      s.longest[file] = std::max(s.longest[file], longest);
      s.settled = false;
      settled_ = false;
    }
  }
  for (; i < windows.size(); ++i) Add(file, windows[i].start, windows[i].length, windows[i].hash);
}

namespace {

// The highest level from 1 to the precision whose minimum count is above 0, 0 when none is.
int HighestCountedLevel(const Language& language, const SearchSettings& settings) {
  int highest = 0;
  for (int level = 1; level <= std::min(settings.precision, kMaxTokenLevel); ++level) {
    if (language.minCount[level] > 0) highest = level;
  }
  return highest;
}

}  // namespace

std::size_t CandidateLimit(const SourceFile& file, const SearchSettings& settings) {
  const long long n = file.Length();
  if (file.language == nullptr || n == 0) return 0;
  // Level and token-level candidates are disjoint runs of at least the minimum length.
  if (file.language->level > 0 || file.language->tokenLevel) {
    return static_cast<std::size_t>(n / std::max(1, settings.minLength));
  }
  // A window holds at least two elements and every level's minimum count (levels apart).
  long long shortest = 0;
  for (int level = 1; level <= HighestCountedLevel(*file.language, settings); ++level) {
    shortest += file.language->minCount[level];
  }
  shortest = std::max(2LL, shortest);
  return static_cast<std::size_t>(std::max(0LL, n - shortest + 1));
}

int AddCandidates(SequenceTable& table, SourceFile& file, const LanguageSet& languages,
                  const SearchSettings& settings) {
  int count = 0;
  const Language* language = file.language;
  const int n = file.Length();
  if (language == nullptr || n == 0) {
    file.sequencesAnalysed = 0;
    return 0;
  }
  auto add = [&](int start, int length) {
    table.Add(file.number, start, length);
    ++count;
  };
  auto passes = [&](int start, int end) {
    return end - start >= settings.minLength &&
           PassesLevelMinimums(file, settings.precision, static_cast<std::size_t>(start),
                               static_cast<std::size_t>(end));
  };
  auto nextOfKind = [&](int from, int kind) {
    const auto byte = static_cast<unsigned char>(kind + kKindByteBase);
    while (from < n && file.bytes[from] != byte) ++from;
    return from;
  };

  if (language->level > 0) {
    for (int start = nextOfKind(0, languages.IncrKind()); start < n;) {
      const int decr = nextOfKind(start + 1, languages.DecrKind());
      const int end = decr < n ? decr + 1 : n;
      if (passes(start, end)) add(start, end - start);
      start = nextOfKind(end, languages.IncrKind());
    }
  } else if (language->tokenLevel) {
    for (int start = nextOfKind(0, languages.ForKind()); start < n;) {
      const int end = nextOfKind(start + 1, languages.ForKind());
      if (passes(start, end)) add(start, end - start);
      start = end;
    }
  } else {
    const int highest = HighestCountedLevel(*language, settings);
    // The start counts as one level-1 element whatever its level: the others need one less.
    std::array<int, kMaxTokenLevel + 1> need{};
    for (int level = 1; level <= highest; ++level) {
      need[level] = language->minCount[level] - (level == 1 ? 1 : 0);
    }
    auto satisfied = [&](const std::array<int, kMaxTokenLevel + 1>& counts) {
      for (int level = 1; level <= highest; ++level) {
        if (counts[level] < need[level]) return false;
      }
      return true;
    };
    const unsigned char* bytes = file.bytes.data();
    // A later start's window never ends before an earlier one's (it counts a subset of the same
    // elements), so the end only moves forward: counts holds the levels of the elements after
    // `from` up to `end`.
    // Filed a cache-sized run at a time.
    constexpr std::size_t kRun = 1024;
    std::vector<SequenceTable::Window> windows(std::min(kRun, static_cast<std::size_t>(n)));
    std::size_t used = 0;
    std::array<int, kMaxTokenLevel + 1> counts{};
    int from = 0;
    int end = 0;
    for (int start = 0; start < n;) {
      for (; from < start; ++from) {
        if (from + 1 <= end) --counts[file.levels[from + 1]];
      }
      if (end <= start) end = start;
      if (file.levels[start] > 1) {
        ++start;
        continue;
      }
      if (end == start || !satisfied(counts)) {
        while (++end < n) {
          ++counts[file.levels[end]];
          if (satisfied(counts)) break;
        }
      }
      // Later starts see fewer elements, so none of them finds a window either.
      if (end >= n) break;
      const int length = end - start + 1;
      windows[used++] = {start, length, SequenceTable::ContentHash(bytes + start, length)};
      if (used == kRun) {
        table.AddRun(file.number, windows);
        count += static_cast<int>(kRun);
        used = 0;
      }
      start = settings.fastDraft ? end + 1 : start + 1;
    }
    table.AddRun(file.number, std::span(windows.data(), used));
    count += static_cast<int>(used);
  }
  file.sequencesAnalysed = count;
  return count;
}

namespace {

// Bucket members grouped by group number: group by group in order of first appearance, each
// group's members in bucket order. Scratch storage is reused from bucket to bucket.
class BucketGroups {
 public:
  void Load(const SequenceTable& table, std::uint32_t bucket) {
    first_ = table.Bucket(bucket).first;
    // Most buckets hold no two equal sequences, which their tags mostly show at once.
    if (table.SurelyDistinct(bucket)) {
      groupOf_ = {};
      size_ = table.Count(bucket);
      distinct_ = true;
      return;
    }
    groupOf_ = table.Groups(bucket);
    size_ = groupOf_.size();
    const std::uint32_t maxGroup =
        groupOf_.empty() ? 0 : *std::max_element(groupOf_.begin(), groupOf_.end());
    // Groups are numbered in order of first appearance: as many as members, each is alone.
    distinct_ = maxGroup == groupOf_.size();
    if (distinct_) return;
    counts_.assign(static_cast<std::size_t>(maxGroup) + 1, 0);
    for (std::uint32_t g : groupOf_) ++counts_[g];
    cursor_.assign(counts_.size(), kUnplaced);
    order_.resize(groupOf_.size());
    rank_.resize(groupOf_.size());
    std::uint32_t next = 0;
    for (std::uint32_t g : groupOf_) {
      if (cursor_[g] == kUnplaced) {
        cursor_[g] = next;
        next += counts_[g];
      }
    }
    starts_ = cursor_;
    for (std::size_t p = 0; p < groupOf_.size(); ++p) {
      const std::uint32_t g = groupOf_[p];
      rank_[p] = cursor_[g];
      order_[cursor_[g]++] = first_ + static_cast<std::uint32_t>(p);
    }
  }

  // Whether no two members are equal; nothing but the size is known then.
  bool Distinct() const { return distinct_; }
  std::size_t Size() const { return size_; }
  std::uint32_t Id(std::size_t p) const { return first_ + static_cast<std::uint32_t>(p); }
  // Members of the same group after the one at bucket position p, in bucket order.
  const std::uint32_t* LaterBegin(std::size_t p) const { return order_.data() + rank_[p] + 1; }
  const std::uint32_t* GroupEnd(std::size_t p) const {
    return order_.data() + starts_[groupOf_[p]] + counts_[groupOf_[p]];
  }
  bool FirstOfGroup(std::size_t p) const { return rank_[p] == starts_[groupOf_[p]]; }
  // The member's place within its group.
  std::uint32_t RankInGroup(std::size_t p) const { return rank_[p] - starts_[groupOf_[p]]; }
  std::uint32_t GroupSize(std::size_t p) const { return counts_[groupOf_[p]]; }
  std::uint32_t GroupOf(std::size_t p) const { return groupOf_[p]; }
  const std::uint32_t* GroupBegin(std::size_t p) const {
    return order_.data() + starts_[groupOf_[p]];
  }

 private:
  static constexpr std::uint32_t kUnplaced = 0xffffffffu;
  std::uint32_t first_ = 0;  // the bucket's first sequence
  std::size_t size_ = 0;
  bool distinct_ = false;
  std::vector<std::uint32_t> counts_;       // per group number
  std::vector<std::uint32_t> cursor_;       // per group number
  std::vector<std::uint32_t> starts_;       // per group number: first slot in order_
  std::vector<std::uint32_t> order_;        // grouped
  std::vector<std::uint32_t> rank_;         // per bucket position: slot in order_
  std::span<const std::uint32_t> groupOf_;  // per bucket position
};

// Grows equal pairs. The longest common run on a diagonal is walked once and remembered when it
// is long, so that the many windows of one long duplicated region cost no more than the region.
class PairExtender {
 public:
  explicit PairExtender(const FileList& files) : files_(files) {}

  struct Result {
    bool accepted = false;
    int start1 = 0;
    int start2 = 0;
    int length = 0;
    // The remembered run it grew on, and which of the run's outcomes it is: the whole run (as
    // far as the overlap rule lets it grow), a tile, or another.
    std::uint32_t run = kNone;
    int tile = kOther;
    int distance = 0;
  };
  static constexpr int kWhole = -1;
  static constexpr int kOther = -2;

  // Below every start, so that no start falls in the tile that follows it.
  static constexpr int kNoTile = std::numeric_limits<int>::min() / 2;

  // The last run one partner slot met: the next member asking in that slot mostly lies on the
  // same run of the same diagonal, which then needs no lookup.
  struct RunCache {
    int file1 = -1;
    int file2 = 0;
    int delta = 0;
    int start = 0;
    int length = 0;
    std::uint32_t run = kNone;
    int tile = kNoTile;  // start of the last tile found on it
    int tileNumber = 0;  // and its number on the run
  };

  // With `tiled`, a pair of one file that the overlap rule stops short of its run's start is
  // moved back to the run's start by a whole number of its distance: the pairs of one long
  // repeated stretch then grow into its few tiles instead of one piece per window.
  Result Extend(int file1, int s1, int file2, int s2, int n, bool tiled, RunCache& cache) {
    const bool same = file1 == file2;
    const int d = s1 > s2 ? s1 - s2 : s2 - s1;
    if (same && d <= n) return {};
    if (cache.file1 != file1 || cache.file2 != file2 || cache.delta != s2 - s1 ||
        s1 < cache.start || s1 >= cache.start + cache.length) {
      const Found found = RunAround(file1, s1, file2, s2);
      cache = {file1, file2, s2 - s1, found.start, found.length, found.run, kNoTile, 0};
    }
    const int runStart = cache.start;
    const int runLength = cache.length;
    const int back = s1 - runStart;
    const int forward = runStart + runLength - s1;
    // In one file the two copies may grow until they touch, never overlap.
    const int steps = same ? std::min(back, d - n - 1) : back;
    int length = steps + forward;
    if (same) length = std::min(length, d);
    int start1 = s1 - steps;
    int tile = steps == back ? kWhole : kOther;
    if (tiled && same && steps < back && s2 > s1) {
      // The tile of the last asker of this run mostly holds this one's start too.
      if (start1 < cache.tile || start1 >= cache.tile + d) {
        cache.tileNumber = (start1 - runStart) / d;
        cache.tile = runStart + cache.tileNumber * d;
      }
      start1 = cache.tile;
      length = std::min(d, runStart + runLength - start1);
      tile = cache.tileNumber;
    }
    return {true, start1, start1 + (s2 - s1), length, cache.run, tile, d};
  }

  // The first start after s1 at which a pair of the same two files and distance may grow into
  // another outcome than s1's (grown with `tiled`, the cache holding s1's run).
  static int ChangesAfter(int s1, int n, bool same, int delta, bool tiled, const RunCache& cache) {
    const int end = cache.start + cache.length;
    if (!same) return end;
    const int d = delta < 0 ? -delta : delta;
    const int reach = d - n - 1;  // steps back before the copies would touch
    if (s1 - cache.start <= reach) return std::min(end, cache.start + reach + 1);
    if (!tiled || delta < 0) return s1 + 1;
    const int tile = (s1 - reach - cache.start) / d;
    return std::min(end, cache.start + (tile + 1) * d + reach);
  }

  // A start from which on, up to s1, a pair of the same two files and distance grows into s1's
  // outcome: the run's start where that is the whole run or the copies' reach back, else s1.
  static int SameSince(int s1, int n, bool same, int delta, const RunCache& cache) {
    if (!same) return cache.start;
    const int d = delta < 0 ? -delta : delta;
    const int reach = d - n - 1;
    return s1 - cache.start <= reach ? cache.start : s1;
  }

  // Whether the outcome was marked: a run's whole outcome and its tiles are each one outcome,
  // whichever member of whichever group grows into them.
  bool Known(const Result& r) const {
    if (r.run == kNone || r.tile == kOther) return false;
    const Run& run = runs_[r.run];
    if (r.tile == kWhole) return run.wholeKnown;
    return run.tileBits != kNone && tileBits_[run.tileBits + static_cast<std::size_t>(r.tile)];
  }
  void MarkKnown(const Result& r) {
    if (r.run == kNone || r.tile == kOther) return;
    Run& run = runs_[r.run];
    if (r.tile == kWhole) {
      run.wholeKnown = true;
      return;
    }
    if (run.tileBits == kNone) {
      run.tileBits = static_cast<std::uint32_t>(tileBits_.size());
      tileBits_.resize(tileBits_.size() + static_cast<std::size_t>(run.length / r.distance) + 1);
    }
    const std::size_t bit = run.tileBits + static_cast<std::size_t>(r.tile);
    if (!tileBits_[bit]) ++run.tilesKnown;
    tileBits_[bit] = true;
  }

  // ChangesAfter, or past the run where s1 grew into one of its tiles and all the tiles a pair can
  // grow into are marked: later starts on the run grow into marked tiles only.
  int KnownUntil(int s1, int n, bool same, int delta, bool tiled, const RunCache& cache,
                 const Result& r) const {
    const int change = ChangesAfter(s1, n, same, delta, tiled, cache);
    if (r.run == kNone || r.tile < 0 || !same || !tiled || delta < 0) return change;
    const Run& run = runs_[r.run];
    // A tile starts at least one element into the run and holds the copies' whole distance.
    return run.tilesKnown == (run.length + 1) / r.distance ? cache.start + cache.length : change;
  }

 private:
  static constexpr int kRememberedRun = 32;
  static constexpr std::uint32_t kNone = 0xffffffffu;

  // A diagonal (two files and the distance between positions) with its remembered runs.
  struct Diagonal {
    int file1 = -1;
    int file2 = 0;
    int delta = 0;
    std::uint32_t firstRun = kNone;  // not compared
    bool Empty() const { return file1 < 0; }
    std::uint64_t Hash() const {
      return MixBits((static_cast<std::uint64_t>(static_cast<std::uint32_t>(file1)) << 32) ^
                     static_cast<std::uint32_t>(file2)) ^
             MixBits(static_cast<std::uint32_t>(delta));
    }
    bool operator==(const Diagonal& o) const {
      return file1 == o.file1 && file2 == o.file2 && delta == o.delta;
    }
  };
  struct Run {
    int start;
    int length;
    std::uint32_t next;  // next run of the same diagonal
    bool wholeKnown = false;
    std::uint32_t tileBits = kNone;  // first of its bits in tileBits_
    int tilesKnown = 0;
  };
  struct Found {
    int start;
    int length;
    std::uint32_t run;  // kNone when not remembered
  };

  // How many of the first n bytes of a and b are equal before the first that differs; eight at a
  // time, as long runs of one shape are walked whole.
  static int CommonPrefix(const unsigned char* a, const unsigned char* b, int n) {
    int i = 0;
    if constexpr (std::endian::native == std::endian::little) {
      for (; i + 8 <= n; i += 8) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) return i + std::countr_zero(x ^ y) / 8;
      }
    }
    while (i < n && a[i] == b[i]) ++i;
    return i;
  }

  // The maximal run of equal elements on the diagonal s2 - s1 that holds position s1.
  Found RunAround(int file1, int s1, int file2, int s2) {
    const int delta = s2 - s1;
    const Diagonal key{file1, file2, delta};
    if (const Diagonal* found = diagonals_.Lookup(key)) {
      for (std::uint32_t r = found->firstRun; r != kNone; r = runs_[r].next) {
        if (runs_[r].start <= s1 && s1 < runs_[r].start + runs_[r].length) {
          return {runs_[r].start, runs_[r].length, r};
        }
      }
    }
    const std::vector<unsigned char>& a = files_.files[file1].bytes;
    const std::vector<unsigned char>& b = files_.files[file2].bytes;
    int x = s1;
    while (x > 0 && x + delta > 0 && a[x - 1] == b[x - 1 + delta]) --x;
    const int end = std::min(static_cast<int>(a.size()), static_cast<int>(b.size()) - delta);
    const int y = s1 + CommonPrefix(a.data() + s1, b.data() + s1 + delta, end - s1);
    if (y - x >= kRememberedRun) {
      Diagonal& diagonal = diagonals_.Emplace(key);
      runs_.push_back({x, y - x, diagonal.firstRun});
      diagonal.firstRun = static_cast<std::uint32_t>(runs_.size() - 1);
      return {x, y - x, diagonal.firstRun};
    }
    return {x, y - x, kNone};
  }

  const FileList& files_;
  FlatSet<Diagonal> diagonals_;
  std::vector<Run> runs_;
  std::vector<bool> tileBits_;
};

}  // namespace

namespace {

// A group of equal sequences whose first member has up to this many later ones pairs every member
// with every later one.
constexpr std::ptrdiff_t kAllPairsGroup = 256;
// In a larger group (code of one repeated shape: every window of it is equal) the pairs grow as
// the square of the group, and so would the time. A member then pairs with the next members of
// its group, mostly of its own file, and in each of the later files with the member whose start
// is the first at or after its own (where a copy of the file would hold it): at most this many
// of each.
constexpr std::ptrdiff_t kNearPartners = 32;
constexpr int kOtherFiles = 32;
// Ranks ahead that a run of shifted copies schedules its partner slots for, a bit a slot.
constexpr std::uint32_t kWheel = 64;
static_assert(kNearPartners + kOtherFiles <= 64);

// The later members of a member's group that it is paired with. A group's members are in the
// order they were filed: by file, and by start within a file; so are the members of one file that
// ask, and the member at or after a start in each later file is found by a cursor that only moves
// on while they come from one file.
class PartnerPicker {
 public:
  explicit PartnerPicker(const SequenceTable& table) : table_(table) {}

  struct Place {
    int file;
    int start;
  };

  void NewBucket() { groups_.clear(); }

  // The partners of s, whose later members of group `group` are [later, end) and whose whole
  // group starts at `begin`. Returns whether the group was cut down.
  bool Pick(std::uint32_t group, const std::uint32_t* begin, const Sequence& s,
            const std::uint32_t* later, const std::uint32_t* end, std::vector<Place>& out) {
    out.clear();
    // The group's size decides, so that its last members do not pair with all others either.
    if (end - begin <= kAllPairsGroup + 1) {
      for (const std::uint32_t* q = later; q != end; ++q) {
        const Sequence t = table_.At(*q);
        out.push_back({t.file, t.start});
      }
      return false;
    }
    if (groups_.size() <= group) groups_.resize(group + 1);
    Group& g = groups_[group];
    // The members' places side by side: the cursors walk them member after member.
    if (g.places.empty()) {
      g.places.reserve(static_cast<std::size_t>(end - begin));
      for (const std::uint32_t* at = begin; at != end; ++at) {
        const Sequence t = table_.At(*at);
        if (at == begin || t.file != g.places.back().file) {
          g.fileStarts.push_back(static_cast<std::uint32_t>(at - begin));
        }
        g.places.push_back({t.file, t.start});
      }
      g.fileStarts.push_back(static_cast<std::uint32_t>(end - begin));
      g.cursor.resize(g.fileStarts.size());
      g.epoch.assign(g.fileStarts.size(), 0);
      // How far each member's file goes on with the same step from it.
      // Walked back with the next member's figures at hand: the places are not read again after
      // each figure is stored, as they might be were it one of them.
      g.evenFor.assign(g.places.size(), 1);
      const Place* places = g.places.data();
      std::uint32_t* evenFor = g.evenFor.data();
      std::uint32_t next = 1;  // evenFor of the member after m
      int nextStep = 0;        // the step from the member after m to the one after it, 0 if none
      for (std::size_t m = g.places.size() - 1; m-- > 0;) {
        const Place here = places[m];
        const Place after = places[m + 1];
        if (after.file != here.file) {
          next = 1;
          nextStep = 0;
          continue;
        }
        const int step = after.start - here.start;
        next = nextStep != 0 && nextStep == step ? next + 1 : 2;
        evenFor[m] = next;
        nextStep = step;
      }
    }
    const auto first = static_cast<std::size_t>(later - begin);
    const std::size_t size = g.places.size();
    const std::size_t near =
        first + std::min(static_cast<std::size_t>(kNearPartners), size - first);
    out.assign(g.places.begin() + static_cast<std::ptrdiff_t>(first),
               g.places.begin() + static_cast<std::ptrdiff_t>(near));
    if (s.file != g.file || s.start < g.start) ++g.current;
    g.file = s.file;
    g.start = s.start;
    aligned_.clear();
    if (near == size) return true;
    // The file that holds `near`, then the files after it.
    std::size_t k = static_cast<std::size_t>(
        std::upper_bound(g.fileStarts.begin(), g.fileStarts.end() - 1, near) -
        g.fileStarts.begin() - 1);
    firstFile_ = k;
    for (int files = 0; k + 1 < g.fileStarts.size() && files < kOtherFiles; ++files, ++k) {
      const std::uint32_t hi = g.fileStarts[k + 1];
      if (g.epoch[k] != g.current) {
        g.epoch[k] = g.current;
        g.cursor[k] = g.fileStarts[k];
      }
      std::uint32_t& c = g.cursor[k];
      while (c != hi && g.places[c].start < s.start) ++c;
      const std::size_t aligned = files == 0 ? std::max<std::size_t>(c, near) : c;
      aligned_.push_back(aligned != hi ? static_cast<std::uint32_t>(aligned) : kUnaligned);
      out.push_back(g.places[aligned != hi ? aligned : hi - 1]);
    }
    return true;
  }

  // After the partners of the member at `rank` of a cut group were picked: how many members from
  // it on (at least itself) are each the next one's start in one file an even step apart, with
  // partners that are its own moved by that step each time (copies of one shape, shifted).
  std::uint32_t ShiftedRun(std::uint32_t group, std::uint32_t rank) const {
    const Group& g = groups_[group];
    // Its next members and the one after them in its own file go on evenly while its file does.
    const std::uint32_t own = g.evenFor[rank];
    if (aligned_.empty() || own < kNearPartners + 3) return 1;
    const int step = g.places[rank + 1].start - g.places[rank].start;
    std::uint32_t run = own - static_cast<std::uint32_t>(kNearPartners) - 1;
    // In each later file, its member at or after the start moves on by one member each time
    // while it stays less than a step ahead and that file goes on evenly with the same step.
    for (std::size_t i = 1; i < aligned_.size(); ++i) {
      const std::uint32_t q = aligned_[i];
      if (q == kUnaligned || g.places[q].start - g.places[rank].start >= step) return 1;
      const bool even = g.evenFor[q] > 1 && g.places[q + 1].start - g.places[q].start == step;
      run = std::min(run, even ? g.evenFor[q] : 1);
    }
    return run;
  }

  // The cursors as the last of `members` members from the one just picked for would leave them.
  void Skip(std::uint32_t group, std::uint32_t rank, std::uint32_t members) {
    Group& g = groups_[group];
    for (std::size_t i = 0; i < aligned_.size(); ++i) g.cursor[firstFile_ + i] += members - 1;
    g.start = g.places[rank + members - 1].start;
  }

 private:
  struct Group {
    std::vector<Place> places;              // group order
    std::vector<std::uint32_t> fileStarts;  // each file's first member, then the group's size
    std::vector<std::uint32_t> cursor;      // per file
    std::vector<std::uint32_t> epoch;       // per file: the cursor is of this asker
    std::vector<std::uint32_t> evenFor;     // per member: members from it on an even step apart
    std::uint32_t current = 0;
    int file = -1;
    int start = -1;
  };
  static constexpr std::uint32_t kUnaligned = 0xffffffffu;
  const SequenceTable& table_;
  std::vector<Group> groups_;  // by group number within the bucket
  // The last pick's partners in the later files: their members, or kUnaligned where a file's
  // last member stood in; and the first of those files.
  std::vector<std::uint32_t> aligned_;
  std::size_t firstFile_ = 0;
};

}  // namespace

SequenceTable Extend(const SequenceTable& table, const Console& console,
                     ExtendShortcuts shortcuts) {
  SequenceTable extended(table.Files());
  long long total = 0;
  for (std::uint32_t b = 0; b < SequenceTable::kBucketCount; ++b) {
    if (table.Count(b) > 1) total += table.Count(b);
  }
  if (total == 0) return extended;
  *console.out << kToolWord << ": optimizing " << total << " similarity sequences\n";

  PairExtender extender(table.Files());
  // Pairs are asked for with the first file's window and its length: longer ones are not kept.
  FlatSet<PairKey> extendedPairs;

  // The set is far larger than the caches and mostly asked in vain: one bit per element says
  // whether an extended pair starts there.
  const FileList& files = table.Files();
  std::vector<std::size_t> firstElement(files.files.size() + 1, 0);
  for (std::size_t f = 0; f < files.files.size(); ++f) {
    firstElement[f + 1] = firstElement[f] + files.files[f].bytes.size();
  }
  std::vector<bool> pairStarts(firstElement.back());
  auto at = [&](int file, int start) {
    return firstElement[file] + static_cast<std::size_t>(start);
  };
  BucketGroups groups;
  Ticker ticker;
  long long visited = 0;
  std::vector<PartnerPicker::Place> partners;
  PartnerPicker picker(table);
  // Extending has no effect but on caches, so a pair is grown before it is asked whether it was
  // grown already; an outcome filed again changes nothing (its two places and its pair are
  // there). Returns false when the pair is not grown because it is an extended pair already.
  auto grow = [&](const Sequence& s, PartnerPicker::Place s2, bool cut,
                  PairExtender::RunCache& cache, Outcome* last, PairExtender::Result& r) {
    r = extender.Extend(s.file, s.start, s2.file, s2.start, s.length, cut, cache);
    if (!r.accepted) return true;
    // Many windows of one duplicated region grow into the same pair: filed once is enough.
    const Outcome outcome{{s.file, r.start1, s2.file, r.start2, r.length}};
    if ((last != nullptr && *last == outcome) || extender.Known(r)) return true;
    if (pairStarts[at(s.file, s.start)] &&
        extendedPairs.Contains({{s2.file, PackedStart(at(s.file, s.start)), s.length}})) {
      return false;
    }
    if (last != nullptr) *last = outcome;
    extender.MarkKnown(r);
    // The two copies are equal: one hash serves both.
    const std::uint64_t hash =
        SequenceTable::ContentHash(files.files[s.file].bytes.data() + r.start1, r.length);
    extended.AppendPair(s.file, r.start1, s2.file, r.start2, r.length, hash);
    if (r.length <= table.LongestLength(s.file)) {
      extendedPairs.Insert({{s2.file, PackedStart(at(s.file, r.start1)), r.length}});
      pairStarts[at(s.file, r.start1)] = true;
    }
    return true;
  };
  // Per partner slot, its last run and its last outcome (one filed): in a group of one repeated
  // shape, member after member meets the same ones.
  std::vector<PairExtender::RunCache> runCaches;
  std::vector<Outcome> lastOutcomes;
  // Per partner slot, the pair it last grew and the starts of the asking member over which the
  // same pair (files, distance, length) grows into the same outcome, filed then, or is refused:
  // a member there needs no growing.
  struct SlotMemo {
    int file1 = -1;
    int file2 = 0;
    int delta = 0;
    int length = 0;
    bool cut = false;
    int from = 0;
    int until = 0;
  };
  std::vector<SlotMemo> memos;
  // A run of members of a cut group whose partners are the first one's shifted along with them:
  // a slot's outcome only changes where its run or tile does, so each slot is grown again there,
  // in the order member after member and slot after slot would have grown it.
  struct Stretch {
    std::uint32_t first = 0;  // ranks in the group
    std::uint32_t end = 0;
    int file = 0;
    int start = 0;
    int step = 0;
    int length = 0;
    struct Slot {
      int file;
      int delta;
      PairExtender::RunCache cache;
      std::uint32_t due;  // the rank it is grown again at
    };
    std::vector<Slot> slots;
    // The slots to look at, by rank modulo the wheel's size, a bit each: a slot due later than
    // the wheel reaches is looked at again as far ahead as it does.
    std::array<std::uint64_t, kWheel> wheel{};
    void Schedule(std::uint32_t rank, std::uint32_t slot) {
      const std::uint32_t at = std::min(slots[slot].due, rank + kWheel - 1);
      if (slots[slot].due < end) wheel[at % kWheel] |= std::uint64_t{1} << slot;
    }
  };
  std::vector<Stretch> stretches;  // by group number within the bucket
  auto settle = [&](Stretch& st, std::uint32_t rank, std::uint32_t slot) {
    const Sequence s{st.file, st.start + static_cast<int>(rank - st.first) * st.step, st.length};
    Stretch::Slot& sl = st.slots[slot];
    PairExtender::Result r;
    const bool filed = grow(s, {sl.file, s.start + sl.delta}, true, sl.cache, nullptr, r);
    // Not accepted, it never is while the distance stays.
    if (!r.accepted) return;
    std::uint32_t next = rank + 1;
    if (filed) {
      const int change =
          extender.KnownUntil(s.start, s.length, s.file == sl.file, sl.delta, true, sl.cache, r);
      next = rank + static_cast<std::uint32_t>((change - s.start + st.step - 1) / st.step);
    }
    sl.due = next;
    st.Schedule(rank, slot);
  };
  auto bucketDone = [&](std::uint32_t b) {
    visited += table.Count(b);
    if (!console.silent && ticker.Due()) *console.out << visited * 100 / total << "% done\n";
  };
  for (std::uint32_t b = 0; b < SequenceTable::kBucketCount; ++b) {
    if (table.Count(b) <= 1) continue;
    groups.Load(table, b);
    if (groups.Distinct()) {
      bucketDone(b);
      continue;
    }
    picker.NewBucket();
    stretches.clear();
    for (std::size_t p = 0; p < groups.Size(); ++p) {
      const std::uint32_t group = groups.GroupOf(p);
      const std::uint32_t rank = groups.RankInGroup(p);
      if (group < stretches.size() && rank < stretches[group].end) {
        Stretch& st = stretches[group];
        // In slot order, as the member's partners are grown.
        std::uint64_t& bits = st.wheel[rank % kWheel];
        for (std::uint64_t left = std::exchange(bits, 0); left != 0; left &= left - 1) {
          const auto slot = static_cast<std::uint32_t>(std::countr_zero(left));
          if (st.slots[slot].due == rank) {
            settle(st, rank, slot);
          } else {
            st.Schedule(rank, slot);
          }
        }
        continue;
      }
      if (groups.LaterBegin(p) == groups.GroupEnd(p)) continue;  // no later member to pair with
      const Sequence s = table.At(groups.Id(p));
      const bool cut = picker.Pick(group, groups.GroupBegin(p), s, groups.LaterBegin(p),
                                   groups.GroupEnd(p), partners);
      if (runCaches.size() < partners.size()) {
        runCaches.resize(partners.size());
        lastOutcomes.resize(partners.size());
        memos.resize(partners.size());
      }
      const std::uint32_t shifted = cut ? picker.ShiftedRun(group, rank) : 1;
      if (shifted >= shortcuts.shortestShiftedRun) {
        if (stretches.size() <= group) stretches.resize(group + 1);
        Stretch& st = stretches[group];
        st.first = rank;
        st.end = rank + shifted;
        st.file = s.file;
        st.start = s.start;
        st.step = table.At(groups.LaterBegin(p)[0]).start - s.start;
        st.length = s.length;
        st.slots.clear();
        st.wheel.fill(0);
        for (std::size_t slot = 0; slot < partners.size(); ++slot) {
          st.slots.push_back(
              {partners[slot].file, partners[slot].start - s.start, runCaches[slot], 0});
        }
        for (std::uint32_t slot = 0; slot < st.slots.size(); ++slot) settle(st, rank, slot);
        picker.Skip(group, rank, shifted);
        continue;
      }
      for (std::size_t slot = 0; slot < partners.size(); ++slot) {
        const PartnerPicker::Place p = partners[slot];
        const int delta = p.start - s.start;
        SlotMemo& m = memos[slot];
        if (shortcuts.slotMemos && m.file1 == s.file && m.file2 == p.file && m.delta == delta &&
            m.length == s.length && m.cut == cut && m.from <= s.start && s.start < m.until) {
          continue;
        }
        PairExtender::Result r;
        const bool grown = grow(s, p, cut, runCaches[slot], &lastOutcomes[slot], r);
        m = {s.file, p.file, delta, s.length, cut, 0, 0};
        if (!r.accepted) {
          m.from = std::numeric_limits<int>::min();
          m.until = std::numeric_limits<int>::max();
        } else if (grown) {
          const bool same = s.file == p.file;
          m.from = PairExtender::SameSince(s.start, s.length, same, delta, runCaches[slot]);
          m.until = extender.KnownUntil(s.start, s.length, same, delta, cut, runCaches[slot], r);
        }
      }
    }
    bucketDone(b);
  }
  return extended;
}

ResultSets FormSets(const SequenceTable& table) {
  ResultSets result;
  BucketGroups groups;
  for (std::uint32_t b = 0; b < SequenceTable::kBucketCount; ++b) {
    if (table.Count(b) <= 1) continue;
    groups.Load(table, b);
    if (groups.Distinct()) continue;
    for (std::size_t p = 0; p < groups.Size(); ++p) {
      if (!groups.FirstOfGroup(p) || groups.GroupSize(p) < 2) continue;
      DuplicateSet set;
      set.length = table.At(groups.Id(p)).length;
      set.members.reserve(groups.GroupSize(p));
      for (const std::uint32_t* q = groups.LaterBegin(p); q != groups.GroupEnd(p); ++q) {
        set.members.push_back({table.At(*q).file, table.At(*q).start});
      }
      set.members.push_back({table.At(groups.Id(p)).file, table.At(groups.Id(p)).start});
      result.pieces += static_cast<int>(set.members.size());
      result.sets.push_back(std::move(set));
    }
  }
  return result;
}

ResultSets ReferenceMatches(const FileList& files) {
  ResultSets result;
  if (files.reference < 0) return result;
  const SourceFile& reference = files.files[files.reference];
  const int m = reference.Length();
  if (m == 0) return result;
  DuplicateSet set;
  set.length = m;
  for (const SourceFile& file : files.files) {
    if (file.number == files.reference) continue;
    for (int k = 0; k + m <= file.Length(); ++k) {
      if (std::memcmp(file.bytes.data() + k, reference.bytes.data(), static_cast<std::size_t>(m)) !=
          0) {
        continue;
      }
      if (set.members.empty()) set.members.push_back({files.reference, 0});
      set.members.push_back({file.number, k});
    }
  }
  if (!set.members.empty()) {
    result.pieces = static_cast<int>(set.members.size());
    result.sets.push_back(std::move(set));
  }
  return result;
}

namespace {

// The groups of two or more members of a result table, with each group's members also sorted by
// file (bucket order kept within a file) and, per file, the groups it appears in.
class GroupIndex {
 public:
  GroupIndex(const SequenceTable& table, std::size_t fileCount)
      : table_(table), groupsOf_(fileCount) {
    BucketGroups groups;
    offsets_.push_back(0);
    for (std::uint32_t b = 0; b < SequenceTable::kBucketCount; ++b) {
      if (table.Count(b) <= 1) continue;
      groups.Load(table, b);
      if (groups.Distinct()) continue;
      for (std::size_t p = 0; p < groups.Size(); ++p) {
        if (!groups.FirstOfGroup(p) || groups.GroupSize(p) < 2) continue;
        const auto group = static_cast<std::uint32_t>(offsets_.size() - 1);
        const std::size_t first = byFile_.size();
        byFile_.insert(byFile_.end(), groups.GroupBegin(p), groups.GroupEnd(p));
        std::stable_sort(
            byFile_.begin() + static_cast<std::ptrdiff_t>(first), byFile_.end(),
            [&](std::uint32_t x, std::uint32_t y) { return table.At(x).file < table.At(y).file; });
        for (std::size_t i = first; i < byFile_.size(); ++i) {
          const int file = table.At(byFile_[i]).file;
          if (i == first || table.At(byFile_[i - 1]).file != file) {
            groupsOf_[file].push_back(group);
          }
        }
        offsets_.push_back(static_cast<std::uint32_t>(byFile_.size()));
      }
    }
  }

  const std::vector<std::uint32_t>& GroupsOf(int file) const { return groupsOf_[file]; }

  // The members of a group, sorted by file.
  std::pair<const std::uint32_t*, const std::uint32_t*> Members(std::uint32_t group) const {
    return {byFile_.data() + offsets_[group], byFile_.data() + offsets_[group + 1]};
  }

  // The members of one file within a group, in bucket order.
  std::pair<const std::uint32_t*, const std::uint32_t*> Slice(std::uint32_t group, int file) const {
    auto [begin, end] = Members(group);
    auto lo = std::partition_point(begin, end,
                                   [&](std::uint32_t id) { return table_.At(id).file < file; });
    auto hi =
        std::partition_point(lo, end, [&](std::uint32_t id) { return table_.At(id).file == file; });
    return {lo, hi};
  }

 private:
  const SequenceTable& table_;
  std::vector<std::uint32_t> offsets_;
  std::vector<std::uint32_t> byFile_;
  std::vector<std::vector<std::uint32_t>> groupsOf_;
};

// Covered elements per file, kept as differences so that covering a range costs two steps.
class Coverage {
 public:
  explicit Coverage(const FileList& files) : files_(files), delta_(files.files.size()) {}

  void Clear(int file) { delta_[file].assign(files_.files[file].bytes.size() + 1, 0); }

  void Cover(const Sequence& s) {
    std::vector<int>& d = delta_[s.file];
    if (d.empty()) Clear(s.file);
    ++d[s.start];
    --d[s.start + s.length];
  }

  bool Touched(int file) const { return !delta_[file].empty(); }
  void Release(int file) { std::vector<int>().swap(delta_[file]); }

  // Counts the covered elements and calls run(first, last) for each run of uncovered ones.
  template <typename Fn>
  int Walk(int file, Fn&& run) const {
    const int n = files_.files[file].Length();
    const std::vector<int>& d = delta_[file];
    int covered = 0;
    int depth = 0;
    int runStart = -1;
    for (int i = 0; i < n; ++i) {
      if (!d.empty()) depth += d[i];
      if (depth > 0) {
        ++covered;
        if (runStart >= 0) run(runStart, i - 1);
        runStart = -1;
      } else if (runStart < 0) {
        runStart = i;
      }
    }
    if (runStart >= 0) run(runStart, n - 1);
    return covered;
  }

 private:
  const FileList& files_;
  std::vector<std::vector<int>> delta_;
};

int Percent(int covered, int length) {
  return length == 0 ? 0 : static_cast<int>(static_cast<long long>(covered) * 100 / length);
}

}  // namespace

void CompareFiles(const FileList& files, const SequenceTable& results, const Console& console,
                  const std::function<void(const FileComparison&)>& emit) {
  const int count = static_cast<int>(files.files.size());
  GroupIndex index(results, files.files.size());
  Coverage coverage(files);
  Ticker ticker;
  int couple = 0;
  for (int f = 0; f < count; ++f) {
    if (!console.silent && ticker.Due()) *console.out << f * 100 / count << "% done\n";
    if (files.files[f].Length() == 0) continue;
    std::vector<int> touched;
    // Each sequence of f takes, in every other file of its group, the first member not yet taken.
    for (std::uint32_t group : index.GroupsOf(f)) {
      const auto [ownBegin, ownEnd] = index.Slice(group, f);
      const auto own = ownEnd - ownBegin;
      auto [it, end] = index.Members(group);
      while (it != end) {
        const int other = results.At(*it).file;
        const std::uint32_t* sliceEnd = it;
        while (sliceEnd != end && results.At(*sliceEnd).file == other) ++sliceEnd;
        if (other != f) {
          if (!coverage.Touched(other)) touched.push_back(other);
          const auto taken = std::min(own, sliceEnd - it);
          for (auto k = 0; k < taken; ++k) coverage.Cover(results.At(it[k]));
        }
        it = sliceEnd;
      }
    }
    std::sort(touched.begin(), touched.end());
    for (int g : touched) {
      FileComparison c{f, g, 0, 0, {}};
      const SourceFile& other = files.files[g];
      const int covered = coverage.Walk(g, [&](int first, int last) {
        c.uncovered.push_back({other.sequence[first].line, other.sequence[last].line});
      });
      c.similarity = Percent(covered, other.Length());
      coverage.Release(g);
      if (c.similarity == 0) continue;
      c.couple = ++couple;
      emit(c);
    }
  }
}

void Differences(const SequenceTable& results, const FileList& files, int threshold, bool onlyAbove,
                 const Console& console, const std::function<void(const FileDifference&)>& emit) {
  const int count = static_cast<int>(files.files.size());
  GroupIndex index(results, files.files.size());
  Coverage coverage(files);
  const long long pairs = static_cast<long long>(count) * (count - 1) / 2;
  long long done = 0;
  int nextPercent = 1;
  for (int a = 0; a < count; ++a) {
    for (int b = a + 1; b < count; ++b) {
      coverage.Clear(a);
      coverage.Clear(b);
      // The i-th sequence of a in a group meets the i-th of b.
      const bool aSmaller = index.GroupsOf(a).size() <= index.GroupsOf(b).size();
      const auto& visit = aSmaller ? index.GroupsOf(a) : index.GroupsOf(b);
      for (std::uint32_t group : visit) {
        const auto [aBegin, aEnd] = index.Slice(group, a);
        const auto [bBegin, bEnd] = index.Slice(group, b);
        const auto k = std::min(aEnd - aBegin, bEnd - bBegin);
        for (auto i = 0; i < k; ++i) {
          coverage.Cover(results.At(aBegin[i]));
          coverage.Cover(results.At(bBegin[i]));
        }
      }
      FileDifference d{a, b, 0, false, {}, {}};
      auto runs = [&](int file, std::vector<UncoveredRun>& to) {
        const SourceFile& f = files.files[file];
        return coverage.Walk(file, [&](int first, int last) {
          to.push_back({first, last, f.sequence[first].line, f.sequence[last].line});
        });
      };
      const int simA = Percent(runs(a, d.firstRuns), files.files[a].Length());
      const int simB = Percent(runs(b, d.secondRuns), files.files[b].Length());
      d.similarity = (simA + simB) / 2;
      d.below = d.similarity < threshold;
      if (d.below) {
        d.firstRuns.clear();
        d.secondRuns.clear();
      }
      if (!(onlyAbove && d.below)) emit(d);
      ++done;
      if (!console.silent && count > 50 && done * 100 / pairs >= nextPercent) {
        *console.out << nextPercent << "% done\n";
        ++nextPercent;
      }
    }
    coverage.Release(a);
  }
}

}  // namespace twins
