// Help lookup: reference table, help index reader and display through the desktop's opener.
#include "vmcore/help.h"

#include <platform/process.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "settings_internal.h"
#include "vmcore/exception.h"
#include "vmcore/fast.h"
#include "vmcore/hash.h"
#include "vmcore/msg.h"
#include "vmcore/path.h"

namespace {

struct State {
  // Stays null until Table is first called, which creates the hash table.
  Hash_TableP references = nullptr;
  std::string raised;  // value of the last EX_HELP raised
};

// The function-local static is built on first use, so the state is ready even if a static
// initialiser elsewhere calls in here first.
State& S() {
  static State state;
  return state;
}

Hash_TableP Table() {
  // Keys and values copied; a second entry for a reference replaces its location.
  if (!S().references)
    S().references = Hash_TableCreate(&hash_KeyString, &hash_ValueString, 128,
                                      HASH_REPLACE | HASH_OWN_KEYS | HASH_OWN_VALUES);
  return S().references;
}

// The message text is kept in the state, not in a local string, so the pointer handed to the
// exception stays valid until the next help error overwrites it.
[[noreturn]] void RaiseHelp(const char* key, const std::string& argument) {
  Msg_MessagesLoad(nullptr, "vmcore");
  const char* arguments[] = {argument.c_str()};
  S().raised = Msg_Get(nullptr, key, arguments, 1);
  _Exception_Raise(&EX_HELP, S().raised.c_str());
}

// ---- index reader ----

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

enum class Token { kEnd, kWord, kQuoted };

bool Graph(int c) { return c != EOF && std::isgraph(static_cast<unsigned char>(c)); }

Token NextToken(FILE* f, std::string& text) {
  text.clear();
  for (;;) {
    int c = std::fgetc(f);
    if (c == EOF) return Token::kEnd;
    if (!Graph(c)) continue;
    if (c == '/') {
      int next = std::fgetc(f);
      if (next == '*') {
        int previous = 0;
        while ((c = std::fgetc(f)) != EOF && !(previous == '*' && c == '/')) previous = c;
        if (c == EOF) return Token::kEnd;
        continue;
      }
      // A slash that opens no comment begins a word, so the character read ahead goes back for the
      // word loop.
      if (next != EOF) std::ungetc(next, f);
    }
    if (c == '"') {
      for (;;) {
        c = std::fgetc(f);
        if (c == EOF) return Token::kEnd;  // unterminated: the text is lost
        if (c == '"') {
          // A doubled quote stands for one quote in the text: "a""b" yields a"b. Any other
          // character, or the end of the file, ends the token.
          int next = std::fgetc(f);
          if (next != '"') return Token::kQuoted;  // the character after the quote is consumed
        }
        text += static_cast<char>(c);
      }
    }
    do text += static_cast<char>(c);
    while (Graph(c = std::fgetc(f)));
    return Token::kWord;
  }
}

void ReadIndex(const std::string& path, const std::string& topic, const std::string& helpDir,
               const std::string& language) {
  std::unique_ptr<FILE, FileCloser> f(utffopen(path.c_str(), "r"));
  if (!f) return;
  std::string text;
  if (NextToken(f.get(), text) != Token::kWord || text != "HELP") return;
  if (NextToken(f.get(), text) != Token::kWord || text != "INDEX") return;
  float version = 0;
  // A version above 1.0 makes the whole index count as empty, as does any other mismatch in the
  // header.
  if (NextToken(f.get(), text) == Token::kEnd || std::sscanf(text.c_str(), "%f", &version) != 1 ||
      version > 1.0f)
    return;
  if (NextToken(f.get(), text) != Token::kWord || text != "DATA") return;
  for (;;) {
    Token t = NextToken(f.get(), text);
    if (t == Token::kEnd) return;
    // Unknown tokens are skipped one by one until the next FILE or URL, so stray text does not end
    // the reading.
    if (t != Token::kWord || (text != "FILE" && text != "URL")) continue;
    bool isFile = text == "FILE";
    std::string key, operand;
    Token k = NextToken(f.get(), key);
    if (k == Token::kEnd) return;
    Token o = NextToken(f.get(), operand);
    if (o == Token::kEnd) return;
    if (k != Token::kWord || o != Token::kQuoted) continue;
    std::string location =
        isFile ? "file://" + helpDir + "/" + language + "/" + topic + "/" + operand + "#" + key
               : operand;
    Help_SetReference((topic + "/" + key).c_str(), location.c_str());
  }
}

// An empty environment variable or setting counts as unset and falls through to the next choice.
std::string Opener() {
  if (const char* v = std::getenv(HELP_OPENER_SETTING); v && *v) return v;
  if (auto s = Fast_ReadSettingText(HELP_OPENER_SETTING); s && !s->empty()) return *s;
  return "xdg-open";
}

}  // namespace

void Help_Start() {}

void Help_SetReference(const char* reference, const char* location) {
  if (!reference) return;
  // A null location is stored as an empty string, so the reference still counts as found.
  Hash_Put(reference, const_cast<char*>(location ? location : ""), Table());
}

const char* Help_GetReference(const char* reference) {
  if (!reference) return nullptr;
  if (auto* found = static_cast<const char*>(Hash_GetDefault(reference, Table(), nullptr)))
    return found;
  // The last slash splits topic from key: a/b/c has topic a/b and its index is a/b_index.
  const char* slash = std::strrchr(reference, '/');
  if (!slash) return nullptr;
  std::string topic(reference, static_cast<std::size_t>(slash - reference));
  std::string indexKey = topic + "_index";
  if (!Hash_GetDefault(indexKey.c_str(), Table(), nullptr)) {
    std::string helpDir = Fast_GetInstalSubDir("help");
    std::string language = Msg_GetLang();
    std::string path = helpDir + "/" + language + "/" + indexKey;
    // Recorded before the file is read and whether or not it can be opened, so each topic's index
    // is tried once and later misses cost only lookups.
    Help_SetReference(indexKey.c_str(), path.c_str());
    ReadIndex(path, topic, helpDir, language);
  }
  return static_cast<const char*>(Hash_GetDefault(reference, Table(), nullptr));
}

void Help_DisplayReference(const char* location) {
  // The location travels as one argument: no command line is composed, so nothing in it is
  // interpreted and no length limit applies.
  std::string opener = Opener();
  if (!location) location = "";
  plat::ProcessStatus status = plat::RunProcess({opener, location});
  if (status.Ok()) return;
  RaiseHelp("help:systemError", opener + " " + location);
}

void Help_Display(const char* reference) {
  const char* location = Help_GetReference(reference);
  if (!location) RaiseHelp("help:nohelp", reference ? reference : "");
  // The table owns the located text and may replace it, so the display works on its own copy.
  std::string copy = location;
  Help_DisplayReference(copy.c_str());
}
