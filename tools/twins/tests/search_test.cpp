#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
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

// Kinds A..E are numbered 0..4, so their bytes less 32 are 0..4 and bucket numbers can be worked
// out by hand: "a b c" files in bucket 0*65536 + 1*256 + 2 = 258.
const char* const kSearchLanguage =
    "#tokens\nA 1\nB 1\nC 1\nD 1\nE 1\nP 0\nH 2\nBrace 1\n#endtokens\n"
    "#language=F\nsuffix=f\nident=abcdefghijklmnopqrstuvwxyz\n"
    "str=A=a\nstr=B=b\nstr=C=c\nstr=D=d\nstr=E=e\nstr=P=p\nstr=H=h\n"
    "str=Brace={\nstr=Brace=}\nincrlevel={\ndecrlevel=}\ntokenlevel=;\n";

class Files {
 public:
  Files(int level, bool tokenLevel, int minLength, const std::string& extraLines = "")
      : loaded_(level, tokenLevel, minLength) {
    LoadFromText(loaded_, scratch_, kSearchLanguage + extraLines, captured);
    EXPECT_TRUE(loaded_.ok) << captured.out.str();
    settings.minLength = minLength;
  }

  SourceFile& Add(const std::string& text, SequenceSettings sequenceSettings = {}) {
    SourceFile file;
    const int number = static_cast<int>(list.files.size());
    EXPECT_TRUE(MakeSourceFile("f" + std::to_string(number) + ".f", number, loaded_.set,
                               captured.console, file));
    TokenizeText(file, text, loaded_.set, sequenceSettings, nullptr, captured.console);
    list.files.push_back(std::move(file));
    return list.files.back();
  }

  // A table holding every file's candidates.
  SequenceTable Candidates() {
    SequenceTable table(list);
    for (SourceFile& file : list.files) AddCandidates(table, file, loaded_.set, settings);
    return table;
  }

  const LanguageSet& Set() const { return loaded_.set; }

  Captured captured;
  FileList list;
  SearchSettings settings;

 private:
  Scratch scratch_;
  LoadedSet loaded_;
};

std::vector<std::string> Comparisons(const FileList& files, const SequenceTable& table,
                                     const Console& console) {
  std::vector<std::string> lines;
  CompareFiles(files, table, console, [&](const FileComparison& c) { lines.push_back(Dump(c)); });
  return lines;
}

std::vector<std::string> DifferenceLines(const FileList& files, const SequenceTable& table,
                                         int threshold, bool onlyAbove, const Console& console) {
  std::vector<std::string> lines;
  Differences(table, files, threshold, onlyAbove, console,
              [&](const FileDifference& d) { lines.push_back(Dump(d)); });
  return lines;
}

TEST(SequenceTable, BucketOfTheFirstEightBytes) {
  struct Case {
    std::vector<unsigned char> bytes;
    std::uint32_t bucket;
  };
  const std::vector<Case> cases = {
      {{}, 0},
      {{32}, 0},
      {{33, 34}, 258},
      {{200}, 24259},  // bytes above 127 count as negative
      {{33, 200}, 168},
      {{39, 39, 39, 39, 39, 39, 39, 39}, 99885},
      {{39, 39, 39, 39, 39, 39, 39, 39, 40}, 99885},  // the ninth byte does not count
      {{255, 255, 255, 255, 255, 255, 255, 255}, 10608},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SequenceTable::BucketOf(c.bytes.data(), static_cast<int>(c.bytes.size())), c.bucket);
  }
  // From eight bytes on, bytes 4 to 7 alone count, whatever their signs: as the last four would.
  const std::array<unsigned char, 7> values = {0, 31, 32, 127, 128, 200, 255};
  for (int code = 0; code < 7 * 7 * 7 * 7; ++code) {
    std::vector<unsigned char> bytes = {1, 2, 3, 4, 0, 0, 0, 0, 9};
    for (int i = 0, rest = code; i < 4; ++i, rest /= 7) bytes[4 + i] = values[rest % 7];
    const std::uint32_t four = SequenceTable::BucketOf(bytes.data() + 4, 4);
    EXPECT_EQ(SequenceTable::BucketOf(bytes.data(), 8), four) << code;
    EXPECT_EQ(SequenceTable::BucketOf(bytes.data(), 9), four) << code;
  }
}

// Two small files worked out by hand. With a minimum of three level-1 tokens every window is
// three tokens long: x gives abc@0 bcd@1 cde@2, y gives eab@0 abc@1 bcd@2 cdb@3.
TEST(DuplicateSearch, TwoFilesWorkedByHand) {
  Files f(0, false, 3);
  f.Add("a b\nc d\ne");    // lines 1 1 2 2 3
  f.Add("e a\nb c\nd b");  // lines 1 1 2 2 3 3
  SequenceTable table = f.Candidates();
  EXPECT_EQ(f.list.files[0].sequencesAnalysed, 3);
  EXPECT_EQ(f.list.files[1].sequencesAnalysed, 4);
  EXPECT_EQ(Dump(table),
            "258: 0@0+3/1 1@1+3/1\n"      // abc
            "31840: 1@3+3/1\n"            // cdb: 2*65536 + 3*256 + 1 = 131841
            "31843: 0@2+3/1\n"            // cde
            "62143: 1@0+3/1\n"            // eab: 4*65536 + 1 = 262145
            "66051: 0@1+3/1 1@2+3/1\n");  // bcd
  EXPECT_EQ(Dump(FormSets(table)), "3: 1@1 0@0\n3: 1@2 0@1\n");

  // Both pairs grow into a b c d at x@0 and y@1: the second finds the same extent by going back.
  SequenceTable extended = Extend(table, f.captured.console);
  EXPECT_EQ(f.captured.out.str(), "Twinwise: optimizing 4 similarity sequences\n");
  EXPECT_EQ(Dump(extended), "66051: 0@0+4/1 1@1+4/1\n");
  const ResultSets sets = FormSets(extended);
  EXPECT_EQ(Dump(sets), "4: 1@1 0@0\n");
  EXPECT_EQ(sets.pieces, 2);

  // y is covered at a b c d (4 of 6): e on line 1 and b on line 3 are left; x loses e (line 3).
  EXPECT_EQ(Comparisons(f.list, extended, f.captured.console),
            (std::vector<std::string>{"1: 0 vs 1 66% [1-1] [3-3]", "2: 1 vs 0 80% [3-3]"}));
  // (80 + 66) / 2 = 73: at the threshold the couple is not below it.
  EXPECT_EQ(DifferenceLines(f.list, extended, 73, false, f.captured.console),
            (std::vector<std::string>{"0 vs 1 73% | 4-4:3-3 | 0-0:1-1 5-5:3-3"}));
  EXPECT_EQ(DifferenceLines(f.list, extended, 74, false, f.captured.console),
            (std::vector<std::string>{"0 vs 1 73% below | |"}));
  EXPECT_TRUE(DifferenceLines(f.list, extended, 74, true, f.captured.console).empty());
  EXPECT_EQ(DifferenceLines(f.list, extended, 73, true, f.captured.console).size(), 1u);
}

TEST(DuplicateSearch, GroupsOfABucketFollowFirstAppearance) {
  // Windows of nine tokens that differ only in the ninth share bucket 0 with groups 1 and 2.
  Files f(0, false, 9);
  f.Add("a a a a a a a a b");
  f.Add("a a a a a a a a c");
  f.Add("a a a a a a a a b");
  f.Add("a a a a a a a a c");
  SequenceTable table = f.Candidates();
  EXPECT_EQ(Dump(table), "0: 0@0+9/1 1@0+9/2 2@0+9/1 3@0+9/2\n");
  EXPECT_EQ(Dump(FormSets(table)), "9: 2@0 0@0\n9: 3@0 1@0\n");
}

TEST(DuplicateSearch, ManyClassesOfOneBucket) {
  // 3,125 sequences that differ only in their last five tokens share bucket 0, far more than the
  // tags of the bucket's classes tell apart: equal ones still share a group and unequal ones do
  // not. The second file holds them in the reverse order.
  constexpr int kTails = 3125;
  constexpr int kLength = 13;
  auto text = [&](bool reversed) {
    std::string t;
    for (int i = 0; i < kTails; ++i) {
      int tail = reversed ? kTails - 1 - i : i;
      t += "a a a a a a a a";
      for (int d = 0; d < 5; ++d, tail /= 5)
        t += std::string(" ") + static_cast<char>('a' + tail % 5);
      t += ' ';
    }
    return t;
  };
  Files f(0, false, kLength);
  f.Add(text(false));
  f.Add(text(true));
  SequenceTable table(f.list);
  for (int file = 0; file < 2; ++file) {
    for (int i = 0; i < kTails; ++i) ASSERT_TRUE(table.Add(file, i * kLength, kLength));
  }
  ASSERT_EQ(table.Count(0), 2u * kTails);
  int wrong = 0;
  std::string first;
  const auto ids = table.Bucket(0);
  const auto groups = table.Groups(0);
  for (std::size_t k = 0; k < ids.size(); ++k) {
    const Sequence& q = table.At(ids[k]);
    const int i = q.start / kLength;
    const auto group = static_cast<int>(groups[k]);
    if (group != (q.file == 0 ? i : kTails - 1 - i) + 1 && wrong++ == 0) {
      first = std::to_string(q.file) + "@" + std::to_string(q.start) + "/" + std::to_string(group);
    }
  }
  EXPECT_EQ(wrong, 0) << "first: " << first;
}

// Buckets whose classes the tags cannot tell apart: more classes than tags, or classes that
// differ only between the words the content hash reads (all of one tag). Telling them one against
// another would take minutes; equal ones still share a group, numbered by first appearance.
TEST(DuplicateSearch, BucketsOfClassesTheTagsDoNotTellApart) {
  struct Case {
    const char* what;
    int classes;
    std::vector<int> freePositions;  // where classes differ; the others are the same in all
  };
  const std::vector<Case> cases = {
      {"one sampled hash", 40000, {9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 27, 28, 29, 30, 31}},
      {"more classes than tags", 80000, {32, 33, 34, 35, 36, 37, 38, 39}},
  };
  constexpr int kLength = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // File 0 holds the classes in order, file 1 in reverse order and each twice.
    FileList list;
    list.files.resize(2);
    auto sequence = [&](int n) {
      std::vector<unsigned char> bytes(kLength);
      for (int at = 0; at < kLength; ++at) bytes[at] = static_cast<unsigned char>(32 + at % 3);
      for (int at : c.freePositions) {
        bytes[at] = static_cast<unsigned char>(32 + n % 5);
        n /= 5;
      }
      return bytes;
    };
    for (int n = 0; n < c.classes; ++n) {
      const auto bytes = sequence(n);
      list.files[0].bytes.insert(list.files[0].bytes.end(), bytes.begin(), bytes.end());
    }
    for (int n = c.classes - 1; n >= 0; --n) {
      const auto bytes = sequence(n);
      for (int copy = 0; copy < 2; ++copy) {
        list.files[1].bytes.insert(list.files[1].bytes.end(), bytes.begin(), bytes.end());
      }
    }
    if (std::string(c.what) == "one sampled hash") {
      const auto& b = list.files[0].bytes;
      ASSERT_EQ(SequenceTable::ContentHash(b.data(), kLength),
                SequenceTable::ContentHash(b.data() + kLength, kLength));
    }
    SequenceTable table(list);
    for (int file = 0; file < 2; ++file) {
      const int count = list.files[file].Length() / kLength;
      for (int i = 0; i < count; ++i) table.Add(file, i * kLength, kLength);
    }
    const std::uint32_t bucket = SequenceTable::BucketOf(list.files[0].bytes.data(), kLength);
    ASSERT_EQ(table.Count(bucket), 3u * static_cast<std::uint32_t>(c.classes));
    const auto begin = std::chrono::steady_clock::now();
    const auto groups = table.Groups(bucket);
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const auto ids = table.Bucket(bucket);
    int wrong = 0;
    for (std::size_t k = 0; k < ids.size(); ++k) {
      const Sequence q = table.At(ids[k]);
      const int i = q.start / kLength;
      const int n = q.file == 0 ? i : c.classes - 1 - i / 2;
      if (static_cast<int>(groups[k]) != n + 1) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_LT(seconds, 10.0);
  }
}

TEST(DuplicateSearch, TheSameSequenceIsFiledOnce) {
  Files f(0, false, 3);
  f.Add("a b c a b c");
  SequenceTable table(f.list);
  EXPECT_TRUE(table.Add(0, 0, 3));
  EXPECT_FALSE(table.Add(0, 0, 3));
  EXPECT_TRUE(table.Add(0, 3, 3));
  EXPECT_TRUE(table.Add(0, 0, 2));
  EXPECT_FALSE(table.Add(0, 4, 3));  // past the end of the file
  EXPECT_EQ(Dump(table), "1: 0@0+2/1\n258: 0@0+3/1 0@3+3/1\n");
}

TEST(DuplicateSearch, ATableReadAndFilledAgainKnowsItsEqualSequences) {
  // Nine-token sequences that differ only in the ninth share a bucket; the third equals the
  // first and is filed after the table has been read.
  Files f(0, false, 9);
  f.Add("a a a a a a a a b a a a a a a a a c a a a a a a a a b");
  SequenceTable table(f.list);
  EXPECT_TRUE(table.Add(0, 0, 9));
  EXPECT_TRUE(table.Add(0, 9, 9));
  EXPECT_EQ(Dump(table), "0: 0@0+9/1 0@9+9/2\n");
  EXPECT_TRUE(table.Add(0, 18, 9));
  EXPECT_EQ(Dump(table), "0: 0@0+9/1 0@9+9/2 0@18+9/1\n");
  EXPECT_EQ(Dump(FormSets(table)), "9: 0@18 0@0\n");
}

// A run of windows is filed as the same windows one by one would be: same layout and groups, the
// same places refused afterwards, the same longest lengths.
TEST(DuplicateSearch, ARunIsFiledAsItsWindowsOneByOne) {
  struct Step {
    int file;
    std::vector<std::pair<int, int>> windows;  // start and length
    bool readAfter;
  };
  const std::vector<std::pair<const char*, std::vector<Step>>> cases = {
      {"increasing", {{0, {{0, 3}, {1, 3}, {2, 4}}, false}, {1, {{0, 3}, {3, 3}}, false}}},
      {"after a read", {{0, {{0, 3}, {3, 3}}, true}, {1, {{0, 3}, {2, 3}}, true}}},
      {"a start again", {{0, {{0, 3}, {3, 3}, {0, 3}, {4, 2}}, false}}},
      {"one window twice", {{0, {{0, 3}, {0, 3}, {1, 3}}, false}}},
      {"before the last", {{0, {{4, 2}}, false}, {0, {{0, 3}, {5, 1}}, false}}},
      {"an earlier file", {{1, {{0, 3}}, false}, {0, {{0, 3}, {1, 3}}, false}}},
      {"out of the file", {{0, {{0, 3}, {5, 3}, {-1, 2}, {2, -1}, {3, 3}}, false}}},
      {"only out of the file", {{0, {{1, 3}}, true}, {0, {{9, 3}}, false}, {0, {{1, 3}}, false}}},
      {"empty", {{0, {}, false}, {0, {{0, 2}}, false}}},
  };
  for (const auto& [name, steps] : cases) {
    Files f(0, false, 2);
    f.Add("a b c a b c");
    f.Add("a b c a b");
    SequenceTable byRun(f.list);
    SequenceTable oneByOne(f.list);
    std::string run;
    std::string single;
    for (const Step& step : steps) {
      std::vector<SequenceTable::Window> windows;
      const auto& bytes = f.list.files[step.file].bytes;
      for (const auto& [start, length] : step.windows) {
        const bool inside =
            start >= 0 && length >= 0 && start + length <= static_cast<int>(bytes.size());
        const std::uint64_t hash =
            inside ? SequenceTable::ContentHash(bytes.data() + start, length) : 0;
        windows.push_back({start, length, hash});
        oneByOne.Add(step.file, start, length, hash);
      }
      byRun.AddRun(step.file, windows);
      if (step.readAfter) {
        run += Dump(byRun) + "--\n";
        single += Dump(oneByOne) + "--\n";
      }
    }
    for (const Step& step : steps) {
      for (const auto& [start, length] : step.windows) {
        run += byRun.Add(step.file, start, length) ? '+' : '-';
        single += oneByOne.Add(step.file, start, length) ? '+' : '-';
      }
    }
    run += "\n" + Dump(byRun) + std::to_string(byRun.LongestLength(0)) + ' ' +
           std::to_string(byRun.LongestLength(1));
    single += "\n" + Dump(oneByOne) + std::to_string(oneByOne.LongestLength(0)) + ' ' +
              std::to_string(oneByOne.LongestLength(1));
    EXPECT_EQ(run, single) << name;
  }
}

// Pairs of equal sequences appended without an answer are laid out as the same sequences added
// one by one: the first filing of each place kept, whether its repeat comes soon after or long
// after (among thousands of places), in small buckets and in large ones, before a read and after
// one, and once additions have had their places checked.
TEST(DuplicateSearch, AppendedPairsAreLaidOutAsAddedOneByOne) {
  std::mt19937 rng(20261231);
  Files f(0, false, 2);
  // One short shape with noise: many equal sequences, most of a length in one bucket.
  for (int file = 0; file < 3; ++file) {
    std::string text;
    for (int i = 0; i < 2000; ++i) {
      text += rng() % 8 == 0 ? "abcde"[rng() % 5] : "abcab"[i % 5];
      text += ' ';
    }
    f.Add(text);
  }
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  struct Pair {
    int file1, start1, file2, start2, length;
  };
  // A sequence and the next place of the same bytes from a random start (itself when none).
  auto pairOf = [&](int length) {
    const int file1 = pick(3);
    const auto& a = f.list.files[file1].bytes;
    const int start1 = pick(static_cast<int>(a.size()) - length + 1);
    const int file2 = pick(3);
    const auto& b = f.list.files[file2].bytes;
    for (int k = pick(static_cast<int>(b.size()) - length + 1);
         k + length <= static_cast<int>(b.size()); ++k) {
      if (std::equal(a.begin() + start1, a.begin() + start1 + length, b.begin() + k)) {
        return Pair{file1, start1, file2, k, length};
      }
    }
    return Pair{file1, start1, file1, start1, length};
  };
  const struct {
    int pool;
    bool read;
    bool checked;
  } cases[] = {{40, false, false}, {700, false, false}, {7000, false, false},
               {700, true, false}, {7000, true, false}, {700, false, true}};
  for (const auto& c : cases) {
    std::vector<Pair> pool;
    for (int i = 0; i < c.pool; ++i) pool.push_back(pairOf(1 + pick(14)));
    SequenceTable appended(f.list);
    SequenceTable added(f.list);
    std::string byAppend;
    std::string byAdd;
    const int count = 2 * c.pool + 3000;
    for (int i = 0; i < count; ++i) {
      const Pair& p = pool[pick(c.pool)];
      const auto& bytes = f.list.files[p.file1].bytes;
      const std::uint64_t hash = SequenceTable::ContentHash(bytes.data() + p.start1, p.length);
      appended.AppendPair(p.file1, p.start1, p.file2, p.start2, p.length, hash);
      added.Add(p.file1, p.start1, p.length, hash);
      added.Add(p.file2, p.start2, p.length, hash);
      if (i != count / 2) continue;
      if (c.read) {
        byAppend += Dump(appended) + "--\n";
        byAdd += Dump(added) + "--\n";
      }
      if (c.checked) {
        // Out of order: the place is looked up, and so are those of the appends after it.
        byAppend += appended.Add(p.file1, 0, 5) ? '+' : '-';
        byAdd += added.Add(p.file1, 0, 5) ? '+' : '-';
      }
    }
    byAppend += Dump(appended) + std::to_string(appended.Size());
    byAdd += Dump(added) + std::to_string(added.Size());
    for (int file = 0; file < 3; ++file) {
      byAppend += ' ' + std::to_string(appended.LongestLength(file));
      byAdd += ' ' + std::to_string(added.LongestLength(file));
    }
    EXPECT_EQ(byAppend, byAdd) << "pool " << c.pool << (c.read ? ", read" : "")
                               << (c.checked ? ", checked" : "");
  }
}

TEST(DuplicateSearch, CopiesInOneFileNeverOverlap) {
  struct Case {
    const char* source;
    const char* extended;
  };
  const std::vector<Case> cases = {
      // Every window of a a a a a a overlaps its equals: no pair is accepted.
      {"a a a a a a", ""},
      // a a a | b | a a a: the copies may grow until they touch, not beyond.
      {"a a a b a a a", "0: 0@0+3/1 0@4+3/1\n"},
      // a b a b a b a b: equal windows two apart overlap. Four apart, a b a @0 and @4 grow to
      // touch; b a b @1 and @5 may not step back to @0 and @4 (4 + 3 would reach the distance).
      {"a b a b a b a b", "65537: 0@0+4/1 0@4+4/1 0@1+3/2 0@5+3/2\n"},
  };
  for (const Case& c : cases) {
    Files f(0, false, 3);
    f.Add(c.source);
    SequenceTable table = f.Candidates();
    EXPECT_EQ(Dump(Extend(table, f.captured.console)), c.extended) << c.source;
  }
}

TEST(DuplicateSearch, ThreeCopiesMakeOneSetWithTheFirstLast) {
  Files f(0, false, 3);
  for (int i = 0; i < 3; ++i) f.Add("a b c");
  SequenceTable table = f.Candidates();
  SequenceTable extended = Extend(table, f.captured.console);
  const ResultSets sets = FormSets(extended);
  EXPECT_EQ(Dump(sets), "3: 1@0 2@0 0@0\n");
  EXPECT_EQ(sets.pieces, 3);
}

TEST(DuplicateSearch, ReferenceMatches) {
  struct Case {
    const char* reference;
    std::vector<const char*> others;
    const char* sets;
  };
  const std::vector<Case> cases = {
      {"a b a", {"a b a b a", "c a b a"}, "3: 0@0 1@0 1@2 2@1\n"},  // overlapping places count
      {"a b a", {"a b c"}, ""},
      {"", {"a b"}, ""},  // an empty reference has no set
  };
  for (const Case& c : cases) {
    Files f(0, false, 3);
    f.Add(c.reference);
    for (const char* other : c.others) f.Add(other);
    f.list.reference = 0;
    EXPECT_EQ(Dump(ReferenceMatches(f.list)), c.sets) << c.reference;
  }
}

TEST(Candidates, ByMode) {
  struct Case {
    int level;
    bool tokenLevel;
    int minLength;
    std::string lines;  // added to the language
    bool fastDraft;
    const char* source;
    const char* table;
  };
  const std::vector<Case> cases = {
      // Windows: from each level-0/1 start until three level-1 elements are reached.
      {0, false, 3, "", false, "a b c d e", "258: 0@0+3/1\n31843: 0@2+3/1\n66051: 0@1+3/1\n"},
      {0, false, 3, "", true, "a b c d e", "258: 0@0+3/1\n"},
      // A level-0 start counts as level 1; level-0 elements stretch the window.
      {0, false, 3, "", false, "p a p b", "86523: 0@0+4/1\n"},
      // With a level-2 minimum, windows run until both minimums hold; a level-2 start is skipped.
      {0, false, 3, "nblevel2=1\n", false, "a h b c", "93471: 0@0+4/1\n"},
      // No minimum at all: each start and the next element.
      {0, false, 3, "nblevel1=0\n", false, "a b c", "1: 0@0+2/1\n258: 0@1+2/1\n"},
      // Level mode: from each IncrLevelToken to its DecrLevelToken, or to the end.
      {1, false, 3, "", false, "{ a b } { a } a { a b c",
       "16644: 0@9+4/1\n18187: 0@5+4/1\n67337: 0@0+5/1\n"},
      {1, false, 9, "", false, "{ a b c d e }", ""},  // shorter than the minimum length
      // Token level: from each ForLevelToken to the next.
      {0, true, 3, "", false, "; a b ; a ; a b c", "55355: 0@0+3/1\n70741: 0@3+4/1\n"},
      {0, true, 9, "", false, "; a b ; a b c", ""},
  };
  for (const Case& c : cases) {
    Files f(c.level, c.tokenLevel, c.minLength, c.lines);
    f.settings.fastDraft = c.fastDraft;
    f.Add(c.source);
    EXPECT_EQ(Dump(f.Candidates()), c.table) << c.source;
  }
}

// Every window of a long shared region grows into the same pair. Walking the region again for
// each window would cost its length squared (some 10^10 steps here); the stage stays linear.
TEST(DuplicateSearch, LongSharedRegionsExtendInLinearTime) {
  constexpr int kLength = 60000;
  std::string region;
  std::uint32_t state = 7;
  for (int i = 0; i < kLength; ++i) {
    state = state * 1103515245u + 12345u;
    region += "abcde"[(state >> 16) % 5];
    region += (i % 16 == 15) ? '\n' : ' ';
  }
  Files f(0, false, 10);
  f.Add(region);
  f.Add("d d d\n" + region);
  f.Add(region + "e e\n" + region);  // two copies in one file, far apart
  SequenceTable table = f.Candidates();
  const auto begin = std::chrono::steady_clock::now();
  SequenceTable extended = Extend(table, f.captured.console);
  const auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  const ResultSets sets = FormSets(extended);
  // The region in all four places (file 2 holds it twice), grown to its whole length.
  int whole = 0;
  for (const DuplicateSet& set : sets.sets) {
    if (set.length == kLength) whole += static_cast<int>(set.members.size());
  }
  EXPECT_EQ(whole, 4);
  EXPECT_LT(seconds, 10.0);
}

// With more than 50 files the differences report each whole per cent of the pairs done.
TEST(DuplicateSearch, ProgressOfTheDifferences) {
  for (bool silent : {false, true}) {
    Files f(0, false, 3);
    for (int i = 0; i < 51; ++i) f.Add("a b c");
    SequenceTable table = f.Candidates();
    f.captured.console.silent = silent;
    int couples = 0;
    Differences(table, f.list, 50, false, f.captured.console,
                [&](const FileDifference& d) { couples += d.similarity == 100 ? 1 : 0; });
    EXPECT_EQ(couples, 51 * 50 / 2);
    std::string expected;
    for (int p = 1; p <= 100 && !silent; ++p) expected += std::to_string(p) + "% done\n";
    EXPECT_EQ(f.captured.out.str(), expected);
  }
}

}  // namespace
}  // namespace twins::test
