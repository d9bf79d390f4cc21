// Saved trees: the commands that a saved-tree script calls, in an interpreter that offers
// nothing else. A cache file is outside input: every number, name and shape is checked before
// it touches a tree, and whatever a script built but did not hand over is freed.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <treekit/vtp.h>

#include "engine_internal.h"
#include "tcl_tree.h"

namespace plat::audit {

namespace {

class TreeReader;
TreeReader*& ActiveReader();

struct Item {
  bool isTree = false;
  bool taken = false;
  VTP_AtomTypeP type = nullptr;  // of an atom value
  void* word = nullptr;
};

// What the commands of one interpreter rebuild; one reader per prepared interpreter.
class TreeReader {
 public:
  ~TreeReader() { Reset(); }

  void Reset() {
    for (auto& [number, item] : items_) Drop(item);
    items_.clear();
    count_ = 0;
    last_ = 0;
    ended_ = false;
    formalism_ = nullptr;
  }

  // The tree of the last OP line; the caller owns it. With `ended`, only when the END line that
  // a save writes last was met.
  VTP_TreeP TakeTree(bool ended) {
    auto it = items_.find(last_);
    VTP_TreeP tree = nullptr;
    if ((ended_ || !ended) && it != items_.end() && it->second.isTree && !it->second.taken &&
        VTP_TreeUp(static_cast<VTP_TreeP>(it->second.word)) == nullptr) {
      tree = static_cast<VTP_TreeP>(it->second.word);
      it->second.taken = true;
    }
    Reset();
    return tree;
  }

  static int Form(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
  static int Value(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
  static int Op(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
  static int End(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

 private:
  static void Drop(Item& item) {
    if (item.taken || item.word == nullptr) return;
    if (item.isTree) {
      if (VTP_TreeUp(static_cast<VTP_TreeP>(item.word)) == nullptr)
        VTP_TreeDestroy(static_cast<VTP_TreeP>(item.word));
    } else if (item.type != nullptr && item.type->free != nullptr) {
      item.type->free(item.word);
    }
    item.word = nullptr;
  }

  int Fail(Tcl_Interp* interp, const std::string& text) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj(("saved tree: " + text).c_str(), -1));
    return TCL_ERROR;
  }

  VTP_TreeP Inline(Tcl_Interp* interp, Tcl_Obj* const* words, int count, int* pos, int depth);

  std::map<int, Item> items_;
  int count_ = 0;
  int last_ = 0;
  bool ended_ = false;  // an END line matched the lines read
  VTP_FormalismP formalism_ = nullptr;
};

int TreeReader::Form(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  auto* self = static_cast<TreeReader*>(data);
  ActiveReader() = self;
  Tcl_Obj** words;
  int count, version;
  if (objc != 2 || Tcl_ListObjGetElements(interp, objv[1], &count, &words) != TCL_OK ||
      count != 2 || Tcl_GetIntFromObj(interp, words[1], &version) != TCL_OK)
    return self->Fail(interp, "FORM {name version}");
  self->formalism_ = VTP_FormalismFind(Tcl_GetString(words[0]), version);
  if (self->formalism_ == nullptr)
    return self->Fail(interp, std::string("unknown formalism ") + Tcl_GetString(words[0]));
  return TCL_OK;
}

int TreeReader::Value(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  auto* self = static_cast<TreeReader*>(data);
  ActiveReader() = self;
  self->ended_ = false;
  std::string kind = Tcl_GetString(objv[0]);
  if (objc > 2 || (kind != "ATV" && objc != 2)) return self->Fail(interp, kind + " value");
  const char* text = objc > 1 ? Tcl_GetString(objv[1]) : "";
  Item item;
  if (kind == "ATI") item.type = vtp_at_integer;
  if (kind == "ATS") item.type = vtp_at_string;
  if (kind == "ATN") item.type = vtp_at_name;
  if (kind == "ATV") item.type = vtp_at_void;
  if (item.type == nullptr || item.type->fromText == nullptr)
    return self->Fail(interp, kind + " has no type");
  item.word = item.type->fromText(text);
  self->items_[++self->count_] = item;
  return TCL_OK;
}

// A coordinate word: six integers (start and end line, start and end offset, start and end
// column) set on the node, or none (an empty word, or 0 after an inline atom) leaving it without.
// False for anything else.
bool ReadCoordinates(Tcl_Obj* word, VTP_TreeP node) {
  Tcl_Obj** numbers;
  int count;
  int v[6] = {};
  if (Tcl_ListObjGetElements(nullptr, word, &count, &numbers) != TCL_OK) return false;
  if (count == 0 || (count == 1 && std::string(Tcl_GetString(word)) == "0")) return true;
  if (count != 6) return false;
  for (int i = 0; i < count; ++i)
    if (Tcl_GetIntFromObj(nullptr, numbers[i], &v[i]) != TCL_OK) return false;
  CIO_PositionS start{v[0], v[4], v[2]}, end{v[1], v[5], v[3]};
  VTP_TreeSetCoord(node, &start, &end);
  return true;
}

// An annotation tree written inline: "op value coordinates" for an atom (0 without them),
// "op {children}" otherwise, with "{coordinates}" after it when it has them.
VTP_TreeP TreeReader::Inline(Tcl_Interp* interp, Tcl_Obj* const* words, int count, int* pos,
                             int depth) {
  if (*pos >= count || depth > 200) return nullptr;
  VTP_OperatorP op = VTP_OperatorByName(Tcl_GetString(words[(*pos)++]), formalism_);
  if (op == nullptr || *pos >= count) return nullptr;
  VTP_TreeP tree = VTP_TreeMake(op);
  if (VTP_OperatorIsAtom(op)) {
    VTP_AtomTypeP type = VTP_OperatorAtomType(op);
    if (type == nullptr || type->fromText == nullptr || *pos + 1 >= count) {
      VTP_TreeDestroy(tree);
      return nullptr;
    }
    VTP_TreeSetAtomValue(tree, type->fromText(Tcl_GetString(words[(*pos)++])));
    if (!ReadCoordinates(words[(*pos)++], tree)) {
      VTP_TreeDestroy(tree);
      return nullptr;
    }
    return tree;
  }
  Tcl_Obj** kids;
  int kidCount;
  if (Tcl_ListObjGetElements(interp, words[(*pos)++], &kidCount, &kids) != TCL_OK) {
    VTP_TreeDestroy(tree);
    return nullptr;
  }
  int rank = 0;
  for (int k = 0; k < kidCount;) {
    VTP_TreeP child = Inline(interp, kids, kidCount, &k, depth + 1);
    bool fits = VTP_OperatorIsList(op) || rank < op->arity;
    if (child == nullptr || !fits) {
      if (child != nullptr) VTP_TreeDestroy(child);
      VTP_TreeDestroy(tree);
      return nullptr;
    }
    if (VTP_OperatorIsList(op))
      VTP_TreeAdopt(tree, child, -1);
    else
      VTP_TreeSetChild(tree, child, rank++);
  }
  // No operator's name is a list of numbers: such a word is this tree's coordinates.
  if (*pos < count && ReadCoordinates(words[*pos], tree)) (*pos)++;
  return tree;
}

// "END n" ends a saved tree of n lines: a script cut short before it, or one whose count does
// not match the lines read, rebuilds no tree.
int TreeReader::End(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  auto* self = static_cast<TreeReader*>(data);
  ActiveReader() = self;
  int n = 0;
  if (objc != 2 || Tcl_GetIntFromObj(interp, objv[1], &n) != TCL_OK)
    return self->Fail(interp, "END lines");
  // Only the last line may end the tree: a second END, or a line after it, unmakes the end.
  const bool matches = !self->ended_ && n == self->count_ && self->last_ == self->count_;
  self->ended_ = matches;
  if (!matches)
    return self->Fail(
        interp, "END " + std::to_string(n) + " after " + std::to_string(self->count_) + " lines");
  return TCL_OK;
}

int TreeReader::Op(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  auto* self = static_cast<TreeReader*>(data);
  ActiveReader() = self;
  self->ended_ = false;
  if (objc < 4) return self->Fail(interp, "OP {parts} operator {coordinates} ?annotations?");
  if (self->formalism_ == nullptr) return self->Fail(interp, "OP before FORM");
  VTP_OperatorP op = VTP_OperatorByName(Tcl_GetString(objv[2]), self->formalism_);
  if (op == nullptr)
    return self->Fail(interp, std::string("unknown operator ") + Tcl_GetString(objv[2]));
  Tcl_Obj** nums;
  int numCount;
  if (Tcl_ListObjGetElements(interp, objv[1], &numCount, &nums) != TCL_OK)
    return self->Fail(interp, "parts");
  // Check every part before taking any: an atom takes one value line, other nodes take trees
  // (0 leaves a slot empty), each line at most once, a fixed node no more than its arity.
  std::vector<int> numbers;
  std::set<int> seen;
  for (int i = 0; i < numCount; ++i) {
    int n;
    if (Tcl_GetIntFromObj(interp, nums[i], &n) != TCL_OK) return self->Fail(interp, "part number");
    if (n != 0) {
      auto it = self->items_.find(n);
      bool wantTree = !VTP_OperatorIsAtom(op);
      if (it == self->items_.end() || it->second.taken || it->second.isTree != wantTree ||
          !seen.insert(n).second)
        return self->Fail(interp, "bad part " + std::to_string(n));
      if (wantTree && VTP_TreeUp(static_cast<VTP_TreeP>(it->second.word)) != nullptr)
        return self->Fail(interp, "part " + std::to_string(n) + " has a parent");
      if (!wantTree && it->second.type != VTP_OperatorAtomType(op))
        return self->Fail(interp, "part " + std::to_string(n) + " has another atom type");
    } else if (VTP_OperatorIsAtom(op)) {
      return self->Fail(interp, "atom without value");
    }
    numbers.push_back(n);
  }
  if (VTP_OperatorIsAtom(op) ? numbers.size() != 1
                             : (!VTP_OperatorIsList(op) && numbers.size() > op->arity))
    return self->Fail(interp, std::string("wrong number of parts for ") + op->name);
  VTP_TreeP node = VTP_TreeMake(op);
  if (std::string(Tcl_GetString(objv[3])) == "0" || !ReadCoordinates(objv[3], node)) {
    VTP_TreeDestroy(node);
    return self->Fail(interp, "coordinates");
  }
  TListS parts = {};
  for (int n : numbers) {
    Item* item = n == 0 ? nullptr : &self->items_[n];
    TList_Append(&parts, item != nullptr ? item->word : nullptr);
    if (item != nullptr) item->taken = true;
  }
  VTP_BuildTree(node, &parts);
  TList_Destroy(&parts);
  Item item;
  item.word = node;
  item.isTree = true;
  self->items_[++self->count_] = item;
  self->last_ = self->count_;
  for (int a = 4; a < objc; ++a) {
    Tcl_Obj** words;
    int count;
    if (Tcl_ListObjGetElements(interp, objv[a], &count, &words) != TCL_OK || count < 2)
      return self->Fail(interp, "annotation");
    VTP_FrameP frame = VTP_FrameByName(Tcl_GetString(words[0]), self->formalism_);
    int pos = 1;
    VTP_TreeP value = frame != nullptr ? self->Inline(interp, words, count, &pos, 0) : nullptr;
    if (value == nullptr) return self->Fail(interp, "annotation");
    VTP_TreeAddAnnot(node, VTP_AnnotMake(frame, value));
  }
  return TCL_OK;
}

// One reader per prepared interpreter; the engine's interpreter is prepared once.
std::map<Tcl_Interp*, TreeReader*>& Readers() {
  static std::map<Tcl_Interp*, TreeReader*> readers;
  return readers;
}

const char* const kValueCommands[] = {"ATV", "ATI", "ATS", "ATN"};
// The saved-tree heading wraps its only other command in catch.
const char* const kKept[] = {"catch", "FORM", "OP", "END", "ATV", "ATI", "ATS", "ATN"};

// Only the tree-building commands stay reachable: the interpreter is made safe, every other
// global command is hidden and the namespaces that hold more commands are removed.
void Restrict(Tcl_Interp* interp) {
  Tcl_MakeSafe(interp);
  std::vector<std::string> names;
  if (Tcl_Eval(interp, "info commands") == TCL_OK) {
    Tcl_Obj** words;
    int count;
    if (Tcl_ListObjGetElements(interp, Tcl_GetObjResult(interp), &count, &words) == TCL_OK)
      for (int i = 0; i < count; ++i) names.emplace_back(Tcl_GetString(words[i]));
  }
  // Commands reachable by qualified names live in child namespaces; they go first, while the
  // namespace command is still at hand.
  Tcl_Eval(interp, "foreach n [namespace children ::] {catch {namespace delete $n}}");
  Tcl_ResetResult(interp);
  for (const std::string& name : names) {
    bool keep = false;
    for (const char* kept : kKept) keep = keep || name == kept;
    if (!keep) Tcl_HideCommand(interp, name.c_str(), name.c_str());
  }
  Tcl_ResetResult(interp);
}

// The reader whose commands ran last: the one a saved tree was just evaluated in.
TreeReader*& ActiveReader() {
  static TreeReader* active = nullptr;
  return active;
}

}  // namespace

Tcl_Interp* EngineInterpreter() {
  static Tcl_Interp* interp = nullptr;
  if (interp == nullptr) {
    interp = Tcl_CreateInterp();
    // Saved trees are UTF-8: the system encoding must be set up, which a program that did not
    // name its executable to Tcl has not done.
    if (Tcl_GetNameOfExecutable() == nullptr) Tcl_FindExecutable(nullptr);
    Audit_TclInit(interp);
  }
  return interp;
}

}  // namespace plat::audit

using plat::audit::TreeReader;

int Audit_TclInit(Tcl_Interp* interp) {
  auto& readers = plat::audit::Readers();
  if (interp == nullptr) return TCL_ERROR;
  if (readers.count(interp) != 0) return TCL_OK;
  auto* reader = new TreeReader();
  readers[interp] = reader;
  Tcl_CreateObjCommand(interp, "FORM", TreeReader::Form, reader, nullptr);
  for (const char* name : plat::audit::kValueCommands)
    Tcl_CreateObjCommand(interp, name, TreeReader::Value, reader, nullptr);
  Tcl_CreateObjCommand(interp, "OP", TreeReader::Op, reader, nullptr);
  Tcl_CreateObjCommand(interp, "END", TreeReader::End, reader, nullptr);
  plat::audit::Restrict(interp);
  return TCL_OK;
}

void Audit_TclEnd(Tcl_Interp* interp) {
  auto& readers = plat::audit::Readers();
  auto it = readers.find(interp);
  if (it == readers.end()) return;
  Tcl_DeleteCommand(interp, "FORM");
  for (const char* name : plat::audit::kValueCommands) Tcl_DeleteCommand(interp, name);
  Tcl_DeleteCommand(interp, "OP");
  Tcl_DeleteCommand(interp, "END");
  if (plat::audit::ActiveReader() == it->second) plat::audit::ActiveReader() = nullptr;
  delete it->second;
  readers.erase(it);
}

void Audit_TclResetValues() {
  for (auto& [interp, reader] : plat::audit::Readers()) reader->Reset();
}

void* Audit_TclGetTree() {
  TreeReader* reader = plat::audit::ActiveReader();
  return reader != nullptr ? reader->TakeTree(false) : nullptr;
}

void* Audit_TclGetEndedTree() {
  TreeReader* reader = plat::audit::ActiveReader();
  return reader != nullptr ? reader->TakeTree(true) : nullptr;
}
