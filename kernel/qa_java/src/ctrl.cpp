// Control graphs: one graph of the engine's control-graph objects per method with a body of the
// current module, with the control metrics counted while it is built. One build serves every
// metric of the family until the module ends.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <qa/audit.h>
#include <qa_c/ctrl_build.h>
#include <syn_java/java.h>
#include <syn_java/java_query.h>
#include <treekit/vtp.h>

#include "ctrl_internal.h"
#include "qa_java/qa_java.h"
#include "qa_java_internal.h"

namespace qa_java {

namespace {

// Node kinds; the file writer prints them by these numbers.
enum Kind : int {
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
  kRaise = 10,
  kCatch = 11,
  kFinally = 12,
  kEndHandler = 13,
  kFor = 14,
  kDo = 15,
  kBreak = 16,
  kContinue = 17,
  kEndFor = 18,
  kEndDo = 19,
  kExit = 20,
  kStart = 21,
  kStop = 22,
  kError = 23,
};

enum SelectKind : int {
  kSelectIf = 1,
  kSelectLoop = 2,
  kSelectSwitch = 4,
  kSelectTry = 5,
  kSelectSynchronized = 6,
  kSelectLabelled = 7
};

struct CtrlModule {
  std::vector<std::unique_ptr<CtrlMethod>> methods;
  bool built = false;
  bool degrees = false;
  bool lineMode = false;
  bool numbering = false;
  VTP_AtomP system = nullptr;  // the names "System" and "exit", looked up once
  VTP_AtomP exit = nullptr;
};

CtrlModule& Module() {
  static CtrlModule module;
  return module;
}

void LookUpNames() {
  CtrlModule& m = Module();
  if (m.system != nullptr) return;
  // Kept for the whole process: the interned names stay while a reference is held.
  m.system = vtp_at_name->fromText("System");
  m.exit = vtp_at_name->fromText("exit");
}

bool Is(VTP_TreeP node, VTP_OperatorP op) { return node != nullptr && node->op == op; }

int Length(VTP_TreeP node) {
  return node == nullptr || VTP_OperatorIsAtom(node->op) ? 0 : VTP_TreeLength(node);
}

VTP_TreeP Kid(VTP_TreeP node, int rank) {
  return rank >= 0 && rank < Length(node) ? VTP_TreeDown(node, rank) : nullptr;
}

bool IsName(VTP_TreeP node, VTP_AtomP name) {
  return Is(node, JAVA_1_op_identifier) && VTP_TreeAtomType(node) == vtp_at_name &&
         vtp_at_name->equal(VTP_TreeAtomValue(node), name) != 0;
}

// The label a break or continue names; "" without one.
std::string LabelOf(VTP_TreeP jump) {
  const char* name = JAVA_TreeName(Kid(jump, 0));
  return name != nullptr ? name : "";
}

// A call of System.exit, whatever qualifies System.
bool CallsSystemExit(VTP_TreeP expression) {
  if (!Is(expression, JAVA_1_op_call) || Length(expression) != 2) return false;
  VTP_TreeP callee = Kid(expression, 0);
  if (!Is(callee, JAVA_1_op_qualified_id) || Length(callee) != 2) return false;
  VTP_TreeP scope = Kid(callee, 0);
  const CtrlModule& m = Module();
  return Is(scope, JAVA_1_op_scope) && IsName(Kid(scope, Length(scope) - 1), m.system) &&
         IsName(Kid(callee, 1), m.exit);
}

bool HasInitializer(VTP_TreeP declaration) {
  VTP_TreeP declarators = Kid(declaration, 2);
  for (int i = 0; i < Length(declarators); ++i)
    if (Is(Kid(declarators, i), JAVA_1_op_var_dcltr_affinit)) return true;
  return false;
}

const AuditC_CtrlLanguageS& Language() {
  // Consecutive case labels make one node; the flow stops after a throw, a break, a continue
  // and an exit.
  static const AuditC_CtrlLanguageS language{AuditJava_TreeLines,
                                             AuditJava_TreeCoords,
                                             {kEntry, kCase},
                                             {kRaise, kBreak, kContinue, kExit},
                                             AUDIT_LINK_FLOW};
  return language;
}

using Labels = std::vector<std::string>;

bool Carries(const Labels& labels, const std::string& label) {
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// Builds the graph of one method while counting its metrics.
class Builder : AuditC_CtrlBuilder {
 public:
  Builder(CtrlMethod& record, const CtrlModule& module)
      : AuditC_CtrlBuilder(Language(), record.graph, module.lineMode, module.numbering,
                           &record.node, &record.edge),
        r_(record) {}

  void Build(VTP_TreeP body) {
    // The main sequence belongs to the graph, which frees it.
    TListS* main = AuditCtrlSequence_Create(nullptr);
    r_.graph->main = main;
    Open(main);
    AuditCtrlNodeS* entry = Add(r_.method, kEntry);
    bool emptyBody = Is(body, JAVA_1_op_compound) && Is(Kid(body, 0), JAVA_1_op_stmts) &&
                     Length(Kid(body, 0)) == 0;
    if (!emptyBody) Walk(body);
    if (previous_ != nullptr) Add(r_.method, kExit);
    Close();
    NumberLinks(entry);
  }

 private:
  struct LoopEntry {
    AuditCtrlNodeS* head;
    AuditCtrlNodeS* exit;
    Labels labels;
  };
  struct SwitchEntry {
    AuditCtrlNodeS* head;
    AuditCtrlNodeS* end;
    AuditCtrlSelectS* select;
    int defaults;
    Labels labels;
  };
  struct BlockEntry {
    AuditCtrlNodeS* start;
    AuditCtrlNodeS* end;
    Labels labels;
  };
  void Clear() { Resume(nullptr); }

  // The labels just passed go to the construct that takes them.
  Labels TakeLabels() { return std::exchange(labels_, {}); }

  void AddEmptyWhenEmpty(VTP_TreeP tree) {
    if (Current() != nullptr && Current()->count == 0) Add(tree, kEmpty);
  }

  void Enter() { r_.nest = std::max(r_.nest, ++r_.depth); }
  void Leave() { --r_.depth; }

  // Where an open construct's join stands among the open ones; -1 when it is not open.
  int OpenIndex(const AuditCtrlNodeS* join) const {
    for (int i = static_cast<int>(openEnds_.size()) - 1; i >= 0; --i)
      if (openEnds_[i] == join) return i;
    return -1;
  }

  void Walk(VTP_TreeP s) {
    if (s == nullptr) return;
    const int n = Length(s);
    if (Is(s, JAVA_1_op_compound) && n == 1) {
      if (labels_.empty())
        Walk(Kid(s, 0));
      else
        Block(s, Kid(s, 0), kSelectLabelled);
    } else if (Is(s, JAVA_1_op_synchronized_stmt) && n == 2) {
      Block(s, Kid(s, 1), kSelectSynchronized);
    } else if (Is(s, JAVA_1_op_stmts)) {
      for (int i = 0; i < n; ++i) Walk(Kid(s, i));
    } else if (Is(s, JAVA_1_op_handler) && n == 2) {
      Walk(Kid(s, 1));
    } else if (Is(s, JAVA_1_op_try_block) && n == 3) {
      Try(s);
    } else if (Is(s, JAVA_1_op_switch) && n == 2) {
      Switch(s, Kid(s, 1));
    } else if (Is(s, JAVA_1_op_case) || Is(s, JAVA_1_op_default)) {
      Case(s);
    } else if (Is(s, JAVA_1_op_if) && n == 3) {
      If(s);
    } else if (Is(s, JAVA_1_op_for) && n == 4) {
      Loop(s, Kid(s, 3), nullptr);
    } else if (Is(s, JAVA_1_op_while) && n == 2) {
      Loop(s, Kid(s, 1), nullptr);
    } else if (Is(s, JAVA_1_op_do) && n == 2) {
      Loop(s, Kid(s, 0), Kid(s, 1));
    } else if (Is(s, JAVA_1_op_label)) {
      const char* name = JAVA_TreeName(Kid(s, 0));
      labels_.emplace_back(name != nullptr ? name : "");
    } else if (Is(s, JAVA_1_op_break)) {
      Break(s);
    } else if (Is(s, JAVA_1_op_continue)) {
      Continue(s);
    } else if (Is(s, JAVA_1_op_return)) {
      labels_.clear();
      Add(s, kExit);
      ++r_.exit;
    } else if (Is(s, JAVA_1_op_throw)) {
      labels_.clear();
      Add(s, kRaise);
      ++r_.raise;
    } else if (Is(s, JAVA_1_op_expr_stmt)) {
      labels_.clear();
      if (CallsSystemExit(Kid(s, 0))) {
        Add(s, kExit);
        ++r_.exit;
      } else {
        Add(s, kStmt);
      }
    } else if (Is(s, JAVA_1_op_variable_decl)) {
      labels_.clear();
      if (HasInitializer(s)) Add(s, kStmt);
    } else if (Is(s, JAVA_1_op_empty_stmt)) {
      Add(s, kStmt);
    } else if (Is(s, JAVA_1_op_errortree)) {
      labels_.clear();
      Add(s, kError);
    }
  }

  // A labelled block or a synchronized statement: START, its one branch, STOP.
  void Block(VTP_TreeP s, VTP_TreeP body, int selectKind) {
    AuditCtrlNodeS* start = Add(s, kStart);
    AuditCtrlSelectS* select = AuditCtrlSelect_Create(Current(), selectKind);
    TListS* branch = AuditCtrlSequence_Create(select);
    Clear();
    AuditCtrlNodeS* stop = Add(s, kStop);
    Unnumber(stop);
    openEnds_.push_back(stop);
    blocks_.push_back({start, stop, TakeLabels()});
    Resume(start);
    Open(branch);
    Walk(body);
    if (selectKind == kSelectLabelled) AddEmptyWhenEmpty(s);
    Close();
    LinkTo(stop);
    openEnds_.pop_back();
    blocks_.pop_back();
    Renumber(stop);
    Resume(stop);
  }

  void Try(VTP_TreeP s) {
    VTP_TreeP block = Kid(s, 0);
    VTP_TreeP handlers = Kid(s, 1);
    VTP_TreeP finallyBlock = Is(Kid(s, 2), JAVA_1_op_compound) ? Kid(s, 2) : nullptr;
    ++r_.tries;
    AuditCtrlNodeS* head = Add(s, kHandler);
    Record(head, 0);
    AuditCtrlSelectS* select = AuditCtrlSelect_Create(Current(), kSelectTry);
    Clear();
    AuditCtrlNodeS* end = nullptr;
    AuditCtrlNodeS* join = nullptr;  // where the block and the catch clauses go on
    if (finallyBlock != nullptr) {
      join = Add(finallyBlock, kFinally);
      Unnumber(join);
      Clear();
      // The end stands aside until the finally block is walked, then follows it.
      Open(AuditCtrlSequence_Create(nullptr));
      end = Add(s, kEndHandler);
      Close();
      Unnumber(end);
    } else {
      end = join = Add(s, kEndHandler);
      Unnumber(end);
    }
    Open(AuditCtrlSequence_Create(select));
    openEnds_.push_back(join);
    blocks_.push_back({head, end, TakeLabels()});
    Resume(head);
    Walk(block);
    Close();
    LinkTo(join);
    Enter();
    for (int i = 0; i < Length(handlers); ++i) {
      VTP_TreeP handler = Kid(handlers, i);
      Open(AuditCtrlSequence_Create(select));
      Clear();
      ++r_.cyclo;
      Record(Add(handler, kCatch), 0);
      Walk(handler);
      LinkTo(join);
      Close();
    }
    Resume(join);
    Renumber(join);
    if (finallyBlock != nullptr) {
      Record(join, 0);
      Walk(finallyBlock);
      AuditCtrlNode_Move(graph_, Current(), end);
      LinkTo(end);
      Renumber(end);
      Resume(end);
    }
    openEnds_.pop_back();
    blocks_.pop_back();
    Leave();
  }

  void Switch(VTP_TreeP s, VTP_TreeP body) {
    const int savedCases = cases_;
    cases_ = 0;
    --r_.cyclo;
    ++r_.decis;
    Enter();
    AuditCtrlNodeS* head = Add(s, kSwitch);
    Clear();
    AuditCtrlSelectS* select = AuditCtrlSelect_Create(Current(), kSelectSwitch);
    TListS* first = AuditCtrlSequence_Create(select);
    AuditCtrlNodeS* end = Add(s, kEndSwitch);
    Unnumber(end);
    // The end only joins the branches: the first case does not fall through from it.
    Clear();
    openEnds_.push_back(end);
    switches_.push_back({head, end, select, 0, TakeLabels()});
    Open(first);
    Walk(body);
    Close();
    LinkTo(end);
    openEnds_.pop_back();
    const int defaults = switches_.back().defaults;
    switches_.pop_back();
    if (defaults == 0) {
      // The implicit default: a branch straight to the end.
      ++r_.cyclo;
      Resume(head);
      Open(AuditCtrlSequence_Create(select));
      if (lineMode_)
        Add(nullptr, kCase);
      else
        Add(s, kEmpty);
      Record(head, cases_);
      Close();
      LinkTo(end);
    }
    cases_ = savedCases;
    Renumber(end);
    Resume(end);
    Leave();
  }

  void Case(VTP_TreeP label) {
    if (Is(label, JAVA_1_op_default) && !switches_.empty()) ++switches_.back().defaults;
    if (switches_.empty() || previousKind_ == kEntry || previousKind_ == kCase) {
      Add(label, kCase);
      return;
    }
    // A new case group: the group before falls through into it.
    const SwitchEntry& open = switches_.back();
    ++r_.cyclo;
    pending_ = previous_;
    Resume(open.head);
    Close();
    Open(AuditCtrlSequence_Create(open.select));
    Add(label, kCase);
    if (numbering_) Record(open.head, cases_++);
  }

  void If(VTP_TreeP s) {
    VTP_TreeP other = Kid(s, 2);
    Enter();
    ++r_.cyclo;
    ++r_.decis;
    AuditCtrlNodeS* test = Add(s, kIf);
    Record(test, 0);
    Record(test, 1);
    AuditCtrlSelectS* select = AuditCtrlSelect_Create(Current(), kSelectIf);
    Clear();
    AuditCtrlNodeS* end = Add(s, kEndIf);
    Unnumber(end);
    openEnds_.push_back(end);
    blocks_.push_back({test, end, TakeLabels()});
    Resume(test);
    Open(AuditCtrlSequence_Create(select));
    Walk(Kid(s, 1));
    Close();
    LinkTo(end);
    Resume(test);
    Open(AuditCtrlSequence_Create(select));
    // The ELSE mark of line mode is no node of the branch: an else part that adds nothing gets
    // its empty node in both modes, so that the counts do not depend on the mode.
    int marks = 0;
    if (lineMode_) {
      AuditCtrlNodeS* mark = Add(other, kElse, true);
      mark->statements = Is(other, JAVA_1_op_none) ? 0 : mark->start;
      marks = Current()->count;
    }
    if (Is(other, JAVA_1_op_stmts))
      Walk(other);
    else
      Add(s, kEmpty);
    if (Current() != nullptr && Current()->count == marks) Add(s, kEmpty);
    Close();
    LinkTo(end);
    Renumber(end);
    Resume(end);
    Leave();
    openEnds_.pop_back();
    blocks_.pop_back();
  }

  // A for or while loop (condition null: tested first) or a do loop (tested last, condition).
  void Loop(VTP_TreeP s, VTP_TreeP body, VTP_TreeP condition) {
    const bool testLast = condition != nullptr;
    ++r_.loop;
    ++r_.cyclo;
    Enter();
    AuditCtrlNodeS* before = nullptr;
    if (testLast) {
      before = previous_;
      Clear();
    }
    AuditCtrlNodeS* head = Add(s, testLast ? kDo : kFor);
    AuditCtrlSelectS* select = AuditCtrlSelect_Create(Current(), kSelectLoop);
    AuditCtrlNodeS* exit = testLast ? Add(condition, kEndDo) : Add(s, kEndFor);
    Unnumber(exit);
    Record(head, 0);
    Record(head, 1);
    r_.degree = std::max(r_.degree, 2);
    openEnds_.push_back(exit);
    loops_.push_back({head, exit, TakeLabels()});
    AuditCtrlSequence_Create(select);  // stays empty
    Open(AuditCtrlSequence_Create(select));
    Resume(head);
    // Before a do loop the flow enters its body; the head is the test at its end.
    if (testLast) pending_ = before;
    Walk(body);
    AddEmptyWhenEmpty(body);
    Close();
    if (previous_ != nullptr) {
      LinkTo(head, AUDIT_LINK_JUMP);
      Clear();
    }
    loops_.pop_back();
    openEnds_.pop_back();
    Renumber(exit);
    Resume(exit);
    Leave();
  }

  void Break(VTP_TreeP s) {
    labels_.clear();
    const std::string label = LabelOf(s);
    AuditCtrlNodeS* target = nullptr;
    const SwitchEntry* inSwitch = nullptr;
    if (!label.empty())
      for (auto b = blocks_.rbegin(); b != blocks_.rend() && target == nullptr; ++b)
        if (Carries(b->labels, label)) target = b->end;
    if (target == nullptr) {
      const LoopEntry* loop = nullptr;
      for (auto l = loops_.rbegin(); l != loops_.rend() && loop == nullptr; ++l)
        if (label.empty() || Carries(l->labels, label)) loop = &*l;
      for (auto w = switches_.rbegin(); w != switches_.rend() && inSwitch == nullptr; ++w)
        if (label.empty() || Carries(w->labels, label)) inSwitch = &*w;
      // Without a label the construct opened last is the one left: positions cannot tell, as a
      // do loop's exit stands at its condition, after a switch inside it.
      if (inSwitch != nullptr && loop != nullptr && label.empty() &&
          OpenIndex(loop->exit) > OpenIndex(inSwitch->end))
        inSwitch = nullptr;
      if (inSwitch == nullptr && loop != nullptr) target = loop->exit;
      if (inSwitch != nullptr) target = inSwitch->end;
    }
    if (target == nullptr) {
      Add(s, kBreak);
      return;
    }
    if (inSwitch != nullptr && !openEnds_.empty() && openEnds_.back() == target) {
      // Straight out of the innermost switch: the case's flow goes on at its end.
      AuditCtrlNodeS* node = lineMode_ ? Add(s, kBreak, true) : Add(s, kNone);
      Clear();
      ++r_.edge;
      AuditCtrlLink_Create(node, target, AUDIT_LINK_FLOW);
      return;
    }
    AuditCtrlNodeS* node = Add(s, kBreak);
    ++r_.edge;
    AuditCtrlLink_Create(node, target, AUDIT_LINK_JUMP);
    ++r_.bran;
  }

  void Continue(VTP_TreeP s) {
    labels_.clear();
    const std::string label = LabelOf(s);
    AuditCtrlNodeS* head = nullptr;
    for (auto l = loops_.rbegin(); l != loops_.rend() && head == nullptr; ++l)
      if (label.empty() || Carries(l->labels, label)) head = l->head;
    AuditCtrlNodeS* node = Add(s, kContinue);
    if (head == nullptr) return;
    ++r_.edge;
    AuditCtrlLink_Create(node, head, AUDIT_LINK_JUMP);
    ++r_.bran;
  }

  CtrlMethod& r_;
  Labels labels_;  // of the label statements just passed
  std::vector<LoopEntry> loops_;
  std::vector<SwitchEntry> switches_;
  std::vector<BlockEntry> blocks_;
  std::vector<AuditCtrlNodeS*> openEnds_;  // the joins of the open constructs
  int cases_ = 0;
};

int BuildMethod(VTP_TreeP method, int, void*) {
  VTP_TreeP body = Kid(method, 5);
  if (!Is(method, JAVA_1_op_method_decl) || body == nullptr || Is(body, JAVA_1_op_none)) return 1;
  CtrlModule& m = Module();
  m.methods.push_back(std::make_unique<CtrlMethod>());
  CtrlMethod& record = *m.methods.back();
  record.method = method;
  record.graph = AuditCtrlGraph_Create(audit_Environment->measureString(method),
                                       audit_Environment->filePosition(method));
  Builder(record, m).Build(body);
  return 1;
}

}  // namespace

int CtrlMethodCount() { return static_cast<int>(Module().methods.size()); }

const CtrlMethod* CtrlMethodAt(int index) {
  return index >= 0 && index < CtrlMethodCount() ? Module().methods[index].get() : nullptr;
}

void CtrlSetModes(bool lineMode, bool numbering) {
  Module().lineMode = lineMode;
  Module().numbering = numbering;
}

void CtrlBuildModule() {
  CtrlModule& m = Module();
  m.built = true;
  LookUpNames();
  if (AuditCover_GetMode() != 0) m.numbering = true;
  if (auditJava_contents.moduleTree != nullptr)
    JAVA_MapMethods(auditJava_contents.moduleTree, BuildMethod, nullptr);
}

}  // namespace qa_java

using namespace qa_java;

void AuditJava_CtrlInit() {
  CtrlModule& m = Module();
  m.built = false;
  m.degrees = false;
  // The family's order, which the engine lists.
  static const char* const names[] = {"ct_nest",  "ct_decis", "ct_loop",  "ct_bran",
                                      "ct_exit",  "ct_node",  "ct_edge",  "ct_try",
                                      "ct_raise", "ct_cyclo", "ct_degree"};
  for (const char* name : names) {
    // Declared records live for the whole process.
    auto* record = new AuditMetricS{};
    const bool degree = std::strcmp(name, "ct_degree") == 0;
    AuditMetric_Declare(record, name, AuditJavaMetric_String, AuditJavaMetric_ResetMinmax,
                        degree ? AuditJavaCtrl_DegreeStart : AuditJavaCtrl_MetricStart,
                        AuditJavaCtrl_MetricEnd, AuditJavaCtrl_MetricValue,
                        AuditJavaMetric_CheckBounds, 2, query_IntegerType);
  }
  LookUpNames();
}

int AuditJavaCtrl_Build() {
  if (Module().built) return 0;
  // Whichever caller builds first writes the file, so that the option's files do not depend on
  // which metrics were selected.
  const bool write = auditJava_contents.ctrlEnabled != 0;
  if (write) CtrlSetModes(true, true);
  CtrlBuildModule();
  if (write) AuditJava_WriteCtrlFile();
  return 0;
}

void AuditJavaCtrl_Free() {
  CtrlModule& m = Module();
  if (!m.built) return;
  m.built = false;
  m.degrees = false;
  m.lineMode = false;
  m.numbering = false;
  m.methods.clear();
}

AuditCtrlGraphP AuditJavaCtrl_GetGraph(int first, int last) {
  for (const auto& record : Module().methods) {
    Query_FilePositionP position = record->graph->position;
    if (position != nullptr && position->start <= first && position->end >= last)
      return record->graph;
  }
  return nullptr;
}

void AuditJavaCtrl_MetricStart(AuditMetricS*) { AuditJavaCtrl_Build(); }

void AuditJavaCtrl_DegreeStart(AuditMetricS*) {
  CtrlModule& m = Module();
  if (m.degrees) return;
  AuditJavaCtrl_Build();
  m.degrees = true;
  for (auto& record : m.methods)
    record->degree = std::max(record->degree, AuditC_CtrlMaxOutDegree(record->graph));
}

void AuditJavaCtrl_MetricEnd(AuditMetricS*) { AuditJavaCtrl_Free(); }

Audit_Word AuditJavaCtrl_MetricValue(AuditMetricS* metric, void* method) {
  const CtrlMethod* r = nullptr;
  for (const auto& record : Module().methods)
    if (record->method == method) {
      r = record.get();
      break;
    }
  const char* name = metric != nullptr ? metric->name : nullptr;
  if (r == nullptr || name == nullptr || std::strncmp(name, "ct_", 3) != 0) return 0;
  const std::pair<const char*, int> counters[] = {
      {"nest", r->nest},   {"decis", r->decis}, {"loop", r->loop},    {"bran", r->bran},
      {"exit", r->exit},   {"node", r->node},   {"edge", r->edge},    {"try", r->tries},
      {"raise", r->raise}, {"cyclo", r->cyclo}, {"degree", r->degree}};
  for (const auto& [counter, value] : counters)
    if (std::strcmp(name + 3, counter) == 0) return static_cast<Audit_Word>(value);
  return 0;
}
