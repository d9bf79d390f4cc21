// kleangen: compiles a scanner description into the word and class tables that the
// table-driven scanner engine runs.
//
// Description format (one item per line, '#' starts a comment line):
//   %prefix NAME              prefix of the generated names
//   %start NAME ...           start conditions, numbered in order of declaration from 0
//   %def NAME REGEX           a named expression, used as {NAME}
//   %ifdef SYM / %ifndef SYM / %else / %endif   conditional lines (symbols come from -D)
//   <COND,...> REGEX ACTION   a rule, active in the listed conditions (<*> for all)
//   %insert                   where the rules of the further descriptions go (default: last)
// Rules are numbered from 1 in order; among matches of equal length the earlier rule wins.
// A rule's action is a name; the generated header numbers the actions and the generated
// source maps each rule number to its action. The action "return(TOKEN);" (the form of the
// ZIROR compiler's scanner fragments) is the action RETURN, and the generated table
// <prefix>_returns gives its rule the code of TOKEN from the token header named with -t
// (namespace: the header's file name without its extension).
//
// Expressions: c, \c escapes (\n \t \r \f \v \0ooo \xhh), "literal", [class] with ranges and
// leading ^, . (any character but line end), (group), a|b, r*, r+, r?, r{n}, r{n,}, r{n,m},
// {NAME}; a leading ^ makes a begin-of-line rule, r/s gives r the trailing context s.

#include "kleangen.h"

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file.h"

namespace kleangen {

namespace {

using CharSet = std::bitset<256>;

struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// ---------------------------------------------------------------- expressions

struct Node {
  enum Kind { Set, Cat, Alt, Star, Plus, Opt, Empty } kind;
  CharSet set;
  std::vector<std::shared_ptr<Node>> kids;
};
using NodeP = std::shared_ptr<Node>;

NodeP MakeSet(const CharSet& s) {
  auto n = std::make_shared<Node>();
  n->kind = Node::Set;
  n->set = s;
  n->set.reset(0);  // 0 is the end of input: never a transition
  return n;
}
NodeP MakeNode(Node::Kind k, std::vector<NodeP> kids = {}) {
  auto n = std::make_shared<Node>();
  n->kind = k;
  n->kids = std::move(kids);
  return n;
}

bool Nullable(const Node& n) {
  switch (n.kind) {
    case Node::Set: return false;
    case Node::Cat:
      for (auto& k : n.kids)
        if (!Nullable(*k)) return false;
      return true;
    case Node::Alt:
      for (auto& k : n.kids)
        if (Nullable(*k)) return true;
      return false;
    case Node::Plus: return Nullable(*n.kids[0]);
    default: return true;
  }
}

class RegexParser {
 public:
  RegexParser(const std::string& text, size_t pos, const std::map<std::string, std::string>& defs,
              int depth)
      : s_(text), p_(pos), defs_(defs), depth_(depth) {}

  // Parses a whole rule expression; stops at unquoted blank or end of text.
  NodeP ParseAlt() {
    std::vector<NodeP> alts{ParseCat()};
    while (More() && s_[p_] == '|') {
      ++p_;
      alts.push_back(ParseCat());
    }
    return alts.size() == 1 ? alts[0] : MakeNode(Node::Alt, alts);
  }

  size_t Pos() const { return p_; }
  bool More() const { return p_ < s_.size() && s_[p_] != ' ' && s_[p_] != '\t'; }
  bool AtSlash() const { return More() && s_[p_] == '/'; }
  void Skip() { ++p_; }

 private:
  NodeP ParseCat() {
    std::vector<NodeP> items;
    while (More() && s_[p_] != '|' && s_[p_] != ')' && s_[p_] != '/')
      items.push_back(ParseRepeat());
    if (items.empty()) return MakeNode(Node::Empty);
    return items.size() == 1 ? items[0] : MakeNode(Node::Cat, items);
  }

  NodeP ParseRepeat() {
    NodeP a = ParseAtom();
    for (;;) {
      if (!More()) return a;
      char c = s_[p_];
      if (c == '*') {
        ++p_;
        a = MakeNode(Node::Star, {a});
      } else if (c == '+') {
        ++p_;
        a = MakeNode(Node::Plus, {a});
      } else if (c == '?') {
        ++p_;
        a = MakeNode(Node::Opt, {a});
      } else if (c == '{' && p_ + 1 < s_.size() && isdigit((unsigned char)s_[p_ + 1])) {
        ++p_;
        int lo = Number(), hi = lo;
        if (Peek() == ',') {
          ++p_;
          hi = Peek() == '}' ? -1 : Number();
        }
        Expect('}');
        if (hi != -1 && hi < lo) throw Error("bad repeat count");
        if (lo > 64 || hi > 64) throw Error("repeat count too large");
        std::vector<NodeP> seq;
        for (int i = 0; i < lo; ++i) seq.push_back(a);
        if (hi == -1)
          seq.push_back(MakeNode(Node::Star, {a}));
        else
          for (int i = lo; i < hi; ++i) seq.push_back(MakeNode(Node::Opt, {a}));
        a = seq.empty() ? MakeNode(Node::Empty) : MakeNode(Node::Cat, seq);
      } else
        return a;
    }
  }

  NodeP ParseAtom() {
    char c = s_[p_];
    if (c == '(') {
      ++p_;
      NodeP n = ParseAlt();
      Expect(')');
      return n;
    }
    if (c == '[') return ParseClass();
    if (c == '"') {
      ++p_;
      std::vector<NodeP> seq;
      while (p_ < s_.size() && s_[p_] != '"') {
        int ch = s_[p_] == '\\' ? Escape() : (unsigned char)s_[p_++];
        CharSet cs;
        cs.set(ch);
        seq.push_back(MakeSet(cs));
      }
      Expect('"');
      if (seq.empty()) return MakeNode(Node::Empty);
      return seq.size() == 1 ? seq[0] : MakeNode(Node::Cat, seq);
    }
    if (c == '.') {
      ++p_;
      CharSet cs;
      cs.set();
      cs.reset('\n');
      return MakeSet(cs);
    }
    if (c == '{') {
      size_t close = s_.find('}', p_);
      if (close == std::string::npos) throw Error("unterminated {name}");
      std::string name = s_.substr(p_ + 1, close - p_ - 1);
      auto it = defs_.find(name);
      if (it == defs_.end()) throw Error("undefined name {" + name + "}");
      if (depth_ > 32) throw Error("definitions nested too deeply at {" + name + "}");
      RegexParser sub(it->second, 0, defs_, depth_ + 1);
      NodeP n = sub.ParseAlt();
      if (sub.Pos() != it->second.size()) throw Error("bad expression in definition of " + name);
      p_ = close + 1;
      return n;
    }
    if (c == '*' || c == '+' || c == '?' || c == '|' || c == ')')
      throw Error(std::string("misplaced '") + c + "'");
    CharSet cs;
    cs.set(c == '\\' ? Escape() : (unsigned char)s_[p_++]);
    return MakeSet(cs);
  }

  NodeP ParseClass() {
    ++p_;  // [
    bool neg = false;
    if (Peek() == '^') {
      neg = true;
      ++p_;
    }
    CharSet cs;
    bool first = true;
    while (p_ < s_.size() && (s_[p_] != ']' || first)) {
      first = false;
      int lo = s_[p_] == '\\' ? Escape() : (unsigned char)s_[p_++];
      if (Peek() == '-' && p_ + 1 < s_.size() && s_[p_ + 1] != ']') {
        ++p_;
        int hi = s_[p_] == '\\' ? Escape() : (unsigned char)s_[p_++];
        if (hi < lo) throw Error("bad range in class");
        for (int ch = lo; ch <= hi; ++ch) cs.set(ch);
      } else
        cs.set(lo);
    }
    Expect(']');
    if (neg) cs.flip();
    return MakeSet(cs);
  }

  int Escape() {
    ++p_;  // backslash
    if (p_ >= s_.size()) throw Error("backslash at end of expression");
    char c = s_[p_++];
    switch (c) {
      case 'n': return '\n';
      case 't': return '\t';
      case 'r': return '\r';
      case 'f': return '\f';
      case 'v': return '\v';
      case 'a': return '\a';
      case 'b': return '\b';
      case 'x': {
        int v = 0, n = 0;
        while (n < 2 && p_ < s_.size() && isxdigit((unsigned char)s_[p_])) {
          v = v * 16 +
              (isdigit((unsigned char)s_[p_]) ? s_[p_] - '0' : (tolower(s_[p_]) - 'a' + 10));
          ++p_, ++n;
        }
        if (n == 0) throw Error("bad \\x escape");
        return v;
      }
      default:
        if (c >= '0' && c <= '7') {
          int v = c - '0', n = 1;
          while (n < 3 && p_ < s_.size() && s_[p_] >= '0' && s_[p_] <= '7')
            v = v * 8 + (s_[p_++] - '0'), ++n;
          if (v > 255) throw Error("octal escape out of range");
          return v;
        }
        return (unsigned char)c;
    }
  }

  int Number() {
    if (!isdigit((unsigned char)Peek())) throw Error("number expected in repeat count");
    int v = 0;
    while (isdigit((unsigned char)Peek()) && v < 1000) v = v * 10 + (s_[p_++] - '0');
    return v;
  }
  char Peek() const { return p_ < s_.size() ? s_[p_] : '\0'; }
  void Expect(char c) {
    if (Peek() != c) throw Error(std::string("'") + c + "' expected");
    ++p_;
  }

  const std::string& s_;
  size_t p_;
  const std::map<std::string, std::string>& defs_;
  int depth_;
};

// ---------------------------------------------------------------- automata

constexpr unsigned kBol = 0x2000, kTail = 0x4000, kHead = 0x8000;

struct NfaState {
  CharSet set;  // characters of the transition to `next`
  int next = -1;
  std::vector<int> eps;
  std::vector<unsigned> marks;  // accept-list entries reached here
};

struct Rule {
  std::set<int> conds;
  bool bol = false;
  NodeP head, trail;  // trail null without trailing context
  std::string action;
  std::string returns;  // the token of a return(TOKEN) action
  int line = 0;
};

class Nfa {
 public:
  std::vector<NfaState> st;

  int New() {
    st.emplace_back();
    return (int)st.size() - 1;
  }

  // Thompson construction; returns {start, end}.
  std::pair<int, int> Build(const Node& n) {
    switch (n.kind) {
      case Node::Set: {
        int a = New(), b = New();
        st[a].set = n.set;
        st[a].next = b;
        return {a, b};
      }
      case Node::Empty: {
        int a = New();
        return {a, a};
      }
      case Node::Cat: {
        auto first = Build(*n.kids[0]);
        int end = first.second;
        for (size_t i = 1; i < n.kids.size(); ++i) {
          auto f = Build(*n.kids[i]);
          st[end].eps.push_back(f.first);
          end = f.second;
        }
        return {first.first, end};
      }
      case Node::Alt: {
        int a = New(), b = New();
        for (auto& k : n.kids) {
          auto f = Build(*k);
          st[a].eps.push_back(f.first);
          st[f.second].eps.push_back(b);
        }
        return {a, b};
      }
      case Node::Star:
      case Node::Plus:
      case Node::Opt: {
        int a = New(), b = New();
        auto f = Build(*n.kids[0]);
        st[a].eps.push_back(f.first);
        st[f.second].eps.push_back(b);
        if (n.kind != Node::Plus) st[a].eps.push_back(b);
        if (n.kind != Node::Opt) st[f.second].eps.push_back(f.first);
        return {a, b};
      }
    }
    throw Error("internal: bad node");
  }

  std::vector<int> Closure(std::vector<int> set) const {
    std::vector<char> seen(st.size(), 0);
    std::vector<int> work = set;
    for (int s : set) seen[s] = 1;
    while (!work.empty()) {
      int s = work.back();
      work.pop_back();
      for (int t : st[s].eps)
        if (!seen[t]) {
          seen[t] = 1;
          set.push_back(t);
          work.push_back(t);
        }
    }
    std::sort(set.begin(), set.end());
    return set;
  }
};

struct Description {
  std::string prefix = "scan";
  std::vector<std::string> starts;
  std::map<std::string, std::string> defs;
  std::vector<Rule> rules;
  std::vector<std::string> actions;  // in order of first use
  long insertAt = -1;                // %insert: the rule index the further rules go to
};

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

bool IsName(const std::string& s) {
  if (s.empty() || !(isalpha((unsigned char)s[0]) || s[0] == '_')) return false;
  for (char c : s)
    if (!(isalnum((unsigned char)c) || c == '_')) return false;
  return true;
}

// Reads one description into d; a further one (more) holds rules only.
void Parse(Description& d, std::istream& in, const std::string& file,
           const std::set<std::string>& syms, bool more) {
  std::vector<std::pair<bool, bool>> conds;  // {active, else seen}
  auto active = [&] {
    for (auto& c : conds)
      if (!c.first) return false;
    return true;
  };
  std::string line;
  int lineno = 0;
  auto fail = [&](const std::string& msg) -> Error {
    return Error(file + ":" + std::to_string(lineno) + ": " + msg);
  };
  while (std::getline(in, line)) {
    ++lineno;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    std::istringstream ls(t);
    std::string word;
    ls >> word;
    if (word == "%ifdef" || word == "%ifndef") {
      std::string sym;
      ls >> sym;
      if (sym.empty()) throw fail(word + " needs a symbol");
      bool has = syms.count(sym) != 0;
      conds.push_back({word == "%ifdef" ? has : !has, false});
      continue;
    }
    if (word == "%else") {
      if (conds.empty() || conds.back().second) throw fail("%else without %ifdef");
      conds.back() = {!conds.back().first, true};
      continue;
    }
    if (word == "%endif") {
      if (conds.empty()) throw fail("%endif without %ifdef");
      conds.pop_back();
      continue;
    }
    if (!active()) continue;
    try {
      if (more && word[0] == '%') throw Error("a further description holds rules only");
      if (word == "%insert") {
        if (d.insertAt >= 0) throw Error("%insert twice");
        d.insertAt = static_cast<long>(d.rules.size());
      } else if (word == "%prefix") {
        ls >> d.prefix;
        if (!IsName(d.prefix)) throw Error("bad prefix");
      } else if (word == "%start") {
        if (!d.rules.empty()) throw Error("%start after the first rule");
        std::string n;
        while (ls >> n) {
          if (!IsName(n)) throw Error("bad start condition name '" + n + "'");
          if (std::find(d.starts.begin(), d.starts.end(), n) != d.starts.end())
            throw Error("start condition '" + n + "' declared twice");
          d.starts.push_back(n);
        }
      } else if (word == "%def") {
        std::string n;
        ls >> n;
        if (!IsName(n)) throw Error("bad definition name");
        std::string rest;
        std::getline(ls, rest);
        rest = Trim(rest);
        if (rest.empty()) throw Error("empty definition of " + n);
        d.defs[n] = rest;
      } else if (word[0] == '%') {
        throw Error("unknown directive " + word);
      } else {
        Rule r;
        r.line = lineno;
        size_t p = 0;
        if (t[0] == '<') {
          size_t close = t.find('>');
          if (close == std::string::npos) throw Error("unterminated <conditions>");
          std::string list = t.substr(1, close - 1);
          std::stringstream cs(list);
          std::string c;
          while (std::getline(cs, c, ',')) {
            c = Trim(c);
            if (c == "*") {
              for (size_t i = 0; i < d.starts.size(); ++i) r.conds.insert((int)i);
              continue;
            }
            auto it = std::find(d.starts.begin(), d.starts.end(), c);
            if (it == d.starts.end()) throw Error("unknown start condition '" + c + "'");
            r.conds.insert((int)(it - d.starts.begin()));
          }
          p = close + 1;
        } else {
          if (d.starts.empty()) d.starts.push_back("INITIAL");
          for (size_t i = 0; i < d.starts.size(); ++i) r.conds.insert((int)i);
        }
        if (r.conds.empty()) throw Error("rule with no start condition");
        if (p < t.size() && t[p] == '^') {
          r.bol = true;
          ++p;
        }
        RegexParser rp(t, p, d.defs, 0);
        r.head = rp.ParseAlt();
        if (rp.AtSlash()) {
          rp.Skip();
          r.trail = rp.ParseAlt();
          if (Nullable(*r.trail)) throw Error("trailing context may be empty");
        }
        if (rp.More()) throw Error("unexpected character in expression");
        if (Nullable(*r.head)) throw Error("expression matches the empty text");
        std::string act = Trim(t.substr(rp.Pos()));
        if (act.rfind("return(", 0) == 0) {
          size_t close = act.find(')');
          std::string token = act.substr(7, close == std::string::npos ? 0 : close - 7);
          std::string after = close == std::string::npos ? "" : act.substr(close + 1);
          if (!IsName(token) || (after != "" && after != ";"))
            throw Error("return(TOKEN); expected after the expression");
          r.returns = token;
          act = "RETURN";
        }
        if (!IsName(act)) throw Error("action name expected after the expression");
        r.action = act;
        if (std::find(d.actions.begin(), d.actions.end(), act) == d.actions.end())
          d.actions.push_back(act);
        d.rules.push_back(std::move(r));
      }
    } catch (const Error& e) {
      if (std::string(e.what()).rfind(file + ":", 0) == 0) throw;
      throw fail(e.what());
    }
  }
  if (!conds.empty()) throw Error(file + ": %ifdef without %endif");
}

struct Tables {
  std::vector<unsigned short> words;
  std::vector<unsigned char> classes;
};

Tables Build(const Description& d) {
  Nfa nfa;
  std::vector<int> ruleStart;
  for (size_t i = 0; i < d.rules.size(); ++i) {
    const Rule& r = d.rules[i];
    unsigned num = (unsigned)(i + 1);
    auto h = nfa.Build(*r.head);
    if (r.trail) {
      auto tr = nfa.Build(*r.trail);
      nfa.st[h.second].marks.push_back(num | kHead | (r.bol ? kBol : 0));
      nfa.st[h.second].eps.push_back(tr.first);
      nfa.st[tr.second].marks.push_back(num | kTail);
    } else {
      nfa.st[h.second].marks.push_back(num | (r.bol ? kBol : 0));
    }
    ruleStart.push_back(h.first);
  }

  std::map<std::vector<int>, int> index;
  std::vector<std::vector<int>> sets;
  auto intern = [&](std::vector<int> s) {
    auto it = index.find(s);
    if (it != index.end()) return it->second;
    int id = (int)sets.size();
    index.emplace(s, id);
    sets.push_back(std::move(s));
    return id;
  };
  std::vector<int> startIds;
  for (size_t c = 0; c < d.starts.size(); ++c) {
    std::vector<int> s;
    for (size_t i = 0; i < d.rules.size(); ++i)
      if (d.rules[i].conds.count((int)c)) s.push_back(ruleStart[i]);
    startIds.push_back(intern(nfa.Closure(s)));
  }

  // Subset construction; dfa[i][ch] is the target set id + 1, 0 for none.
  std::vector<std::vector<int>> dfa;
  for (size_t i = 0; i < sets.size(); ++i) {
    std::vector<int> row(256, 0);
    std::map<std::vector<int>, int> moveCache;
    for (int ch = 1; ch < 256; ++ch) {
      std::vector<int> m;
      for (int s : sets[i])
        if (nfa.st[s].next >= 0 && nfa.st[s].set.test(ch)) m.push_back(nfa.st[s].next);
      if (m.empty()) continue;
      auto it = moveCache.find(m);
      int id;
      if (it != moveCache.end())
        id = it->second;
      else {
        id = intern(nfa.Closure(m));
        moveCache.emplace(m, id);
      }
      row[ch] = id + 1;
    }
    dfa.push_back(std::move(row));
    if (sets.size() > 20000) throw Error("automaton too large");
  }

  // Accept lists: ends of trailing context first, then the other entries with the
  // earliest rule last, because the engine prefers the later entries of a state.
  std::vector<std::vector<unsigned short>> accept(sets.size());
  for (size_t i = 0; i < sets.size(); ++i) {
    std::set<unsigned> tails, others;
    for (int s : sets[i])
      for (unsigned m : nfa.st[s].marks) (m & kTail ? tails : others).insert(m);
    std::vector<unsigned> o(others.begin(), others.end());
    std::sort(o.begin(), o.end(),
              [](unsigned a, unsigned b) { return (a & 0x1fff) > (b & 0x1fff); });
    for (unsigned t : tails) accept[i].push_back((unsigned short)t);
    for (unsigned t : o) accept[i].push_back((unsigned short)t);
  }

  // Layout: start words, state records (plus a closing record), then pools.
  const size_t n = d.starts.size(), N = sets.size();
  auto stateWord = [&](int id) { return n + 3 * (size_t)id; };
  Tables t;
  t.words.assign(n + 3 * (N + 1), 0);
  for (size_t c = 0; c < n; ++c) t.words[c] = (unsigned short)stateWord(startIds[c]);

  std::map<std::vector<unsigned char>, size_t> blockIndex;
  std::map<std::vector<size_t>, size_t> rowIndex, nextIndex;
  std::vector<size_t> pool;  // words after the state records, relative indexes resolved below
  struct Pending {
    size_t blockRow, nextRow;
  };
  std::vector<Pending> pend(N);
  std::vector<std::vector<size_t>> blockRows, nextRows;
  for (size_t i = 0; i < N; ++i) {
    std::vector<int> targets{0};  // class 0: no transition
    std::vector<unsigned char> cls(256, 0);
    for (int ch = 1; ch < 256; ++ch) {
      int tg = dfa[i][ch];
      if (!tg) continue;
      auto it = std::find(targets.begin(), targets.end(), tg);
      if (it == targets.end()) {
        if (targets.size() == 256) throw Error("internal: too many classes");
        targets.push_back(tg);
        it = targets.end() - 1;
      }
      cls[ch] = (unsigned char)(it - targets.begin());
    }
    std::vector<size_t> brow;
    for (int b = 0; b < 16; ++b) {
      std::vector<unsigned char> blk(cls.begin() + 16 * b, cls.begin() + 16 * b + 16);
      auto it = blockIndex.find(blk);
      if (it == blockIndex.end()) {
        it = blockIndex.emplace(blk, t.classes.size()).first;
        t.classes.insert(t.classes.end(), blk.begin(), blk.end());
      }
      brow.push_back(it->second);
    }
    std::vector<size_t> nrow;
    for (int tg : targets) nrow.push_back(tg ? stateWord(tg - 1) : 0);
    auto bi = rowIndex.find(brow);
    if (bi == rowIndex.end()) {
      bi = rowIndex.emplace(brow, blockRows.size()).first;
      blockRows.push_back(brow);
    }
    auto ni = nextIndex.find(nrow);
    if (ni == nextIndex.end()) {
      ni = nextIndex.emplace(nrow, nextRows.size()).first;
      nextRows.push_back(nrow);
    }
    pend[i] = {bi->second, ni->second};
  }
  std::vector<size_t> blockRowAt, nextRowAt;
  for (auto& r : blockRows) {
    blockRowAt.push_back(t.words.size());
    for (size_t v : r) t.words.push_back((unsigned short)v);
  }
  for (auto& r : nextRows) {
    nextRowAt.push_back(t.words.size());
    for (size_t v : r) t.words.push_back((unsigned short)v);
  }
  for (size_t i = 0; i < N; ++i) {
    size_t s = stateWord((int)i);
    t.words[s] = (unsigned short)blockRowAt[pend[i].blockRow];
    t.words[s + 1] = (unsigned short)nextRowAt[pend[i].nextRow];
    t.words[s + 2] = (unsigned short)t.words.size();
    t.words.insert(t.words.end(), accept[i].begin(), accept[i].end());
  }
  t.words[stateWord((int)N) + 2] = (unsigned short)t.words.size();
  if (t.words.size() > 65535) throw Error("tables too large for 16-bit words");
  if (t.classes.size() > 65535) throw Error("class table too large");
  return t;
}

std::string Upper(std::string s) {
  for (auto& c : s) c = (char)toupper((unsigned char)c);
  return s;
}

void WriteFileAtomically(const std::string& path, const std::string& text) {
  if (!plat::ReplaceFile(path, text))
    throw Error("cannot write " + path + ": " + std::strerror(errno));
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& err) {
  std::set<std::string> syms;
  std::vector<std::string> files;
  std::string tokens;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-t" && i + 1 < args.size())
      tokens = args[++i];
    else if (args[i] == "-D" && i + 1 < args.size())
      syms.insert(args[++i]);
    else if (args[i].rfind("-D", 0) == 0 && args[i].size() > 2)
      syms.insert(args[i].substr(2));
    else if (!args[i].empty() && args[i][0] == '-') {
      err << "kleangen: unknown option " << args[i] << "\n";
      return 2;
    } else
      files.push_back(args[i]);
  }
  if (files.size() < 3) {
    err << "usage: kleangen [-D SYMBOL]... [-t TOKENS.h] description.scan [more.l]... output.cpp "
           "output.h\n";
    return 2;
  }
  const std::string outCpp = files[files.size() - 2], outH = files.back();
  files.resize(files.size() - 2);
  try {
    Description d;
    size_t firstMore = 0;
    for (size_t f = 0; f < files.size(); ++f) {
      std::ifstream in(files[f]);
      if (!in) throw Error("cannot open " + files[f]);
      if (f == 1) firstMore = d.rules.size();
      Parse(d, in, files[f], syms, f > 0);
    }
    if (files.size() > 1 && d.insertAt >= 0)
      std::rotate(d.rules.begin() + d.insertAt, d.rules.begin() + static_cast<long>(firstMore),
                  d.rules.end());
    // Actions are numbered in order of first use in the final rule order.
    d.actions.clear();
    bool returns = false;
    for (const Rule& r : d.rules) {
      if (std::find(d.actions.begin(), d.actions.end(), r.action) == d.actions.end())
        d.actions.push_back(r.action);
      returns = returns || !r.returns.empty();
    }
    if (d.rules.empty()) throw Error(files[0] + ": no rules");
    if (d.rules.size() > 8191) throw Error(files[0] + ": too many rules (at most 8191)");
    if (returns && tokens.empty()) throw Error("return(TOKEN) actions need the token header (-t)");
    Tables t = Build(d);
    const std::string P = Upper(d.prefix);
    std::string hdrName = outH;
    size_t slash = hdrName.find_last_of('/');
    if (slash != std::string::npos) hdrName = hdrName.substr(slash + 1);

    std::ostringstream h;
    h << "// Generated by kleangen from " << files[0] << ". Do not edit.\n#pragma once\n\n";
    h << "// Start conditions.\nenum {\n";
    for (size_t i = 0; i < d.starts.size(); ++i)
      h << "  " << P << "_SC_" << d.starts[i] << " = " << i << ",\n";
    h << "};\n\n// Actions of the rules.\nenum {\n";
    for (size_t i = 0; i < d.actions.size(); ++i)
      h << "  " << P << "_" << d.actions[i] << " = " << i + 1 << ",\n";
    h << "};\n\n#define " << P << "_RULE_COUNT " << d.rules.size() << "\n";
    h << "extern const unsigned short " << d.prefix << "_words[" << t.words.size() << "];\n";
    h << "extern const unsigned char " << d.prefix << "_classes[" << t.classes.size() << "];\n";
    h << "// Action of each rule, indexed by rule number (entry 0 unused).\n";
    h << "extern const unsigned short " << d.prefix << "_actions[" << d.rules.size() + 1 << "];\n";
    if (returns) {
      h << "// Token code of each rule whose action is RETURN, else 0.\n";
      h << "extern const int " << d.prefix << "_returns[" << d.rules.size() + 1 << "];\n";
    }

    std::ostringstream c;
    c << "// Generated by kleangen from " << files[0] << ". Do not edit.\n#include \"" << hdrName
      << "\"\n\n";
    c << "const unsigned short " << d.prefix << "_words[" << t.words.size() << "] = {";
    for (size_t i = 0; i < t.words.size(); ++i) c << (i % 16 ? " " : "\n  ") << t.words[i] << ",";
    c << "\n};\n\nconst unsigned char " << d.prefix << "_classes[" << t.classes.size() << "] = {";
    for (size_t i = 0; i < t.classes.size(); ++i)
      c << (i % 16 ? " " : "\n  ") << (int)t.classes[i] << ",";
    c << "\n};\n\nconst unsigned short " << d.prefix << "_actions[" << d.rules.size() + 1
      << "] = {\n  0,\n";
    for (size_t i = 0; i < d.rules.size(); ++i)
      c << "  " << P << "_" << d.rules[i].action << ",  // rule " << i + 1 << ", line "
        << d.rules[i].line << "\n";
    c << "};\n";
    if (returns) {
      std::string ns = tokens.substr(tokens.find_last_of('/') + 1);
      ns = ns.substr(0, ns.find('.'));
      c << "\n#include \"" << tokens << "\"\n\nconst int " << d.prefix << "_returns["
        << d.rules.size() + 1 << "] = {\n  0,\n";
      for (const Rule& r : d.rules)
        c << "  " << (r.returns.empty() ? "0" : ns + "::" + r.returns) << ",\n";
      c << "};\n";
    }

    WriteFileAtomically(outH, h.str());
    WriteFileAtomically(outCpp, c.str());
  } catch (const std::exception& e) {
    err << "kleangen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace kleangen
