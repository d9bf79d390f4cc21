// The twelve keyword sets. Each set is written as the core (KR78) set plus or minus words, as the
// sets are defined; each gets its own lookup table built once.
#include "ccfront/keywords.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ccfront/tokens.h"

namespace {

// Holds one dialect's words and what is needed to find them fast. The index maps to pointers into
// entries, so entries must not grow or be reassigned once the index is built; moving the whole set
// is harmless, because a moved vector keeps its buffer. lookup_in tries longest, then shapes, then
// index, so the hash is paid only by names that pass both cheap tests.
struct kw_set {
  const char* name;
  std::vector<kw_entry> entries;
  std::unordered_map<std::string_view, const kw_entry*> index;
  size_t longest = 0;
  // Bit n of shapes[c]: a word of length n begins with c. Most names fit no word's shape and
  // are answered without hashing.
  std::array<uint64_t, 256> shapes{};
};

// Each entry gives the spelling, the grammar token and an attribute that tells apart words sharing
// a token: int and long both come back as SPECIFICATEUR_DE_TYPE and differ by KW_INT and KW_LONG.
// Zero means there is nothing more to tell.
const std::vector<kw_entry> kCore = {
    {"auto", SPECIFICATEUR_DE_STORAGE, 0},
    {"register", SPECIFICATEUR_DE_STORAGE, 0},
    {"extern", SPECIFICATEUR_DE_STORAGE, KW_EXTERN},
    {"static", SPECIFICATEUR_DE_STORAGE, KW_STATIC},
    {"typedef", SPECIFICATEUR_DE_STORAGE, KW_TYPEDEF},
    {"char", SPECIFICATEUR_DE_TYPE, KW_CHAR},
    {"int", SPECIFICATEUR_DE_TYPE, KW_INT},
    {"long", SPECIFICATEUR_DE_TYPE, KW_LONG},
    {"short", SPECIFICATEUR_DE_TYPE, KW_SHORT},
    {"unsigned", SPECIFICATEUR_DE_TYPE, KW_UNSIGNED},
    {"float", SPECIFICATEUR_DE_TYPE, KW_FLOAT},
    {"double", SPECIFICATEUR_DE_TYPE, KW_DOUBLE},
    {"void", SPECIFICATEUR_DE_TYPE, KW_VOID},
    {"struct", STRUCT, 0},
    {"union", UNION, 0},
    {"enum", ENUM, 0},
    {"if", IF, 0},
    {"else", ELSE, 0},
    {"while", WHILE, 0},
    {"do", DO, 0},
    {"for", FOR, 0},
    {"switch", SWITCH, 0},
    {"case", CASE, 0},
    {"default", DEFAULT, 0},
    {"break", BREAK, 0},
    {"continue", CONTINUE, 0},
    {"return", RETURN, 0},
    {"goto", GOTO, 0},
    {"sizeof", SIZEOF, 0},
    {"asm", ASM, 0},
};

const std::vector<kw_entry> kAnsiAdd = {
    {"const", kwCONST, 0}, {"signed", SPECIFICATEUR_DE_TYPE, KW_SIGNED}, {"volatile", VOLATILE, 0}};

// Works on its own copy of base, so kCore stays as it is. Removal runs before addition, so a word
// in both lists ends up present with the added meaning.
std::vector<kw_entry> with(std::vector<kw_entry> base, std::initializer_list<kw_entry> add,
                           std::initializer_list<const char*> remove = {}) {
  for (const char* w : remove)
    std::erase_if(base, [&](const kw_entry& e) { return std::strcmp(e.word, w) == 0; });
  for (const kw_entry& e : add) {
    // A word already present is overwritten in its place instead of being appended. This keeps
    // spellings unique, which matters because index.emplace keeps the first of two equal keys and
    // kw_set_size counts entries.
    bool replaced = false;
    for (auto& b : base)
      if (std::strcmp(b.word, e.word) == 0) b = e, replaced = true;
    if (!replaced) base.push_back(e);
  }
  return base;
}

// Yields 33 entries: the 30 of kCore and the three ANSI additions, none of which is in the core.
std::vector<kw_entry> ansi() { return with(kCore, {kAnsiAdd[0], kAnsiAdd[1], kAnsiAdd[2]}); }

// Gives a whole list of spellings one token and one attribute. The entries keep the pointers they
// are given, so the words must outlive the tables, as string literals do.
std::vector<kw_entry> qualifiers(std::initializer_list<const char*> words,
                                 int token = QUALIFICATEUR_DE_TYPE, int attribute = 0) {
  std::vector<kw_entry> out;
  for (const char* w : words) out.push_back({w, token, attribute});
  return out;
}

// Merges like with(), but takes a vector, which lets one word list serve several sets. On a clash
// the entry from more wins.
std::vector<kw_entry> join(std::vector<kw_entry> base, const std::vector<kw_entry>& more) {
  for (const auto& e : more) {
    bool replaced = false;
    for (auto& b : base)
      if (std::strcmp(b.word, e.word) == 0) b = e, replaced = true;
    if (!replaced) base.push_back(e);
  }
  return base;
}

std::vector<kw_set>& sets() {
  // Built on the first call and kept for the process, so the kw_entry pointers that lookups hand
  // out stay valid. The first call must come after kCore and kAnsiAdd are constructed, since the
  // sets are copied from them.
  static std::vector<kw_set> all = [] {
    std::vector<kw_set> s;
    auto add = [&](const char* name, std::vector<kw_entry> entries) {
      kw_set set;
      set.name = name;
      set.entries = std::move(entries);
      s.push_back(std::move(set));
    };
    // The order of the add calls is a contract: the position of a set here is the N of its
    // lookup_in in kLookups. A set inserted or moved here needs the same change there.
    add("KR78", kCore);
    add("HP", kCore);
    // gcc reads _Bool in every mode, so the ANSI and GNU dialects do too.
    const kw_entry boolean = {"_Bool", SPECIFICATEUR_DE_TYPE, KW_BOOL};
    add("ANSI", with(ansi(), {boolean}));
    // Differs from ANSI by one word: _Bool is an ordinary name here.
    add("HP_ANSI", ansi());
    add("C99", with(ansi(), {{"restrict", kwRESTRICT, 0},
                             {"inline", SPECIFICATEUR_DE_STORAGE, KW_INLINE},
                             {"_Bool", SPECIFICATEUR_DE_TYPE, KW_BOOL},
                             {"_Complex", SPECIFICATEUR_DE_TYPE, KW_COMPLEX},
                             {"_Imaginary", SPECIFICATEUR_DE_TYPE, KW_IMAGINARY}}));
    add("SUN", with(kCore, {{"std_$call", SPECIFICATEUR_DE_STORAGE, 0}}));
    // Shared by MCC and MCC_STD. Its asm replaces the core entry through join, so both sets return
    // ASM_MCC68K for that word. MCC therefore has 38 entries: 33 from ansi() and five new words,
    // with asm adding none.
    auto mcc_words = qualifiers({"inline", "interrupt", "packed", "unpacked"});
    mcc_words.push_back({"typeof", TYPEOF, 0});
    mcc_words.push_back({"asm", ASM_MCC68K, 0});
    add("MCC", join(ansi(), mcc_words));
    add("MCC_STD", join(kCore, mcc_words));
    add("GNU", with(ansi(), {{"__const", kwCONST, 0},
                             {"__const__", kwCONST, 0},
                             {"__volatile__", VOLATILE, 0},
                             {"__signed__", SPECIFICATEUR_DE_TYPE, KW_SIGNED},
                             {"inline", QUALIFICATEUR_DE_TYPE, 0},
                             {"__inline", QUALIFICATEUR_DE_TYPE, 0},
                             {"__inline__", QUALIFICATEUR_DE_TYPE, 0},
                             {"typeof", TYPEOF, 0},
                             {"__typeof__", TYPEOF, 0},
                             {"__asm__", ASM, 0},
                             {"__alignof__", ALIGNOF, 0},
                             {"__attribute__", ATTRIBUTE, 0},
                             {"__builtin_va_list", SPECIFICATEUR_DE_TYPE, 0},
                             boolean}));
    // asm is taken out, so in both Microsoft sets it is scanned as an ordinary name.
    auto ms_common = with(ansi(), {}, {"asm"});
    auto ms = join(ms_common, qualifiers({"cdecl", "_cdecl", "__cdecl", "_stdcall", "__stdcall",
                                          "_fastcall", "__fastcall", "_inline", "__inline"}));
    ms = join(ms, qualifiers({"_int8", "__int8", "_int16", "__int16", "_int32", "__int32", "_int64",
                              "__int64"},
                             SPECIFICATEUR_DE_TYPE));
    ms = join(ms, qualifiers({"_based", "__based"}, BASED));
    ms = join(ms, qualifiers({"_try", "__try"}, TRY));
    ms = join(ms, qualifiers({"_except", "__except"}, EXCEPT));
    ms = join(ms, qualifiers({"_finally", "__finally"}, FINALLY));
    ms = join(ms, qualifiers({"_leave", "__leave"}, LEAVE));
    add("MICROSOFT", ms);
    // Starts again from ms_common, not from ms, so words such as __stdcall, __int64 and __try are
    // not keywords in this set.
    auto ms15 = join(
        ms_common,
        qualifiers({"cdecl",     "_cdecl",     "__cdecl",    "_fastcall",  "__fastcall", "_inline",
                    "__inline",  "far",        "_far",       "__far",      "near",       "_near",
                    "__near",    "huge",       "_huge",      "__huge",     "_pascal",    "__pascal",
                    "_fortran",  "__fortran",  "_export",    "__export",   "_loadds",    "__loadds",
                    "_saveregs", "__saveregs", "_interrupt", "__interrupt"}));
    ms15 = join(ms15, qualifiers({"_segment", "__segment"}, SPECIFICATEUR_DE_TYPE));
    ms15 = join(ms15, qualifiers({"_segname", "__segname"}, TYPEOF));
    ms15 = join(ms15, qualifiers({"_based", "__based"}, BASED));
    add("MICROSOFT_15", ms15);
    // These words carry KW_INT, so they reach the grammar with the same token and attribute as
    // int.
    auto iar = join(ansi(), qualifiers({"bit", "sfr", "sfrp"}, SPECIFICATEUR_DE_TYPE, KW_INT));
    iar = join(iar, qualifiers({"interrupt", "ccr_mask"}, INTERRUPT));
    iar = join(iar, qualifiers({"ANSI_main", "C_task", "banked", "banked_func", "dir", "far",
                                "far_func", "huge", "monitor", "near", "near_func", "no_init",
                                "non_banked", "tiny", "tiny_func", "version_2", "zpage"}));
    add("IAR", iar);
    // Runs after the last add, when the entries of each set are final, so the pointers stored in
    // the index stay good.
    for (auto& set : s) {
      for (const auto& e : set.entries) {
        set.index.emplace(e.word, &e);
        const size_t length = std::strlen(e.word);
        set.longest = std::max(set.longest, length);
        // Example: KR78 has if and int under 'i', which sets bits 2 and 3. A name like index, of
        // length 5, finds bit 5 clear and is rejected without hashing. The one 64-bit mask
        // requires that every keyword be shorter than 64 characters.
        set.shapes[static_cast<unsigned char>(e.word[0])] |= uint64_t{1} << length;
      }
    }
    return s;
  }();
  return all;
}

// The set number is a template argument because kw_lookup_fn is a plain function pointer with no
// room for a set; each N gives a separate function. word need not end in a NUL, as length bounds
// the comparison.
template <int N>
const kw_entry* lookup_in(const char* word, size_t length) {
  const kw_set& set = sets()[N];
  // No keyword has fewer than two characters, so word[0] is never read for an empty name. The
  // upper bound also keeps the shift below within the width of the mask.
  if (length < 2 || length > set.longest) return nullptr;
  if (!(set.shapes[static_cast<unsigned char>(word[0])] >> length & 1)) return nullptr;
  auto it = set.index.find(std::string_view(word, length));
  return it == set.index.end() ? nullptr : it->second;
}

// Lookup functions in the order of sets().
const kw_lookup_fn kLookups[] = {lookup_in<0>, lookup_in<1>, lookup_in<2>,  lookup_in<3>,
                                 lookup_in<4>, lookup_in<5>, lookup_in<6>,  lookup_in<7>,
                                 lookup_in<8>, lookup_in<9>, lookup_in<10>, lookup_in<11>};

// Null means that nothing has been selected yet; kw_lookup then settles on ANSI.
kw_lookup_fn g_selected = nullptr;

}  // namespace

// Returns null for a null or unknown name. Passing that null on to kw_select brings back the ANSI
// default at the next lookup.
kw_lookup_fn kw_set_lookup(const char* set_name) {
  auto& s = sets();
  for (size_t i = 0; i < s.size(); ++i)
    if (set_name && std::strcmp(s[i].name, set_name) == 0) return kLookups[i];
  return nullptr;
}

// An unknown or null name gives 0, which no real set has.
int kw_set_size(const char* set_name) {
  for (const auto& set : sets())
    if (set_name && std::strcmp(set.name, set_name) == 0)
      return static_cast<int>(set.entries.size());
  return 0;
}

void kw_select(kw_lookup_fn lookup) { g_selected = lookup; }

const kw_entry* kw_lookup(const char* word, size_t length) {
  if (!g_selected) g_selected = kw_set_lookup("ANSI");
  return g_selected(word, length);
}
