#include "twins/scripts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <cstring>

namespace twins {

namespace {

// Scripts run to millions of numbers: they are formatted into a buffer that goes to the stream in
// large pieces, which costs a fraction of formatting through the stream.
class ScriptOut {
  static_assert(std::endian::native == std::endian::little, "numbers are written as words");

 public:
  explicit ScriptOut(std::ostream& os) : os_(os) {}
  ~ScriptOut() { Flush(); }
  ScriptOut(const ScriptOut&) = delete;
  ScriptOut& operator=(const ScriptOut&) = delete;

  ScriptOut& operator<<(std::string_view text) {
    if (used_ + text.size() > kSize) {
      Flush();
      if (text.size() > kSize) {
        os_.write(text.data(), static_cast<std::streamsize>(text.size()));
        return *this;
      }
    }
    std::memcpy(data_ + used_, text.data(), text.size());
    used_ += text.size();
    return *this;
  }
  // A literal's length is known where it is written, so that its copy needs no call.
  template <std::size_t N>
  ScriptOut& operator<<(const char (&text)[N]) {
    constexpr std::size_t n = N - 1;
    if (used_ + n > kSize) return *this << std::string_view(text, n);
    std::memcpy(data_ + used_, text, n);
    used_ += n;
    return *this;
  }
  ScriptOut& operator<<(char c) {
    if (used_ == kSize) Flush();
    data_[used_++] = c;
    return *this;
  }
  template <std::integral T>
  requires(!std::same_as<T, char>) ScriptOut& operator<<(T value) {
    if (used_ + 24 > kSize) Flush();
    used_ = static_cast<std::size_t>(PutNumber(data_ + used_, value) - data_);
    return *this;
  }
  // Room for `n` bytes written straight into the buffer (at most kSize / 2), then the end of
  // what was written: long runs of numbers need no test of the room per number.
  char* Room(std::size_t n) {
    if (used_ + n > kSize) Flush();
    return data_ + used_;
  }
  void Done(const char* end) { used_ = static_cast<std::size_t>(end - data_); }

  // Most numbers of a script are element kinds, lines and columns of a few digits: those are
  // written as one word of eight bytes, which needs that much room after `at`.
  template <std::integral T>
  [[gnu::always_inline]] static char* PutNumber(char* at, T value) {
    if (value >= 0 && value < static_cast<T>(kSpacedWords.size())) [[likely]] {
      const std::uint64_t word = kSpacedWords[static_cast<std::size_t>(value)] >> 8;
      std::memcpy(at, &word, 8);
      return at + (word >> 48) - 1;
    }
    return std::to_chars(at, at + 24, value).ptr;
  }
  // A blank, then the number: below 10,000 from a table of the words of " 0" to " 9999", each
  // with its length in the top byte, which the next text overwrites.
  template <std::integral T>
  [[gnu::always_inline]] static char* PutSpaced(char* at, T value) {
    if (value >= 0 && value < static_cast<T>(kSpacedWords.size())) [[likely]] {
      const std::uint64_t word = kSpacedWords[static_cast<std::size_t>(value)];
      std::memcpy(at, &word, 8);
      return at + (word >> 56);
    }
    *at = ' ';
    return PutNumber(at + 1, value);
  }
  template <std::size_t N>
  static char* PutText(char* at, const char (&text)[N]) {
    std::memcpy(at, text, N - 1);
    return at + N - 1;
  }
  static char* PutText(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
  }

 private:
  static constexpr std::size_t kSize = 1 << 16;
  static constexpr std::array<std::uint64_t, 10000> kSpacedWords = [] {
    std::array<std::uint64_t, 10000> words{};
    for (unsigned v = 0; v < words.size(); ++v) {
      const unsigned digits = 1U + (v >= 10) + (v >= 100) + (v >= 1000);
      std::uint64_t word = ' ';
      for (unsigned i = 0, rest = v; i < digits; ++i, rest /= 10) {
        word |= std::uint64_t{'0' + rest % 10} << (8 * (digits - i));
      }
      words[v] = word | std::uint64_t{digits + 1} << 56;
    }
    return words;
  }();
  void Flush() {
    os_.write(data_, static_cast<std::streamsize>(used_));
    used_ = 0;
  }
  std::ostream& os_;
  std::size_t used_ = 0;
  char data_[kSize];
};

}  // namespace

std::string TclQuoted(std::string_view text) {
  std::string word;
  word.reserve(text.size() + 2);
  word += '"';
  for (char c : text) {
    switch (c) {
      case '\\':
      case '$':
      case '[':
      case ']':
      case '"':
        word += '\\';
        word += c;
        break;
      case '\n': word += "\\n"; break;
      case '\r': word += "\\r"; break;
      default: word += c;
    }
  }
  word += '"';
  return word;
}

namespace {

// One element list of a file, lappend lines of 30 elements.
template <typename Field>
void WriteList(ScriptOut& os, std::string_view name, int file, const SourceFile& f, Field field) {
  constexpr std::size_t kPerLine = 30;
  // "\nlappend ::<name>(<file>)" (names of up to 40 bytes), copied as a block of kHeadRoom bytes
  // that the numbers overwrite: a copy of a fixed size needs no call.
  constexpr std::size_t kHeadRoom = 64;
  char head[96] = {};
  char* end = ScriptOut::PutText(head, "\nlappend ::");
  end = ScriptOut::PutText(end, name);
  *end++ = '(';
  end = ScriptOut::PutNumber(end, file);
  *end++ = ')';
  const std::string_view lappend(head, static_cast<std::size_t>(end - head));
  os << "set ::" << name << '(' << file << ") {}";
  const SequenceElement* e = f.sequence.data();
  for (std::size_t left = f.sequence.size(); left > 0;) {
    const std::size_t n = std::min(left, kPerLine);
    // A blank and up to 11 characters a number, and the word a short number is written as.
    char* at = os.Room(kHeadRoom + n * 12 + 8);
    std::memcpy(at, head, kHeadRoom);
    at += lappend.size();
    // Four numbers a step: the loop's own test costs a fraction of a number.
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
      at = ScriptOut::PutSpaced(at, field(e[i]));
      at = ScriptOut::PutSpaced(at, field(e[i + 1]));
      at = ScriptOut::PutSpaced(at, field(e[i + 2]));
      at = ScriptOut::PutSpaced(at, field(e[i + 3]));
    }
    for (; i < n; ++i) at = ScriptOut::PutSpaced(at, field(e[i]));
    os.Done(at);
    e += n;
    left -= n;
  }
  os << '\n';
}

}  // namespace

void WriteDescriptionsHead(ScriptOut& os, const LanguageSet& languages, std::size_t fileCount) {
  const auto& kinds = languages.Kinds();
  os << "set ::dupliNbTokens " << kinds.size() << '\n';
  for (auto it = kinds.rbegin(); it != kinds.rend(); ++it) {
    os << "set ::dupliToken(" << it->number << ") " << TclQuoted(it->name) << '\n';
  }
  os << "set ::dupliNbFiles " << fileCount << '\n';
}

void WriteFileDescription(ScriptOut& os, int k, const SourceFile& f) {
  os << "set ::dupliFilePath(" << k << ") " << TclQuoted(f.path) << '\n';
  os << "set ::dupliFileLength(" << k << ") \"" << f.linesRead << "\"\n";
  WriteList(os, "dupliFileSequences", k, f, [](const SequenceElement& e) { return e.kind; });
  WriteList(os, "dupliFileSequencesLines", k, f, [](const SequenceElement& e) { return e.line; });
  WriteList(os, "dupliFileSequencesColumns", k, f,
            [](const SequenceElement& e) { return e.column; });
}

void WriteDescriptions(ScriptOut& os, const LanguageSet& languages, const FileList& files) {
  WriteDescriptionsHead(os, languages, files.files.size());
  for (std::size_t n = 0; n < files.files.size(); ++n) {
    WriteFileDescription(os, static_cast<int>(n), files.files[n]);
  }
}

void WriteResultSets(ScriptOut& os, const ResultSets& sets, bool referenceMode) {
  os << "if { [info exists ::ONLYDESCRIPTIONS] } {\nunset ::ONLYDESCRIPTIONS\nreturn\n}\n";
  if (referenceMode && sets.sets.empty()) {
    os << "set ::nbDupliRules 0\n";
    return;
  }
  int s = 0;
  for (const DuplicateSet& set : sets.sets) {
    ++s;
    // The two lines' heads up to the member's number, "set ::dupliFileNumber(<s>," and
    // "\nset ::dupliSeqBegin(<s>,", made once a set and copied as blocks of fixed size.
    constexpr std::size_t kHeadRoom = 48;
    char fileHead[kHeadRoom + 8] = {};
    char* fileEnd = ScriptOut::PutNumber(ScriptOut::PutText(fileHead, "set ::dupliFileNumber("), s);
    *fileEnd++ = ',';
    char beginHead[kHeadRoom + 8] = {};
    char* beginEnd =
        ScriptOut::PutNumber(ScriptOut::PutText(beginHead, "\nset ::dupliSeqBegin("), s);
    *beginEnd++ = ',';
    const auto fileSize = static_cast<std::size_t>(fileEnd - fileHead);
    const auto beginSize = static_cast<std::size_t>(beginEnd - beginHead);
    int i = 0;
    for (const SetMember& m : set.members) {
      // Two lines: two heads, four numbers and the word a short one is written as.
      char* at = os.Room(2 * kHeadRoom + 64);
      std::memcpy(at, fileHead, kHeadRoom);
      at += fileSize;
      at = ScriptOut::PutNumber(at, i);
      *at++ = ')';
      at = ScriptOut::PutSpaced(at, m.file);
      std::memcpy(at, beginHead, kHeadRoom);
      at += beginSize;
      at = ScriptOut::PutNumber(at, i);
      *at++ = ')';
      at = ScriptOut::PutSpaced(at, m.start);
      *at++ = '\n';
      os.Done(at);
      ++i;
    }
    os << "set ::dupliSeqLgr(" << s << ") " << set.length << '\n';
    os << "set ::dupliNb(" << s << ") " << set.members.size() << '\n';
  }
  os << "set ::nbDupliRules " << s << '\n';
}

void WriteDescriptions(std::ostream& stream, const LanguageSet& languages, const FileList& files) {
  ScriptOut os(stream);
  WriteDescriptions(os, languages, files);
}

void WriteDescriptionsHead(std::ostream& stream, const LanguageSet& languages,
                           std::size_t fileCount) {
  ScriptOut os(stream);
  WriteDescriptionsHead(os, languages, fileCount);
}

void WriteFileDescription(std::ostream& stream, int k, const SourceFile& f) {
  ScriptOut os(stream);
  WriteFileDescription(os, k, f);
}

void WriteResultSets(std::ostream& stream, const ResultSets& sets, bool referenceMode) {
  ScriptOut os(stream);
  WriteResultSets(os, sets, referenceMode);
}

void WriteResultsScript(std::ostream& stream, const LanguageSet& languages, const FileList& files,
                        const ResultSets& sets, bool referenceMode) {
  ScriptOut os(stream);
  WriteDescriptions(os, languages, files);
  WriteResultSets(os, sets, referenceMode);
}

void WriteComparisonHead(std::ostream& stream, const FileList& files) {
  ScriptOut os(stream);
  for (std::size_t n = 0; n < files.files.size(); ++n) {
    os << "set diffFilePath(" << n << ") " << TclQuoted(files.files[n].path) << '\n';
  }
  os << "set diff {}\n";
}

void WriteComparison(std::ostream& stream, const FileComparison& c) {
  ScriptOut os(stream);
  os << "lappend diff [list " << c.file << ' ' << c.other << ' ' << c.similarity << ' ' << c.couple
     << "]\n";
  os << "set lines(" << c.couple << ") {}\n";
  for (const LineRange& r : c.uncovered) {
    os << "lappend lines(" << c.couple << ") [list " << r.first << ' ' << r.last << "]\n";
  }
}

void WriteDifferencesHead(std::ostream& stream, const LanguageSet& languages,
                          const FileList& files) {
  ScriptOut os(stream);
  os << "# list of files\n";
  WriteDescriptions(os, languages, files);
  for (std::size_t k = 0; k < files.files.size(); ++k) {
    os << "set ::filePath([expr $firstFile + " << k << "]) $::dupliFilePath(" << k << ")\n";
    os << "set ::fileSequences([expr $firstFile + " << k << "]) $::dupliFileSequences(" << k
       << ")\n";
    os << "set ::fileSequencesLines([expr $firstFile + " << k << "]) $::dupliFileSequencesLines("
       << k << ")\n";
  }
  os << "#Description of couples\n# couple(i) => { j k l ) => file j and file k with l% "
        "similarities\n"
     << "# lines(i,j) => for couple i and file j list of sets A B C D where\n"
     << "# discrepancie begins token A line C and ends token B line D\n";
}

namespace {

void WriteRuns(ScriptOut& os, int file, const std::vector<UncoveredRun>& runs) {
  os << "set lines($numCouple,[expr $firstFile + " << file << "]) {}\n";
  for (const UncoveredRun& r : runs) {
    os << "lappend lines($numCouple,[expr $firstFile + " << file << "]) [list " << r.firstIndex
       << ' ' << r.lastIndex << ' ' << r.firstLine << ' ' << r.lastLine << "]\n";
  }
}

}  // namespace

void WriteDifference(std::ostream& stream, const FileDifference& d) {
  ScriptOut os(stream);
  os << "set couple($numCouple) [list [expr $firstFile + " << d.first << "] [expr $firstFile + "
     << d.second << "] " << d.similarity << "]\n";
  if (!d.below) {
    WriteRuns(os, d.first, d.firstRuns);
    WriteRuns(os, d.second, d.secondRuns);
  }
  os << "incr numCouple\n";
}

void WriteDifferencesTail(std::ostream& stream, const FileList& files) {
  ScriptOut os(stream);
  os << "set firstFile [expr $firstFile + " << files.files.size() << "]\n";
}

}  // namespace twins
