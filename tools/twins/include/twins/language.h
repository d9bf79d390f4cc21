// Language definitions of the duplicate finder: token kinds, lexemes, comment and ignored-region
// delimiters, read from one definition file ("#tokens" ... "#endtokens", then "#language=" blocks).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "twins/console.h"

namespace twins {

// A kind's byte in a token sequence is its number plus 32, so at most 224 kinds fit in a byte
// without wrapping to the low control values.
inline constexpr int kMaxTokenKinds = 224;
inline constexpr int kKindByteBase = 32;
inline constexpr int kMaxTokenLevel = 5;

struct TokenKind {
  std::string name;
  int number = 0;
  int level = 0;  // 0..5
};

enum class LexemeRole : std::uint8_t { kNone, kIncrement, kDecrement, kTokenLevel };

struct Lexeme {
  std::string text;
  int kind = 0;
  LexemeRole role = LexemeRole::kNone;
};

// What the tokenizer takes of a lexeme it finds, laid out beside the lookup that finds it.
struct LexemeCode {
  std::uint16_t kind = 0;
  std::uint8_t level = 0;  // the kind's level
  LexemeRole role = LexemeRole::kNone;
  std::uint32_t size = 0;  // of the text; 0 in a free slot, as no lexeme is empty
};

struct Delimiter {
  std::string open;
  std::string close;  // empty: the region ends at the end of the line
};

struct Language {
  std::string name;
  // Definition order; the list order that lookups honour is the reverse (most recent first).
  std::vector<Lexeme> lexemes;
  std::vector<Delimiter> comments;
  std::vector<Delimiter> ignored;
  std::array<bool, 256> identChars{};
  std::string escape;
  bool noCase = false;
  bool noComments = false;
  bool tokenLevel = false;
  int level = 0;
  std::array<int, kMaxTokenLevel + 1> minCount{};  // "nblevel0" .. "nblevel5"

  // Lookup structures over `lexemes`, rebuilt by Finish() once the definitions are read.
  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, int, StringHash, std::equal_to<>> exact;  // text -> index
  std::array<bool, 256> opensRegion{};  // first bytes of comment and region openers
  // Per first byte, bit n set when a lexeme of n bytes begins with it; lexemes of 64 bytes or
  // more are always looked up.
  std::array<std::uint64_t, 256> lengthsByFirstByte{};
  std::array<std::uint64_t, 256> lengthsByLastByte{};  // the same by last byte
  // `exact` laid out for the tokenizer: open addressing over a power of two, lexeme index + 1 or 0.
  std::vector<std::uint32_t> exactSlots;

  // What a byte can begin, for the tokenizer's walk.
  enum CharFlag : std::uint8_t {
    kBlankChar = 1,
    kEscapeChar = 2,       // the escape's first byte
    kRegionChar = 4,       // a comment or region opener's first byte
    kIdentChar = 8,        // in `identChars`
    kLexemeChar = 16,      // a lexeme's first byte
    kPassChar = 32,        // a blank, or none of the others: passed over outside regions
    kLongLexemeChar = 64,  // the first byte of a lexeme of two bytes or more
  };
  std::array<std::uint8_t, 256> charFlags{};
  // Texts of up to 8 bytes are compared as the little-endian word of their bytes, zeros after.
  static constexpr std::size_t kWordBytes = 8;
  // Per lexeme, in `lexemes` order.
  std::vector<LexemeCode> codes;
  struct WordSlot {
    std::uint64_t word = 0;
    LexemeCode code;
  };
  // Lexemes of up to 8 bytes by their word: open addressing over a power of two.
  std::vector<WordSlot> wordSlots;
  int wordShift = 64;
  // Per first byte, from prefixStart[byte] to prefixStart[byte + 1], the lexemes in list order;
  // `word` holds the first 8 bytes of the text, `mask` the bytes of those that count.
  struct PrefixEntry {
    std::uint64_t word = 0;
    std::uint64_t mask = 0;
    LexemeCode code;
    std::uint32_t lexeme = 0;
  };
  std::vector<PrefixEntry> prefixEntries;
  std::array<std::uint32_t, 257> prefixStart{};
  // Per byte, the code of the lexeme that is that byte alone; a free one when there is none.
  std::array<LexemeCode, 256> oneByteLexeme{};
  // Bit (first << 8 | second) set when a lexeme of two bytes or more begins with those two.
  std::array<std::uint64_t, 1024> secondBytes{};
  bool HasSecondByte(unsigned char first, unsigned char second) const {
    const unsigned pair = unsigned{first} << 8 | second;
    return (secondBytes[pair >> 6] >> (pair & 63) & 1) != 0;
  }

  const Lexeme* FindExact(std::string_view text) const;
  // The lexeme of a text of at most 8 bytes given as its word, once the layout is there.
  const LexemeCode* FindWord(std::uint64_t word, std::size_t size) const {
    if (wordSlots.empty()) return nullptr;
    const std::size_t mask = wordSlots.size() - 1;
    for (std::size_t i = static_cast<std::size_t>((word * 0x9E3779B97F4A7C15ull) >> wordShift);;
         i = (i + 1) & mask) {
      const WordSlot& slot = wordSlots[i];
      if (slot.code.size == 0) return nullptr;
      if (slot.word == word && slot.code.size == size) return &slot.code;
    }
  }
  // Whether a lexeme of `size` bytes may begin with `first` and end with `last`.
  bool MayBeLexeme(unsigned char first, unsigned char last, std::size_t size) const {
    return size >= 64 || ((lengthsByFirstByte[first] & lengthsByLastByte[last]) >> size & 1) != 0;
  }
  // Lays the lookups out once the definitions are read, with each kind's level by its number.
  void Finish(const std::array<std::uint8_t, kMaxTokenKinds>& kindLevels);
};

class LanguageSet {
 public:
  // Settings current when the set is created: the run's level (-levl), token-level mode (-tklvl)
  // and minimum length (-lgr), which become every new language's defaults.
  LanguageSet(int runLevel, bool runTokenLevel, int minLength);

  // Reads a definition file. Returns false when it is refused; what was read so far stays.
  bool Load(const std::string& path, const Console& console);

  // Kinds by number; the list order of the definition file's semantics is the reverse of this.
  const std::vector<TokenKind>& Kinds() const { return kinds_; }
  int KindCount() const { return static_cast<int>(kinds_.size()); }
  // Each kind's level by its number.
  const std::array<std::uint8_t, kMaxTokenKinds>& KindLevels() const { return kindLevels_; }
  int IncrKind() const { return incrKind_; }
  int DecrKind() const { return decrKind_; }
  int ForKind() const { return forKind_; }
  const TokenKind* FindKindExact(std::string_view name) const;

  const std::vector<std::unique_ptr<Language>>& Languages() const { return languages_; }
  const Language* FindLanguageNamed(std::string_view name) const;
  // The language of a path by the text after its last "."; null when there is none.
  const Language* LanguageOfPath(std::string_view path) const;

  // Run settings that the definition file may change ("level=", "withtokenforlevel",
  // "similarfiles").
  int RunLevel() const { return runLevel_; }
  bool RunTokenLevel() const { return runTokenLevel_; }
  bool SimilarFiles() const { return similarFiles_; }

 private:
  struct Loader;
  Language& CurrentOrCreate(std::string_view name, const Console& console);

  std::vector<TokenKind> kinds_;
  std::array<std::uint8_t, kMaxTokenKinds> kindLevels_{};
  int incrKind_ = -1;
  int decrKind_ = -1;
  int forKind_ = -1;
  std::vector<std::unique_ptr<Language>> languages_;
  std::vector<std::pair<std::string, const Language*>> suffixes_;  // declaration order
  int runLevel_;
  bool runTokenLevel_;
  bool similarFiles_ = false;
  int creationLevel_;
  bool creationTokenLevel_;
  int minLength_;
};

}  // namespace twins
