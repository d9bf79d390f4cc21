// Ignore and substitution file: loading the rules and matching them on the lexer's input.
#include <strings.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ccfront/ignore.h"
#include "ctutil/files.h"
#include "ctutil/msg.h"

namespace {

// What one line of the ignore file asks for once its start words have matched. `ends` holds at
// least one entry after parsing, so the matcher reads `ends[0]` unchecked. `counting` is only
// handed to the caller; `unbalanced` turns off bracket depth in the end search.
struct rule {
  std::vector<std::string> ends;  // "" = empty end, "\n" = end of line
  bool counting = false;
  bool unbalanced = false;
};

// One start word in a tree keyed by word, so rules with a common beginning share nodes. `r` is set
// just where some rule's start sequence stops; a node without it is only a step towards longer
// ones.
struct node {
  std::string word;
  std::optional<rule> r;
  std::vector<std::unique_ptr<node>> children;

  node* child(const std::string& w) const {
    for (const auto& c : children)
      if (c->word == w) return c.get();
    return nullptr;
  }
};

struct ignore_state {
  // Start word -> root of its tree; looked up by the lexer for every name, without a copy.
  std::map<std::string, std::unique_ptr<node>, std::less<>> table;
  std::array<bool, 256> initials{};  // first characters of the start words
  bool loaded = false;
  std::string file_name;
  ign_char_source* source = nullptr;
  std::function<void(const std::string&)> inst;
  // Text read while the start sequence is still undecided: given back if no rule matches, sent to
  // the sink if one does.
  std::string read_ahead;
};

// Built on first use, because input.cpp calls ign_set_source from a static initializer and the
// order of initialization between source files is not fixed.
ignore_state& S() {
  static ignore_state s;
  return s;
}

struct parsed_line {
  std::vector<std::string> starts;
  rule r;
};

// Returns false only for a syntax error; a blank or "//" line returns true with `out` empty. "C:
// foo bar --> ; $" gives counting, starts {foo, bar} and ends {";", "\n"}. The prefixes ignore
// case, but C: must come before U:.
bool parse_line(const std::string& line, std::optional<parsed_line>& out) {
  std::istringstream words(line);
  std::vector<std::string> w;
  // Rule words split at blanks only, whereas read_word splits the input by character class. After
  // the first start word, "+=" must therefore be written "+ =" to match.
  for (std::string x; words >> x;) w.push_back(x);
  out.reset();
  if (w.empty() || w[0].rfind("//", 0) == 0) return true;
  parsed_line p;
  size_t i = 0;
  if (i < w.size() && strcasecmp(w[i].c_str(), "C:") == 0) {
    p.r.counting = true;
    ++i;
  }
  if (i < w.size() && strcasecmp(w[i].c_str(), "U:") == 0) {
    p.r.unbalanced = true;
    ++i;
  }
  while (i < w.size() && w[i] != "-->") p.starts.push_back(w[i++]);
  if (i >= w.size() || p.starts.empty()) return false;
  for (++i; i < w.size(); ++i) p.r.ends.push_back(w[i] == "$" ? "\n" : w[i]);
  // No end words means that the start sequence alone is the whole match.
  if (p.r.ends.empty()) p.r.ends.push_back("");
  out = std::move(p);
  return true;
}

// '-' counts as a word character, so "a->b" is read as "a-", ">", "b".
bool is_word_char(int c) { return std::isalnum(c) || c == '_' || c == '$' || c == '-'; }

// Reads one word; blanks before it go with it into the text buffer. None at the end of input.
std::optional<std::string> read_word(bool ahead, std::string* raw = nullptr) {
  ignore_state& s = S();
  std::string blanks;
  int c;
  while ((c = s.source->getc()) == ' ' || c == '\t') blanks += static_cast<char>(c);
  std::optional<std::string> word;
  if (c != 0) {
    // Anything that is not a word character is a word by itself, new-line included, which is how
    // "$" ends are found.
    std::string w(1, static_cast<char>(c));
    if (is_word_char(c)) {
      int d;
      while (is_word_char(d = s.source->getc())) w += static_cast<char>(d);
      if (d) s.source->ungetc(d);
    }
    word = w;
  }
  std::string text = blanks + (word ? *word : std::string());
  if (raw) *raw = text;
  if (ahead)
    s.read_ahead += text;
  else if (s.inst)
    s.inst(text);
  return word;
}

bool is_open(const std::string& w) { return w == "(" || w == "[" || w == "{"; }
bool is_close(const std::string& w) { return w == ")" || w == "]" || w == "}"; }

}  // namespace

int ign_load(const char* path) {
  std::FILE* f = file_open_checked(path, "r", MSG_WARNING);
  if (!f) return 0;
  // All lines are parsed before the shared state is touched, so a syntax error leaves the rules
  // loaded earlier as they were.
  std::vector<parsed_line> lines;
  std::string line;
  bool ok = true;
  int c;
  for (;;) {
    line.clear();
    while ((c = std::fgetc(f)) != EOF && c != '\n') line += static_cast<char>(c);
    std::optional<parsed_line> p;
    if (!parse_line(line, p)) {
      ok = false;
      break;
    }
    if (p) lines.push_back(std::move(*p));
    // Tested after parsing, so a last line without a new-line still counts.
    if (c == EOF) break;
  }
  std::fclose(f);
  if (!ok) {
    msg_report(MSG_WARNING, "syntax error in ignore file");
    return 0;
  }
  ignore_state& s = S();
  for (auto& p : lines) {
    // ign_match rejects a word by this table before any lookup, so each root needs its first
    // character marked here.
    s.initials[static_cast<unsigned char>(p.starts[0].c_str()[0])] = true;
    auto& root = s.table[p.starts[0]];
    if (!root) {
      root = std::make_unique<node>();
      root->word = p.starts[0];
    }
    node* n = root.get();
    for (size_t i = 1; i < p.starts.size(); ++i) {
      node* next = n->child(p.starts[i]);
      if (!next) {
        n->children.push_back(std::make_unique<node>());
        next = n->children.back().get();
        next->word = p.starts[i];
      }
      n = next;
    }
    n->r = p.r;  // a later line with the same start sequence replaces the earlier one
  }
  s.loaded = true;
  s.file_name = path;
  s.read_ahead.reserve(512);
  return 1;
}

const char* ign_file_name() { return S().loaded ? S().file_name.c_str() : nullptr; }
int ign_loaded() { return S().loaded ? 1 : 0; }

// Drops the rules but keeps the source and the sink, which are set separately from loading.
void ign_free() {
  ignore_state& s = S();
  s.table.clear();
  s.initials = {};
  s.loaded = false;
  s.file_name.clear();
  s.read_ahead.clear();
}

void ign_set_source(ign_char_source* source) { S().source = source; }
void ign_set_instrument_text(std::function<void(const std::string&)> sink) {
  S().inst = std::move(sink);
}

// The caller has already read `word`. Returns 1 once the text through the rule's end is consumed;
// 0 with `hit_end` set means that the input ran out first and the text is gone.
int ign_match(const char* word, int* counting, int* hit_end) {
  ignore_state& s = S();
  if (hit_end) *hit_end = 0;
  if (!word || !s.source || !s.initials[static_cast<unsigned char>(word[0])]) return 0;
  auto it = s.table.find(std::string_view(word));
  if (it == s.table.end()) return 0;
  s.read_ahead.clear();

  // Walk the start sequence. Words read past the last matched node (new-lines included) are
  // the first ones the end search examines.
  node* n = it->second.get();
  const rule* chosen = nullptr;
  std::vector<std::string> pending, pending_raw;
  for (;;) {
    // A rule with an empty end wins at once, even over longer sequences: with "foo -->" loaded,
    // "foo bar --> ;" is not tried.
    if (n->r && n->r->ends[0].empty()) {
      chosen = &*n->r;
      break;
    }
    if (n->children.empty()) {  // nothing more to match: the end search starts right here
      if (n->r) chosen = &*n->r;
      break;
    }
    std::vector<std::string> skipped, skipped_raw;
    std::optional<std::string> w;
    std::string raw;
    while ((w = read_word(true, &raw)) && *w == "\n") {
      skipped.push_back(*w);
      skipped_raw.push_back(raw);
    }
    node* next = w ? n->child(*w) : nullptr;
    if (next) {
      n = next;
      continue;
    }
    if (n->r) {
      chosen = &*n->r;
      pending = std::move(skipped);
      pending_raw = std::move(skipped_raw);
      if (w) {
        pending.push_back(*w);
        pending_raw.push_back(raw);
      }
    }
    break;
  }
  if (!chosen) {
    // Blanks and new-lines go back too, so the lexer rereads exactly what was there.
    s.source->push_back_text(s.read_ahead);
    s.read_ahead.clear();
    return 0;
  }
  // Sent only now that a rule is certain; words read from the source after this reach the sink
  // through read_word.
  if (s.inst) s.inst(word + s.read_ahead);
  if (counting) *counting = chosen->counting ? 1 : 0;

  const std::vector<std::string>& ends = chosen->ends;
  if (ends[0].empty()) return 1;
  size_t k = 0;
  auto next_word = [&]() -> std::optional<std::string> {
    if (k < pending.size()) return pending[k++];
    return read_word(false);
  };
  int depth = 0;
  std::optional<std::string> w = next_word();
  for (;;) {
    if (!w) {
      // The end of input also serves as the end of a line.
      if (ends[0] == "\n") return 1;
      if (hit_end) *hit_end = 1;
      return 0;
    }
    // Lowered before the comparison so that a closing bracket can itself be the end: "foo --> )"
    // on "foo(a(b)c)" goes to depth 2, back to 1 at the first ")" and stops at the last.
    if (!chosen->unbalanced && is_close(*w) && depth > 0) --depth;
    if (depth == 0 && *w == ends[0]) {
      size_t j = 1;
      std::optional<std::string> x;
      for (; j < ends.size(); ++j) {
        do x = next_word();
        while (x && *x == "\n" && ends[j] != "\n");
        if (!x || *x != ends[j]) break;
      }
      if (j == ends.size()) {
        // Words read ahead of the start sequence but not needed by the end go back.
        std::string back;
        // With "foo --> $" and "foo bar --> ;", the input "foo", new-line, " x" reads x while
        // looking for bar. The new-line ends the match and " x" goes back with its blank.
        for (; k < pending.size(); ++k) back += pending_raw[k];
        if (!back.empty()) s.source->push_back_text(back);
        return 1;
      }
      // For ends "; }" and input "; ; }", the second ";" fails as "}" but then begins a new
      // attempt, which succeeds.
      w = x;  // the search starts again from the word that did not follow
      continue;
    }
    if (!chosen->unbalanced && is_open(*w)) ++depth;
    w = next_word();
  }
}
