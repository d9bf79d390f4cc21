// The RIRI compiler: the symbol table of a description's declarations, the operator sets its
// rules select, the scopes of pattern variables, the checks, and the C text of the printer.
#include "treekit/ppmlc.h"

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The generated header declares with the kit's names: they come first.
#include <stdvm.h>
#include <vtp.h>

#include "Riri_f.h"

#include <treekit/riri.h>

#include "../ziror/rarodc_internal.h"

EXCEPTION_DEFINE(EX_PPMLC, ExceptionFunc_EX_ANY, nullptr)

namespace {

using rarodc::Format;

enum Code {
  INTERNAL = 0,
  TR_ILLEGAL = 1,
  BAD_FORM = 2,
  BAD_VERSION = 3,
  PRAGMA_UNDEF = 4,
  OP_UNDEF = 5,
  FR_UNDEF = 7,
  VAR_UNDEF = 10,
  OP_ARITY = 13,
  MIXED_CONTEXTS = 14,
  WRONG_KIND = 16,
  ATOM_ON_CHILDREN = 18,
  ATOM_TYPES = 19,
  MULTIPLE_LIST = 20,
  CHILDREN_ON_ATOM = 21,
  NEED_LIST = 22,
};

// Messages by code; an empty slot prints "Unknown Error %d %s\n".
constexpr const char* kMessages[] = {
    "INTERNAL\n",
    "TR_ILLEGAL\n",
    "BAD_FORM %s\n",
    "BAD_VERSION %s\n",
    "PRAGMA_UNDEF %s\n",
    "OP_UNDEF %s\n",
    "PH_UNDEF %s\n",
    "FR_UNDEF %s\n",
    "CTX_UNDEF %s\n",
    "SEP_UNDEF %s\n",
    "VAR_UNDEF %s\n",
    "PH_REDEF %s\n",
    "VAR_REUSED %s\n",
    "OP_ARITY %s\n",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "MULTIPLE_LIST %s\n",
    nullptr,
    "NEED_LIST %s\n",
};

struct Failure {
  std::string report;
  VTP_TreeP node = nullptr;
};

Failure& LastFailure() {
  static Failure failure;
  return failure;
}

[[noreturn]] void Fail(int code, VTP_TreeP node, const std::string& text = "") {
  std::string report = rarodc::PositionLine(node);
  const int n = static_cast<int>(sizeof kMessages / sizeof kMessages[0]);
  if (code >= 0 && code < n && kMessages[code] != nullptr)
    report += Format(kMessages[code], text.c_str());
  else
    report += Format("Unknown Error %d %s\n", code, text.c_str());
  LastFailure() = Failure{report, node};
  _Exception_Raise(&EX_PPMLC, LastFailure().report.c_str());
}

bool Is(VTP_TreeP node, VTP_OperatorP op) {
  return node != nullptr && VTP_TreeOperator(node) == op;
}

int Length(VTP_TreeP node) {
  if (node == nullptr || VTP_OperatorIsAtom(VTP_TreeOperator(node))) Fail(TR_ILLEGAL, node);
  return VTP_TreeLength(node);
}

VTP_TreeP Down(VTP_TreeP node, int i) {
  if (Length(node) <= i || VTP_TreeDown(node, i) == nullptr) Fail(TR_ILLEGAL, node);
  return VTP_TreeDown(node, i);
}

std::string Text(VTP_TreeP node) {
  if (node == nullptr || VTP_TreeAtomType(node) != vtp_at_string) return "";
  const auto* text = static_cast<const char*>(VTP_TreeAtomValue(node));
  return text != nullptr ? text : "";
}

bool IsName(VTP_TreeP node) { return Is(node, RIRI_1_op_ident) || Is(node, RIRI_1_op_xident); }

std::string Name(VTP_TreeP node) {
  if (!IsName(node)) Fail(TR_ILLEGAL, node);
  return Text(node);
}

template <class T>
std::vector<T*> Items(const TListS& list) {
  std::vector<T*> out;
  for (int i = 0; i < list.count; ++i) out.push_back(static_cast<T*>(list.items[i]));
  return out;
}

using OpSet = std::vector<VTP_OperatorP>;

void AddOnce(OpSet& set, VTP_OperatorP op) {
  for (auto* o : set)
    if (o == op) return;
  set.push_back(op);
}

enum class SymbolKind { AtomConstant, OperatorSet, Context, Constant, Separator };

struct Symbol {
  std::string name;
  std::string cName;
  SymbolKind kind;
  std::string data;                 // atom constant: its initialiser; constant: its number
  OpSet set;                        // operator set
  bool global = false;              // context
  std::string sepKind;              // separator, in capitals
  std::vector<std::string> params;  // separator
};

enum class VarKind { Tree, Atom, Node, Sublist };

struct Variable {
  std::string name;
  std::string cName;
  VarKind kind;
};

// A statement of a block: its text, and whether it is a block (ends with "\n", not ";\n").
struct Statement {
  std::string text;
  bool block = false;
};

enum class BlockKind { Operator, Numbered, Alternative, Clause };

struct Block {
  BlockKind kind;
  Block* outer;
  int depth;  // enclosing blocks
  std::vector<Variable> vars;
  std::vector<std::string> conditions;
  std::vector<Statement> statements;
};

// Whether text is one parenthesised whole, as "(a == b)" is and "(a) && (b)" is not.
bool Parenthesised(const std::string& text) {
  if (text.size() < 2 || text.front() != '(' || text.back() != ')') return false;
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) return i + 1 == text.size();
  }
  return false;
}

// A lone item already in parentheses is not wrapped again: clang reads "((holo == 0))" as an
// assignment meant as a comparison and warns.
std::string Join(const char* op, const std::vector<std::string>& items) {
  if (items.empty()) return std::string(op) == "&&" ? "(1)" : "()";
  if (items.size() == 1 && Parenthesised(items[0])) return items[0];
  std::string out = "(";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += Format(" %s \n", op);
    out += items[i];
  }
  return out + ")";
}

std::string Infix(const char* op, const std::string& left, const std::string& right) {
  return "(" + left + Format(" %s  ", op) + right + ")";
}

std::string Call(const std::string& name, const std::vector<std::string>& args) {
  std::string out = name + "(";
  for (size_t i = 0; i < args.size(); ++i) out += (i > 0 ? ", " : "") + args[i];
  return out + ")";
}

std::string Write(const Block& b) {
  std::string out = "{\n";
  for (const auto& v : b.vars) {
    if (v.kind == VarKind::Atom) out += "VTP_AtomP " + v.cName + ";\n";
    if (v.kind == VarKind::Node) out += "VTP_TreeP " + v.cName + ";\n";
    if (v.kind == VarKind::Sublist) out += "PP_ListS " + v.cName + ";\n";
  }
  if (b.kind != BlockKind::Clause) out += "if\n" + Join("&&", b.conditions) + "{\n";
  for (const auto& s : b.statements) out += s.text + (s.block ? "\n" : ";\n");
  switch (b.kind) {
    case BlockKind::Numbered: out += "return(1);\n} else return(0);\n"; break;
    case BlockKind::Operator: out += "return;\n}\n"; break;
    case BlockKind::Alternative: out += "break;\n}\n"; break;
    case BlockKind::Clause: break;
  }
  return out + "}\n";
}

// The parameters of a separator record (PP_SepS: p1, p2, p3).
constexpr size_t kSeparatorParams = 3;

class Compiler {
 public:
  Compiler(VTP_FormalismP formalism) : f_(formalism), ops_(Items<VTP_OperatorS>(f_->operators)) {
    rules_.resize(ops_.size());
  }

  int Run(VTP_TreeP root, const std::string& base, const char* dll) {
    if (!Is(root, RIRI_1_op_pprinter)) Fail(TR_ILLEGAL, root);
    const std::string name = Name(Down(root, 0));
    if (name != f_->name) Fail(BAD_FORM, root, name);
    VTP_TreeP version = Down(root, 1);
    if (!Is(version, RIRI_1_op_integer)) Fail(TR_ILLEGAL, version);
    const int v = std::atoi(Text(version).c_str());
    if (v != f_->version) Fail(BAD_VERSION, root, std::to_string(v));
    base_ = Format("%s_%d_PP", f_->name, f_->version);
    VTP_TreeP decls = Down(root, 3);
    if (Is(decls, RIRI_1_op_declarations))
      for (int i = 0; i < Length(decls); ++i) Declare(Down(decls, i));
    else if (!Is(decls, RIRI_1_op_void))
      Fail(TR_ILLEGAL, decls);
    Zones(Down(root, 4));
    rarodc::WriteWhole(base + "_pp.h", Header(dll));
    VTP_TreeP code = Down(root, 2);
    rarodc::WriteWhole(base + "_pp.c", Source(dll, Is(code, RIRI_1_op_code) ? &code : nullptr));
    return 0;
  }

 private:
  VTP_FormalismP f_;
  std::vector<VTP_OperatorP> ops_;
  std::string base_;
  std::vector<Symbol> symbols_;
  std::vector<std::vector<std::string>> rules_;  // per operator index
  std::vector<std::string> numbered_;
  int maskDepth_ = 0;
  // Whether the rule being translated reads its pretty context (it calls a function), and, by
  // depth, whether a context scope's mask is read: the rule declares only what it reads.
  bool prettyContextUsed_ = false;
  std::vector<bool> maskUsed_;

  std::string FName() const { return Format("%s_%d", f_->name, f_->version); }

  Symbol& Make(const std::string& name, SymbolKind kind) {
    const std::string cName = "_riri_" + (name.empty() ? std::to_string(symbols_.size()) : name);
    symbols_.push_back(Symbol{name, cName, kind, {}, {}, false, {}, {}});
    return symbols_.back();
  }

  const Symbol* Find(const std::string& name) const {
    for (const auto& s : symbols_)
      if (s.name == name) return &s;
    return nullptr;
  }

  const Symbol& Lookup(VTP_TreeP nameNode, SymbolKind kind) {
    const std::string name = Name(nameNode);
    const Symbol* s = Find(name);
    if (s == nullptr) Fail(VAR_UNDEF, nameNode, name);
    if (s->kind != kind) Fail(WRONG_KIND, nameNode);
    return *s;
  }

  // --- Declarations.

  void Declare(VTP_TreeP d) {
    if (Is(d, RIRI_1_op_pragma)) {
      const std::string name = Name(Down(d, 0));
      if (name != "name") Fail(PRAGMA_UNDEF, d, name);
      VTP_TreeP args = Down(d, 1);
      if (Length(args) != 1 || !Is(Down(args, 0), RIRI_1_op_string)) Fail(TR_ILLEGAL, args);
      base_ = Text(Down(args, 0));
    } else if (Is(d, RIRI_1_op_phylum_decl)) {
      const std::string name = Name(Down(d, 0));
      OpSet set = Set(Down(d, 1));
      Make(name, SymbolKind::OperatorSet).set = std::move(set);
    } else if (Is(d, RIRI_1_op_context_decl)) {
      const std::string name = Name(Down(d, 0));
      VTP_TreeP scope = Down(d, 1);
      if (!Is(scope, RIRI_1_op_global) && !Is(scope, RIRI_1_op_local)) Fail(TR_ILLEGAL, scope);
      Make(name, SymbolKind::Context).global = Is(scope, RIRI_1_op_global);
    } else if (Is(d, RIRI_1_op_constant_decl)) {
      const std::string name = Name(Down(d, 0));
      VTP_TreeP value = Down(d, 1);
      if (!Is(value, RIRI_1_op_integer)) Fail(TR_ILLEGAL, value);
      Make(name, SymbolKind::Constant).data = Text(value);
    } else if (Is(d, RIRI_1_op_separator_decl)) {
      const std::string name = Name(Down(d, 0));
      VTP_TreeP sep = Down(d, 1);
      if (!Is(sep, RIRI_1_op_sep)) Fail(TR_ILLEGAL, sep);
      MakeSeparator(name, sep);
    } else {
      Fail(TR_ILLEGAL, d);
    }
  }

  Symbol& MakeSeparator(const std::string& name, VTP_TreeP sep) {
    std::string kind = Name(Down(sep, 0));
    for (char& c : kind) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::vector<std::string> params;
    VTP_TreeP ps = Down(sep, 1);
    for (int i = 0; i < Length(ps); ++i) params.push_back(Param(Down(ps, i)));
    Symbol& s = Make(name, SymbolKind::Separator);
    s.sepKind = kind;
    s.params = std::move(params);
    return s;
  }

  // An integer as written, or a constant's C name.
  std::string Param(VTP_TreeP p) {
    if (Is(p, RIRI_1_op_integer)) return Text(p);
    if (IsName(p)) return Lookup(p, SymbolKind::Constant).cName;
    Fail(TR_ILLEGAL, p);
  }

  // --- Operator sets.

  OpSet Named(VTP_TreeP nameNode) {
    const std::string name = Name(nameNode);
    const Symbol* s = Find(name);
    if (s != nullptr && s->kind == SymbolKind::OperatorSet) return s->set;
    if (VTP_PhylumP ph = VTP_PhylumByName(name.c_str(), f_)) {
      OpSet set;
      for (auto* op : Items<VTP_OperatorS>(ph->operators)) AddOnce(set, op);
      return set;
    }
    if (VTP_OperatorP op = VTP_OperatorByName(name.c_str(), f_)) return {op};
    Fail(OP_UNDEF, nameNode, name);
  }

  OpSet Names(VTP_TreeP n) {
    if (IsName(n)) return Named(n);
    if (!Is(n, RIRI_1_op_enum)) Fail(TR_ILLEGAL, n);
    OpSet set;
    for (int i = 0; i < Length(n); ++i)
      for (auto* op : Named(Down(n, i))) AddOnce(set, op);
    return set;
  }

  OpSet Set(VTP_TreeP n) {
    if (Is(n, RIRI_1_op_void)) {
      VTP_PhylumP every = VTP_PhylumByName("EVERY", f_);
      return every != nullptr ? Items<VTP_OperatorS>(every->operators) : OpSet{};
    }
    if (Is(n, RIRI_1_op_union) || Is(n, RIRI_1_op_differ)) {
      OpSet set = Set(Down(n, 0));
      const OpSet names = Names(Down(n, 1));
      if (Is(n, RIRI_1_op_union)) {
        for (auto* op : names) AddOnce(set, op);
        return set;
      }
      OpSet out;
      for (auto* op : set) {
        bool removed = false;
        for (auto* o : names) removed = removed || o == op;
        if (!removed) out.push_back(op);
      }
      return out;
    }
    return Names(n);
  }

  // --- Rules.

  void Zones(VTP_TreeP zones) {
    if (!Is(zones, RIRI_1_op_zones)) Fail(TR_ILLEGAL, zones);
    for (int i = 0; i < Length(zones); ++i) {
      VTP_TreeP z = Down(zones, i);
      if (Is(z, RIRI_1_op_chapter))
        Zones(Down(z, 1));
      else if (Is(z, RIRI_1_op_rule))
        Rule(z);
      else
        Fail(TR_ILLEGAL, z);
    }
  }

  static std::string VarName(VTP_TreeP n) {
    if (Is(n, RIRI_1_op_ident) || Is(n, RIRI_1_op_xident) || Is(n, RIRI_1_op_nlist)) return Text(n);
    if (Is(n, RIRI_1_op_node)) return VarName(VTP_TreeDown(n, 0));
    return "";
  }

  static const Variable& Bind(Block& b, const std::string& name, VarKind kind) {
    b.vars.push_back(
        Variable{name, Format("_pp_%d_%d", static_cast<int>(b.vars.size()), b.depth), kind});
    return b.vars.back();
  }

  static const Variable* FindVar(const Block* b, const std::string& name) {
    for (; b != nullptr; b = b->outer)
      for (const auto& v : b->vars)
        if (!v.name.empty() && v.name == name) return &v;
    return nullptr;
  }

  static Variable Var(const Block& b, VTP_TreeP nameNode) {
    const std::string name = Name(nameNode);
    const Variable* v = FindVar(&b, name);
    if (v == nullptr) Fail(VAR_UNDEF, nameNode, name);
    return *v;
  }

  void Rule(VTP_TreeP rule) {
    VTP_TreeP filter = Down(rule, 0);
    if (!Is(filter, RIRI_1_op_filter)) Fail(TR_ILLEGAL, filter);
    VTP_TreeP node = Down(filter, 2);
    if (!Is(node, RIRI_1_op_node)) Fail(TR_ILLEGAL, node);
    maskDepth_ = 0;
    prettyContextUsed_ = false;
    Block b{BlockKind::Operator, nullptr, 0, {}, {}, {}};
    b.vars.push_back(Variable{VarName(node), "tree", VarKind::Tree});
    b.statements.push_back(
        {"PP_TreeCoordPush((PP_TreeCoordP)(((PP_StreamP)out)->udata), tree, "
         "((PP_StreamP)out)->length)"});
    FilterContexts(b, Down(filter, 0));
    VTP_TreeP holo = Down(filter, 1);
    if (Is(holo, RIRI_1_op_holoph)) {
      VTP_TreeP v = Down(holo, 0);
      const std::string value = Is(v, RIRI_1_op_integer) ? Text(v)
                                : IsName(v)              ? Lookup(v, SymbolKind::Constant).cName
                                                         : (Fail(TR_ILLEGAL, v), "");
      b.conditions.push_back("(holo == " + value + ")");
    } else if (!Is(holo, RIRI_1_op_void)) {
      Fail(TR_ILLEGAL, holo);
    }
    const OpSet set = Pattern(b, node, "tree", false);
    Elements(b, Down(rule, 1));
    b.statements.push_back(
        {"PP_TreeCoordPop((PP_TreeCoordP)(((PP_StreamP)out)->udata), ((PP_StreamP)out)->length)"});
    if (prettyContextUsed_)
      b.statements.insert(b.statements.begin(), {"PP_PrettyContextS prettyContext"});
    if (set.size() == 1) {
      rules_[set[0]->index].push_back(Write(b));
      return;
    }
    b.kind = BlockKind::Numbered;
    const int n = static_cast<int>(numbered_.size());
    for (auto* op : set)
      rules_[op->index].push_back(Format("if(PP_Rule_%d(out, pp, tree, cont, holo)) return;\n", n));
    numbered_.push_back(Write(b));
  }

  // The contexts of a filter or element: {names, plus/minus form}; each entry {C name, excluded}.
  struct Contexts {
    bool exact = true;
    std::vector<std::pair<std::string, bool>> items;
  };

  Contexts ReadContexts(VTP_TreeP cs) {
    Contexts out;
    if (Is(cs, RIRI_1_op_void)) return out;
    if (!Is(cs, RIRI_1_op_contexts)) Fail(TR_ILLEGAL, cs);
    int plain = 0, signed_ = 0;
    for (int i = 0; i < Length(cs); ++i) {
      VTP_TreeP c = Down(cs, i);
      const bool plus = Is(c, RIRI_1_op_plus), minus = Is(c, RIRI_1_op_minus);
      (plus || minus ? signed_ : plain)++;
      if (plain > 0 && signed_ > 0) Fail(MIXED_CONTEXTS, cs);
      VTP_TreeP name = plus || minus ? Down(c, 0) : c;
      out.items.emplace_back(Lookup(name, SymbolKind::Context).cName, minus);
    }
    out.exact = signed_ == 0;
    return out;
  }

  void FilterContexts(Block& b, VTP_TreeP cs) {
    const Contexts c = ReadContexts(cs);
    if (c.items.empty()) return;
    if (c.exact) {
      std::vector<std::string> names;
      for (const auto& [n, excluded] : c.items) names.push_back(n);
      b.conditions.push_back(Infix("==", "cont", Join("+", names)));
      return;
    }
    for (const auto& [n, excluded] : c.items)
      b.conditions.push_back((excluded ? "!(cont & " : "(cont & ") + n + ")");
  }

  // Tests a pattern node on the variable var; node variables get an operator test.
  OpSet Pattern(Block& b, VTP_TreeP node, const std::string& var, bool nodeVar) {
    const OpSet set = Set(Down(node, 1));
    if (nodeVar) {
      std::vector<std::string> tests;
      for (auto* op : set)
        tests.push_back(
            Format("PP_CheckOper(%s, %s_op_%s)", var.c_str(), FName().c_str(), op->name));
      b.conditions.push_back(Join("||", tests));
    }
    VTP_TreeP childhood = Down(node, 2);
    if (Is(childhood, RIRI_1_op_atom)) {
      for (auto* op : set)
        if (!VTP_OperatorIsAtom(op)) Fail(ATOM_ON_CHILDREN, childhood, op->name);
      VTP_TreeP value = Down(childhood, 0);
      if (IsName(value)) {
        const Variable& v = Bind(b, Text(value), VarKind::Atom);
        b.conditions.push_back(Format("PP_AtomValue(%s, %s)", var.c_str(), v.cName.c_str()));
      } else if (Is(value, RIRI_1_op_string)) {
        VTP_AtomTypeP type = nullptr;
        for (auto* op : set) {
          if (type != nullptr && VTP_OperatorAtomType(op) != type) Fail(ATOM_TYPES, childhood);
          type = VTP_OperatorAtomType(op);
        }
        // An empty set has no atom type to compare with: it is refused like a mixed one.
        if (type == nullptr) Fail(ATOM_TYPES, childhood);
        const std::string c = AtomConstant(type, Text(value));
        b.conditions.push_back(
            Format("PP_CheckAtomValue(%s, %s, vtp_at_%s)", var.c_str(), c.c_str(), type->name));
      } else {
        Fail(TR_ILLEGAL, value);
      }
    } else if (Is(childhood, RIRI_1_op_children)) {
      Children(b, childhood, set, var);
    } else if (!Is(childhood, RIRI_1_op_void)) {
      Fail(TR_ILLEGAL, childhood);
    }
    VTP_TreeP frames = Down(node, 3);
    if (!Is(frames, RIRI_1_op_frames)) Fail(TR_ILLEGAL, frames);
    for (int i = 0; i < Length(frames); ++i) {
      VTP_TreeP fr = Down(frames, i);
      if (!Is(fr, RIRI_1_op_frame)) Fail(TR_ILLEGAL, fr);
      const std::string name = Name(Down(fr, 0));
      VTP_FrameP frame = VTP_FrameByName(name.c_str(), f_);
      if (frame == nullptr) Fail(FR_UNDEF, frames, name);
      const std::string frName = FName() + "_fr_" + name;
      VTP_TreeP value = Down(fr, 1);
      if (Is(value, RIRI_1_op_void)) {
        b.conditions.push_back(Format("PP_CheckAnnot(%s, %s)", var.c_str(), frName.c_str()));
        continue;
      }
      if (!Is(value, RIRI_1_op_atom)) Fail(TR_ILLEGAL, value);
      VTP_TreeP v = Down(value, 0);
      if (IsName(v)) {
        const Variable& a = Bind(b, Text(v), VarKind::Atom);
        b.conditions.push_back(
            Format("PP_AnnotValue(%s, %s, %s)", var.c_str(), frName.c_str(), a.cName.c_str()));
      } else if (Is(v, RIRI_1_op_string)) {
        const std::string c = AtomConstant(frame->atomType, Text(v));
        b.conditions.push_back(Format("PP_CheckAnnotValue(%s, %s, %s, vtp_at_%s)", var.c_str(),
                                      frName.c_str(), c.c_str(), frame->atomType->name));
      } else {
        Fail(TR_ILLEGAL, v);
      }
    }
    return set;
  }

  std::string AtomConstant(VTP_AtomTypeP type, const std::string& text) {
    Symbol& s = Make("y" + std::to_string(symbols_.size()), SymbolKind::AtomConstant);
    s.data = Format("VTP_ATOM_FROM_STRING(vtp_at_%s, \"%s\")", type->name, Escape(text).c_str());
    return s.cName;
  }

  static std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    return out;
  }

  static bool IsList(VTP_TreeP c) { return Is(c, RIRI_1_op_nlist) || Is(c, RIRI_1_op_ulist); }

  void Children(Block& b, VTP_TreeP children, const OpSet& set, const std::string& var) {
    const int n = Length(children);
    int list = -1;
    for (int i = 0; i < n; ++i) {
      VTP_TreeP c = Down(children, i);
      if (!IsList(c)) continue;
      if (list >= 0) Fail(MULTIPLE_LIST, c, Text(c));
      list = i;
    }
    bool hasList = false;
    for (auto* op : set) {
      if (VTP_OperatorIsAtom(op)) Fail(CHILDREN_ON_ATOM, children, op->name);
      if (VTP_OperatorIsFixed(op) && (list >= 0 || n != op->arity))
        Fail(OP_ARITY, children, op->name);
      if (op->arity == VTP_LIST1_ARITY && n < 1) Fail(OP_ARITY, children, op->name);
      hasList = hasList || VTP_OperatorIsList(op);
    }
    if (hasList && list < 0)
      b.conditions.push_back(Format("(VTP_TreeLength(%s) == %d)", var.c_str(), n));
    else if (hasList && n > 1)
      b.conditions.push_back(Format("(VTP_TreeLength(%s) >= %d)", var.c_str(), n - 1));
    for (int i = 0; i < n; ++i) {
      VTP_TreeP c = Down(children, i);
      const int k = n - i;
      if (IsList(c)) {
        const Variable& v = Bind(b, VarName(c), VarKind::Sublist);
        b.conditions.push_back(
            Format("PP_Sublist(%s, %d, -%d, %s)", var.c_str(), i, k, v.cName.c_str()));
        continue;
      }
      if (!Is(c, RIRI_1_op_node) && !IsName(c)) Fail(TR_ILLEGAL, c);
      const std::string cName = Bind(b, VarName(c), VarKind::Node).cName;
      if (list < 0 || i < list)
        b.conditions.push_back(Format("PP_Down(%s, %d, %s)", var.c_str(), i, cName.c_str()));
      else
        b.conditions.push_back(Format("PP_Down(%s, -%d, %s)", var.c_str(), k, cName.c_str()));
      if (Is(c, RIRI_1_op_node)) Pattern(b, c, cName, true);
    }
  }

  // --- Elements.

  void Elements(Block& b, VTP_TreeP elems) {
    if (!Is(elems, RIRI_1_op_elems)) Fail(TR_ILLEGAL, elems);
    for (int i = 0; i < Length(elems); ++i) Element(b, Down(elems, i));
  }

  std::string SeparatorOf(VTP_TreeP sep) {
    if (!Is(sep, RIRI_1_op_sep)) Fail(TR_ILLEGAL, sep);
    if (Length(Down(sep, 1)) > 0) return MakeSeparator("", sep).cName;
    return Lookup(Down(sep, 0), SymbolKind::Separator).cName;
  }

  std::string Value(const Block& b, VTP_TreeP v) {
    if (Is(v, RIRI_1_op_integer)) return Text(v);
    if (Is(v, RIRI_1_op_string)) return "\"" + Text(v) + "\"";
    if (IsName(v)) return Var(b, v).cName;
    if (Is(v, RIRI_1_op_funcall)) return Funcall(b, v);
    Fail(TR_ILLEGAL, v);
  }

  std::string Funcall(const Block& b, VTP_TreeP call) {
    prettyContextUsed_ = true;
    std::vector<std::string> args{"&prettyContext"};
    VTP_TreeP as = Down(call, 1);
    if (!Is(as, RIRI_1_op_args)) Fail(TR_ILLEGAL, as);
    for (int i = 0; i < Length(as); ++i) {
      VTP_TreeP a = Down(as, i);
      if (Is(a, RIRI_1_op_funcall)) Fail(TR_ILLEGAL, a);
      args.push_back(Value(b, a));
    }
    return Call("", {"prettyContext.out = out", "prettyContext.dispatch = pp",
                     "prettyContext.context = cont", "prettyContext.context_data = &contextData",
                     "prettyContext.holo = holo", Call(Name(Down(call, 0)), args)});
  }

  std::string Condition(const Block& b, VTP_TreeP c) {
    static const std::pair<VTP_OperatorP*, const char*> kInfix[] = {
        {&RIRI_1_op_and, "&&"}, {&RIRI_1_op_or, "||"}, {&RIRI_1_op_eq, "=="},
        {&RIRI_1_op_gt, ">"},   {&RIRI_1_op_ge, ">="}, {&RIRI_1_op_ne, "!="},
        {&RIRI_1_op_lt, "<"},   {&RIRI_1_op_le, "<="}};
    for (const auto& [op, text] : kInfix)
      if (Is(c, *op)) return Infix(text, Condition(b, Down(c, 0)), Condition(b, Down(c, 1)));
    if (Is(c, RIRI_1_op_not)) return "!(" + Condition(b, Down(c, 0)) + ")";
    if (Is(c, RIRI_1_op_parenth)) return Condition(b, Down(c, 0));
    return Value(b, c);
  }

  void Element(Block& b, VTP_TreeP e) {
    if (Is(e, RIRI_1_op_string)) {
      b.statements.push_back({"PP_Terminal(out, \"" + Escape(Text(e)) + "\", cont, &contextData)"});
    } else if (Is(e, RIRI_1_op_sep)) {
      b.statements.push_back({"PP_PutSep(out, " + SeparatorOf(e) + ", cont, &contextData)"});
    } else if (Is(e, RIRI_1_op_box)) {
      b.statements.push_back(
          {"PP_StartBox(out, " + SeparatorOf(Down(e, 0)) + ", cont, &contextData)"});
      Elements(b, Down(e, 1));
      b.statements.push_back({"PP_EndBox(out)"});
    } else if (Is(e, RIRI_1_op_loop)) {
      VTP_TreeP name = Down(e, 0);
      const Variable* v = FindVar(&b, Text(name));
      if (v == nullptr) Fail(VAR_UNDEF, name, Text(name));
      if (v->kind != VarKind::Sublist) Fail(NEED_LIST, name, v->cName);
      b.statements.push_back({"PP_SublistMap(" + v->cName + ")"});
      Elements(b, Down(e, 1));
      b.statements.push_back({"PP_SublistEndMap()"});
    } else if (Is(e, RIRI_1_op_reccall)) {
      Reccall(b, e);
    } else if (Is(e, RIRI_1_op_funcall)) {
      b.statements.push_back({Funcall(b, e)});
    } else if (Is(e, RIRI_1_op_match)) {
      const Variable v = Var(b, Down(e, 0));
      VTP_TreeP alts = Down(e, 1);
      b.statements.push_back({"while(1) {"});
      for (int i = 0; i < Length(alts); ++i) {
        VTP_TreeP alt = Down(alts, i);
        if (!Is(alt, RIRI_1_op_alternative)) Fail(TR_ILLEGAL, alt);
        Block a{BlockKind::Alternative, &b, b.depth + 1, {}, {}, {}};
        VTP_TreeP node = Down(alt, 0);
        if (!Is(node, RIRI_1_op_node)) Fail(TR_ILLEGAL, node);
        Pattern(a, node, v.cName, v.kind == VarKind::Node);
        Elements(a, Down(alt, 1));
        b.statements.push_back({Write(a), true});
      }
      b.statements.push_back({"break;}"});
    } else if (Is(e, RIRI_1_op_if)) {
      std::string choice;
      for (int i = 0; i < Length(e); ++i) {
        VTP_TreeP clause = Down(e, i);
        if (!Is(clause, RIRI_1_op_clause)) Fail(TR_ILLEGAL, clause);
        Block c{BlockKind::Clause, &b, b.depth + 1, {}, {}, {}};
        VTP_TreeP cond = Down(clause, 0);
        if (Is(cond, RIRI_1_op_void))
          choice += i == 0 ? "if (1)\n" : "else\n";
        else
          choice += (i == 0 ? "if (" : "else if (") + Condition(b, cond) + ")\n";
        Elements(c, Down(clause, 1));
        choice += Write(c);
      }
      b.statements.push_back({choice});
    } else if (Is(e, RIRI_1_op_context_elem) && Is(Down(e, 0), RIRI_1_op_void)) {
      // An element without contexts keeps the rule's context: no scope.
      Element(b, Down(e, 1));
    } else if (Is(e, RIRI_1_op_context_elem)) {
      const Contexts cs = ReadContexts(Down(e, 0));
      const int d = maskDepth_;
      b.statements.push_back({"{ PP_Context savedCont = cont"});
      // The scope's mask, kept only when a call in the scope reads it.
      const auto maskAt = static_cast<std::ptrdiff_t>(b.statements.size());
      b.statements.push_back({Format("PP_Context contextMask%d = contextMask%d", d + 1, d)});
      maskDepth_ = d + 1;
      if (maskUsed_.size() < static_cast<size_t>(d + 2)) maskUsed_.resize(d + 2);
      maskUsed_[d + 1] = false;
      std::string assign = cs.exact ? "cont = 0" : "cont = cont";
      for (const auto& [n, excluded] : cs.items) {
        if (!excluded) b.statements.push_back({Format("contextMask%d |= %s", d + 1, n.c_str())});
        assign += (excluded ? " &~ " : " | ") + n;
      }
      const auto maskEnd = static_cast<std::ptrdiff_t>(b.statements.size());
      b.statements.push_back({assign});
      Element(b, Down(e, 1));
      b.statements.push_back({"cont = savedCont; }"});
      maskDepth_ = d;
      if (!maskUsed_[d + 1])
        b.statements.erase(b.statements.begin() + maskAt, b.statements.begin() + maskEnd);
      else
        maskUsed_[d] = true;
    } else {
      Fail(TR_ILLEGAL, e);
    }
  }

  void Reccall(Block& b, VTP_TreeP e) {
    const Variable v = Var(b, Down(e, 1));
    const bool self = v.kind == VarKind::Tree;
    VTP_TreeP h = Down(e, 0);
    std::string depth;
    if (Is(h, RIRI_1_op_void)) {
      depth = self ? "(holo - 0)" : "(holo - 1)";
    } else if (Is(h, RIRI_1_op_holoph)) {
      VTP_TreeP s = Down(h, 0);
      if (Is(s, RIRI_1_op_integer)) {
        depth = Text(s);
      } else if (Is(s, RIRI_1_op_plus) || Is(s, RIRI_1_op_minus)) {
        depth =
            std::string(Is(s, RIRI_1_op_plus) ? "(holo + " : "(holo - ") + Param(Down(s, 0)) + ")";
      } else {
        Fail(TR_ILLEGAL, s);
      }
    } else {
      Fail(TR_ILLEGAL, h);
    }
    if (!self) {
      if (maskUsed_.size() <= static_cast<size_t>(maskDepth_)) maskUsed_.resize(maskDepth_ + 1);
      maskUsed_[maskDepth_] = true;
    }
    const std::string context = self ? "cont" : Format("(cont & contextMask%d)", maskDepth_);
    // An atom value bound from an annotation or an atom holds a tree when it is printed.
    const std::string node = v.kind == VarKind::Atom ? "(VTP_TreeP)(" + v.cName + ")" : v.cName;
    b.statements.push_back({Call("PP_Reccall", {"out", "pp", node, context, depth})});
  }

  // --- Files.

  std::string Header(const char* dll) const {
    std::string out;
    if (dll != nullptr)
      out += Format(
          "#include <stdvm.h>\n#undef FAST_H_DLL\n#define FAST_H_DLL %s\n#include <fastdll.h>\n\n"
          "IMPORT GLOBALREF PP_DispatchP %s_Dispatch;\n\n",
          dll, base_.c_str());
    else
      out += Format("GLOBALREF PP_DispatchP %s_Dispatch;\n\n", base_.c_str());
    return out + Format("GLOBALREF PP_ContextDataS %s_ContextData;\n\n", base_.c_str());
  }

  std::string Source(const char* dll, VTP_TreeP* code) const {
    std::string out;
    if (dll != nullptr) out += Format("#define %s 1\n", dll);
    if (code != nullptr) out += Text(*code) + "\n";
    out += "\n#include <pptree.h>\n#include <ppstream.h>\n#include <ppmlrt.h>\n";
    out += Format("\n#define contextData %s_ContextData\n", base_.c_str());
    // Contexts, separators and the global mask are constants: a description need not use every
    // one it declares.
    int bit = 1, mask0 = 0;
    std::vector<std::pair<std::string, int>> contexts;
    std::string setUp;
    for (const auto& s : symbols_) {
      switch (s.kind) {
        case SymbolKind::AtomConstant:
          out += "static VTP_AtomP " + s.cName + ";\n";
          setUp += s.cName + " = " + s.data + ";\n";
          break;
        // A context or separator the rules do not use is declared all the same: marked unused,
        // so that clang's -Wall (unused const variables) stays quiet about it.
        case SymbolKind::Context:
          out += Format("static const PP_Context %s __attribute__((unused)) = %d;\n",
                        s.cName.c_str(), bit);
          if (s.global) mask0 += bit;
          contexts.emplace_back(s.name, bit);
          bit *= 2;
          break;
        case SymbolKind::Constant: out += "#define " + s.cName + " " + s.data + "\n"; break;
        case SymbolKind::Separator:
          out += Format("static const PP_%sSepS _%s = {PP_%s_SEP", s.sepKind.c_str(),
                        s.cName.c_str(), s.sepKind.c_str());
          // Every field is given: the parameters a kind does not read are 0.
          for (const auto& p : s.params) out += ", " + p;
          for (size_t i = s.params.size(); i < kSeparatorParams; ++i) out += ", 0";
          out += "};\n";
          out += Format("static const PP_SepP %s __attribute__((unused)) = (PP_SepP)(&_%s);\n",
                        s.cName.c_str(), s.cName.c_str());
          break;
        case SymbolKind::OperatorSet: break;
      }
    }
    out += Format("static const PP_Context contextMask0 = %d;\n", mask0);
    out += "static PP_ContextDatumS cdatum[] ={\n";
    for (size_t i = 0; i < contexts.size(); ++i)
      out += Format("{ \"%s\", %d }%c\n", contexts[i].first.c_str(), contexts[i].second,
                    i + 1 < contexts.size() ? ',' : ' ');
    out += "};\n";
    out += Format("GLOBALDEF PP_ContextDataS %s_ContextData = { %d, &cdatum[0] };\n\n",
                  base_.c_str(), static_cast<int>(contexts.size()));
    // The atom constants take their values once, before the first rule runs.
    if (!setUp.empty())
      out +=
          "static void\nPP_AtomSetUp(void)\n{\nstatic int done = 0;\nif (done) return;\n"
          "done = 1;\n" +
          setUp + "}\n\n";
    for (size_t n = 0; n < numbered_.size(); ++n)
      out +=
          Format("static int\nPP_Rule_%d(PP_StreamP out, PP_DispatchP pp, ", static_cast<int>(n)) +
          "VTP_TreeP tree, PP_Context cont, int holo)\n" + numbered_[n] + "\n";
    for (auto* op : ops_) {
      out += Format("static void\nPP_Rule_%s(PP_StreamP out, PP_DispatchP pp, ", op->name);
      out += "VTP_TreeP tree, PP_Context cont, int holo)\n{\n";
      if (!setUp.empty()) out += "PP_AtomSetUp();\n";
      for (const auto& r : rules_[op->index]) out += r;
      out += "PP_Default(out, pp, tree, cont, holo);\n}\n\n";
    }
    out += Format("static PP_VoidFunc PP_Dispatch[%d] = {\n", static_cast<int>(ops_.size()));
    for (size_t i = 0; i < ops_.size(); ++i)
      out += Format(
          i + 1 < ops_.size() ? "(PP_VoidFunc)PP_Rule_%s,\n" : "(PP_VoidFunc)PP_Rule_%s};\n\n",
          ops_[i]->name);
    out += Format("%sGLOBALDEF PP_DispatchP %s_Dispatch = PP_Dispatch;\n\n",
                  dll != nullptr ? "EXPORT " : "", base_.c_str());
    return out;
  }
};

}  // namespace

int PPMLC_Compile(VTP_TreeP tree, VTP_FormalismP formalism, const char* base, const char* dll) {
  RIRI_1_Init();
  LastFailure() = Failure{};
  Compiler compiler(formalism);
  return compiler.Run(tree, base, dll);
}

VTP_TreeP PPMLC_FailedNode() { return LastFailure().node; }
