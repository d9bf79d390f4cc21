#include "twins/source.h"

#include <algorithm>
#include <cstring>

#include "byte_scan.h"
#include "text.h"

namespace twins {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads one line after a comment opener for "{{ RELAX < TWINWISE >" or its "}}" form.
enum class RelaxMark { kNone, kBegin, kEnd };

RelaxMark ReadRelaxMark(std::string_view line, std::size_t at) {
  auto skip = [&] {
    while (at < line.size() && IsBlank(line[at])) ++at;
  };
  auto take = [&](std::string_view word) {
    skip();
    if (!TextAt(line, at, word)) return false;
    at += word.size();
    return true;
  };
  // Nearly every comment is text: only one whose first word begins "{{" or "}}" is looked at
  // further.
  skip();
  if (at + 1 >= line.size() || line[at] != line[at + 1] || (line[at] != '{' && line[at] != '}')) {
    return RelaxMark::kNone;
  }
  const RelaxMark mark = line[at] == '{' ? RelaxMark::kBegin : RelaxMark::kEnd;
  at += 2;
  if (take("RELAX") && take("<") && take("TWINWISE") && take(">")) return mark;
  return RelaxMark::kNone;
}

class Tokenizer {
 public:
  Tokenizer(SourceFile& file, std::ostream* relax, const Console& console)
      : file_(file),
        language_(*file.language),
        relax_(relax),
        console_(console),
        lineEndStopsRuns_((language_.charFlags['\r'] & Language::kIdentChar) == 0 &&
                          (language_.charFlags['\n'] & Language::kIdentChar) == 0) {}

  // Elements go straight to the file's sequence, those of a level up to `precision`, instead of
  // occurrences.
  void MakeElements(int precision) {
    direct_ = true;
    precision_ = precision;
  }

  // `end` is where readable memory ends after the line: words of 8 bytes are read up to it.
  void Line(std::string_view line, int number, std::int64_t lineStart, const char* end) {
    // One walk per mode: the mode is tested once a line rather than once a token.
    if (direct_) {
      Scan<true>(line, number, lineStart, end);
    } else {
      Scan<false>(line, number, lineStart, end);
    }
  }

 private:
  template <bool kDirect>
  void Scan(std::string_view line, int number, std::int64_t lineStart, const char* end) {
    line_ = line;
    number_ = number;
    const std::size_t n = line.size();
    const char* const p = line.data();
    const std::string& escape = language_.escape;
    const Language& language = language_;
    const std::uint8_t* const flags = language.charFlags.data();
    const int precision = precision_;
    // When the byte after the line, a carriage return or a line feed, is readable and ends an
    // identifier, a run needs no test of the line's end.
    const bool stopsRuns = lineEndStopsRuns_ && end - p > static_cast<std::ptrdiff_t>(n);
    // A region open at the line's start is walked first; one opened on the line, where it opens.
    std::size_t col = region_ != nullptr ? InRegion(0, end) : 0;
    while (col < n) {
      const auto c = static_cast<unsigned char>(p[col]);
      const std::uint8_t f = flags[c];
      if ((f & Language::kPassChar) != 0) {
        do {
          ++col;
        } while (col < n && (flags[static_cast<unsigned char>(p[col])] & Language::kPassChar) != 0);
        continue;
      }
      if ((f & (Language::kEscapeChar | Language::kRegionChar)) != 0) {  // one test for the rare
        if ((f & Language::kEscapeChar) != 0 && TextAt(line, col, escape)) {
          if (col + escape.size() >= n) break;
          col += escape.size() + 1;
          continue;
        }
        if ((f & Language::kRegionChar) != 0) {
          const Delimiter* opener = nullptr;
          bool comment = false;
          if (!language.noComments) opener = FirstOpener(language.comments, col);
          comment = opener != nullptr;
          if (opener == nullptr) opener = FirstOpener(language.ignored, col);
          if (opener != nullptr) {
            col = OpenRegion(*opener, comment, col, end);
            if (region_ != nullptr) col = InRegion(col, end);
            continue;
          }
        }
      }
      const LexemeCode* code = nullptr;
      if ((f & Language::kIdentChar) != 0) {
        std::size_t run = 1;
        if (stopsRuns) {
          while ((flags[static_cast<unsigned char>(p[col + run])] & Language::kIdentChar) != 0)
            ++run;
        } else {
          while (col + run < n &&
                 (flags[static_cast<unsigned char>(p[col + run])] & Language::kIdentChar) != 0) {
            ++run;
          }
        }
        if (language.MayBeLexeme(c, static_cast<unsigned char>(p[col + run - 1]), run)) {
          if (run <= Language::kWordBytes) {
            code = language.FindWord(WordAt(p + col, end) & WordMask(run), run);
          } else if (const Lexeme* lexeme = language.FindExact(line.substr(col, run))) {
            code = &language.codes[static_cast<std::size_t>(lexeme - language.lexemes.data())];
          }
        }
        if (code == nullptr) {  // identifiers and numbers that are no lexeme give no token
          col += run;
          continue;
        }
      } else if ((f & Language::kLexemeChar) != 0) {
        // Unless a longer lexeme begins with this byte and the next, only the byte alone can be
        // one.
        if ((f & Language::kLongLexemeChar) != 0 && col + 1 < n &&
            language.HasSecondByte(c, static_cast<unsigned char>(p[col + 1]))) {
          code = PrefixAt(col, WordAt(p + col, end));
        } else if (language.oneByteLexeme[c].size != 0) {
          code = &language.oneByteLexeme[c];
        }
        if (code == nullptr) {
          ++col;
          continue;
        }
      } else {
        ++col;
        continue;
      }
      if constexpr (kDirect) {
        if (code->level <= precision) {
          file_.sequence.push_back({code->kind, code->level, number, static_cast<int>(col)});
        }
      } else {
        file_.occurrences.push_back({code->kind, code->role, number, static_cast<int>(col),
                                     lineStart + static_cast<std::int64_t>(col)});
      }
      col += code->size;
    }
  }

  // Walks the open region from `col`: returns where it closes, or the line's size when it stays
  // open.
  std::size_t InRegion(std::size_t col, const char* end) {
    const std::string_view line = line_;
    const std::size_t n = line.size();
    const std::string& escape = language_.escape;
    const std::string& close = region_->close;
    while (col < n) {
      while (col < n && IsBlank(line[col])) ++col;
      if (col >= n) break;
      // Where neither the escape nor the closing text begins, nothing happens but a step on.
      const std::size_t stop = NextStop(col, end);
      if (stop != col) {
        col = stop;
        continue;
      }
      if (!escape.empty() && line[col] == escape[0] && TextAt(line, col, escape)) {
        if (col + escape.size() >= n) break;
        col += escape.size() + 1;
        continue;
      }
      if (TextAt(line, col, close)) {
        region_ = nullptr;
        return col + close.size();
      }
      ++col;
    }
    return n;
  }

  // The 8 bytes from `at` as a word, zeros for those at or after `end`.
  static std::uint64_t WordAt(const char* at, const char* end) {
    std::uint64_t word = 0;
    if (end - at >= static_cast<std::ptrdiff_t>(Language::kWordBytes)) {
      std::memcpy(&word, at, sizeof word);
    } else {
      for (std::size_t i = 0; at + i < end; ++i) {
        word |= std::uint64_t{static_cast<unsigned char>(at[i])} << (8 * i);
      }
    }
    return word;
  }
  static std::uint64_t WordMask(std::size_t size) {
    return size >= Language::kWordBytes ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * size)) - 1;
  }

  // The first lexeme in list order whose text starts at `col`, given the word of the 8 bytes
  // from there (those after the line's end, if any, count for nothing).
  const LexemeCode* PrefixAt(std::size_t col, std::uint64_t word) const {
    const auto c = static_cast<unsigned char>(line_[col]);
    const std::size_t left = line_.size() - col;
    const Language::PrefixEntry* e = language_.prefixEntries.data() + language_.prefixStart[c];
    const Language::PrefixEntry* const last =
        language_.prefixEntries.data() + language_.prefixStart[c + 1];
    for (; e != last; ++e) {
      if (e->code.size > left || (word & e->mask) != e->word) continue;
      if (e->code.size <= Language::kWordBytes ||
          TextAt(line_, col, language_.lexemes[e->lexeme].text)) {
        return &e->code;
      }
    }
    return nullptr;
  }

  const Delimiter* FirstOpener(const std::vector<Delimiter>& list, std::size_t col) const {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      if (TextAt(line_, col, it->open)) return &*it;
    }
    return nullptr;
  }

  // The first column from `col` on where the escape or the open region's closing text begins.
  std::size_t NextStop(std::size_t col, const char* end) const {
    const std::string& escape = language_.escape;
    const char close = region_->close[0];
    const char stop = escape.empty() ? close : escape[0];
    return col + FindEitherByte(line_.data() + col, line_.size() - col, end, close, stop);
  }

  // Returns the column where scanning goes on.
  std::size_t OpenRegion(const Delimiter& d, bool comment, std::size_t col, const char* end) {
    const std::size_t after = col + d.open.size();
    if (comment && relax_ != nullptr) Relax(ReadRelaxMark(line_, after));
    if (d.close.empty()) return line_.size();
    // A closing text that ends the line is left to the character-by-character walk.
    std::size_t pos = FindClose(d.close, after, end);
    if (pos != std::string_view::npos && pos + d.close.size() < line_.size()) {
      return pos + d.close.size();
    }
    region_ = &d;
    return after;
  }

  // The first closing text from a column on, passing over what the escape takes, as the
  // character-by-character walk does: a quote written \" does not end a string.
  std::size_t FindClose(const std::string& close, std::size_t from, const char* end) const {
    const std::string& escape = language_.escape;
    const char stop = escape.empty() ? close[0] : escape[0];
    const std::size_t n = line_.size();
    for (std::size_t pos = from; pos < n;) {
      pos += FindEitherByte(line_.data() + pos, n - pos, end, close[0], stop);
      if (pos == n) break;
      if (!escape.empty() && TextAt(line_, pos, escape)) {
        pos += escape.size() + 1;
      } else if (TextAt(line_, pos, close)) {
        return pos;
      } else {
        ++pos;
      }
    }
    return std::string_view::npos;
  }

  void Relax(RelaxMark mark) {
    switch (mark) {
      case RelaxMark::kNone: return;
      case RelaxMark::kBegin:
        if (relaxOpen_ != 0) {
          *console_.out << file_.path
                        << ": End of Twinwise Relaxation without previous relaxation closed\n";
        }
        relaxOpen_ = number_;
        return;
      case RelaxMark::kEnd:
        if (relaxOpen_ == 0) {
          *console_.out << file_.path << ": End of Twinwise Relaxation without begin\n";
          return;
        }
        *relax_ << "lappend ::Relax(" << file_.number << ") [list " << relaxOpen_ << ' ' << number_
                << "]\n";
        relaxOpen_ = 0;
        return;
    }
  }

  SourceFile& file_;
  const Language& language_;
  std::ostream* relax_;
  const Console& console_;
  std::string_view line_;
  int number_ = 0;
  const Delimiter* region_ = nullptr;  // open comment or ignored region
  int relaxOpen_ = 0;                  // line of the open relaxation, 0 when none
  bool lineEndStopsRuns_;              // neither line end byte is an identifier character
  bool direct_ = false;                // set by MakeElements
  int precision_ = 0;
};

// Without levels or token-level marks (SequenceBuilder's modes), the elements are every
// occurrence of a level within the precision, in order.
bool PlainSequence(const Language& language, const SequenceSettings& settings) {
  return settings.referenceMode || (language.level <= 0 && !language.tokenLevel);
}

// Applies the level rules once to count the elements and once to build them.
class SequenceBuilder {
 public:
  SequenceBuilder(SourceFile& file, const LanguageSet& languages, const SequenceSettings& settings,
                  bool counting)
      : file_(file),
        kinds_(languages.Kinds()),
        languages_(languages),
        settings_(settings),
        counting_(counting) {}

  std::size_t Run() {
    const Language& language = *file_.language;
    const int level = settings_.referenceMode ? 0 : language.level;
    const bool tokenLevel = !settings_.referenceMode && language.tokenLevel;
    if (level > 0) {
      LevelMode(level);
    } else if (tokenLevel) {
      TokenLevelMode();
    }
    return count_;
  }

 private:
  void Append(int kind, const TokenOccurrence& at) {
    ++count_;
    if (counting_) return;
    const auto level = static_cast<std::uint8_t>(kinds_[kind].level);
    file_.sequence.push_back({static_cast<std::uint16_t>(kind), level, at.line, at.column});
    file_.bytes.push_back(static_cast<unsigned char>(kind + kKindByteBase));
    file_.levels.push_back(level);
  }

  void Emit(const TokenOccurrence& o) {
    if (kinds_[o.kind].level <= settings_.precision) Append(o.kind, o);
  }

  // Drops [first, end) when it misses the level minimums.
  void CheckRange(std::size_t first) {
    if (counting_) return;
    if (!PassesLevelMinimums(file_, settings_.precision, first, file_.sequence.size())) {
      count_ -= file_.sequence.size() - first;
      file_.sequence.resize(first);
      file_.bytes.resize(first);
      file_.levels.resize(first);
    }
  }

  std::size_t Size() const { return counting_ ? count_ : file_.sequence.size(); }

  void LevelMode(int level) {
    int depth = 0;
    bool open = false;
    std::size_t regionStart = 0;
    for (const TokenOccurrence& o : file_.occurrences) {
      if (o.role == LexemeRole::kIncrement) {
        if (++depth == level) {
          regionStart = Size();
          Append(languages_.IncrKind(), o);
          open = true;
        }
      } else if (o.role == LexemeRole::kDecrement) {
        if (open) Emit(o);
        if (depth == level && open) {
          Append(languages_.DecrKind(), o);
          CheckRange(regionStart);
          open = false;
        }
        if (depth > 0) --depth;
      } else if (open) {
        Emit(o);
      }
    }
  }

  void TokenLevelMode() {
    bool open = false;
    std::size_t lastFor = 0;
    for (const TokenOccurrence& o : file_.occurrences) {
      if (o.role == LexemeRole::kTokenLevel) {
        if (open && Size() > lastFor) CheckRange(lastFor);
        lastFor = Size();
        Append(languages_.ForKind(), o);
        open = true;
      } else if (open) {
        Emit(o);
      }
    }
  }

  SourceFile& file_;
  const std::vector<TokenKind>& kinds_;
  const LanguageSet& languages_;
  const SequenceSettings& settings_;
  bool counting_;
  std::size_t count_ = 0;
};

}  // namespace

bool PassesLevelMinimums(const SourceFile& file, int precision, std::size_t first,
                         std::size_t end) {
  std::array<std::size_t, kMaxTokenLevel + 1> counts{};
  for (std::size_t i = first; i < end; ++i) ++counts[file.levels[i]];
  const int top = std::min(precision, kMaxTokenLevel);
  for (int level = 1; level <= top; ++level) {
    if (static_cast<long long>(counts[level]) < file.language->minCount[level]) return false;
  }
  return true;
}

void BuildSequence(SourceFile& file, const LanguageSet& languages,
                   const SequenceSettings& settings) {
  file.sequence.clear();
  file.bytes.clear();
  file.levels.clear();
  if (file.language == nullptr || languages.IncrKind() < 0) return;
  if (PlainSequence(*file.language, settings)) {  // sized once and written in place
    const std::array<std::uint8_t, kMaxTokenKinds>& levels = languages.KindLevels();
    const auto precision = settings.precision;
    std::size_t size = 0;
    for (const TokenOccurrence& o : file.occurrences) size += levels[o.kind] <= precision ? 1 : 0;
    file.sequence.resize(size);
    file.bytes.resize(size);
    file.levels.resize(size);
    std::size_t i = 0;
    for (const TokenOccurrence& o : file.occurrences) {
      const std::uint8_t level = levels[o.kind];
      if (level > precision) continue;
      file.sequence[i] = {o.kind, level, o.line, o.column};
      file.bytes[i] = static_cast<unsigned char>(o.kind + kKindByteBase);
      file.levels[i] = level;
      ++i;
    }
    return;
  }
  const std::size_t size = SequenceBuilder(file, languages, settings, true).Run();
  file.sequence.reserve(size);
  file.bytes.reserve(size);
  file.levels.reserve(size);
  SequenceBuilder(file, languages, settings, false).Run();
}

void TokenizeText(SourceFile& file, std::string_view text, const LanguageSet& languages,
                  const SequenceSettings& settings, std::ostream* relax, const Console& console) {
  file.occurrences.clear();
  file.linesRead = 0;
  const bool direct = !settings.keepOccurrences && file.language != nullptr &&
                      languages.IncrKind() >= 0 && PlainSequence(*file.language, settings);
  if (direct) {
    file.sequence.clear();
    // Sources hold about a token for every 5 to 20 bytes: room for one in 16 saves most of the
    // growth of a small array, and the rest grows as before.
    file.sequence.reserve(text.size() / 16);
  }
  if (file.language != nullptr) {
    Tokenizer tokenizer(file, relax, console);
    if (direct) tokenizer.MakeElements(settings.precision);
    const bool fold = file.language->noCase;
    std::string folded;
    std::int64_t lineStart = 0;
    int number = 0;
    const char* const textEnd = text.data() + text.size();
    ForEachLine(text, [&](std::string_view line, int removed) {
      ++number;
      std::string_view scanned = line;
      if (fold) {
        folded.assign(line);
        for (char& c : folded) {
          if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        scanned = folded;
      }
      tokenizer.Line(scanned, number, lineStart, fold ? folded.data() + folded.size() : textEnd);
      lineStart += static_cast<std::int64_t>(line.size()) + removed;
      return true;
    });
    file.linesRead = number;
  }
  if (!direct) {
    BuildSequence(file, languages, settings);
    if (!settings.keepOccurrences) file.occurrences.clear();  // their room stays for the next
    return;
  }
  const std::size_t size = file.sequence.size();
  file.bytes.resize(size);
  file.levels.resize(size);
  // Through local pointers: a byte store may alias anything, which would reload them per element.
  const SequenceElement* const elements = file.sequence.data();
  unsigned char* const bytes = file.bytes.data();
  std::uint8_t* const levels = file.levels.data();
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<unsigned char>(elements[i].kind + kKindByteBase);
    levels[i] = elements[i].level;
  }
}

bool Tokenize(SourceFile& file, const LanguageSet& languages, const SequenceSettings& settings,
              std::ostream* relax, const Console& console) {
  std::string text;
  return Tokenize(file, languages, settings, relax, console, text);
}

bool Tokenize(SourceFile& file, const LanguageSet& languages, const SequenceSettings& settings,
              std::ostream* relax, const Console& console, std::string& text) {
  int error = 0;
  const bool read = ReadWholeFile(file.path, text, error);
  if (!read) {
    ReportSystemError(console, file.path, error);
    text.clear();
  }
  TokenizeText(file, text, languages, settings, relax, console);
  return read;
}

bool MakeSourceFile(std::string_view path, int number, const LanguageSet& languages,
                    const Console& console, SourceFile& file) {
  std::string normalized(path);
  std::replace(normalized.begin(), normalized.end(), '\\', '/');
  const Language* language = languages.LanguageOfPath(normalized);
  if (language == nullptr) {
    *console.out << "Unknown coding language for " << path << '\n';
    *console.err << "Type of file " << path << " unknown\n";
    return false;
  }
  file = SourceFile{};
  file.path = std::move(normalized);
  file.number = number;
  file.language = language;
  return true;
}

FileList ReadFileList(const std::string& listPath, const std::string* referencePath,
                      const LanguageSet& languages, const Console& console) {
  FileList list;
  std::string text;
  int error = 0;
  if (!ReadWholeFile(listPath, text, error)) {
    ReportSystemError(console, listPath, error);
    list.listRead = false;
    return list;
  }
  // Sized once: grown by doubling, a list of thousands of records took new pages at each step.
  const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  list.files.reserve(lines + 2);  // a last line without its end, a reference not listed
  bool referenceListed = false;
  ForEachLine(text, [&](std::string_view line, int) {
    const bool isReference = referencePath != nullptr && !referenceListed && line == *referencePath;
    referenceListed = referenceListed || isReference;
    SourceFile file;
    if (MakeSourceFile(line, static_cast<int>(list.files.size()), languages, console, file)) {
      if (isReference) list.reference = static_cast<int>(list.files.size());
      list.files.push_back(std::move(file));
    }
    return true;
  });
  if (referencePath != nullptr && !referenceListed) {
    SourceFile file;
    if (MakeSourceFile(*referencePath, static_cast<int>(list.files.size()), languages, console,
                       file)) {
      list.reference = static_cast<int>(list.files.size());
      list.files.push_back(std::move(file));
    }
  }
  return list;
}

}  // namespace twins
