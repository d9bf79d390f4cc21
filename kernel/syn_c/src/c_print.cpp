// The printing rules of the C formalism: one interpreter of the layout table (c_layouts.tbl),
// entered through every slot of C_1_PP_Dispatch. A rule tries the common rules (focus,
// comment elision, labels, statement lists, comments), then the operator's patterns in order,
// then the default rule.
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <syn_c/c_formalism.h>
#include <syn_c/c_print.h>
#include <vmcore/exception.h>

#include "c_print_stop.h"

extern const char* const c_layouts_lines[];

namespace {

bool Stopped(PP_StreamP out) {
  if (out->operations != &C_StoppingStreamType) return false;
  C_PrintDoneF done = reinterpret_cast<C_StoppingStreamS*>(out)->done;
  return done != nullptr && done(out);
}

// ---- contexts and separators ----

const PP_ContextDatumS kContexts[] = {{"comments_off", C_PP_COMMENTS_OFF},
                                      {"prefix", C_PP_PREFIX},
                                      {"postfix", C_PP_POSTFIX},
                                      {"focus", C_PP_FOCUS},
                                      {"stat_list", C_PP_STAT_LIST},
                                      {"ifpart", C_PP_IFPART},
                                      {"elsepart", C_PP_ELSEPART},
                                      {"sub_initializer", C_PP_SUB_INITIALIZER},
                                      {"symbol", C_PP_SYMBOL},
                                      {"bold", C_PP_BOLD},
                                      {"italics", C_PP_ITALICS}};

// The module's separators; layouts may use no other.
const PP_SepS kSeps[] = {{PP_SEP_H, 0, 0, 0},  {PP_SEP_H, 1, 0, 0},   {PP_SEP_H, 2, 0, 0},
                         {PP_SEP_V, 0, 0, 0},  {PP_SEP_V, 2, 0, 0},   {PP_SEP_HV, 0, 2, 0},
                         {PP_SEP_HV, 1, 2, 0}, {PP_SEP_HOV, 1, 0, 0}, {PP_SEP_HOV, 1, 2, 0}};

PP_SepP SepH2() { return &kSeps[2]; }
PP_SepP SepH1() { return &kSeps[1]; }
PP_SepP SepV00() { return &kSeps[3]; }

PP_ContextDataP Data() { return &C_1_PP_ContextData; }

// PP_Terminal, inline.
void Terminal(PP_StreamP out, const char* text, PP_Context cont) {
  PP_PutSep(out, nullptr, cont, Data());
  PP_PutText(out, text, cont, Data());
}

// ---- the layout table in memory ----

using Path = std::vector<int>;  // 1-based child ranks

struct Cond {
  enum Kind { kOps, kRange, kCount, kCont } kind = kOps;
  Path path;  // empty: the node itself
  std::vector<VTP_OperatorP> ops;
  int low = 0, high = 0;  // operator index range
  bool counted = false;
  int count = 0;
  bool atLeast = false;
  PP_Context bit = 0;
};

struct Item;

struct Alt {
  std::vector<Cond> conds;
  std::vector<Item> items;
  std::vector<Path> refs;  // children the alternative names
  int elements = 0;        // elements it names outside loops
  int listChild = 0;       // @K: the list is child K (0: the node)
};

struct Item {
  enum Kind {
    kTerminal,
    kBox,
    kSep,
    kChild,
    kElem,
    kLoop,
    kChoice,
    kName,
    kText,
    kText0,
    kList
  } kind;
  std::string text;
  PP_Context extra = 0;
  PP_SepP sep = nullptr;
  Path path;
  std::vector<Item> items;
  std::vector<Alt> alts;
};

enum Category { kPlain, kCommentRule, kLabelRule };

struct OperatorRules {
  std::vector<Alt> patterns;
  Category category = kPlain;
};

struct Table {
  VTP_FormalismP formalism = nullptr;
  std::vector<OperatorRules> ops;
  std::string error;
};

// ---- reading the table ----

struct Token {
  enum Kind {
    kWord,
    kString,
    kLBrack,
    kRBrack,
    kColon,
    kLBrace,
    kRBraceStar,
    kLParen,
    kRParen,
    kBar,
    kArrow,
    kEnd
  } kind;
  std::string text;
  std::string suffix;  // "+ctx" after a string
};

class Reader {
 public:
  Reader(const std::string& row, VTP_FormalismP f) : f_(f) { Tokenize(row); }

  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }

  // OPERATOR CONDITION... -> ITEM...
  bool Row(std::string* op, Alt* alt) {
    if (Peek().kind != Token::kWord) return Fail("operator name expected");
    *op = Next().text;
    while (Peek().kind == Token::kWord && Peek().text != "->") {
      Cond c;
      if (!ReadCond(Next().text, &c)) return false;
      alt->conds.push_back(c);
    }
    if (Peek().kind != Token::kWord || Next().text != "->") return Fail("\"->\" expected");
    if (!Items(&alt->items, Token::kEnd)) return false;
    Finish(alt);
    return !Failed();
  }

 private:
  bool Fail(const std::string& message) {
    if (error_.empty()) error_ = message;
    return false;
  }

  const Token& Peek() const { return tokens_[pos_]; }
  const Token& Next() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }

  void Tokenize(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
      char c = s[i];
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++i;
        continue;
      }
      Token t;
      if (c == '"') {
        t.kind = Token::kString;
        ++i;
        while (i < s.size() && s[i] != '"') {
          if (s[i] == '\\' && i + 1 < s.size()) ++i;
          t.text += s[i++];
        }
        if (i >= s.size()) {
          Fail("unterminated text");
          break;
        }
        ++i;
        if (i < s.size() && s[i] == '+') {
          ++i;
          while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_'))
            t.suffix += s[i++];
        }
      } else if (c == '[') {
        t.kind = Token::kLBrack, ++i;
      } else if (c == ']') {
        t.kind = Token::kRBrack, ++i;
      } else if (c == ':') {
        t.kind = Token::kColon, ++i;
      } else if (c == '{') {
        t.kind = Token::kLBrace, ++i;
      } else if (c == '}' && i + 1 < s.size() && s[i + 1] == '*') {
        t.kind = Token::kRBraceStar, i += 2;
      } else if (c == '(') {
        t.kind = Token::kLParen, ++i;
      } else if (c == ')') {
        t.kind = Token::kRParen, ++i;
      } else if (c == '|') {
        t.kind = Token::kBar, ++i;
      } else if (c == '=' && i + 1 < s.size() && s[i + 1] == '>') {
        t.kind = Token::kArrow, i += 2;
      } else {
        t.kind = Token::kWord;
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) &&
               std::strchr("[]{}():|\"", s[i]) == nullptr)
          t.text += s[i++];
        if (t.text.empty()) {
          Fail(std::string("unexpected character '") + c + "'");
          break;
        }
      }
      tokens_.push_back(t);
    }
    tokens_.push_back(Token{Token::kEnd, "", ""});
  }

  bool Context(const std::string& name, PP_Context* bit) {
    for (const PP_ContextDatumS& d : kContexts)
      if (name == d.name) {
        *bit = d.value;
        return true;
      }
    return Fail("unknown context \"" + name + "\"");
  }

  VTP_OperatorP Op(const std::string& name) {
    VTP_OperatorP op = VTP_OperatorByName(name.c_str(), f_);
    if (op == nullptr) Fail("unknown operator \"" + name + "\"");
    return op;
  }

  bool ReadPath(const std::string& s, Path* path) {
    std::size_t i = 0;
    while (i < s.size()) {
      if (!std::isdigit(static_cast<unsigned char>(s[i]))) return Fail("bad child \"" + s + "\"");
      int n = 0;
      while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        n = n * 10 + (s[i++] - '0');
      if (n < 1) return Fail("bad child \"" + s + "\"");
      path->push_back(n);
      if (i < s.size()) {
        if (s[i] != '.') return Fail("bad child \"" + s + "\"");
        ++i;
      }
    }
    return !path->empty() || Fail("empty child");
  }

  bool ReadCount(const std::string& s, Cond* c) {
    // "0", "1", "1+"
    std::string n = s;
    c->counted = true;
    if (!n.empty() && n.back() == '+') {
      c->atLeast = true;
      n.pop_back();
    }
    if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos)
      return Fail("bad count \"" + s + "\"");
    c->count = std::atoi(n.c_str());
    return true;
  }

  bool ReadCond(const std::string& w, Cond* c) {
    if (w.rfind("cont=", 0) == 0) {
      c->kind = Cond::kCont;
      return Context(w.substr(5), &c->bit);
    }
    if (!w.empty() && w[0] == '#') {
      c->kind = Cond::kCount;
      return ReadCount(w.substr(1), c);
    }
    std::size_t eq = w.find('=');
    if (eq == std::string::npos) return Fail("bad condition \"" + w + "\"");
    if (!ReadPath(w.substr(0, eq), &c->path)) return false;
    std::string spec = w.substr(eq + 1);
    std::size_t range = spec.find("..");
    if (range != std::string::npos) {
      c->kind = Cond::kRange;
      VTP_OperatorP low = Op(spec.substr(0, range)), high = Op(spec.substr(range + 2));
      if (low == nullptr || high == nullptr) return false;
      c->low = low->index;
      c->high = high->index;
      return true;
    }
    c->kind = Cond::kOps;
    std::size_t hash = spec.find('#');
    if (hash != std::string::npos) {
      if (!ReadCount(spec.substr(hash + 1), c)) return false;
      spec.resize(hash);
    }
    std::size_t at = 0;
    while (at <= spec.size()) {
      std::size_t comma = spec.find(',', at);
      if (comma == std::string::npos) comma = spec.size();
      VTP_OperatorP op = Op(spec.substr(at, comma - at));
      if (op == nullptr) return false;
      c->ops.push_back(op);
      at = comma + 1;
    }
    return true;
  }

  bool ReadSep(const std::string& kind, PP_SepP* sep) {
    int k = kind == "h"     ? PP_SEP_H
            : kind == "v"   ? PP_SEP_V
            : kind == "hv"  ? PP_SEP_HV
            : kind == "hov" ? PP_SEP_HOV
                            : 0;
    if (k == 0) return Fail("unknown separator \"" + kind + "\"");
    int n = k == PP_SEP_H ? 1 : k == PP_SEP_V ? 2 : 3;
    int p[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i) {
      if (Peek().kind != Token::kWord ||
          Peek().text.find_first_not_of("0123456789") != std::string::npos)
        return Fail("separator \"" + kind + "\" needs " + std::to_string(n) + " numbers");
      p[i] = std::atoi(Next().text.c_str());
    }
    for (const PP_SepS& s : kSeps)
      if (s.kind == k && s.p1 == p[0] && (n < 2 || s.p2 == p[1]) && (n < 3 || s.p3 == p[2])) {
        *sep = &s;
        return true;
      }
    return Fail("separator \"" + kind + "\" with these numbers is not one of the module's");
  }

  // Reads items until the closing token.
  bool Items(std::vector<Item>* items, Token::Kind close) {
    for (;;) {
      const Token& t = Peek();
      if (t.kind == close) {
        if (close != Token::kEnd) Next();
        return true;
      }
      if (t.kind == Token::kEnd || (close == Token::kBar && t.kind == Token::kRParen))
        return close == Token::kBar ? true : Fail("unbalanced layout");
      Item item{};
      if (!ReadItem(&item)) return false;
      items->push_back(std::move(item));
    }
  }

  bool ReadItem(Item* item) {
    Token t = Next();
    switch (t.kind) {
      case Token::kString:
        item->kind = Item::kTerminal;
        item->text = t.text;
        if (!t.suffix.empty() && !Context(t.suffix, &item->extra)) return false;
        return true;
      case Token::kLBrack: {
        item->kind = Item::kBox;
        if (Peek().kind != Token::kWord) return Fail("box separator expected");
        if (!ReadSep(Next().text, &item->sep)) return false;
        if (Next().kind != Token::kColon) return Fail("\":\" expected after the box separator");
        return Items(&item->items, Token::kRBrack);
      }
      case Token::kLBrace: item->kind = Item::kLoop; return Items(&item->items, Token::kRBraceStar);
      case Token::kLParen:
        item->kind = Item::kChoice;
        for (;;) {
          Alt alt;
          while (Peek().kind == Token::kWord) {
            Cond c;
            if (!ReadCond(Next().text, &c)) return false;
            alt.conds.push_back(c);
          }
          if (Next().kind != Token::kArrow) return Fail("\"=>\" expected in a choice");
          while (Peek().kind != Token::kBar && Peek().kind != Token::kRParen) {
            if (Peek().kind == Token::kEnd) return Fail("unbalanced choice");
            Item sub{};
            if (!ReadItem(&sub)) return false;
            alt.items.push_back(std::move(sub));
          }
          Finish(&alt);
          item->alts.push_back(std::move(alt));
          if (Next().kind == Token::kRParen) return true;
        }
      case Token::kWord: return ReadWord(t.text, item);
      default: return Fail("unexpected \"" + t.text + "\" in a layout");
    }
  }

  bool ReadWord(const std::string& w, Item* item) {
    if (w[0] == '/') {
      item->kind = Item::kSep;
      return ReadSep(w.substr(1), &item->sep);
    }
    if (w[0] == '@') {
      item->kind = Item::kList;
      return ReadPath(w.substr(1), &item->path) &&
             (item->path.size() == 1 || Fail("@ takes one child"));
    }
    std::string base = w, ctx;
    std::size_t plus = w.find('+');
    if (plus != std::string::npos) {
      base = w.substr(0, plus);
      ctx = w.substr(plus + 1);
      if (!Context(ctx, &item->extra)) return false;
    }
    if (base == "e") {
      item->kind = Item::kElem;
    } else if (base == "name") {
      item->kind = Item::kName;
    } else if (base == "text") {
      item->kind = Item::kText;
    } else if (base == "text0") {
      item->kind = Item::kText0;
    } else {
      item->kind = Item::kChild;
      return ReadPath(base, &item->path);
    }
    return true;
  }

  // Children and elements named outside loops and choices.
  static void Collect(const std::vector<Item>& items, Alt* alt, bool inLoop) {
    for (const Item& i : items) {
      switch (i.kind) {
        case Item::kChild: alt->refs.push_back(i.path); break;
        case Item::kElem:
          if (!inLoop) ++alt->elements;
          break;
        case Item::kList:
          alt->listChild = i.path[0];
          alt->refs.push_back(i.path);
          break;
        case Item::kBox: Collect(i.items, alt, inLoop); break;
        case Item::kLoop: Collect(i.items, alt, true); break;
        default: break;
      }
    }
  }

  static void Finish(Alt* alt) {
    for (const Cond& c : alt->conds)
      if (!c.path.empty()) alt->refs.push_back(c.path);
    Collect(alt->items, alt, false);
  }

  VTP_FormalismP f_;
  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  std::string error_;
};

Table Load() {
  Table table;
  VTP_FormalismP f = VTP_FormalismFind("C", 1);
  if (f == nullptr) {
    C_1_Init();
    f = VTP_FormalismFind("C", 1);
  }
  table.formalism = f;
  table.ops.resize(static_cast<std::size_t>(f->operators.count));
  for (const char* name : {"comment", "comment_s"})
    table.ops[VTP_OperatorByName(name, f)->index].category = kCommentRule;
  for (const char* name : {"case", "default", "label"})
    table.ops[VTP_OperatorByName(name, f)->index].category = kLabelRule;

  // Rows, with indented lines continuing the row above.
  std::vector<std::pair<int, std::string>> rows;
  for (int n = 0; c_layouts_lines[n] != nullptr; ++n) {
    std::string line = c_layouts_lines[n];
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    if (first > 0 && !rows.empty())
      rows.back().second += " " + line;
    else
      rows.emplace_back(n + 1, line);
  }
  int lastIndex = -1;
  for (const auto& [lineNumber, text] : rows) {
    Reader reader(text, f);
    std::string opName;
    Alt alt;
    if (reader.Failed() || !reader.Row(&opName, &alt)) {
      table.error = "c_layouts.tbl:" + std::to_string(lineNumber) + ": " + reader.Error();
      return table;
    }
    VTP_OperatorP op = VTP_OperatorByName(opName.c_str(), f);
    if (op == nullptr) {
      table.error =
          "c_layouts.tbl:" + std::to_string(lineNumber) + ": unknown operator \"" + opName + "\"";
      return table;
    }
    if (op->index < lastIndex) {
      table.error = "c_layouts.tbl:" + std::to_string(lineNumber) + ": \"" + opName +
                    "\" out of operator order";
      return table;
    }
    lastIndex = op->index;
    table.ops[op->index].patterns.push_back(std::move(alt));
  }
  return table;
}

const Table& Layouts() {
  static const Table table = Load();
  return table;
}

// ---- running a layout ----

// Child K (1-based) of a node, or null.
VTP_TreeP ChildAt(VTP_TreeP tree, int k) {
  if (tree == nullptr || VTP_OperatorIsAtom(tree->op) || k > VTP_TreeLength(tree)) return nullptr;
  return VTP_TreeDown(tree, k - 1);
}

VTP_TreeP Child(VTP_TreeP tree, const Path& path) {
  for (int k : path) tree = ChildAt(tree, k);
  return tree;
}

int Elements(VTP_TreeP tree) {
  return tree != nullptr && VTP_OperatorIsList(tree->op) ? VTP_TreeLength(tree) : -1;
}

// VTP_TreeAtomValue, inline.
VTP_AtomP AtomValue(VTP_TreeP tree) {
  return VTP_OperatorIsAtom(tree->op) ? reinterpret_cast<VTP_AtomTreeS*>(tree)->value : nullptr;
}

// PP_CallRule without asking the kit for the operator.
void CallRule(PP_DispatchP pp, PP_StreamP out, VTP_TreeP tree, PP_Context cont, int holo) {
  reinterpret_cast<PP_RuleF>(pp[tree->op->index])(out, pp, tree, cont, holo);
}

// VTP_TreeGetAnnot read inline: every node printed is asked for three frames.
VTP_AnnotP FindAnnot(const VTP_TreeS* tree, const VTP_FrameS* frame) {
  for (int i = 0, n = VTP_TreeAnnotCount(tree); i < n; ++i) {
    VTP_AnnotP annot = VTP_TreeAnnotAt(tree, i);
    if (annot->frame == frame) return annot;
  }
  return nullptr;
}

bool CountHolds(const Cond& c, VTP_TreeP t) {
  int n = Elements(t);
  if (n < 0) return false;
  return c.atLeast ? n >= c.count : n == c.count;
}

struct Run {
  PP_StreamP out;
  PP_DispatchP pp;
  VTP_TreeP tree;
  PP_Context cont;
  int holo;
  VTP_TreeP list;
  int cursor;
};

bool Holds(const Alt& alt, const Run& r) {
  for (const Cond& c : alt.conds) {
    switch (c.kind) {
      case Cond::kCont:
        if ((r.cont & c.bit) == 0) return false;
        break;
      case Cond::kCount:
        if (!CountHolds(c, r.tree)) return false;
        break;
      case Cond::kRange: {
        VTP_TreeP t = Child(r.tree, c.path);
        if (t == nullptr) return false;
        int index = t->op->index;
        if (index < c.low || index > c.high) return false;
        break;
      }
      case Cond::kOps: {
        VTP_TreeP t = Child(r.tree, c.path);
        if (t == nullptr) return false;
        bool found = false;
        for (VTP_OperatorP op : c.ops) found = found || t->op == op;
        if (!found || (c.counted && !CountHolds(c, t))) return false;
        break;
      }
    }
  }
  for (const Path& p : alt.refs)
    if (Child(r.tree, p) == nullptr) return false;
  if (alt.elements > 0) {
    VTP_TreeP list = alt.listChild != 0 ? ChildAt(r.tree, alt.listChild) : r.tree;
    if (Elements(list) < alt.elements) return false;
  }
  return true;
}

void PrintChild(const Run& r, VTP_TreeP child, PP_Context extra) {
  PP_Context cont =
      extra != 0 ? (r.cont | extra) & (C_PP_CONTEXT_MASK0 | extra) : r.cont & C_PP_CONTEXT_MASK0;
  CallRule(r.pp, r.out, child, cont, r.holo - 1);
}

const char* AtomString(VTP_TreeP tree) {
  auto* text = static_cast<const char*>(AtomValue(tree));
  return text != nullptr ? text : "";
}

void Execute(const std::vector<Item>& items, Run& r);

void ExecuteItem(const Item& i, Run& r) {
  switch (i.kind) {
    case Item::kTerminal: Terminal(r.out, i.text.c_str(), r.cont | i.extra); break;
    case Item::kBox:
      PP_StartBox(r.out, i.sep, r.cont, Data());
      Execute(i.items, r);
      PP_EndBox(r.out);
      break;
    case Item::kSep: PP_PutSep(r.out, i.sep, r.cont, Data()); break;
    case Item::kChild: {
      VTP_TreeP child = Child(r.tree, i.path);
      if (child != nullptr) PrintChild(r, child, i.extra);
      break;
    }
    case Item::kElem:
      if (r.list != nullptr && r.cursor < Elements(r.list)) {
        VTP_TreeP e = VTP_TreeDown(r.list, r.cursor++);
        if (e != nullptr) PrintChild(r, e, i.extra);
      }
      break;
    case Item::kLoop:
      while (r.list != nullptr && r.cursor < Elements(r.list)) {
        int before = r.cursor;
        Execute(i.items, r);
        if (r.cursor == before) ++r.cursor;
      }
      break;
    case Item::kChoice:
      for (const Alt& alt : i.alts)
        if (Holds(alt, r)) {
          Execute(alt.items, r);
          break;
        }
      break;
    case Item::kList:
      r.list = Child(r.tree, i.path);
      r.cursor = 0;
      break;
    case Item::kName: {
      PP_Context cont = r.cont | i.extra;
      PP_PutSep(r.out, nullptr, cont, Data());
      auto* name = static_cast<VTP_NameP>(AtomValue(r.tree));
      PP_PutText(r.out, name != nullptr && name->text != nullptr ? name->text : "", cont, Data());
      break;
    }
    case Item::kText:
    case Item::kText0: {
      PP_Context cont = r.cont | i.extra;
      PP_PutSep(r.out, nullptr, cont, Data());
      const char* text = AtomString(r.tree);
      if (i.kind == Item::kText0 && text[0] == '\0') {
        PP_PutText(r.out, "", cont, Data());
      } else if (std::strchr(text, '\n') == nullptr) {
        // What PP_PutNLString puts for a text without line feeds, without its copy.
        if (text[0] != '\0') PP_PutText(r.out, text, cont, Data());
      } else {
        PP_PutNLString(r.out, text, cont, Data());
      }
      break;
    }
  }
}

void Execute(const std::vector<Item>& items, Run& r) {
  for (const Item& i : items) {
    if (Stopped(r.out)) return;
    ExecuteItem(i, r);
  }
}

void Again(PP_StreamP out, PP_DispatchP pp, VTP_TreeP tree, PP_Context cont, int holo) {
  CallRule(pp, out, tree, cont, holo);
}

VTP_TreeP Annotation(VTP_TreeP tree, VTP_FrameP frame) {
  VTP_AnnotP annot = frame != nullptr ? FindAnnot(tree, frame) : nullptr;
  return annot != nullptr ? static_cast<VTP_TreeP>(annot->value) : nullptr;
}

void PrintComments(PP_StreamP out, PP_DispatchP pp, VTP_TreeP comments, PP_Context cont, int holo) {
  if (comments != nullptr) CallRule(pp, out, comments, cont & C_PP_CONTEXT_MASK0, holo - 1);
}

// The rule of every operator of the formalism.
void Rule(PP_StreamP out, PP_DispatchP pp, VTP_TreeP tree, PP_Context cont, int holo) {
  if (Stopped(out)) return;
  const Table& table = Layouts();
  if (!table.error.empty()) _Vm_AssertError(table.error.c_str(), __FILE__, __LINE__);
  VTP_OperatorP op = tree->op;
  if (op->formalism != table.formalism || op->index >= table.ops.size()) {
    PP_Default(out, pp, tree, cont, holo);
    return;
  }
  const OperatorRules& rules = table.ops[op->index];

  bool focused = (cont & C_PP_FOCUS) == 0 && C_1_fr_focus != nullptr &&
                 FindAnnot(tree, C_1_fr_focus) != nullptr;
  if (focused) {
    Again(out, pp, tree, cont | C_PP_FOCUS, holo == 0 ? 1 : holo);
    return;
  }
  if (rules.category == kCommentRule && holo == 0) {
    PP_TreeCoordPush(out->udata, tree, out->length);
    PP_TreeCoordPop(out->udata, out->length);
    return;
  }
  if ((cont & C_PP_STAT_LIST) != 0) {
    if (rules.category == kLabelRule) {
      // Labels stay at the margin of the statement list.
      Again(out, pp, tree, cont & ~C_PP_STAT_LIST, holo);
      return;
    }
    PP_StartBox(out, SepH2(), cont, Data());
    Terminal(out, "", cont);
    Again(out, pp, tree, cont & ~C_PP_STAT_LIST, holo);
    PP_EndBox(out);
    return;
  }
  if ((cont & C_PP_POSTFIX) == 0) {
    if (VTP_TreeP comments = Annotation(tree, C_1_fr_postfix)) {
      if ((cont & C_PP_COMMENTS_OFF) != 0) {
        Again(out, pp, tree, cont | C_PP_POSTFIX, holo);
        return;
      }
      PP_StartBox(out, SepH1(), cont, Data());
      Again(out, pp, tree, cont | C_PP_POSTFIX, holo);
      PrintComments(out, pp, comments, cont, holo);
      PP_PutSep(out, SepV00(), cont, Data());
      Terminal(out, "", cont);
      PP_EndBox(out);
      return;
    }
  }
  if ((cont & C_PP_PREFIX) == 0) {
    if (VTP_TreeP comments = Annotation(tree, C_1_fr_prefix)) {
      if ((cont & C_PP_COMMENTS_OFF) != 0) {
        Again(out, pp, tree, cont | C_PP_PREFIX, holo);
        return;
      }
      PP_StartBox(out, SepV00(), cont, Data());
      Terminal(out, "", cont);
      PrintComments(out, pp, comments, cont, holo);
      Again(out, pp, tree, cont | C_PP_PREFIX, holo);
      PP_EndBox(out);
      return;
    }
  }

  Run run{out, pp, tree, cont, holo, tree, 0};
  for (const Alt& alt : rules.patterns) {
    if (!Holds(alt, run)) continue;
    if (alt.listChild != 0) run.list = ChildAt(tree, alt.listChild);
    PP_TreeCoordPush(out->udata, tree, out->length);
    Execute(alt.items, run);
    PP_TreeCoordPop(out->udata, out->length);
    return;
  }
  PP_Default(out, pp, tree, cont, holo);
}

std::array<PP_VoidFunc, C_1_OPERATOR_COUNT> MakeDispatch() {
  std::array<PP_VoidFunc, C_1_OPERATOR_COUNT> table{};
  for (PP_VoidFunc& entry : table) entry = reinterpret_cast<PP_VoidFunc>(&Rule);
  return table;
}

std::array<PP_VoidFunc, C_1_OPERATOR_COUNT> dispatchTable = MakeDispatch();

}  // namespace

const PP_ContextDataS C_1_PP_ContextData = {11, kContexts};

extern "C" {
PP_DispatchP C_1_PP_Dispatch = dispatchTable.data();
}

const char* C_PP_LayoutTableError() { return Layouts().error.c_str(); }
