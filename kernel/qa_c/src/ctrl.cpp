// Control graphs: one graph of the engine's control-graph objects per function definition of
// the current module, with the control metrics counted while it is built. One build serves every
// metric of the family until the module's release.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <syn_c/c_formalism.h>
#include <syn_c/c_walk.h>
#include <vmcore/mem.h>

#include "ctrl_internal.h"
#include "qa_c/ctrl.h"
#include "qa_c/ctrl_build.h"
#include "qa_c/qa_c.h"
#include "qa_c_internal.h"

namespace qa_c {

namespace {

// Node kinds; the file writer prints them by these numbers.
enum Kind : int {
  // Used by Break for a switch break outside line mode; it is not one of the printed kinds.
  kNone = -1,
  kStmt = 0,
  kEmpty = 1,
  kEntry = 2,
  kIf = 3,
  kElse = 4,
  kEndIf = 5,
  kSwitch = 6,
  kCase = 7,
  kEndSwitch = 8,
  kHandler = 9,
  kCatch = 10,
  kEndHandler = 11,
  kFor = 12,
  kDo = 13,
  kBreak = 14,
  kContinue = 15,
  kEndFor = 16,
  kEndDo = 17,
  kBranch = 18,
  kRaise = 19,
  kExit = 20,
  kPpIf = 21,
  kPpElsif = 22,
  kPpElse = 23,
  kPpEndIf = 24,
  kError = 25,
};

enum SelectKind : int {
  kSelectIf = 1,
  kSelectLoop = 2,
  kSelectSwitch = 4,
  kSelectTry = 5,
  kSelectPp = 6
};

// Bits of CtrlModule::state. The degree pass is kept apart from the build because it runs only
// when ct_degree is computed.
constexpr int kBuilt = 1;
constexpr int kDegrees = 2;

struct CtrlModule {
  // Held by pointer so that a record keeps its address while the vector grows; byFunction and the
  // record being built rely on that.
  std::vector<std::unique_ptr<AuditCCtrlFunctionS>> functions;
  // The first record of each function: every metric of the family asks for each function.
  std::unordered_map<const void*, const AuditCCtrlFunctionS*> byFunction;
  int state = 0;  // kBuilt, kDegrees
  // Both modes influence how the graph is built, so they have to be set before the build.
  // AuditCCtrl_Free turns them off again.
  bool lineMode = false;
  bool branchNumbers = false;
  // Set when marking the links of some function failed; the remaining functions are still built.
  bool coverageError = false;
};

CtrlModule& Module() {
  static CtrlModule module;
  return module;
}

bool Is(VTP_TreeP node, VTP_OperatorP op) { return node != nullptr && node->op == op; }

int Length(VTP_TreeP node) {
  return node == nullptr || VTP_OperatorIsAtom(node->op) ? 0 : VTP_TreeLength(node);
}

// Null for a missing rank or a null node, so calls can be nested and tested once with Is.
VTP_TreeP Kid(VTP_TreeP node, int rank) {
  return rank >= 0 && rank < Length(node) ? VTP_TreeDown(node, rank) : nullptr;
}

const AuditC_CtrlLanguageS& Language() {
  // Consecutive case labels and statement labels make one node; the flow stops after a jump, a
  // throw and an exit; the statement before a do loop jumps into its body.
  static const AuditC_CtrlLanguageS language{AuditC_TreeLines,
                                             AuditC_TreeCoords,
                                             {kEntry, kCase},
                                             {kBreak, kContinue, kBranch, kRaise, kExit},
                                             AUDIT_LINK_JUMP};
  return language;
}

// Builds the graph of one function while counting its metrics.
class Builder : AuditC_CtrlBuilder {
 public:
  // The base class receives pointers to the record's node and edge counters. Links made through
  // Link below bypass it, which is why their callers raise the edge count themselves.
  Builder(AuditCCtrlFunctionS& record, CtrlModule& module, void* coverage)
      : AuditC_CtrlBuilder(Language(), record.graph, module.lineMode, module.branchNumbers,
                           &record.node, &record.edge),
        r_(record),
        m_(module),
        coverage_(coverage) {}

  void Build(VTP_TreeP body) {
    // The main sequence is ours: the engine frees it with the graph.
    auto* main = static_cast<TListS*>(Mem_AllocSizeSpace(sizeof(TListS), _mem_space));
    *main = TListS{};
    r_.graph->main = main;
    Open(main);
    AuditCtrlNodeS* entry = Add(r_.function, kEntry);
    // Walk would add a statement node for an empty statement list. Skipping it leaves `void f()
    // {}` with just its entry and exit.
    bool emptyBody = Is(body, C_1_op_compound) && Length(body) == 1 &&
                     Is(Kid(body, 0), C_1_op_stmts) && Length(Kid(body, 0)) == 0;
    if (!emptyBody) Walk(body);
    // The flow is open only if the body can run off its end. This closing node is not counted in
    // r_.exit, which counts the exits written in the source.
    if (previous_ != nullptr) Add(r_.function, kExit);
    Close();
    // Waits until the whole body is walked, because a goto may name a label further down. The
    // branch marking follows so that it sees these links too.
    ResolveGotos();
    if (m_.branchNumbers) MarkBranches(entry);
  }

 private:
  struct SwitchEntry {
    AuditCtrlNodeS* node;
    AuditCtrlNodeS* end;
    AuditCtrlSelectS* select;
    // Number of default labels seen; 0 at the end of the switch means the implicit default has to
    // be added.
    int defaults;
  };
  struct LoopEntry {
    // Target of continue and of the jump back from the end of the body; the end node is the target
    // of break.
    AuditCtrlNodeS* head;
    AuditCtrlNodeS* end;
  };
  struct Label {
    std::string name;
    AuditCtrlNodeS* node;
  };
  void Link(AuditCtrlNodeS* from, AuditCtrlNodeS* to, int kind) {
    // Creates the link without counting it, so every call is paired with an increment of r_.edge.
    AuditCtrlLink_Create(from, to, kind);
  }

  void CloseBranch(VTP_TreeP tree) {
    TListS* current = Current();
    // A branch without nodes gets an empty one, so that there is something to link to the end of
    // the construct.
    if (current != nullptr && current->count == 0) Add(tree, kEmpty);
    Close();
  }

  // Depth rises and falls, nest keeps the peak. An if inside a loop gives depths 1 and 2, so nest
  // is 2 even after both have closed.
  void Enter() { r_.nest = std::max(r_.nest, ++r_.depth); }
  void Leave() { --r_.depth; }

  // The position of an open structure's end node on the construct stack; -1 when not open.
  int Depth(AuditCtrlNodeS* end) const {
    for (int i = static_cast<int>(constructs_.size()) - 1; i >= 0; --i)
      if (constructs_[i] == end) return i;
    return -1;
  }

  void Walk(VTP_TreeP s) {
    // Removes wrappers that have no node of their own. A constructor initializer is the exception:
    // it adds a statement and the walk goes on with the body.
    for (;;) {
      if (Is(s, C_1_op_compound) && Length(s) == 1) {
        s = Kid(s, 0);
      } else if (Is(s, C_1_op_block) && Length(s) == 3) {
        s = Kid(s, 1);
      } else if (Is(s, C_1_op_ctor_initializer) && Length(s) == 2) {
        Add(s, kStmt);
        s = Kid(s, 1);
      } else if (Is(s, C_1_op_try_block) && Length(s) == 2) {
        Try(s, Kid(s, 0), Kid(s, 1));
        return;
      } else if (Is(s, C_1_op_handler) && Length(s) == 2) {
        s = Kid(s, 1);
      } else {
        break;
      }
    }
    if (s == nullptr) return;
    int n = Length(s);
    if (Is(s, C_1_op_stmts)) {
      if (n == 0) Add(s, kStmt);
      for (int i = 0; i < n; ++i) Walk(Kid(s, i));
    } else if (Is(s, C_1_op_switch) && n == 2) {
      Switch(s, Kid(s, 1));
    } else if (Is(s, C_1_op_case) || Is(s, C_1_op_default)) {
      Case(s);
    } else if (Is(s, C_1_op_break)) {
      Break(s);
    } else if (Is(s, C_1_op_continue)) {
      Continue(s);
    } else if (Is(s, C_1_op_goto) && n == 1 && Is(Kid(s, 0), C_1_op_identifier)) {
      // A goto counts both as a branch and as a goto. Its node is kept with the label name until
      // ResolveGotos can link it.
      ++r_.bran;
      ++r_.gotos;
      gotos_.push_back({AtomText(Kid(s, 0)), Add(s, kBranch)});
    } else if (Is(s, C_1_op_if)) {
      If(s, !(n == 3 && Is(Kid(s, 2), C_1_op_none)));
    } else if (Is(s, C_1_op_label) && n == 1 && Is(Kid(s, 0), C_1_op_identifier)) {
      // Statement labels use the entry kind, the same kind that Case checks for when it decides
      // whether a new branch begins.
      labels_.push_back({AtomText(Kid(s, 0)), Add(s, kEntry)});
    } else if (Is(s, C_1_op_empty_stmt) || Is(s, C_1_op_macro_call)) {
      Add(s, kStmt);
    } else if (Is(s, C_1_op_for) && n == 4) {
      Loop(s, Kid(s, 3), true);
    } else if (Is(s, C_1_op_while) && n == 2) {
      Loop(s, Kid(s, 1), true);
    } else if (Is(s, C_1_op_do) && n == 2) {
      Loop(s, Kid(s, 0), false);
    } else if (Is(s, C_1_op_loop) && n == 3) {
      Loop(s, Kid(s, 1), true);
    } else if (Is(s, C_1_op_return)) {
      Exit(s);
    } else if (Is(s, C_1_op_decl) && n == 2 && Is(Kid(s, 1), C_1_op_initdecls)) {
      // Only declarators with an initial value do something.
      VTP_TreeP list = Kid(s, 1);
      // In `int a, b = 1;` only b leads to a node; a declaration without initial values leaves no
      // trace in the graph.
      for (int i = 0; i < Length(list); ++i) {
        VTP_TreeP d = Kid(list, i);
        if ((Is(d, C_1_op_dcltr_affinit) || Is(d, C_1_op_dcltr_callinit)) && Length(d) == 2)
          Add(s, kStmt);
      }
    } else if (Is(s, C_1_op_expr_stmt) && n == 1) {
      Expression(s, Kid(s, 0));
    } else if (Is(s, C_1_op_pp_conditional) && n == 5 && Is(Kid(s, 1), C_1_op_stmts)) {
      PpConditional(s);
    } else if (Is(s, C_1_op_errortree)) {
      Add(s, kError);
    }
  }

  // Only a whole statement that calls exit or longjmp, or throws, is told apart.
  void Expression(VTP_TreeP s, VTP_TreeP e) {
    VTP_TreeP callee = Is(e, C_1_op_call) && Length(e) == 2 ? Kid(e, 0) : nullptr;
    // The name stays empty unless the callee is a plain identifier, so a qualified call such as
    // `std::exit(1)` is an ordinary statement.
    std::string name = Is(callee, C_1_op_identifier) ? AtomText(callee) : std::string();
    if (name == "exit" || name == "longjmp") {
      Exit(s);
    } else if (Is(e, C_1_op_throw)) {
      Add(s, kRaise);
      ++r_.raise;
    } else {
      Add(s, kStmt);
    }
  }

  void Exit(VTP_TreeP s) {
    Add(s, kExit);
    // Counts return statements as well as calls of exit and longjmp.
    ++r_.exit;
  }

  void If(VTP_TreeP s, bool hasElse) {
    Enter();
    ++r_.cyclo;
    ++r_.decis;
    AuditCtrlNodeS* test = Add(s, kIf);
    Record(test, 0);
    Record(test, 1);
    AuditCtrlSelectS* select = AuditCtrlSelect_Create(Current(), kSelectIf);
    Open(AuditCtrlSequence_Create(select));
    Walk(Kid(s, 1));
    Close();
    // The end node is added while the flow still stands at the end of the first branch; the second
    // branch is joined to it later by LinkTo.
    AuditCtrlNodeS* end = Add(s, kEndIf);
    Unnumber(end);
    // Pushed after the first branch is walked. A break in that branch still finds the enclosing
    // construct on top of the stack, while one in the else branch finds this end node; Break
    // chooses its kind of link by that.
    constructs_.push_back(end);
    // Takes the flow back to the test so that the second branch starts there and not behind the
    // first.
    Resume(test);
    Open(AuditCtrlSequence_Create(select));
    VTP_TreeP other = Kid(s, 2);
    if (m_.lineMode) {
      AuditCtrlNodeS* mark = Add(other, kElse, true);
      // The marker carries its start line when an else is written, and 0 when the branch is only
      // implied.
      mark->statements = hasElse ? mark->start : 0;
    }
    if (Is(other, C_1_op_stmts))
      Walk(other);
    else
      Add(s, kEmpty);
    CloseBranch(other);
    LinkTo(end);
    Renumber(end);
    Resume(end);
    Leave();
    constructs_.pop_back();
  }

  void Switch(VTP_TreeP s, VTP_TreeP body) {
    // Saved and restored around the body so that a nested switch numbers its own branches from 0
    // without disturbing the outer count.
    int savedCase = caseIndex_;
    caseIndex_ = 0;
    // Balances the one added per branch. Three case groups without default give -1 + 3 + 1 = 3,
    // the last 1 for the implicit default; three groups plus a written default give -1 + 4 = 3.
    --r_.cyclo;
    ++r_.decis;
    Enter();
    AuditCtrlNodeS* head = Add(s, kSwitch);
    // Clears the flow so that the switch node is not taken as the predecessor of the end node,
    // which must exist before the body because breaks link to it.
    Resume(nullptr);
    AuditCtrlSelectS* select = AuditCtrlSelect_Create(Current(), kSelectSwitch);
    TListS* first = AuditCtrlSequence_Create(select);
    AuditCtrlNodeS* end = Add(s, kEndSwitch);
    Unnumber(end);
    constructs_.push_back(end);
    switches_.push_back({head, end, select, 0});
    Open(first);
    Resume(nullptr);
    Walk(body);
    // Joins the last branch to the end when it finishes without a break.
    LinkTo(end);
    Close();
    constructs_.pop_back();
    int defaults = switches_.back().defaults;
    switches_.pop_back();
    if (defaults == 0) {
      // The implicit default: a branch straight to the end.
      ++r_.cyclo;
      Resume(head);
      Open(AuditCtrlSequence_Create(select));
      if (m_.lineMode)
        Add(nullptr, kCase);
      else
        Add(s, kEmpty);
      Record(head, caseIndex_);
      LinkTo(end);
      Close();
    }
    caseIndex_ = savedCase;
    Renumber(end);
    Resume(end);
    Leave();
  }

  void Case(VTP_TreeP c) {
    AuditCtrlNodeS* saved = previous_;
    // Counted before the test for a new branch, so a default that shares its node with a case
    // label still prevents the implicit default.
    if (Is(c, C_1_op_default) && !switches_.empty()) ++switches_.back().defaults;
    // In `case 1: case 2:` the second label follows a case node, so it joins that branch and adds
    // nothing to the complexity.
    if (!switches_.empty() && previousKind_ != kEntry && previousKind_ != kCase) {
      const SwitchEntry& open = switches_.back();
      ++r_.cyclo;
      // The new branch starts from the switch node: the sequence before it is closed and another
      // is opened in the same select.
      Resume(open.node);
      Close();
      Open(AuditCtrlSequence_Create(open.select));
      pending_ = saved;  // falling through from the branch before
      Add(c, kCase);
      if (m_.branchNumbers) {
        Record(open.node, caseIndex_);
        ++caseIndex_;
      }
    } else {
      Add(c, kCase);
    }
  }

  void Loop(VTP_TreeP s, VTP_TreeP body, bool testFirst) {
    ++r_.loop;
    ++r_.cyclo;
    Enter();
    AuditCtrlNodeS* saved = nullptr;
    AuditCtrlNodeS* head = nullptr;
    if (testFirst) {
      head = Add(s, kFor);
    } else {
      // The statement before a do loop is held back and set as pending once the body begins, so
      // its link leads into the body and not to the loop node.
      saved = previous_;
      Resume(nullptr);
      head = Add(s, kDo);
    }
    AuditCtrlSelectS* select = AuditCtrlSelect_Create(Current(), kSelectLoop);
    // A do loop takes its end node from the condition, which is where the loop ends in the source.
    AuditCtrlNodeS* end = testFirst ? Add(s, kEndFor) : Add(Kid(s, 1), kEndDo);
    Unnumber(end);
    Record(head, 0);
    Record(head, 1);
    // A loop node has two ways on, into the body and past it. ComputeDegree later keeps the larger
    // of this and the degree found in the graph.
    r_.degree = std::max(r_.degree, 2);
    constructs_.push_back(end);
    loops_.push_back({head, end});
    AuditCtrlSequence_Create(select);  // stays empty
    Open(AuditCtrlSequence_Create(select));
    Resume(head);
    if (!testFirst) pending_ = saved;
    Walk(body);
    CloseBranch(body);
    // The jump back to the head exists only if the body can reach its end; a body whose last
    // statement is a break or return has none.
    if (previous_ != nullptr) {
      ++r_.edge;
      Link(previous_, head, AUDIT_LINK_JUMP);
      Resume(nullptr);
    }
    loops_.pop_back();
    constructs_.pop_back();
    Renumber(end);
    Resume(end);
    Leave();
  }

  void Try(VTP_TreeP s, VTP_TreeP body, VTP_TreeP handlers) {
    ++r_.tries;
    AuditCtrlNodeS* head = Add(s, kHandler);
    Record(head, 0);
    // The protected body is walked in the surrounding sequence and before Enter, so it adds no
    // nesting depth; only the handlers do.
    Walk(body);
    if (!Is(handlers, C_1_op_try_handlers)) return;
    Enter();
    AuditCtrlSelectS* select = AuditCtrlSelect_Create(Current(), kSelectTry);
    AuditCtrlSequence_Create(select);  // stays empty
    AuditCtrlNodeS* end = Add(s, kEndHandler);
    Unnumber(end);
    constructs_.push_back(end);
    for (int i = 0; i < Length(handlers); ++i) {
      VTP_TreeP handler = Kid(handlers, i);
      Open(AuditCtrlSequence_Create(select));
      // A handler has no predecessor in the normal flow. Each one adds 1 to the complexity, so a
      // try with two handlers adds 2.
      Resume(nullptr);
      ++r_.cyclo;
      Record(Add(handler, kCatch), 0);
      Walk(handler);
      LinkTo(end);
      Close();
    }
    constructs_.pop_back();
    Renumber(end);
    Resume(end);
    Leave();
  }

  void PpConditional(VTP_TreeP t) {
    VTP_TreeP elifs = Kid(t, 2);
    VTP_TreeP other = Kid(t, 3);
    int k = 0;
    Enter();
    ++r_.cyclo;
    ++r_.decis;
    AuditCtrlNodeS* test = Add(t, kPpIf);
    Record(test, 0);
    AuditCtrlSelectS* select = AuditCtrlSelect_Create(Current(), kSelectPp);
    Open(AuditCtrlSequence_Create(select));
    Walk(Kid(t, 1));
    Close();
    AuditCtrlNodeS* end = Add(t, kPpEndIf);
    Unnumber(end);
    constructs_.push_back(end);
    // One sequence is kept open for the next branch: each elif closes it and opens another, and
    // the else part below uses the last. Every Open here thus has its Close.
    Open(AuditCtrlSequence_Create(select));
    Resume(test);
    if (Is(elifs, C_1_op_pp_elif_parts)) {
      for (int i = 0; i < Length(elifs); ++i) {
        VTP_TreeP part = Kid(elifs, i);
        VTP_TreeP statements = Kid(part, 1);
        // An elif part without a statement list makes no branch and is not counted.
        if (!Is(statements, C_1_op_stmts)) continue;
        ++r_.cyclo;
        if (m_.branchNumbers) Record(test, ++k);
        if (m_.lineMode) Add(part, kPpElsif, true);
        Walk(statements);
        CloseBranch(statements);
        LinkTo(end);
        Open(AuditCtrlSequence_Create(select));
        Resume(test);
      }
    }
    bool hasElse = Is(other, C_1_op_pp_else_part);
    if (m_.lineMode) {
      AuditCtrlNodeS* mark = Add(other, kPpElse, true);
      mark->statements = hasElse ? mark->start : 0;
    }
    // The else branch takes the number after the last elif. With two numbered elifs k is 2 and the
    // else gets 3; without any it gets 1.
    Record(test, k + 1);
    if (hasElse && Is(Kid(other, 1), C_1_op_stmts))
      Walk(Kid(other, 1));
    else
      Add(t, kEmpty);
    CloseBranch(other);
    LinkTo(end);
    Leave();
    Renumber(end);
    Resume(end);
    constructs_.pop_back();
  }

  void Break(VTP_TreeP s) {
    AuditCtrlNodeS* loopEnd = loops_.empty() ? nullptr : loops_.back().end;
    AuditCtrlNodeS* switchEnd = switches_.empty() ? nullptr : switches_.back().end;
    // The structure opened last is the one the break leaves. Their end positions cannot tell:
    // in line mode a loop and the switch inside it often end on the same line.
    if (switchEnd != nullptr && (loopEnd == nullptr || Depth(switchEnd) > Depth(loopEnd))) {
      ++r_.breaks;
      ++r_.edge;
      // A break lying directly in a switch branch is the normal end of that branch and gets a flow
      // link. Below another open construct it is a jump.
      if (!constructs_.empty() && constructs_.back() == switchEnd) {
        AuditCtrlNodeS* n = m_.lineMode ? Add(s, kBreak, true) : Add(s, kNone);
        Resume(nullptr);
        Link(n, switchEnd, AUDIT_LINK_FLOW);
      } else {
        Link(Add(s, kBreak, true), switchEnd, AUDIT_LINK_JUMP);
      }
    } else if (loopEnd != nullptr) {
      AuditCtrlNodeS* n = Add(s, kBreak);
      ++r_.edge;
      Link(n, loopEnd, AUDIT_LINK_JUMP);
      // Leaving a loop counts as a branch as well as a break; leaving a switch counts only as a
      // break.
      ++r_.bran;
      ++r_.breaks;
    } else {
      ++r_.breaks;
    }
  }

  void Continue(VTP_TreeP s) {
    AuditCtrlNodeS* n = Add(s, kContinue);
    if (!loops_.empty()) {
      // Outside a loop the continue keeps its node and is counted in breaks, but it gets no link
      // and no branch count.
      ++r_.edge;
      Link(n, loops_.back().head, AUDIT_LINK_JUMP);
      ++r_.bran;
    }
    ++r_.breaks;
  }

  void ResolveGotos() {
    for (const Label& jump : gotos_) {
      // The first label of that name is taken.
      auto label = std::find_if(labels_.begin(), labels_.end(),
                                [&](const Label& l) { return l.name == jump.name; });
      if (label == labels_.end()) continue;  // an unknown label leaves the goto without successor
      ++r_.edge;
      Link(jump.node, label->node, AUDIT_LINK_JUMP);
    }
  }

  // Marks the branch links with their numbers, or with what the coverage data says of them.
  void MarkBranches(AuditCtrlNodeS* entry) {
    if (!NumberOrMarkLinks(entry, coverage_)) m_.coverageError = true;
  }

  AuditCCtrlFunctionS& r_;
  CtrlModule& m_;
  void* coverage_;
  // Number of the next branch of the innermost switch; Case advances it only when branches are
  // numbered.
  int caseIndex_ = 0;
  std::vector<SwitchEntry> switches_;
  std::vector<LoopEntry> loops_;
  std::vector<AuditCtrlNodeS*> constructs_;  // end nodes of the open structures
  std::vector<Label> gotos_;
  std::vector<Label> labels_;
};

VTP_TreeP BodyOf(VTP_TreeP function) {
  if (Is(function, C_1_op_fndef) && Length(function) == 4) return Kid(function, 3);
  if (Is(function, C_1_op_subfndef) && Length(function) == 3) return Kid(function, 2);
  return nullptr;
}

int BuildFunction(VTP_TreeP function, int, void* client) {
  auto& m = *static_cast<CtrlModule*>(client);
  VTP_TreeP body = BodyOf(function);
  // A function node without a recognised body gets no record, and its metrics then read 0.
  if (body == nullptr) return 0;
  m.functions.push_back(std::make_unique<AuditCCtrlFunctionS>());
  AuditCCtrlFunctionS& record = *m.functions.back();
  record.function = function;
  // emplace leaves an existing entry in place, so the first record of a function is the one that
  // answers for it.
  m.byFunction.emplace(function, &record);
  record.graph = AuditCtrlGraph_Create(audit_Environment->measureString(function),
                                       audit_Environment->filePosition(function));
  void* coverage =
      AuditCover_GetMode() != 0 ? AuditCover_GetFunction(&record.graph->position) : nullptr;
  Builder(record, m, coverage).Build(body);
  return 0;
}

int BuildModule() {
  CtrlModule& m = Module();
  // Set before the walk and kept even when marking fails, so a failed build is not repeated for
  // the next metric.
  m.state |= kBuilt;
  m.coverageError = false;
  // Coverage is reported per branch, so it needs the branch numbers whatever mode was asked for.
  if (AuditCover_GetMode() != 0) m.branchNumbers = true;
  if (auditC_contents.tree != nullptr)
    qa_c::MapModuleFunctions(auditC_contents.tree, BuildFunction, &m);
  return m.coverageError ? -1 : 0;
}

}  // namespace

int CtrlFunctionCount() { return static_cast<int>(Module().functions.size()); }

AuditCCtrlFunctionS* CtrlFunction(int index) {
  CtrlModule& m = Module();
  // The pointer stays valid until AuditCCtrl_Free clears the records; an index out of range gives
  // null.
  return index >= 0 && index < CtrlFunctionCount() ? m.functions[index].get() : nullptr;
}

void CtrlSetModes(bool lineMode, bool branchNumbers) {
  Module().lineMode = lineMode;
  Module().branchNumbers = branchNumbers;
}

}  // namespace qa_c

using namespace qa_c;

void AuditCCtrl_Declare() {
  Module().state = 0;
  std::vector<const char*> names = {"ct_nest",  "ct_decis", "ct_loop", "ct_bran", "ct_goto",
                                    "ct_break", "ct_exit",  "ct_node", "ct_edge", "ct_cyclo"};
  // Try and throw are declared as metrics only for language 1.
  if (auditC_Language == 1) {
    names.push_back("ct_try");
    names.push_back("ct_raise");
  }
  names.push_back("ct_degree");
  for (const char* name : names) {
    // Declared records live for the whole process.
    auto* record = new AuditMetricS{};
    bool degree = std::strcmp(name, "ct_degree") == 0;
    AuditMetric_Declare(record, name, AuditCMetric_String, AuditCMetric_ResetMinmax,
                        degree ? AuditCCtrl_ComputeDegree : AuditCCtrl_Compute, AuditCCtrl_Release,
                        AuditCCtrl_Value, AuditCMetric_CheckBounds, auditC_functionLevel,
                        query_IntegerType);
  }
}

void AuditCCtrl_Compute(AuditMetricS*) { AuditCCtrl_Build(); }

void AuditCCtrl_ComputeDegree(AuditMetricS*) {
  CtrlModule& m = Module();
  // The degree bit makes repeated calls cheap. When nothing is built yet the graphs are built
  // first, since the degrees are read from them.
  if ((m.state & kDegrees) != 0) return;
  if (m.state == 0) AuditCCtrl_Build();
  m.state |= kDegrees;
  for (auto& record : m.functions)
    record->degree = std::max(record->degree, AuditC_CtrlMaxOutDegree(record->graph));
}

Audit_Word AuditCCtrl_Value(AuditMetricS* metric, void* item) {
  const CtrlModule& m = Module();
  auto found = m.byFunction.find(item);
  const char* name = metric != nullptr ? metric->name : nullptr;
  // Drops the "ct_" prefix: "ct_goto" becomes "goto" and reads r->gotos. An unknown function or a
  // name of fewer than three characters gives 0.
  if (found == m.byFunction.end() || name == nullptr || std::strlen(name) < 3) return 0;
  const AuditCCtrlFunctionS* r = found->second;
  const char* field = name + 3;
  const std::pair<const char*, int> fields[] = {
      {"nest", r->nest},    {"decis", r->decis},  {"loop", r->loop},   {"bran", r->bran},
      {"goto", r->gotos},   {"break", r->breaks}, {"raise", r->raise}, {"exit", r->exit},
      {"node", r->node},    {"edge", r->edge},    {"cyclo", r->cyclo}, {"try", r->tries},
      {"degree", r->degree}};
  for (const auto& [key, value] : fields)
    if (std::strcmp(field, key) == 0) return static_cast<Audit_Word>(value);
  return 0;
}

void AuditCCtrl_Release(AuditMetricS*) { AuditCCtrl_Free(); }

void AuditCCtrl_Free() {
  CtrlModule& m = Module();
  if (m.state == 0) return;
  m.state = 0;
  m.lineMode = false;
  m.branchNumbers = false;
  // Both containers are emptied together because byFunction points at the records that functions
  // owns.
  m.functions.clear();
  m.byFunction.clear();
}

int AuditCCtrl_Build() {
  CtrlModule& m = Module();
  // Later calls return 0 without building, whatever the first build returned.
  if ((m.state & kBuilt) != 0) return 0;
  // Whichever of the family's callers builds first writes the file, so that the option's
  // file does not depend on which metrics were selected.
  bool write = auditC_contents.ctrlFlag != 0;
  // The file needs line nodes and branch numbers, so both modes are switched on before the graphs
  // are made.
  if (write) CtrlSetModes(true, true);
  int result = BuildModule();
  if (write) AuditC_WriteCtrlFile();
  return result;
}

int AuditCCtrl_Rebuild() {
  // Freeing a built module also turns both modes off, so the graphs are rebuilt without line mode;
  // branch numbers come back only through coverage.
  AuditCCtrl_Free();
  return BuildModule();
}

AuditCtrlGraphP AuditCCtrl_GetGraph(int first, int last) {
  for (auto& record : Module().functions) {
    // Finds the first function whose range encloses both positions: a graph from 10 to 40 matches
    // 12 to 15 but not 35 to 45. It searches the graphs already built and does not start a build.
    Query_FilePositionP position = record->graph->position;
    if (position != nullptr && position->start <= first && position->end >= last)
      return record->graph;
  }
  return nullptr;
}
