// The ZIROR compiler's front: reports, reading the description tree, and the formalism a
// language definition declares (built and saved) or an extension extends (loaded).
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <treekit/vtp_ast.h>

#include "platform/file.h"
#include "platform/format.h"

#include "rarodc_internal.h"

// Raised for faults in the description and for output files that cannot be written, with the full
// report as its text. A failed save of the formalism raises EX_VTP_FILE instead.
EXCEPTION_DEFINE(EX_RAROD_C, ExceptionFunc_EX_ANY, nullptr)

namespace rarodc {

// One state, created at the first call, is shared by all steps, so only one compilation can be
// under way at a time. What one step leaves here, such as the axiom or the prefix, is read by
// later ones.
State& Module() {
  static State state;
  return state;
}

// The arguments are C variadic: strings must be passed with c_str(), and each type must match its
// format letter.
std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = plat::FormatV(format, args);
  va_end(args);
  return out;
}

namespace {

// Messages by code; those with "%s" carry the name or text the check passes.
constexpr const char* kMessages[] = {
    "INTERNAL\n",     "TR_ILLEGAL\n",    "BAD_ROOT\n",    "PH_REDEF %s\n", "PH_UNDEF %s\n",
    "OP_REDEF %s\n",  "OP_UNDEF %s\n",   "FR_REDEF %s\n", "CT_UNDEF %s\n", "PH_CIRCULAR %s\n",
    "VAR_UNDEF %s\n", "VAR_REUSED %s\n", "OP_ARITY %s\n", "NO_FORM %s\n",  "BAD_FORM %s\n",
    "NEED_AST\n",     "RU_UNDEF %s\n",
};

}  // namespace

std::string PositionLine(VTP_TreeP node) {
  // Some checks have no node to point at, such as the one for a missing formalism file; their
  // report then has no position line.
  if (node == nullptr) return "";
  // A node without coordinates reports zeros.
  CIO_PositionS start{0, 0, 0}, end{0, 0, 0};
  if (VTP_TreeGetCoord(node, &start, &end) != 0) start = end = CIO_PositionS{0, 0, 0};
  return Format("Error from line %d, col %d, pos %ld to line %d, col %d, pos %ld\n", start.line,
                start.column, start.offset, end.line, end.column, end.offset);
}

// Does not return. Callers rely on this: they use a pointer right after testing it, and some
// functions end in this call without a return value.
void Fail(int code, VTP_TreeP node, const std::string& text) {
  std::string report = PositionLine(node);
  // The code is an index into kMessages, so the table must keep the order of the RAROD codes. For
  // a message without %s the extra argument is ignored.
  if (code >= 0 && code < static_cast<int>(sizeof kMessages / sizeof kMessages[0]))
    report += Format(kMessages[code], text.c_str());
  else
    report += Format("Unknown Error %d %s\n", code, text.c_str());
  // The raise takes a plain char pointer. Keeping the report in the module state leaves that
  // pointer valid after the local string is gone.
  Module().report = report;
  _Exception_Raise(&EX_RAROD_C, Module().report.c_str());
}

void CannotOpen(const std::string& path) {
  Module().report = "cannot open " + path + "\n";
  _Exception_Raise(&EX_RAROD_C, Module().report.c_str());
}

// A null node matches no operator, so callers need not test for null first.
bool Is(VTP_TreeP node, VTP_OperatorP op) {
  return node != nullptr && VTP_TreeOperator(node) == op;
}

// The tests run in this order because a null node has no operator and an atom has no children to
// count. A null child is refused too, so the result can be used without a check.
VTP_TreeP AnyChild(VTP_TreeP node, int i) {
  if (node == nullptr || VTP_OperatorIsAtom(VTP_TreeOperator(node)) || VTP_TreeLength(node) <= i)
    Fail(RAROD_TR_ILLEGAL, node);
  VTP_TreeP child = VTP_TreeDown(node, i);
  if (child == nullptr) Fail(RAROD_TR_ILLEGAL, node);
  return child;
}

VTP_TreeP Child(VTP_TreeP node, int i, VTP_OperatorP op) {
  VTP_TreeP child = AnyChild(node, i);
  // The report gives the position of the parent, not that of the child with the wrong operator.
  if (!Is(child, op)) Fail(RAROD_TR_ILLEGAL, node);
  return child;
}

// Gives an empty text instead of failing for a null node, an atom of another type or a null value.
// Use Name where an identifier is required.
std::string AtomText(VTP_TreeP node) {
  if (node == nullptr || VTP_TreeAtomType(node) != vtp_at_string) return "";
  const auto* text = static_cast<const char*>(VTP_TreeAtomValue(node));
  return text != nullptr ? text : "";
}

std::string Name(VTP_TreeP node) {
  if (!Is(node, RAROD_1_op_ident) && !Is(node, RAROD_1_op_xident)) Fail(RAROD_TR_ILLEGAL, node);
  return AtomText(node);
}

namespace {

// Walks the grouping nodes and appends the declarations in the order they are written, which is
// what makes the first rule the axiom. Nodes of other kinds are passed over.
void CollectItems(VTP_TreeP node, std::vector<VTP_TreeP>& out) {
  VTP_OperatorP op = VTP_TreeOperator(node);
  if (op == RAROD_1_op_chapter) {
    CollectItems(Child(node, 1, RAROD_1_op_zones), out);
  } else if (op == RAROD_1_op_zones || op == RAROD_1_op_rules || op == RAROD_1_op_abs_syn ||
             op == RAROD_1_op_frames) {
    for (int i = 0; i < VTP_TreeLength(node); ++i) {
      // VTP_TreeDown is used instead of AnyChild because an empty place in a list is skipped here,
      // not reported.
      VTP_TreeP child = VTP_TreeDown(node, i);
      if (child != nullptr) CollectItems(child, out);
    }
  } else if (op == RAROD_1_op_rule || op == RAROD_1_op_prec_rule || op == RAROD_1_op_recover ||
             op == RAROD_1_op_operator || op == RAROD_1_op_phylum || op == RAROD_1_op_frame) {
    out.push_back(node);
  }
}

}  // namespace

// The result points into the description tree, which must outlive it.
std::vector<VTP_TreeP> Items(VTP_TreeP root) {
  std::vector<VTP_TreeP> out;
  CollectItems(Child(root, 3, RAROD_1_op_zones), out);
  return out;
}

std::string CName(VTP_FormalismP formalism) {
  const std::string& prefix = Module().cPrefix;
  // A prefix replaces only the name; the version still follows. Prefix lang with version 2 gives
  // lang_2.
  return Format("%s_%d", prefix.empty() ? formalism->name : prefix.c_str(), formalism->version);
}

void WriteWhole(const std::string& path, const std::string& text) {
  if (!plat::ReplaceFile(path, text)) CannotOpen(path);
}

namespace {

std::string VersionText(VTP_TreeP root) { return AtomText(Child(root, 1, RAROD_1_op_integer)); }

VTP_AtomTypeP AtomTypeNamed(const std::string& name) {
  VTP_AtomTypeP type = VTP_AtomTypeByName(name.c_str());
  // An unknown type name is no error: a temporary type is made for it.
  return type != nullptr ? type : VTP_AtomTypeMakeTmp(name.c_str());
}

void AddOnce(VTP_PhylumP phylum, VTP_OperatorP op) {
  // Phyla get operators from several sources, their own lists, inclusions and the additions for
  // child places, so a repeated one must be left out.
  if (op != nullptr && VTP_PhylumHasOperator(phylum, op) != 1) VTP_PhylumAddOperator(phylum, op);
}

VTP_PhylumP PhylumOf(VTP_TreeP nameNode, VTP_FormalismP formalism) {
  const std::string name = Name(nameNode);
  VTP_PhylumP phylum = VTP_PhylumByName(name.c_str(), formalism);
  if (phylum == nullptr) Fail(RAROD_PH_UNDEF, nameNode, name);
  return phylum;
}

void MakeOperator(VTP_TreeP decl, VTP_FormalismP formalism) {
  VTP_TreeP nameNode = AnyChild(decl, 0);
  const std::string name = Name(nameNode);
  // The operators that BuildFormalism makes first count as well, so a description that declares
  // its own comment or meta fails here.
  if (VTP_OperatorByName(name.c_str(), formalism) != nullptr) Fail(RAROD_OP_REDEF, decl, name);
  VTP_TreeP childhood = AnyChild(decl, 1);
  VTP_OperatorP kind = VTP_TreeOperator(childhood);
  if (kind == RAROD_1_op_atom) {
    VTP_OperatorP op = VTP_OperatorMakeAtom(name.c_str(), formalism);
    VTP_OperatorSetAtomType(op, AtomTypeNamed(Name(AnyChild(childhood, 0))));
  } else if (kind == RAROD_1_op_star || kind == RAROD_1_op_plus) {
    VTP_PhylumP element = PhylumOf(AnyChild(childhood, 0), formalism);
    // The star form makes a list that may be empty, the plus form one that needs at least one
    // element.
    VTP_OperatorP op = VTP_OperatorMakeList(
        name.c_str(), formalism, kind == RAROD_1_op_star ? VTP_LIST0_ARITY : VTP_LIST1_ARITY);
    VTP_OperatorSetPhylum(op, element);
  } else if (kind == RAROD_1_op_idents) {
    const int arity = VTP_TreeLength(childhood);
    // Arity values from VTP_LIST0_ARITY upward are kept for lists, so a fixed operator must stay
    // below it.
    if (arity < 1 || arity >= VTP_LIST0_ARITY) Fail(RAROD_TR_ILLEGAL, childhood);
    std::vector<VTP_PhylumP> phyla;
    // All the names are resolved first, so an unknown one fails before the operator is made.
    for (int i = 0; i < arity; ++i) phyla.push_back(PhylumOf(AnyChild(childhood, i), formalism));
    VTP_OperatorP op =
        VTP_OperatorMakeFixArity(name.c_str(), formalism, static_cast<unsigned short>(arity));
    for (int i = 0; i < arity; ++i) VTP_OperatorSetNthPhylum(op, phyla[i], i);
  } else {
    Fail(RAROD_TR_ILLEGAL, decl);
  }
}

void MakeFrame(VTP_TreeP decl, VTP_FormalismP formalism) {
  const std::string name = Name(AnyChild(decl, 0));
  if (VTP_FrameByName(name.c_str(), formalism) != nullptr) Fail(RAROD_FR_REDEF, decl, name);
  VTP_TreeP value = Child(decl, 1, RAROD_1_op_atom);
  VTP_TreeP controls = Child(Child(decl, 2, RAROD_1_op_frame_controls), 0, RAROD_1_op_idents);
  VTP_AtomTypeP type = AtomTypeNamed(Name(AnyChild(value, 0)));
  // Each control word sets one bit, so order and repetition do not matter. The frame is made only
  // once all the words are known.
  unsigned int bits = 0;
  for (int i = 0; i < VTP_TreeLength(controls); ++i) {
    VTP_TreeP word = AnyChild(controls, i);
    const std::string control = Name(word);
    if (control == "copy")
      bits |= VTP_CONTROL_COPY;
    else if (control == "save")
      bits |= VTP_CONTROL_SAVE;
    else if (control == "equal")
      bits |= VTP_CONTROL_EQUAL;
    else
      Fail(RAROD_CT_UNDEF, word, control);
  }
  VTP_FrameP frame = VTP_FrameMake(name.c_str(), formalism);
  VTP_FrameSetAtomType(frame, type);
  VTP_FrameSetControls(frame, bits);
}

void FillPhylum(VTP_TreeP decl, VTP_FormalismP formalism) {
  VTP_PhylumP phylum = VTP_PhylumByName(Name(AnyChild(decl, 0)).c_str(), formalism);
  VTP_TreeP names = Child(decl, 1, RAROD_1_op_idents);
  PendingInclusion record{phylum, decl, {}};
  for (int i = 0; i < VTP_TreeLength(names); ++i) {
    VTP_TreeP nameNode = AnyChild(names, i);
    const std::string name = Name(nameNode);
    // Operators are looked up first, so a name that is both an operator and a phylum means the
    // operator.
    if (VTP_OperatorP op = VTP_OperatorByName(name.c_str(), formalism)) {
      AddOnce(phylum, op);
    } else if (VTP_PhylumP included = VTP_PhylumByName(name.c_str(), formalism)) {
      // The included phylum may not have its own operators yet, so the merge waits for
      // ResolveInclusions.
      record.included.push_back(included);
    } else {
      Fail(RAROD_OP_UNDEF, nameNode, name);
    }
  }
  if (!record.included.empty()) Module().pending.push_back(std::move(record));
}

// Merges included phyla whose own inclusions are resolved, pass after pass; what is left is a
// cycle.
void ResolveInclusions() {
  auto& pending = Module().pending;
  // A phylum with a record here still waits for inclusions, so its operator list is not complete
  // and must not be copied yet.
  auto hasRecord = [&](VTP_PhylumP phylum) {
    for (const auto& r : pending)
      if (r.phylum == phylum) return true;
    return false;
  };
  bool dropped = true;
  // Suppose A includes B and B includes C, with C plain. The first pass leaves A waiting, merges C
  // into B and drops B's record; the second merges the full B into A. A pass that drops nothing
  // ends the loop.
  while (dropped && !pending.empty()) {
    dropped = false;
    for (size_t i = 0; i < pending.size();) {
      auto& record = pending[i];
      for (size_t k = 0; k < record.included.size();) {
        VTP_PhylumP included = record.included[k];
        // A phylum that includes itself has a record for as long as it waits, so it stays pending
        // and is reported as a cycle.
        if (hasRecord(included)) {
          ++k;
          continue;
        }
        for (int m = 0; m < included->operators.count; ++m)
          AddOnce(record.phylum, static_cast<VTP_OperatorP>(included->operators.items[m]));
        record.included.erase(record.included.begin() + static_cast<long>(k));
      }
      if (record.included.empty()) {
        // Erasing moves the next record to index i, so i is not advanced. The reference to the
        // record is no longer valid after this line.
        pending.erase(pending.begin() + static_cast<long>(i));
        dropped = true;
      } else {
        ++i;
      }
    }
  }
  // The phylum reported is the first one left, which may only include a member of the cycle.
  if (!pending.empty())
    Fail(RAROD_PH_CIRCULAR, pending.front().declaration, pending.front().phylum->name);
}

void BuildFormalism(VTP_FormalismP f, const std::vector<VTP_TreeP>& items) {
  // The built-in operators and the phyla COMMENT and EVERY are made before anything is read, so
  // the redefinition checks cover them too.
  for (const char* atom : {"meta", "errortree", "edited_text", "comment"})
    VTP_OperatorSetAtomType(VTP_OperatorMakeAtom(atom, f), vtp_at_string);
  VTP_PhylumP comments = VTP_PhylumMake("COMMENT", f);
  VTP_PhylumAddOperator(comments, VTP_OperatorByName("comment", f));
  VTP_OperatorSetPhylum(VTP_OperatorMakeList("comment_s", f, VTP_LIST0_ARITY), comments);
  VTP_PhylumP every = VTP_PhylumMake("EVERY", f);

  // The order of the passes lets a description use names before it declares them: all phyla exist
  // before the operators refer to them, and all operators exist before the phyla are filled.
  for (VTP_TreeP item : items) {
    if (!Is(item, RAROD_1_op_phylum)) continue;
    const std::string phylum = Name(AnyChild(item, 0));
    if (VTP_PhylumByName(phylum.c_str(), f) != nullptr) Fail(RAROD_PH_REDEF, item, phylum);
    VTP_PhylumMake(phylum.c_str(), f);
  }
  for (VTP_TreeP item : items)
    if (Is(item, RAROD_1_op_operator)) MakeOperator(item, f);
  for (VTP_TreeP item : items)
    if (Is(item, RAROD_1_op_frame)) MakeFrame(item, f);
  for (VTP_TreeP item : items)
    if (Is(item, RAROD_1_op_phylum)) FillPhylum(item, f);
  // EVERY is filled before the inclusions are merged, so a phylum that includes EVERY receives all
  // the operators.
  for (int i = 0; i < f->operators.count; ++i)
    AddOnce(every, static_cast<VTP_OperatorP>(f->operators.items[i]));
  ResolveInclusions();

  // Done after the merge: meta and edited_text go to the phyla that serve as the place of some
  // child, and are not carried on to the phyla that include them.
  VTP_OperatorP meta = VTP_OperatorByName("meta", f);
  VTP_OperatorP edited = VTP_OperatorByName("edited_text", f);
  for (int i = 0; i < f->operators.count; ++i) {
    auto* op = static_cast<VTP_OperatorP>(f->operators.items[i]);
    std::vector<VTP_PhylumP> places;
    if (VTP_OperatorIsList(op)) places.push_back(VTP_OperatorPhylum(op));
    if (VTP_OperatorIsFixed(op))
      for (int n = 0; n < op->arity; ++n) places.push_back(VTP_OperatorNthPhylum(op, n));
    for (VTP_PhylumP place : places) {
      if (place == nullptr) continue;
      AddOnce(place, meta);
      AddOnce(place, edited);
    }
  }
  // Unlike COMMENT and EVERY, these three may be declared by the description, and that declaration
  // is then kept. A TOPOP made here accepts every operator.
  if (VTP_PhylumByName("VOID", f) == nullptr) VTP_PhylumMake("VOID", f);
  if (VTP_PhylumByName("NOEDIT", f) == nullptr) VTP_PhylumMake("NOEDIT", f);
  if (VTP_PhylumByName("TOPOP", f) == nullptr) {
    VTP_PhylumP top = VTP_PhylumMake("TOPOP", f);
    for (int i = 0; i < every->operators.count; ++i)
      VTP_PhylumAddOperator(top, static_cast<VTP_OperatorP>(every->operators.items[i]));
  }
}

}  // namespace

}  // namespace rarodc

using namespace rarodc;

// CName reads the prefix when names are generated, so it must be set before that. Null or an empty
// text goes back to the formalism's own name.
void RarodC_SetCPrefix(const char* prefix) { Module().cPrefix = prefix != nullptr ? prefix : ""; }

namespace {

// The number of nodes on the longest path from the tree down to a leaf, found without recursion.
int TreeDepth(VTP_TreeP tree) {
  if (tree == nullptr) return 0;
  // Each pending node carries its own depth, so the order of the visits does not matter. A lone
  // node has depth 1.
  std::vector<std::pair<VTP_TreeP, int>> pending{{tree, 1}};
  int deepest = 0;
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    deepest = std::max(deepest, depth);
    if (VTP_OperatorIsAtom(VTP_TreeOperator(node))) continue;
    VTP_ChildIteratorS it;
    for (VTP_TreeP child = VTP_TreeChild_First(node, &it); it.more; child = VTP_TreeChild_Next(&it))
      if (child != nullptr) pending.emplace_back(child, depth + 1);
  }
  return deepest;
}

}  // namespace

// CollectItems and the writing of actions recurse along the tree, so this check belongs before
// them. A depth equal to the limit is still accepted.
void RarodC_CheckDepth(VTP_TreeP tree) {
  const int depth = TreeDepth(tree);
  if (depth <= RAROD_MAX_DEPTH) return;
  Module().report = Format("description nested %d levels deep, more than the %d allowed\n", depth,
                           RAROD_MAX_DEPTH);
  _Exception_Raise(&EX_RAROD_C, Module().report.c_str());
}

int RarodC_DefinitionType(VTP_TreeP tree) { return Is(tree, RAROD_1_op_extension) ? 1 : 0; }

VTP_FormalismP RarodC_CreateSyntax(VTP_TreeP tree, const char* base) {
  RAROD_1_Init();
  State& state = Module();
  // A run that ended in a raise may have left records that point into a formalism since dropped.
  state.pending.clear();
  if (!Is(tree, RAROD_1_op_language)) Fail(RAROD_BAD_ROOT, tree);
  const std::string name = Name(AnyChild(tree, 0));
  if (name.size() > static_cast<size_t>(RAROD_MAX_NAME)) {
    state.report = Format("formalism name of %d characters, more than the %d allowed\n",
                          static_cast<int>(name.size()), RAROD_MAX_NAME);
    _Exception_Raise(&EX_RAROD_C, state.report.c_str());
  }
  const int version = std::atoi(VersionText(tree).c_str());
  // The items are gathered before the formalism is made, so a badly shaped tree fails while there
  // is nothing to drop.
  const std::vector<VTP_TreeP> items = Items(tree);

  VTP_FormalismP f = VTP_FormalismMake(name.c_str(), version);
  // A definition that fails its checks leaves no formalism that a later lookup could find.
  Exception_Protect([&] { BuildFormalism(f, items); },
                    [&] {
                      VTP_FormalismDrop(f);
                      Exception_Reraise();
                    });

  // A failed save leaves the description that was there before.
  const std::string path = std::string(base != nullptr ? base : "") + ".ast";
  bool saved = Exception_Protect([&] { VTP_FormalismSave(f, path.c_str()); },
                                 [&] {
                                   // Only a file error is held back here, to be raised again below
                                   // with the path; other exceptions pass on.
                                   if (!_Exception_Raised(&EX_VTP_FILE)) Exception_Reraise();
                                 });
  if (!saved) {
    // The path is kept in the state because the local string is gone by the time a handler reads
    // the text.
    state.fileName = path;
    _Exception_Raise(&EX_VTP_FILE, state.fileName.c_str());
  }
  return f;
}

VTP_FormalismP RarodC_LoadSyntax(VTP_TreeP tree, const char* astFile) {
  RAROD_1_Init();
  if (astFile == nullptr) Fail(RAROD_NEED_AST, nullptr);
  if (!Is(tree, RAROD_1_op_extension)) Fail(RAROD_BAD_ROOT, tree);
  const std::string name = Name(AnyChild(tree, 0));
  const int version = std::atoi(VersionText(tree).c_str());
  VTP_FormalismP f = nullptr;
  Exception_Protect([&] { f = VTP_FormalismLoad(astFile); },
                    [&] {
                      // A malformed description gives no formalism; an unreadable file passes on.
                      if (!_Exception_Raised(&EX_VTP_SYNTAX)) Exception_Reraise();
                    });
  // Null here means the file was read but malformed; the report then names the formalism and
  // points at the extension.
  if (f == nullptr) Fail(RAROD_NO_FORM, tree, name);
  // An extension fits one formalism only, so both the name and the version must match.
  if (name != f->name || version != f->version) Fail(RAROD_BAD_FORM, tree, name);
  return f;
}

// The axiom is the left side of the first rule. The stored pointer refers to a node of the tree,
// so the tree must live until RarodC_CreateParser is done.
VTP_TreeP RarodC_SearchAxiom(VTP_TreeP tree, VTP_FormalismP) {
  RAROD_1_Init();
  State& state = Module();
  // Clearing first keeps an axiom from an earlier tree from surviving when this one has no rules;
  // the result is then null.
  state.axiom = nullptr;
  for (VTP_TreeP item : Items(tree)) {
    if (!Is(item, RAROD_1_op_rule) && !Is(item, RAROD_1_op_prec_rule)) continue;
    state.axiom = Child(Child(item, 0, RAROD_1_op_syntax), 0, RAROD_1_op_non_terminal);
    break;
  }
  return state.axiom;
}
