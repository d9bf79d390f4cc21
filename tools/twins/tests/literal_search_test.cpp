// The search's fast structures (class lookup by a hash of the whole sequence, pair lookups in
// hash sets, remembered runs, groups listed per file) checked against the plain walks they
// replace: buckets walked in order, marks, per-file pair lists, step-by-step extension. Random
// files mix long shared chunks, copies inside one file and periodic stretches. Large groups of
// one shape, which pair only some of their members, are settled run by run and spared pairs
// that grow into what a partner slot filed last, each checked against growing every pair member
// by member.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "twins/language.h"
#include "twins/search.h"
#include "twins/source.h"
#include "twins_test_support.h"

namespace twins::test {
namespace {

// One filed place: `length` bytes of `file` from `start`. The group is a number inside its bucket,
// not across the table, and the mark is scratch space that each walk resets before using it.
struct PlainSequence {
  int file, start, length, group;
  bool mark = false;
};

// Sequences stay in the order they were filed. Groups are numbered from 1 by first appearance, so
// 0 can stand for a sequence that has no group yet.
struct PlainBucket {
  std::vector<PlainSequence> sequences;
  int lastGroup = 0;
};

// The reference table, with no shortcut in it: equality is decided by bytes and repeats are found
// by walking the bucket. It keeps a reference to the file list, which must outlive it and stay
// unchanged while it is used.
class PlainTable {
 public:
  explicit PlainTable(const FileList& files) : files_(files) {}

  // Compares the bytes themselves and never a hash, so two different sequences can't pass as equal
  // here.
  bool Equal(const PlainSequence& a, const PlainSequence& b) const {
    if (a.length != b.length) return false;
    for (int i = 0; i < a.length; ++i) {
      if (Byte(a.file, a.start + i) != Byte(b.file, b.start + i)) return false;
    }
    return true;
  }

  // Files a place unless that same place is already there. The hash wraps at 32 bits, so with
  // eight bytes or more only bytes 4 to 7 still count. Bytes 32, 33, 34 give 0, then 1, then 1 *
  // 256 + 2 = 258. The caller must pass a range inside the file.
  void Add(int file, int start, int length) {
    std::uint32_t hash = 0;
    for (int i = 0; i < length && i < 8; ++i) {
      hash =
          hash * 256u + static_cast<std::uint32_t>(
                            static_cast<int>(static_cast<signed char>(Byte(file, start + i))) - 32);
    }
    PlainBucket& bucket = buckets[hash % 100001];
    PlainSequence added{file, start, length, 0};
    // The walk goes on after an equal sequence has given its group, because the same place may
    // still come later in the bucket. A repeat returns before a new group number is drawn, so it
    // leaves no gap in the numbering.
    for (const PlainSequence& s : bucket.sequences) {
      if (s.file == file && s.start == start && s.length == length) return;
      if (added.group == 0 && Equal(s, added)) added.group = s.group;
    }
    if (added.group == 0) added.group = ++bucket.lastGroup;
    bucket.sequences.push_back(added);
  }

  unsigned char Byte(int file, int i) const { return files_.files[file].bytes[i]; }
  int Length(int file) const { return files_.files[file].Length(); }

  // An ordered map, so every walk and dump visits the buckets by rising number. The extended
  // table, the sets and the couples all depend on that order.
  std::map<std::uint32_t, PlainBucket> buckets;

 private:
  const FileList& files_;
};

std::string DumpPlain(const PlainTable& table) {
  std::ostringstream out;
  for (const auto& [b, bucket] : table.buckets) {
    out << b << ':';
    for (const PlainSequence& s : bucket.sequences) {
      out << ' ' << s.file << '@' << s.start << '+' << s.length << '/' << s.group;
    }
    out << '\n';
  }
  return out.str();
}

struct PlainPair {
  int length, file1, start1, file2, start2;
};

// Grows each pair of equal sequences as far as its bytes agree and files both ends in a new table.
// The order of the walk is part of the result: it decides which pairs are already known and how
// groups are numbered.
PlainTable PlainExtend(const PlainTable& table, const FileList& files) {
  PlainTable extended(files);
  std::vector<std::vector<PlainPair>> lists(files.files.size());
  // Looks for a grown pair with the same files, first start and length as the candidate. The
  // second start takes no part in the comparison, and Extend is held to the same outcome, so
  // adding it here would change what the test expects.
  auto known = [&](const PlainPair& p) {
    for (int f : {p.file1, p.file2}) {
      for (const PlainPair& q : lists[f]) {
        if (q.file1 == p.file1 && q.file2 == p.file2 && q.start1 == p.start1 &&
            q.length == p.length) {
          return true;
        }
      }
    }
    return false;
  };
  for (const auto& [b, bucket] : table.buckets) {
    const auto& seqs = bucket.sequences;
    if (seqs.size() < 2) continue;
    for (std::size_t i = 0; i < seqs.size(); ++i) {
      for (std::size_t j = i + 1; j < seqs.size(); ++j) {
        if (!table.Equal(seqs[i], seqs[j])) continue;
        PlainPair p{seqs[i].length, seqs[i].file, seqs[i].start, seqs[j].file, seqs[j].start};
        if (known(p)) continue;
        const bool same = p.file1 == p.file2;
        const int d = std::abs(p.start1 - p.start2);
        const int n = p.length;
        // Copies in one file that overlap or just touch are no pair. With length 3, starts 0 and 3
        // are dropped and starts 0 and 4 are kept.
        if (same && d <= n) continue;
        // k is the step being tried, so k - 1 steps back have been accepted when the loop ends. In
        // one file a step counts only while n + k stays below the distance: with length 3 and
        // distance 4 there is none, as 3 + 1 < 4 fails.
        int k = 1;
        while (p.start1 - k >= 0 && p.start2 - k >= 0 &&
               table.Byte(p.file1, p.start1 - k) == table.Byte(p.file2, p.start2 - k) &&
               (!same || n + k < d)) {
          ++k;
        }
        p.start1 -= k - 1;
        p.start2 -= k - 1;
        // Growth forward starts from the length reached by going back. In one file it may run
        // until the length equals the distance, so the copies end up touching but not overlapping:
        // length 3 at distance 4 can still become 4.
        int i2 = n + k - 1;
        while (p.start1 + i2 < table.Length(p.file1) && p.start2 + i2 < table.Length(p.file2) &&
               table.Byte(p.file1, p.start1 + i2) == table.Byte(p.file2, p.start2 + i2) &&
               (!same || i2 < d)) {
          ++i2;
        }
        p.length = i2;
        // Several pairs often grow into the same extent; Add then ignores the repeated places. The
        // first side is filed before the second, which fixes their order in the bucket.
        extended.Add(p.file1, p.start1, p.length);
        extended.Add(p.file2, p.start2, p.length);
        lists[p.file1].push_back(p);
        lists[p.file2].push_back(p);
      }
    }
  }
  return extended;
}

// Gathers equal sequences into sets, one line for each. The marks keep a sequence that has joined
// a set from opening another, and they are written into the table, which is why it isn't const.
std::string PlainSets(PlainTable& table) {
  std::ostringstream out;
  for (auto& [b, bucket] : table.buckets) {
    auto& seqs = bucket.sequences;
    if (seqs.size() < 2) continue;
    for (auto& s : seqs) s.mark = false;
    for (std::size_t e = 0; e < seqs.size(); ++e) {
      if (seqs[e].mark) continue;
      std::vector<std::size_t> others;
      for (std::size_t j = e + 1; j < seqs.size(); ++j) {
        if (!seqs[j].mark && table.Equal(seqs[e], seqs[j])) {
          others.push_back(j);
          seqs[j].mark = true;
        }
      }
      seqs[e].mark = true;
      // A sequence without an equal makes no line, though it shares its bucket with others.
      if (others.empty()) continue;
      out << seqs[e].length << ':';
      for (std::size_t j : others) out << ' ' << seqs[j].file << '@' << seqs[j].start;
      // The sequence that opened the set is written last, after its equals in filing order, as in
      // "3: 1@0 2@0 0@0" for three copies.
      out << ' ' << seqs[e].file << '@' << seqs[e].start << '\n';
    }
  }
  return out.str();
}

// For each file f, works out how much of every other file is covered by sequences that f also
// holds, and dumps one comparison for each file with some similarity.
std::vector<std::string> PlainCompare(PlainTable& table, const FileList& files) {
  std::vector<std::string> lines;
  const int count = static_cast<int>(files.files.size());
  int couple = 0;
  for (int f = 0; f < count; ++f) {
    if (files.files[f].Length() == 0) continue;
    std::vector<std::vector<char>> covered(count);
    for (int g = 0; g < count; ++g) covered[g].assign(files.files[g].Length(), 0);
    // Marks are used up by one file's rounds, so they are cleared in the whole table before the
    // next file starts.
    for (auto& [b, bucket] : table.buckets) {
      for (auto& s : bucket.sequences) s.mark = false;
    }
    for (auto& [b, bucket] : table.buckets) {
      auto& seqs = bucket.sequences;
      if (seqs.size() < 2) continue;
      // Each round takes the first unmarked sequence of f and always marks it, which ends the
      // loop.
      while (true) {
        PlainSequence* c = nullptr;
        for (auto& s : seqs) {
          if (s.file == f && !s.mark) {
            c = &s;
            break;
          }
        }
        if (c == nullptr) break;
        std::vector<char> taken(count, 0);
        for (auto& n : seqs) {
          if (n.group != c->group || n.mark) continue;
          // A round covers at most one place in each other file. If f holds a sequence once and g
          // holds it twice, only the first place in g is covered; other sequences of f wait for
          // their own round.
          if (taken[n.file] || (n.file == f && &n != c)) continue;
          taken[n.file] = 1;
          n.mark = true;
          for (int i = 0; i < n.length; ++i) covered[n.file][n.start + i] = 1;
        }
      }
    }
    for (int g = 0; g < count; ++g) {
      const SourceFile& other = files.files[g];
      if (g == f || other.Length() == 0) continue;
      FileComparison c{f, g, 0, 0, {}};
      int sum = 0;
      for (int i = 0; i < other.Length(); ++i) {
        sum += covered[g][i];
        // An uncovered run begins at the first element or just after a covered one, so each run is
        // reported once, by its first and last lines.
        if (!covered[g][i] && (i == 0 || covered[g][i - 1])) {
          int last = i;
          while (last + 1 < other.Length() && !covered[g][last + 1]) ++last;
          c.uncovered.push_back({other.sequence[i].line, other.sequence[last].line});
        }
      }
      // Whole per cent, rounded down: 4 covered elements of 6 give 66. Couples at 0 are dropped
      // before the number is raised, so the couple numbers have no gaps.
      c.similarity = sum * 100 / other.Length();
      if (c.similarity == 0) continue;
      c.couple = ++couple;
      lines.push_back(Dump(c));
    }
  }
  return lines;
}

// Compares each couple of files once, with a < b. Within a bucket, sequences are matched one to
// one: each of a takes the first unmarked equal one of b, so two copies in a and one in b cover
// only one place in a.
std::vector<std::string> PlainDifferences(PlainTable& table, const FileList& files, int threshold,
                                          bool onlyAbove) {
  std::vector<std::string> lines;
  const int count = static_cast<int>(files.files.size());
  for (int a = 0; a < count; ++a) {
    for (int b = a + 1; b < count; ++b) {
      std::vector<char> ca(files.files[a].Length(), 0), cb(files.files[b].Length(), 0);
      for (auto& [key, bucket] : table.buckets) {
        auto& seqs = bucket.sequences;
        if (seqs.size() < 2) continue;
        for (auto& s : seqs) s.mark = false;
        for (auto& n : seqs) {
          if (n.file != a || n.mark) continue;
          for (auto& c : seqs) {
            if (c.file == b && !c.mark && &c != &n && table.Equal(n, c)) {
              for (int i = 0; i < n.length; ++i) ca[n.start + i] = 1;
              for (int i = 0; i < c.length; ++i) cb[c.start + i] = 1;
              n.mark = c.mark = true;
              break;
            }
          }
        }
      }
      // Appends the uncovered runs of one file to the given list and returns its covered share in
      // per cent, taking an empty file as 0 to avoid dividing by zero.
      auto runs = [&](const std::vector<char>& cov, int file, std::vector<UncoveredRun>& to) {
        int sum = 0;
        const SourceFile& s = files.files[file];
        for (int i = 0; i < s.Length(); ++i) {
          sum += cov[i];
          if (!cov[i] && (i == 0 || cov[i - 1])) {
            int last = i;
            while (last + 1 < s.Length() && !cov[last + 1]) ++last;
            to.push_back({i, last, s.sequence[i].line, s.sequence[last].line});
          }
        }
        return s.Length() == 0 ? 0 : sum * 100 / s.Length();
      };
      FileDifference d{a, b, 0, false, {}, {}};
      // The mean of both shares, rounded down again: 80 and 66 give 73. The two calls may run in
      // either order, which is harmless because each fills its own list.
      d.similarity = (runs(ca, a, d.firstRuns) + runs(cb, b, d.secondRuns)) / 2;
      // A couple exactly at the threshold isn't below it. One that is below loses its runs but
      // still makes a line, unless only those above were asked for.
      d.below = d.similarity < threshold;
      if (d.below) d.firstRuns.clear(), d.secondRuns.clear();
      if (!(onlyAbove && d.below)) lines.push_back(Dump(d));
    }
  }
  return lines;
}

// Files the same places again by id, letting the plain table work out buckets and groups itself.
// Comparing the two dumps therefore checks the layout and the grouping, not which candidates were
// chosen.
PlainTable PlainCopy(const SequenceTable& table, const FileList& files) {
  PlainTable plain(files);
  for (std::uint32_t id = 0; id < table.Size(); ++id) {
    const Sequence& s = table.At(id);
    plain.Add(s.file, s.start, s.length);
  }
  return plain;
}

// A, B and C have level 1 and P has level 0, so a p lengthens a window without counting towards
// its minimum.
const char* const kLanguage =
    "#tokens\nA 1\nB 1\nC 1\nP 0\n#endtokens\n#language=F\nsuffix=f\n"
    "ident=abcp\nstr=A=a\nstr=B=b\nstr=C=c\nstr=P=p\n";

std::string RandomText(std::mt19937& rng, const std::vector<std::string>& chunks) {
  std::string text;
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const int pieces = 1 + pick(5);
  for (int p = 0; p < pieces; ++p) {
    switch (pick(4)) {
      case 0:
      case 1: {  // a shared chunk, sometimes twice in a row
        const std::string& chunk = chunks[pick(static_cast<int>(chunks.size()))];
        text += chunk;
        // A chunk repeated at once gives copies that touch inside one file, which exercises the
        // distance limits of the growth.
        if (pick(3) == 0) text += chunk;
        break;
      }
      case 2: {  // a periodic stretch
        // The period is 1 to 4 letters, so 3 gives a b c a b c. Equal windows then lie closer
        // together than their length and must be refused as pairs.
        const int period = 1 + pick(4);
        const int length = 10 + pick(50);
        for (int i = 0; i < length; ++i) text += "abcp"[i % period % 4], text += ' ';
        break;
      }
      default:  // noise
        for (int i = pick(12); i > 0; --i) text += "abcp"[pick(4)], text += ' ';
    }
    text += '\n';
  }
  return text;
}

TEST(SearchAgainstPlainWalks, SameTablesSetsAndCouples) {
  // The seed is fixed, so a failing round number can be reproduced. An added or removed draw
  // changes all the data after it.
  std::mt19937 rng(20261217);
  for (int round = 0; round < 40; ++round) {
    const int minLength = 2 + static_cast<int>(rng() % 4);
    Scratch scratch;
    Captured captured;
    captured.console.silent = true;
    LoadedSet loaded(0, false, minLength);
    LoadFromText(loaded, scratch, kLanguage, captured);
    ASSERT_TRUE(loaded.ok);
    std::vector<std::string> chunks;
    for (int c = 0; c < 3; ++c) {
      std::string chunk;
      for (int i = 5 + static_cast<int>(rng() % 60); i > 0; --i) {
        chunk += "abcp"[rng() % 4];
        chunk += (rng() % 8 == 0) ? '\n' : ' ';
      }
      chunks.push_back(chunk);
    }
    FileList files;
    const int fileCount = 2 + static_cast<int>(rng() % 4);
    for (int i = 0; i < fileCount; ++i) {
      SourceFile file;
      ASSERT_TRUE(MakeSourceFile("f.f", i, loaded.set, captured.console, file));
      TokenizeText(file, RandomText(rng, chunks), loaded.set, {}, nullptr, captured.console);
      files.files.push_back(std::move(file));
    }
    SearchSettings settings;
    settings.minLength = minLength;
    settings.fastDraft = rng() % 4 == 0;
    SequenceTable table(files);
    for (SourceFile& file : files.files) AddCandidates(table, file, loaded.set, settings);

    PlainTable plain = PlainCopy(table, files);
    // Later steps build on these tables, so a difference here ends the test instead of showing up
    // again in each check below.
    ASSERT_EQ(Dump(table), DumpPlain(plain)) << "round " << round;
    SequenceTable extended = Extend(table, captured.console);
    PlainTable plainExtended = PlainExtend(plain, files);
    ASSERT_EQ(Dump(extended), DumpPlain(plainExtended)) << "round " << round;
    EXPECT_EQ(Dump(FormSets(table)), PlainSets(plain)) << "round " << round;
    EXPECT_EQ(Dump(FormSets(extended)), PlainSets(plainExtended)) << "round " << round;

    std::vector<std::string> compared;
    CompareFiles(files, extended, captured.console,
                 [&](const FileComparison& c) { compared.push_back(Dump(c)); });
    EXPECT_EQ(compared, PlainCompare(plainExtended, files)) << "round " << round;

    // Runs from 0, where no couple is below, to 100. The differences read the candidate table,
    // while the comparison above reads the extended one.
    const int threshold = static_cast<int>(rng() % 101);
    const bool onlyAbove = rng() % 2 == 0;
    std::vector<std::string> differences;
    Differences(table, files, threshold, onlyAbove, captured.console,
                [&](const FileDifference& d) { differences.push_back(Dump(d)); });
    EXPECT_EQ(differences, PlainDifferences(plain, files, threshold, onlyAbove))
        << "round " << round;
  }
}

// Long stretches of one short shape in every file, entered at different phases, cut off and
// broken by noise: groups of equal windows far larger than those that pair all their members.
std::string ShapedText(std::mt19937& rng, const std::string& shape) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::string text;
  for (int piece = 1 + pick(3); piece > 0; --piece) {
    const int phase = pick(static_cast<int>(shape.size()));
    // i counts down, so the shape is read backwards: "abc" comes out as a c b a c b. This is the
    // same in every file, so the windows still match across them.
    for (int i = 300 + pick(600); i > 0; --i) {
      text += shape[(phase + i) % shape.size()];
      text += pick(9) == 0 ? '\n' : ' ';
    }
    for (int i = pick(6); i > 0; --i) text += "abcp"[pick(4)], text += ' ';
  }
  return text;
}

TEST(SearchOfLargeGroups, ShortcutsGrowAsEveryPairMemberByMember) {
  std::mt19937 rng(20261231);
  for (int round = 0; round < 16; ++round) {
    const int minLength = 2 + static_cast<int>(rng() % 12);
    Scratch scratch;
    Captured captured;
    captured.console.silent = true;
    LoadedSet loaded(0, false, minLength);
    LoadFromText(loaded, scratch, kLanguage, captured);
    ASSERT_TRUE(loaded.ok);
    std::string shape;
    for (int i = 1 + static_cast<int>(rng() % 6); i > 0; --i) shape += "abcp"[rng() % 4];
    FileList files;
    for (int i = 0, count = 2 + static_cast<int>(rng() % 5); i < count; ++i) {
      SourceFile file;
      ASSERT_TRUE(MakeSourceFile("f.f", i, loaded.set, captured.console, file));
      TokenizeText(file, ShapedText(rng, shape), loaded.set, {}, nullptr, captured.console);
      files.files.push_back(std::move(file));
    }
    SearchSettings settings;
    settings.minLength = minLength;
    SequenceTable table(files);
    for (SourceFile& file : files.files) AddCandidates(table, file, loaded.set, settings);
    // Guards the test data: without a set of more than 300 members the round would not reach the
    // large groups it is meant for.
    std::size_t largest = 0;
    for (const DuplicateSet& set : FormSets(table).sets) {
      largest = std::max(largest, set.members.size());
    }
    ASSERT_GT(largest, 300u) << "round " << round;
    // The baseline differs from "shifted runs" only in the first value and from "slot memos" only
    // in the second, so a failing name points to one shortcut.
    const SequenceTable alone = Extend(table, captured.console, {0xffffffffu, false});
    const std::string plain = Dump(alone);
    const std::string plainSets = Dump(FormSets(alone));
    const struct {
      ExtendShortcuts shortcuts;
      const char* name;
    } shortcuts[] = {
        {{}, "all"}, {{4, false}, "shifted runs"}, {{0xffffffffu, true}, "slot memos"}};
    for (const auto& [with, name] : shortcuts) {
      const SequenceTable spared = Extend(table, captured.console, with);
      ASSERT_EQ(Dump(spared), plain) << "round " << round << ", " << name;
      EXPECT_EQ(Dump(FormSets(spared)), plainSets) << "round " << round << ", " << name;
    }
  }
}

}  // namespace
}  // namespace twins::test
