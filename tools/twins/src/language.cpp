/*
 * Reads definition files into a LanguageSet and lays out, for each language, the tables through
 * which its lexemes are looked up. Load hands the text to a Loader, which takes the lines in
 * stages: token kinds first, then language sections whose lines fill in the current Language. A
 * lexeme refers to its kind by number, so the kinds, built-in ones included, are in place before
 * the first section starts. After the reading, Load copies the kinds' levels and has Finish derive
 * the tables from each language's lists; a later change to those lists shows in the tables only
 * after another Finish.
 */
#include "twins/language.h"

#include <algorithm>
#include <bit>

#include "text.h"

namespace twins {

namespace {

constexpr std::string_view kIncrName = "IncrLevelToken";
constexpr std::string_view kDecrName = "DecrLevelToken";
constexpr std::string_view kForName = "ForLevelToken";
// Has to equal the number of kinds AddBuiltIns appends, since DeclareKind keeps that much room
// free.
constexpr int kBuiltInKinds = 3;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The last step folds high bits into the low ones, because the tables take their slot from the low
// bits alone.
std::size_t ExactHash(std::string_view text) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

// Packs the leading bytes with the first one lowest: "if" gives 0x6669. Shorter texts leave the
// upper bytes zero, and bytes past kWordBytes are dropped, so longer texts with the same beginning
// share one word.
std::uint64_t WordOf(std::string_view text) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < text.size() && i < Language::kWordBytes; ++i) {
    word |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
  }
  return word;
}

}  // namespace

const Lexeme* Language::FindExact(std::string_view text) const {
  // Most identifiers are no lexeme: a lexeme of their first byte and length is rarely there.
  if (text.empty() || !MayBeLexeme(static_cast<unsigned char>(text[0]),
                                   static_cast<unsigned char>(text.back()), text.size())) {
    return nullptr;
  }
  // Before the first Finish the slots are empty and the mask below would be meaningless, so the
  // map that DefineLexeme fills answers instead.
  if (exactSlots.empty()) {  // not laid out yet
    auto it = exact.find(text);
    return it == exact.end() ? nullptr : &lexemes[it->second];
  }
  const std::size_t mask = exactSlots.size() - 1;
  // Linear probing, ended by a zero slot. Finish keeps the table at most half full, so there is
  // one to stop at. A slot holds the lexeme's index plus 1, which leaves 0 free to mean empty.
  for (std::size_t i = ExactHash(text) & mask; exactSlots[i] != 0; i = (i + 1) & mask) {
    const Lexeme& lexeme = lexemes[exactSlots[i] - 1];
    if (lexeme.text == text) return &lexeme;
  }
  return nullptr;
}

// Rebuilds each table from scratch, so it may run again after more definitions were read. Lexeme
// texts and region openers must not be empty, as their first bytes are read unchecked;
// DefineToken, DefineRole and DefineDelimiter refuse empty ones.
void Language::Finish(const std::array<std::uint8_t, kMaxTokenKinds>& kindLevels) {
  codes.clear();
  for (const Lexeme& lexeme : lexemes) {
    // Runs parallel to lexemes, index for index. It is filled first because the word, prefix and
    // one-byte tables below copy their entries from it.
    codes.push_back({static_cast<std::uint16_t>(lexeme.kind), kindLevels[lexeme.kind], lexeme.role,
                     static_cast<std::uint32_t>(lexeme.text.size())});
  }
  lengthsByFirstByte.fill(0);
  lengthsByLastByte.fill(0);
  for (const Lexeme& lexeme : lexemes) {
    const std::size_t n = lexeme.text.size();
    // A shift by 64 or more is undefined, so a lexeme that long contributes no bit.
    const std::uint64_t bit = n < 64 ? std::uint64_t{1} << n : 0;
    lengthsByFirstByte[static_cast<unsigned char>(lexeme.text[0])] |= bit;
    lengthsByLastByte[static_cast<unsigned char>(lexeme.text.back())] |= bit;
  }
  // A power of two, so that a mask can wrap the probes, and at least twice the number of lexemes:
  // 4 lexemes get 8 slots, 5 get 16.
  std::size_t size = 8;
  while (size < 2 * lexemes.size()) size *= 2;
  exactSlots.assign(size, 0);
  for (std::size_t k = 0; k < lexemes.size(); ++k) {
    std::size_t i = ExactHash(lexemes[k].text) & (size - 1);
    while (exactSlots[i] != 0) i = (i + 1) & (size - 1);
    exactSlots[i] = static_cast<std::uint32_t>(k + 1);
  }
  wordSlots.assign(size, {});
  // Leaves the top bits of the 64-bit product as the slot number: 16 slots give a shift of 60,
  // hence 4 bits.
  wordShift = 64 - std::countr_zero(size);
  for (std::size_t k = 0; k < lexemes.size(); ++k) {
    const std::string& text = lexemes[k].text;
    if (text.size() > kWordBytes) continue;
    const std::uint64_t word = WordOf(text);
    // A code size of 0 marks a free slot, which works because no lexeme is empty. Texts are
    // distinct, as DefineLexeme keeps one lexeme per text, so no two entries here share both word
    // and size.
    std::size_t i = static_cast<std::size_t>((word * 0x9E3779B97F4A7C15ull) >> wordShift);
    while (wordSlots[i].code.size != 0) i = (i + 1) & (size - 1);
    wordSlots[i] = {word, codes[k]};
  }
  // Most recently defined first: that is the order in which lexemes are tried.
  std::array<std::vector<int>, 256> byFirstByte;  // indices in list order, per first byte
  for (int i = static_cast<int>(lexemes.size()) - 1; i >= 0; --i) {
    byFirstByte[static_cast<unsigned char>(lexemes[i].text[0])].push_back(i);
  }
  prefixEntries.clear();
  for (std::size_t c = 0; c < byFirstByte.size(); ++c) {
    // The entries of byte c run from prefixStart[c] up to prefixStart[c + 1]; the extra element
    // set after the loop closes the range of byte 255.
    prefixStart[c] = static_cast<std::uint32_t>(prefixEntries.size());
    for (int index : byFirstByte[c]) {
      const std::string& text = lexemes[static_cast<std::size_t>(index)].text;
      const std::size_t n = std::min(text.size(), kWordBytes);
      // Covers just the bytes the lexeme has: 0xFFFF for a text of two. A full word is a case of
      // its own, since shifting by all 64 bits is undefined. For a text longer than kWordBytes,
      // word and mask cover only its beginning, and the stored index leads to the rest.
      const std::uint64_t mask =
          n == kWordBytes ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
      prefixEntries.push_back({WordOf(text), mask, codes[static_cast<std::size_t>(index)],
                               static_cast<std::uint32_t>(index)});
    }
  }
  prefixStart[byFirstByte.size()] = static_cast<std::uint32_t>(prefixEntries.size());
  oneByteLexeme.fill({});
  secondBytes.fill(0);
  for (std::size_t k = 0; k < lexemes.size(); ++k) {
    const std::string& text = lexemes[k].text;
    if (text.size() == 1) {
      oneByteLexeme[static_cast<unsigned char>(text[0])] = codes[k];
    } else {
      // One bit for each pair of first and second byte. "<=" is 0x3C3D, or 15421, which lands in
      // word 240, bit 61.
      const unsigned pair =
          unsigned{static_cast<unsigned char>(text[0])} << 8 | static_cast<unsigned char>(text[1]);
      secondBytes[pair >> 6] |= std::uint64_t{1} << (pair & 63);
    }
  }
  opensRegion.fill(false);
  for (const auto* list : {&comments, &ignored}) {
    for (const Delimiter& d : *list) opensRegion[static_cast<unsigned char>(d.open[0])] = true;
  }
  // Comes last because it draws on opensRegion and byFirstByte. A byte can carry several flags;
  // one with none, or a blank, is also marked kPassChar.
  for (std::size_t c = 0; c < charFlags.size(); ++c) {
    std::uint8_t flags = 0;
    if (c == ' ' || c == '\t') flags |= kBlankChar;
    if (!escape.empty() && static_cast<unsigned char>(escape[0]) == c) flags |= kEscapeChar;
    if (opensRegion[c]) flags |= kRegionChar;
    if (identChars[c]) flags |= kIdentChar;
    if (!byFirstByte[c].empty()) flags |= kLexemeChar;
    for (int index : byFirstByte[c]) {
      if (lexemes[static_cast<std::size_t>(index)].text.size() > 1) flags |= kLongLexemeChar;
    }
    if (flags == 0 || (flags & kBlankChar) != 0) flags |= kPassChar;
    charFlags[c] = flags;
  }
}

LanguageSet::LanguageSet(int runLevel, bool runTokenLevel, int minLength)
    : runLevel_(runLevel),
      runTokenLevel_(runTokenLevel),
      creationLevel_(runLevel),
      creationTokenLevel_(runTokenLevel),
      minLength_(minLength) {}

// Searches from the newest kind back, so where a name was declared twice the later declaration is
// found.
const TokenKind* LanguageSet::FindKindExact(std::string_view name) const {
  for (auto it = kinds_.rbegin(); it != kinds_.rend(); ++it) {
    if (it->name == name) return &*it;
  }
  return nullptr;
}

const Language* LanguageSet::FindLanguageNamed(std::string_view name) const {
  for (const auto& language : languages_) {
    if (language->name == name) return language.get();
  }
  return nullptr;
}

// Only what follows the last dot counts, so "a/b.tar.gz" is looked up as "gz", case included. When
// two languages claim a suffix, the one read last gets it.
const Language* LanguageSet::LanguageOfPath(std::string_view path) const {
  std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return nullptr;
  std::string_view extension = path.substr(dot + 1);
  for (auto it = suffixes_.rbegin(); it != suffixes_.rend(); ++it) {
    if (it->first == extension) return it->second;
  }
  return nullptr;
}

Language& LanguageSet::CurrentOrCreate(std::string_view name, const Console& console) {
  for (auto& language : languages_) {
    if (language->name == name) {
      *console.out << "language " << name << " still defined\n";
      return *language;
    }
  }
  auto language = std::make_unique<Language>();
  language->name = std::string(name);
  // Starts from the values given to the constructor, not from runLevel_ and runTokenLevel_, which
  // lines of earlier languages may have changed.
  language->level = creationLevel_;
  language->tokenLevel = creationTokenLevel_;
  language->minCount[1] = minLength_;
  languages_.push_back(std::move(language));
  return *languages_.back();
}

// The reading of one definition file; the set keeps whatever was read when it stops.
struct LanguageSet::Loader {
  LanguageSet& set;
  const std::string& path;
  const Console& console;
  // Null until the first "#language=" line. Languages are held through unique_ptr, so this pointer
  // and those in suffixes_ stay valid while languages_ grows.
  Language* current = nullptr;

  std::ostream& Out() const { return *console.out; }

  bool DeclareKind(std::string_view line) {
    std::size_t blank = line.find(' ');
    std::string_view name = line.substr(0, blank);
    int level = blank == std::string_view::npos ? 0 : ParseDecimal(line.substr(blank + 1));
    if (level < 0 || level > kMaxTokenLevel) {
      Out() << "Level " << level << " of token " << name << " outside 0 to " << kMaxTokenLevel
            << " in " << path << '\n';
      return false;
    }
    // The new kind and the built-in ones still to come must all fit, because Finish indexes a
    // table of kMaxTokenKinds levels by kind number.
    if (set.KindCount() + 1 + kBuiltInKinds > kMaxTokenKinds) {
      Out() << "Too many tokens in " << path << ": at most " << kMaxTokenKinds - kBuiltInKinds
            << " besides the " << kBuiltInKinds << " built-in ones\n";
      return false;
    }
    set.kinds_.push_back({std::string(name), set.KindCount(), level});
    return true;
  }

  void AddBuiltIns() {
    set.incrKind_ = set.KindCount();
    set.kinds_.push_back({std::string(kIncrName), set.incrKind_, 1});
    set.decrKind_ = set.KindCount();
    set.kinds_.push_back({std::string(kDecrName), set.decrKind_, 1});
    set.forKind_ = set.KindCount();
    set.kinds_.push_back({std::string(kForName), set.forKind_, 1});
  }

  // The first kind in list order (most recently added first) whose name is a prefix of `text`.
  const TokenKind* KindByPrefix(std::string_view text) const {
    // The order decides when one name begins another: with "Op" declared before "OpAdd", the text
    // "OpAdd" finds OpAdd; declared the other way round, it finds Op.
    for (auto it = set.kinds_.rbegin(); it != set.kinds_.rend(); ++it) {
      if (StartsWith(text, it->name)) return &*it;
    }
    return nullptr;
  }

  Lexeme& DefineLexeme(std::string_view text, int kind) {
    Language& language = *current;
    // A text keeps one lexeme however often it is defined. A plain lexeme holds on to its first
    // kind, while one with a role takes the new kind and keeps the role. So "str=Kw=begin" and
    // "incrlevel=begin" end in kind Kw with the increment role, whichever comes first.
    if (auto it = language.exact.find(text); it != language.exact.end()) {
      Lexeme& lexeme = language.lexemes[it->second];
      if (lexeme.role != LexemeRole::kNone) lexeme.kind = kind;
      return lexeme;
    }
    language.exact.emplace(std::string(text), static_cast<int>(language.lexemes.size()));
    language.lexemes.push_back({std::string(text), kind, LexemeRole::kNone});
    return language.lexemes.back();
  }

  void DefineDelimiter(std::string_view line, std::string_view rest, std::vector<Delimiter>& to) {
    std::size_t tab = rest.find('\t');
    // An empty opener would open a region at every character.
    if (tab == std::string_view::npos || tab == 0) {
      Out() << "Bad syntax for line " << line << '\n';
      return;
    }
    // Only the opener must be non-empty; a line ending in the tab stores an empty closer.
    to.push_back({std::string(rest.substr(0, tab)), std::string(rest.substr(tab + 1))});
  }

  void DefineToken(std::string_view line, std::string_view rest) {
    // Splits at the first '=', so a lexeme may itself contain that sign: "Op===" gives kind text
    // "Op" and lexeme "==".
    std::size_t eq = rest.find('=');
    // An empty lexeme would match everywhere without consuming anything.
    if (eq == std::string_view::npos || eq + 1 == rest.size()) {
      Out() << "Incorrect token line in " << path << ": " << line << '\n';
      return;
    }
    std::string_view kindText = rest.substr(0, eq);
    const TokenKind* kind = KindByPrefix(kindText);
    if (kind == nullptr) {
      Out() << "Unknown token " << kindText << " in " << path << '\n';
      return;
    }
    DefineLexeme(rest.substr(eq + 1), kind->number);
  }

  void DefineRole(std::string_view line, std::string_view text, int kind, LexemeRole role) {
    if (text.empty()) {
      Out() << "Incorrect token line in " << path << ": " << line << '\n';
      return;
    }
    DefineLexeme(text, kind).role = role;
  }

  void LanguageLine(std::string_view line) {
    Language& l = *current;
    auto after = [&](std::string_view prefix, std::string_view& rest) {
      if (!StartsWith(line, prefix)) return false;
      rest = line.substr(prefix.size());
      return true;
    };
    std::string_view rest;
    if (after("com=", rest)) {
      DefineDelimiter(line, rest, l.comments);
    } else if (after("ign=", rest)) {
      DefineDelimiter(line, rest, l.ignored);
    } else if (after("str=", rest)) {
      DefineToken(line, rest);
    } else if (after("ident=", rest)) {
      // Each "ident=" line replaces the set of the one before instead of adding to it.
      l.identChars.fill(false);
      for (char c : rest) l.identChars[static_cast<unsigned char>(c)] = true;
    } else if (after("incrlevel=", rest)) {
      DefineRole(line, rest, set.incrKind_, LexemeRole::kIncrement);
    } else if (after("decrlevel=", rest)) {
      DefineRole(line, rest, set.incrKind_, LexemeRole::kDecrement);
    } else if (after("tokenlevel=", rest)) {
      DefineRole(line, rest, set.forKind_, LexemeRole::kTokenLevel);
    } else if (after("escape=", rest)) {
      l.escape = std::string(rest);
    } else if (after("level=", rest)) {
      l.level = ParseDecimal(rest);
      // Applies to the whole set: the last "level=" line read, in whichever language, determines
      // the run's level.
      set.runLevel_ = l.level;
    } else if (StartsWith(line, "nblevel") && line.size() >= 9 && line[7] >= '0' &&
               line[7] <= '0' + kMaxTokenLevel && line[8] == '=') {
      // "nblevel2=50" sets minCount[2] to 50. The condition admits a single digit up to
      // kMaxTokenLevel; other levels fall through and the line is ignored.
      l.minCount[line[7] - '0'] = ParseDecimal(line.substr(9));
    } else if (StartsWith(line, "nocase")) {
      l.noCase = true;
    } else if (StartsWith(line, "withtokenforlevel")) {
      l.tokenLevel = true;
      set.runTokenLevel_ = true;
    } else if (StartsWith(line, "similarfiles")) {
      set.similarFiles_ = true;
    } else if (StartsWith(line, "nocom")) {
      l.noComments = true;
    } else if (after("suffix=", rest)) {
      set.suffixes_.emplace_back(std::string(rest), &l);
    }
  }

  bool Run(std::string_view text) {
    // Moves only forward. A wrong first line or a refused kind ends the reading with failure,
    // whereas a bad line inside a language is reported and skipped.
    enum class Stage { kFirst, kTokens, kLanguages } stage = Stage::kFirst;
    bool ok = true;
    ForEachLine(text, [&](std::string_view line, int) {
      switch (stage) {
        case Stage::kFirst:
          if (line != "#tokens") {
            Out() << "bad first line for file " << path << '\n';
            ok = false;
            return false;
          }
          stage = Stage::kTokens;
          return true;
        case Stage::kTokens:
          if (line == "#endtokens") {
            AddBuiltIns();
            stage = Stage::kLanguages;
            return true;
          }
          if (line.empty()) return true;  // a blank line declares nothing
          ok = DeclareKind(line);
          return ok;
        case Stage::kLanguages:
          if (StartsWith(line, "#language=")) {
            current = &set.CurrentOrCreate(line.substr(10), console);
          } else if (current != nullptr) {
            // Lines between "#endtokens" and the first language belong to none and are dropped
            // without a message.
            LanguageLine(line);
          }
          return true;
      }
      return true;
    });
    if (!ok) return false;
    if (stage == Stage::kFirst) {
      Out() << "language file " << path << " is empty\n";
      return false;
    }
    if (stage == Stage::kTokens) {
      Out() << "Line #endtokens not found in " << path << '\n';
      return false;
    }
    return true;
  }
};

bool LanguageSet::Load(const std::string& path, const Console& console) {
  std::string text;
  int error = 0;
  if (!ReadWholeFile(path, text, error)) {
    ReportSystemError(console, path, error);
    return false;
  }
  Loader loader{*this, path, console};
  bool ok = loader.Run(text);
  // Must precede Finish, which copies the levels into the codes. Both steps also run after a
  // failed reading, so the tables match whatever was read before it stopped, and they cover
  // languages from earlier loads too.
  for (const TokenKind& k : kinds_) kindLevels_[k.number] = static_cast<std::uint8_t>(k.level);
  for (auto& language : languages_) language->Finish(kindLevels_);
  return ok;
}

}  // namespace twins
