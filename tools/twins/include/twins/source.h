// Source files of the duplicate finder: the files list, the tokenizer that turns a source into
// token occurrences, and the token sequence (one byte per element) that the search runs on.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "twins/console.h"
#include "twins/language.h"

namespace twins {

struct TokenOccurrence {
  std::uint16_t kind = 0;
  LexemeRole role = LexemeRole::kNone;
  int line = 0;             // 1-based
  int column = 0;           // 0-based character index in the line
  std::int64_t offset = 0;  // 0-based character index from the start of the file
};

// One element of a token sequence: an occurrence that passed the level rules, or a pseudo element
// of a built-in kind standing at an occurrence's position.
struct SequenceElement {
  std::uint16_t kind = 0;
  std::uint8_t level = 0;
  int line = 0;
  int column = 0;
};

struct SourceFile {
  std::string path;  // backslashes turned into forward slashes
  int number = 0;
  const Language* language = nullptr;
  int linesRead = 0;
  std::vector<TokenOccurrence> occurrences;
  // The elements with their places; a run drops them once the results script has them, unless a
  // later stage asks for lines. The search reads `bytes` and `levels` alone.
  std::vector<SequenceElement> sequence;
  std::vector<unsigned char> bytes;  // kind number + 32 per element
  std::vector<std::uint8_t> levels;  // the kind's level per element
  int sequencesAnalysed = 0;

  int Length() const { return static_cast<int>(bytes.size()); }
};

struct FileList {
  std::vector<SourceFile> files;
  int reference = -1;    // index of the reference file, -1 when none
  bool listRead = true;  // false when the list itself could not be read
};

// What the sequence building needs of the run's settings.
struct SequenceSettings {
  int precision = 2;           // -prec: highest level that takes part
  bool referenceMode = false;  // -ref: level and token-level modes are off
  // False when nothing reads a file's occurrences once its sequence is built: they are not kept,
  // and without levels or token-level marks the sequence is made as the tokens are found.
  bool keepOccurrences = true;
};

// Creates the record of one path, or returns false after the "unknown type" messages.
bool MakeSourceFile(std::string_view path, int number, const LanguageSet& languages,
                    const Console& console, SourceFile& file);

// Reads a list of paths, one a line. A refused path is left out; the others are numbered in order.
// With a reference path, the line equal to it is the reference, else the path is appended.
FileList ReadFileList(const std::string& listPath, const std::string* referencePath,
                      const LanguageSet& languages, const Console& console);

// Fills the file's occurrences (unless the settings keep none) and line count from its source,
// recording relaxation markers into `relax` when given, then builds its token sequence. False when
// the source could not be read (the file then has an empty sequence).
bool Tokenize(SourceFile& file, const LanguageSet& languages, const SequenceSettings& settings,
              std::ostream* relax, const Console& console);
// The same, reading the source into `text`, which a run passes from one file to the next.
bool Tokenize(SourceFile& file, const LanguageSet& languages, const SequenceSettings& settings,
              std::ostream* relax, const Console& console, std::string& text);

// Tokenizes text already in memory (what Tokenize does after reading the file).
void TokenizeText(SourceFile& file, std::string_view text, const LanguageSet& languages,
                  const SequenceSettings& settings, std::ostream* relax, const Console& console);

// Builds the token sequence from the occurrences under the level rules.
void BuildSequence(SourceFile& file, const LanguageSet& languages,
                   const SequenceSettings& settings);

// Whether elements [first, end) of the file's sequence reach the language's minimum counts for
// levels 1 to `precision`.
bool PassesLevelMinimums(const SourceFile& file, int precision, std::size_t first, std::size_t end);

}  // namespace twins
