// Control graphs: one graph of the engine's control-graph objects per unit with a body block of
// the current module, with the control metrics counted and, in line mode, the MC/DC decisions
// collected while it is built. One build serves every metric of the family until the module
// ends.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <qa/audit.h>
#include <qa_c/ctrl_build.h>
#include <qa_c/metric_family.h>
#include <treekit/vtp.h>

#include "ctrl_internal.h"
#include "qa_ada/qa_ada.h"
#include "qa_ada_internal.h"

namespace qa_ada {

namespace {

// Node kinds; the file writer prints them by these numbers.
enum Kind : int {
  kStmt = 0,
  // Stands for a branch without statements, so that the branch still has a node of its own.
  kEmpty = 1,
  // Used for the unit's start, for labels and for the accept of a select alternative.
  kEntry = 2,
  kIf = 3,
  kElsif = 4,
  kElse = 5,
  kEndIf = 6,
  kSwitch = 7,
  kCase = 8,
  kEndSwitch = 9,
  kAccept = 10,
  // Put before the statements of a block that has handlers; the start of a handler itself is
  // kCatch.
  kHandler = 11,
  kRaise = 12,
  kCatch = 13,
  kEndHandler = 14,
  kLoop = 15,
  kExit = 16,
  kEndLoop = 17,
  kBranch = 18,
  // Used for return statements, terminate alternatives and the closing node of the unit.
  kReturn = 19,
};

// Says which construct a select's sequences belong to. An if and a switch have one sequence per
// branch, while loops and handlers begin with an empty one.
enum SelectKind : int { kSelectIf = 1, kSelectLoop = 2, kSelectSwitch = 4, kSelectHandlers = 5 };

// State that lasts from one module's build to AuditAdaCtrl_Free. The modes must be set before the
// build, because Builder copies or reads them while it makes the graphs.
struct CtrlModule {
  qa_c::MetricFamily<CtrlUnit> family;
  std::vector<CtrlUnit*> order;  // the family's records in build order
  bool lineMode = false;
  bool numbering = false;
  bool mcdc = false;
  // Set when the numbering of any one unit fails, and turned into the -1 of CtrlBuildModule.
  bool mismatch = false;
};

CtrlModule& Module() {
  static CtrlModule module;
  return module;
}

const AuditC_CtrlLanguageS& Language() {
  // Labels, alternatives and handlers entered one after another make one node; the flow stops
  // after a raise, an exit, a goto and a return.
  static const AuditC_CtrlLanguageS language{AuditAda_TreeLines,
                                             AuditAda_TreeCoords,
                                             {kEntry, kCase, kCatch},
                                             {kRaise, kExit, kBranch, kReturn},
                                             AUDIT_LINK_FLOW};
  return language;
}

// A parenthesis is not a decision by itself; Operand removes it where operands are compared, and
// Collect finds the decision inside it by going down.
bool IsDecision(VTP_TreeP node) {
  return (Length(node) == 2 && IsAny(node, {ADA_4_op_and, ADA_4_op_or, ADA_4_op_xor,
                                            ADA_4_op_and_then, ADA_4_op_or_else})) ||
         Has(node, ADA_4_op_not, 1);
}

// Collect stops at these, so that a nested unit's decisions do not end up in the unit around it.
bool IsNestedUnit(VTP_TreeP node) {
  return IsAny(node, {ADA_4_op_subprogram_declaration, ADA_4_op_task_declaration,
                      ADA_4_op_package_declaration, ADA_4_op_package_body, ADA_4_op_subprogram_body,
                      ADA_4_op_task_body, ADA_4_op_subunit, ADA_4_op_generic_declaration});
}

// An operand of a decision's table: a parenthesis is transparent.
VTP_TreeP Operand(VTP_TreeP node) {
  while (Has(node, ADA_4_op_parenthesis, 1)) node = Kid(node, 0);
  return node;
}

using Vectors = std::vector<std::string>;

// Joins each left vector with each right one, left varying slowest: {"1", "0"} and {"1"} give
// {"11", "01"}. An empty side gives an empty result.
Vectors Product(const Vectors& left, const Vectors& right) {
  Vectors out;
  out.reserve(left.size() * right.size());
  for (const std::string& l : left)
    for (const std::string& r : right) out.push_back(l + r);
  return out;
}

void Append(Vectors& to, Vectors&& more) {
  to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// The condition vectors that make an expression true or false. Each vector has n characters, one
// per condition from left to right: '1' true, '0' false, '-' not evaluated.
struct Table {
  std::size_t n = 0;
  Vectors whenTrue;
  Vectors whenFalse;
};

// The operator's combination of its operands' tables, left vector then right vector.
Table Combine(VTP_TreeP op, Table l, Table r) {
  Table t;
  t.n = l.n + r.n;
  auto& lt = l.whenTrue;
  auto& lf = l.whenFalse;
  auto& rt = r.whenTrue;
  auto& rf = r.whenFalse;
  // Both operands are evaluated, so all combinations appear: A and B gives "11" for true and "10",
  // "01", "00" for false.
  if (Is(op, ADA_4_op_and)) {
    t.whenTrue = Product(lt, rt);
    Append(t.whenFalse, Product(lt, rf));
    Append(t.whenFalse, Product(lf, rt));
    Append(t.whenFalse, Product(lf, rf));
  } else if (Is(op, ADA_4_op_or)) {
    t.whenTrue = Product(lt, rt);
    Append(t.whenTrue, Product(lt, rf));
    Append(t.whenTrue, Product(lf, rt));
    t.whenFalse = Product(lf, rf);
  } else if (Is(op, ADA_4_op_xor)) {
    t.whenTrue = Product(lt, rf);
    Append(t.whenTrue, Product(lf, rt));
    t.whenFalse = Product(lt, rt);
    Append(t.whenFalse, Product(lf, rf));
  } else if (Is(op, ADA_4_op_and_then)) {
    // A false left operand ends the evaluation, so the right side is dashes, one per condition. A
    // and then (B or C) has "0--" among its false vectors instead of four separate ones.
    t.whenTrue = Product(lt, rt);
    t.whenFalse = Product(lt, rf);
    const std::string skipped(r.n, '-');
    for (const std::string& v : lf) t.whenFalse.push_back(v + skipped);
  } else {  // or else
    // The mirror case: a true left operand skips the right, so A or else B gives "1-" and "01" for
    // true and "00" for false.
    const std::string skipped(r.n, '-');
    for (const std::string& v : lt) t.whenTrue.push_back(v + skipped);
    Append(t.whenTrue, Product(lf, rt));
    t.whenFalse = Product(lf, rf);
  }
  return t;
}

// A goto, label or raise kept until its partner is known: name is what they are matched by, node
// is the end of the link, and tree tells where it stands.
struct Pending {
  std::string name;
  AuditCtrlNodeS* node;
  VTP_TreeP tree;
};

// A node counts as inside itself.
bool Inside(VTP_TreeP node, VTP_TreeP ancestor) {
  for (VTP_TreeP up = node; up != nullptr; up = VTP_TreeUp(up))
    if (up == ancestor) return true;
  return false;
}

int FirstLine(VTP_TreeP node) {
  int first = 0, last = 0;
  AuditAda_TreeLines(node, &first, &last);
  return first;
}

int LastLine(VTP_TreeP node) {
  int first = 0, last = 0;
  AuditAda_TreeLines(node, &first, &last);
  return last;
}

// Builds the graph of one unit while counting its metrics.
class Builder : AuditC_CtrlBuilder {
 public:
  // The base class gets pointers to the record's node and edge counters, so the record must stay
  // in place while the builder lives. Methods here also adjust edge directly.
  Builder(CtrlUnit& record, CtrlModule& module, void* coverage)
      : AuditC_CtrlBuilder(Language(), record.graph, module.lineMode, module.numbering,
                           &record.node, &record.edge),
        r_(record),
        m_(module),
        coverage_(coverage) {}

  // Makes the entry node, the body and a closing return node, then links what had to wait. Gotos
  // come last because a label may stand after the goto that names it.
  void Build(VTP_TreeP block) {
    // The main sequence belongs to the graph, which frees it.
    TListS* main = AuditCtrlSequence_Create(nullptr);
    r_.graph->main = main;
    Open(main);
    AuditCtrlNodeS* entry = Node(r_.unit, kEntry);
    Body(block);
    Node(r_.unit, kReturn);
    Close();
    for (const Pending& jump : gotos_) {
      auto label = std::find_if(labels_.begin(), labels_.end(), [&](const Pending& l) {
        // AuditAda_NameEqual gives 0 for equal names, as strcmp does.
        return AuditAda_NameEqual(l.name.c_str(), jump.name.c_str()) == 0;
      });
      if (label == labels_.end()) continue;  // an unknown label leaves the goto unlinked
      ++r_.edge;
      AuditCtrlLink_Create(jump.node, label->node, AUDIT_LINK_JUMP);
    }
    // Handlers removes a raise from the list when it catches it, so those left here leave the
    // unit. Of three raises with one caught, two are added to exit.
    r_.exit += static_cast<int>(raises_.size());
    if (numbering_ && !NumberOrMarkLinks(entry, coverage_)) m_.mismatch = true;
  }

 private:
  struct LoopEntry {
    std::string name;
    AuditCtrlNodeS* end;
  };
  // An alternative of a switch: the tree of its case node and what builds its statements.
  struct Alternative {
    VTP_TreeP tree;
    // Run by Switch once the case node exists and the current branch is set. Building the
    // statements earlier would place them in the wrong sequence.
    std::function<void()> build;
  };

  // Raises the depth first and keeps the largest value seen. Each call needs its Leave, or all
  // later constructs would seem deeper.
  void Enter() { r_.nest = std::max(r_.nest, ++r_.depth); }
  void Leave() { --r_.depth; }
  // Numbers start at 1, while 0 is the branch of the unit's outermost statements. They are given
  // in the order of the calls, so moving a call renumbers what follows.
  int TakeBranch() { return nextBranch_++; }

  // Adds a node; a statement that reaches into an if, a switch or a loop ends where it starts.
  AuditCtrlNodeS* Node(VTP_TreeP tree, int kind, bool uncounted = false) {
    if ((kind == kIf || kind == kSwitch || kind == kLoop) && previous_ != nullptr &&
        previous_->kind == kStmt && tree != nullptr) {
      int first = 0, last = 0;
      (lineMode_ ? AuditAda_TreeLines : AuditAda_TreeCoords)(tree, &first, &last);
      if (previous_->end >= first) previous_->end = first;
    }
    return Add(tree, kind, uncounted);
  }

  void Body(VTP_TreeP block) {
    // A lone null statement without a position, in a block without handlers, adds nothing between
    // the entry and the closing return.
    VTP_TreeP statements = Kid(block, 1);
    VTP_TreeP only = Length(statements) == 1 ? Kid(statements, 0) : nullptr;
    if (Is(only, ADA_4_op_null_statement) &&
        !Is(Kid(block, 2), ADA_4_op_exception_alternatives_list) && FirstLine(only) == 0)
      return;
    Statement(block);
  }

  // ---- MC/DC decisions ----

  void Collect(VTP_TreeP tree, int line = -1) {
    // Decisions are gathered in line mode with MC/DC on. The search stops at the outermost
    // decision, whose parts Decide handles. A negative line means the decision's own first line.
    if (!lineMode_ || !m_.mcdc || tree == nullptr) return;
    if (IsDecision(tree)) {
      Decide(tree, line);
      return;
    }
    if (IsNestedUnit(tree)) return;
    for (int i = 0; i < Length(tree); ++i) Collect(Kid(tree, i), line);
  }

  void Decide(VTP_TreeP tree, int line) {
    // The index is kept because the walk below may append decisions found inside the conditions;
    // the entry is looked up again by index afterwards. The outer decision therefore comes before
    // those within it.
    const std::size_t index = r_.decisions.size();
    r_.decisions.emplace_back();
    CtrlDecision& d = r_.decisions.back();
    d.tree = tree;
    // The branch is the one current at this moment, so callers must set currentBranch_ before they
    // collect.
    d.branch = currentBranch_;
    d.line = line >= 0 ? line : FirstLine(tree);
    double whenTrue = 0, whenFalse = 0;
    // The sizes are computed before any vector is made, since they grow fast: twenty conditions
    // joined by and would need 2^20 vectors. A decision over a limit gets a message and keeps its
    // conditions but no vectors.
    CtrlCountVectors(tree, &whenTrue, &whenFalse);
    const bool tooLong = CtrlCountConditions(tree) > kMaxDecisionConditions;
    d.tooLarge = tooLong || whenTrue + whenFalse > kMaxDecisionVectors;
    if (d.tooLarge) {
      const std::string where =
          std::string(auditAda_contents.moduleName != nullptr ? auditAda_contents.moduleName : "") +
          ":" + std::to_string(d.line) +
          (tooLong ? ": decision with more than " + std::to_string(kMaxDecisionConditions) +
                         " conditions"
                   : std::string(": decision with too many condition combinations"));
      AuditHistory_AddMessage(where.c_str());
    }
    Table table = Operands(tree, index, line, d.tooLarge);
    CtrlDecision& done = r_.decisions[index];
    done.whenTrue = std::move(table.whenTrue);
    done.whenFalse = std::move(table.whenFalse);
  }

  // The table of an operand of decision index; its conditions are appended to the decision and
  // the decisions inside them collected after it. Without vectors when too large.
  Table Operands(VTP_TreeP node, std::size_t index, int line, bool bare) {
    node = Operand(node);
    if (IsDecision(node)) {
      // Left goes before right, so that the order of the conditions is the order of the characters
      // in the vectors.
      Table l = Operands(Kid(node, 0), index, line, bare);
      if (Is(node, ADA_4_op_not)) {
        // A negation has the same conditions; only the two outcomes change places.
        std::swap(l.whenTrue, l.whenFalse);
        return l;
      }
      Table r = Operands(Kid(node, 1), index, line, bare);
      if (bare) return Table{l.n + r.n, {}, {}};
      return Combine(node, std::move(l), std::move(r));
    }
    r_.decisions[index].conditions.push_back(node);
    // A condition is not a decision but may contain one, for example in an argument of a call;
    // that one becomes a separate decision.
    Collect(node, line);
    if (bare) return Table{1, {}, {}};
    return Table{1, {"1"}, {"0"}};
  }

  // ---- Statements ----

  void List(VTP_TreeP list) {
    for (int i = 0; i < Length(list); ++i) Statement(Kid(list, i));
  }

  // Chooses by node kind and, for most kinds, by the number of children. What matches no branch
  // becomes a plain statement node. Decisions are mostly collected before the statement's node is
  // added.
  void Statement(VTP_TreeP s) {
    if (s == nullptr) return;
    const int n = Length(s);
    if (Is(s, ADA_4_op_statements_list)) {
      List(s);
    } else if (Has(s, ADA_4_op_block_statement, 3)) {
      Block(s);
    } else if (Has(s, ADA_4_op_accept_statement, 4)) {
      Collect(Kid(s, 0));
      Collect(Kid(s, 1));
      Node(s, kAccept);
      Statement(Kid(s, 2));
    } else if (Has(s, ADA_4_op_case_statement, 2)) {
      Collect(Kid(s, 0));
      std::vector<Alternative> alternatives;
      VTP_TreeP list = Kid(s, 1);
      for (int i = 0; i < Length(list); ++i) {
        VTP_TreeP a = Kid(list, i);
        alternatives.push_back({a, [this, a] { Statement(a); }});
      }
      Switch(s, alternatives);
    } else if (Has(s, ADA_4_op_alternative, 2)) {
      Collect(Kid(s, 0));
      Statement(Kid(s, 1));
    } else if (Has(s, ADA_4_op_selective_accept, 2)) {
      std::vector<Alternative> alternatives;
      VTP_TreeP list = Kid(s, 0);
      for (int i = 0; i < Length(list); ++i) {
        VTP_TreeP c = Kid(list, i);
        alternatives.push_back({c, [this, c] { Statement(c); }});
      }
      VTP_TreeP other = Kid(s, 1);
      // The else part is simply one more alternative of the switch.
      if (Is(other, ADA_4_op_statements_list))
        alternatives.push_back({other, [this, other] { Statement(other); }});
      Switch(s, alternatives);
    } else if (Has(s, ADA_4_op_select_clause, 2)) {
      SelectClause(s);
    } else if (n == 3 && IsAny(s, {ADA_4_op_conditional_entry_call, ADA_4_op_timed_entry_call,
                                   ADA_4_op_asynchronous_select})) {
      VTP_TreeP call = Kid(s, 0), after = Kid(s, 1), other = Kid(s, 2);
      // Two alternatives: the call with the statements after it, and the other part. The call has
      // no statement node of its own, as it is the tree of its case node.
      Switch(s, {{call,
                  [this, call, after] {
                    Collect(call);
                    Statement(after);
                  }},
                 {other, [this, other] { Statement(other); }}});
    } else if (Has(s, ADA_4_op_delay_alternative, 2)) {
      Collect(Kid(s, 0));
      Node(Kid(s, 0), kStmt);
      Statement(Kid(s, 1));
    } else if (Has(s, ADA_4_op_exit_statement, 2)) {
      Exit(s);
    } else if (Has(s, ADA_4_op_goto_statement, 1) && Is(Kid(s, 0), ADA_4_op_identifier)) {
      ++r_.bran;
      ++r_.gotos;
      // The link waits for Build, when the unit's labels are all known.
      gotos_.push_back({FullName(Kid(s, 0)), Node(s, kBranch), s});
    } else if (Is(s, ADA_4_op_if_statement)) {
      If(s);
    } else if (Has(s, ADA_4_op_labeled_statement, 2) && Is(Kid(s, 0), ADA_4_op_identifier)) {
      labels_.push_back({FullName(Kid(s, 0)), Node(s, kEntry), s});
      Statement(Kid(s, 1));
    } else if (Has(s, ADA_4_op_named_statement, 2)) {
      VTP_TreeP inner = Kid(s, 1);
      // The named statement becomes the tree of the loop's nodes, and the name is kept so that an
      // exit can find this loop. Other named statements are built as if they had no name.
      if (Has(inner, ADA_4_op_loop_statement, 2) && Is(Kid(s, 0), ADA_4_op_identifier))
        Loop(inner, s, FullName(Kid(s, 0)));
      else
        Statement(inner);
    } else if (Has(s, ADA_4_op_loop_statement, 2)) {
      Loop(s, s, "");
    } else if (Has(s, ADA_4_op_raise_statement, 1)) {
      std::string name;
      if (Is(Kid(s, 0), ADA_4_op_identifier))
        name = FullName(Kid(s, 0));
      else
        Collect(Kid(s, 0));
      // Stays in the list until a handler around it takes it or Build counts it as an exit.
      raises_.push_back({name, Node(s, kRaise), s});
    } else if (Is(s, ADA_4_op_return_statement)) {
      // Decisions in a return are filed under the statement's last line, not the line where they
      // start.
      Collect(s, LastLine(s));
      Node(s, kReturn);
      ++r_.exit;
    } else if (Is(s, ADA_4_op_void)) {
      // nothing
    } else {
      Collect(s);
      Node(s, kStmt);
    }
  }

  void SelectClause(VTP_TreeP s) {
    Collect(Kid(s, 0));
    VTP_TreeP a = Kid(s, 1);
    if (Has(a, ADA_4_op_accept_alternative, 2) && Has(Kid(a, 0), ADA_4_op_accept_statement, 4)) {
      VTP_TreeP accept = Kid(a, 0);
      Collect(Kid(accept, 0));
      Collect(Kid(accept, 1));
      // An entry node, not kAccept: kEntry is among the kinds that Language joins when they follow
      // one another, so it can merge with the alternative's case node.
      Node(accept, kEntry);
      Statement(Kid(accept, 2));
      Statement(Kid(a, 1));
    } else if (Has(a, ADA_4_op_delay_alternative, 2)) {
      Statement(a);
    } else if (Is(a, ADA_4_op_terminate_alternative)) {
      // Terminate leaves the unit, so it ends the flow as a return does and counts as an exit.
      Node(a, kReturn);
      ++r_.exit;
    }
  }

  // The handlers are built after the statements, because they look for the raises that the
  // statements put in raises_.
  void Block(VTP_TreeP s) {
    Collect(Kid(s, 0));
    VTP_TreeP handlers = Kid(s, 2);
    const bool handled = Is(handlers, ADA_4_op_exception_alternatives_list);
    if (handled) Node(s, kHandler);
    Statement(Kid(s, 1));
    if (handled) Handlers(s, handlers);
  }

  // The end node is made first so that handlers can link to it, and it is numbered again after
  // their nodes. Inner blocks finish before outer ones, so a raise goes to the nearest block that
  // has a matching handler.
  void Handlers(VTP_TreeP block, VTP_TreeP list) {
    Enter();
    const int savedBranch = currentBranch_;
    AuditCtrlSelectS* select = AuditCtrlSelect_Create(Current(), kSelectHandlers);
    AuditCtrlSequence_Create(select);  // stays empty
    AuditCtrlNodeS* end = Node(block, kEndHandler);
    Unnumber(end);
    for (int i = 0; i < Length(list); ++i) {
      VTP_TreeP handler = Kid(list, i);
      if (!Has(handler, ADA_4_op_exception_alternative, 3)) {
        Collect(handler);
        continue;
      }
      Open(AuditCtrlSequence_Create(select));
      // No flow runs into a handler from the code before it; it is reached by the jumps from the
      // raises.
      Resume(nullptr);
      const int branch = TakeBranch();
      AuditCtrlNodeS* catcher = Node(handler, kCatch);
      std::vector<std::string> names;
      VTP_TreeP choices = Kid(handler, 1);
      for (int c = 0; c < Length(choices); ++c) {
        std::string name = FullName(Kid(choices, c));
        // A leading dot is dropped so that the name can match that of a raise.
        if (!name.empty() && name[0] == '.') name.erase(0, 1);
        names.push_back(name);
        Collect(Kid(choices, c));
      }
      for (auto raise = raises_.begin(); raise != raises_.end();) {
        const bool caught = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
          return name.empty() || AuditAda_NameEqual(name.c_str(), raise->name.c_str()) == 0;
        });
        // The raise must stand in the block's statements. One inside a handler of this same block
        // is left for a block further out. Once caught it is erased, so the first matching handler
        // wins, and it counts as a branch and not as an exit.
        if (caught && Inside(raise->tree, Kid(block, 1))) {
          ++r_.bran;
          ++r_.edge;
          AuditCtrlLink_Create(raise->node, catcher, AUDIT_LINK_JUMP);
          raise = raises_.erase(raise);
        } else {
          ++raise;
        }
      }
      currentBranch_ = branch;
      Statement(Kid(handler, 2));
      RecordAs(catcher, 0, branch);
      Close();
      LinkTo(end);
    }
    Renumber(end);
    Resume(end);
    currentBranch_ = savedBranch;
    Leave();
  }

  // The complexity drops by one and rises by one per alternative, so four alternatives add 3. The
  // degree is the largest number of alternatives met.
  void Switch(VTP_TreeP s, const std::vector<Alternative>& alternatives) {
    ++r_.decis;
    Enter();
    --r_.cyclo;
    AuditCtrlNodeS* head = Node(s, kSwitch);
    AuditCtrlSelectS* select = AuditCtrlSelect_Create(Current(), kSelectSwitch);
    // Cuts the flow so that the end node is not linked straight from the head; the alternatives
    // link to it when they close.
    Resume(nullptr);
    AuditCtrlNodeS* end = Node(s, kEndSwitch);
    Unnumber(end);
    int first = currentBranch_;
    for (std::size_t i = 0; i < alternatives.size(); ++i) {
      const int branch = TakeBranch();
      if (i == 0) first = branch;
      ++r_.cyclo;
      r_.degree = std::max(r_.degree, static_cast<int>(i) + 1);
      Resume(head);
      Open(AuditCtrlSequence_Create(select));
      Node(alternatives[i].tree, kCase);
      RecordAs(head, static_cast<int>(i), branch);
      // Set before the statements are built, so that decisions inside them belong to this
      // alternative.
      currentBranch_ = branch;
      alternatives[i].build();
      Close();
      LinkTo(end);
    }
    Renumber(end);
    Resume(end);
    Leave();
    // What follows the switch belongs to the first alternative's branch, whereas If and Handlers
    // go back to the branch before them.
    currentBranch_ = first;
  }

  // The first condition and each elsif add one to the complexity, an else adds none. For if,
  // elsif, else that is 2, with degree 3. An if without clauses returns before Enter, which keeps
  // the depth balanced.
  void If(VTP_TreeP s) {
    const int clauses = Length(s);
    if (clauses == 0) return;
    const int savedBranch = currentBranch_;
    Enter();
    ++r_.cyclo;
    ++r_.decis;
    r_.degree = std::max(r_.degree, clauses);
    VTP_TreeP first = Kid(s, 0);
    Collect(Kid(first, 0));
    auto where = lineMode_ ? AuditAda_TreeLines : AuditAda_TreeCoords;
    int start = 0, last = 0, clauseStart = 0, clauseEnd = 0;
    where(s, &start, &last);
    where(first, &clauseStart, &clauseEnd);
    // The first clause carries no position of its own: the if statement's is the clause's.
    AuditCtrlNodeS* test = Node(clauseStart != 0 || clauseEnd != 0 ? first : s, kIf);
    // The node's tree is the first clause even when its position came from the whole statement,
    // and its end is stretched to that of the whole if.
    if (test->tree != nullptr) test->tree = first;
    test->end = std::max(test->end, last);
    if (numbering_) {
      currentBranch_ = TakeBranch();
      RecordAs(test, 0, currentBranch_);
    }
    AuditCtrlSelectS* select = AuditCtrlSelect_Create(Current(), kSelectIf);
    Open(AuditCtrlSequence_Create(select));
    Statement(Kid(first, 1));
    Close();
    // Made right after the first clause so that this clause flows straight into it. The others
    // start again from the test and link here when they close.
    AuditCtrlNodeS* end = Node(s, kEndIf);
    Unnumber(end);
    bool otherwise = false;
    for (int i = 1; i < clauses; ++i) {
      VTP_TreeP clause = Kid(s, i);
      VTP_TreeP condition = Kid(clause, 0);
      // The condition is collected before the clause takes its number, so its decisions belong to
      // the branch of the clause before.
      Collect(condition);
      if (numbering_) {
        currentBranch_ = TakeBranch();
        RecordAs(test, i, currentBranch_);
      }
      const bool isElse = Is(condition, ADA_4_op_void);
      if (isElse)
        otherwise = true;
      else
        ++r_.cyclo;
      Resume(test);
      Open(AuditCtrlSequence_Create(select));
      if (lineMode_) {
        // The clause starts at its keyword: an else on a line of its own is at that line.
        AuditCtrlNodeS* mark = Node(clause, isElse ? kElse : kElsif, true);
        if (isElse) mark->statements = mark->start;
      }
      Statement(Kid(clause, 1));
      // Gives a clause that built nothing a node through which to reach the end.
      if (Current() != nullptr && Current()->count == 0) Node(clause, kEmpty);
      Close();
      LinkTo(end);
    }
    // A missing else is still a way through: an if with one clause has degree 2. The implied
    // branch is recorded after the written ones, at index 2 when there are two clauses.
    if (!otherwise) {
      r_.degree = std::max(r_.degree, clauses + 1);
      Resume(test);
      Open(AuditCtrlSequence_Create(select));
      // Uncounted in both modes, so that the metrics do not depend on the mode.
      AuditCtrlNodeS* mark = Node(nullptr, lineMode_ ? kElse : kEmpty, true);
      mark->statements = 0;
      Close();
      LinkTo(end);
      if (numbering_) RecordAs(test, clauses, TakeBranch());
    }
    Renumber(end);
    Resume(end);
    currentBranch_ = savedBranch;
    Leave();
  }

  // loop is the loop statement, tree its node's tree (the named statement of a named loop).
  void Loop(VTP_TreeP loop, VTP_TreeP tree, const std::string& name) {
    VTP_TreeP scheme = Kid(loop, 0);
    const bool schemed = scheme != nullptr && !Is(scheme, ADA_4_op_void);
    ++r_.loop;
    // Only a loop with a scheme has a test, so a bare loop leaves the complexity as it was.
    if (schemed) ++r_.cyclo;
    Enter();
    AuditCtrlNodeS* head = Node(tree, kLoop);
    AuditCtrlSelectS* select = AuditCtrlSelect_Create(Current(), kSelectLoop);
    const int first = nextBranch_;
    if (schemed) {
      // Leaving the loop takes the first number and entering it the second: if the next number is
      // 5, out is 5 and in is 6. The head's links are recorded in the same order.
      const int out = TakeBranch(), in = TakeBranch();
      const int saved = currentBranch_;
      currentBranch_ = in;
      Collect(scheme);
      currentBranch_ = saved;
      RecordAs(head, 0, out);
      RecordAs(head, 1, in);
      r_.degree = std::max(r_.degree, 2);
    } else {
      Resume(nullptr);  // the loop's head does not reach its end
    }
    AuditCtrlNodeS* end = Node(tree, kEndLoop);
    Unnumber(end);
    // Entered before the body is built, so that the exits inside can find the end node, and
    // removed after it.
    loops_.push_back({name, end});
    AuditCtrlSequence_Create(select);  // stays empty
    Open(AuditCtrlSequence_Create(select));
    Resume(head);
    currentBranch_ = first + 1;
    Statement(Kid(loop, 1));
    // previous_ is null when the body's flow has stopped, for example at an exit; then there is no
    // way back to the head.
    if (previous_ != nullptr) LinkTo(head, AUDIT_LINK_JUMP);
    Close();
    loops_.pop_back();
    Renumber(end);
    Resume(end);
    // With a scheme this is the number for leaving the loop, so the statements after it belong to
    // that branch.
    currentBranch_ = first;
    Leave();
  }

  // An exit with a condition takes two branch numbers, one for leaving and one for going on. Line
  // mode draws it as a small if with an exit in it, the other mode as a single node with two ways
  // out.
  void Exit(VTP_TreeP s) {
    std::string name;
    if (Is(Kid(s, 0), ADA_4_op_identifier))
      name = FullName(Kid(s, 0));
    else
      Collect(Kid(s, 0));
    VTP_TreeP condition = Kid(s, 1);
    const bool conditional = condition != nullptr && !Is(condition, ADA_4_op_void);
    const int atExit = nextBranch_;
    AuditCtrlNodeS* node = nullptr;
    AuditCtrlNodeS* test = nullptr;
    int taken = 0, passed = 0;
    if (conditional) {
      Collect(condition);
      ++r_.cyclo;
      ++r_.decis;
      r_.degree = std::max(r_.degree, 2);
      taken = TakeBranch();
      passed = TakeBranch();
      if (lineMode_) {
        // With no flow coming in, the exit would have no edge leading to it in the other mode. The
        // test node added below gives it one, so edge is lowered first to keep the count the same.
        if (previous_ == nullptr) --r_.edge;
        test = Node(s, kIf, true);
        node = Node(s, kExit);
        Resume(test);
        Node(s, kElse, true)->statements = 0;
        Node(s, kEmpty, true);
        Node(s, kEndIf, true);
      } else {
        node = Node(s, kExit);
        // An exit node normally stops the flow; here it goes on, for the case where the condition
        // is false.
        Resume(node);
      }
    } else {
      node = Node(s, kExit);
    }
    const LoopEntry* loop = nullptr;
    // Searched from the innermost loop outwards. An exit without a name takes the innermost, and
    // one whose name matches no loop gets no link.
    for (auto l = loops_.rbegin(); l != loops_.rend() && loop == nullptr; ++l)
      if (name.empty() || AuditAda_NameEqual(name.c_str(), l->name.c_str()) == 0) loop = &*l;
    if (loop != nullptr) {
      ++r_.edge;
      AuditCtrlLink_Create(node, loop->end, AUDIT_LINK_JUMP);
    }
    ++r_.bran;
    if (conditional) {
      AuditCtrlNodeS* decided = test != nullptr ? test : node;
      if (loop != nullptr) {
        RecordAs(decided, 0, taken);
        RecordAs(decided, 1, passed);
      } else {
        // Without a loop there is no jump from the exit node, so going on is its first way out,
        // index 0. In line mode the test still has the exit before it, which makes it index 1.
        RecordAs(decided, test != nullptr ? 1 : 0, passed);
      }
    }
    currentBranch_ = atExit + 1;
  }

  CtrlUnit& r_;
  CtrlModule& m_;
  void* coverage_;
  int currentBranch_ = 0;
  int nextBranch_ = 1;
  std::vector<Pending> gotos_;
  std::vector<Pending> labels_;
  std::vector<Pending> raises_;
  // The loops around the current statement, innermost last.
  std::vector<LoopEntry> loops_;
};

// Called for each unit of the module. The graph is made before the coverage lookup, which uses its
// position, and unit and graph must be set before Builder uses them. The address kept in order
// requires that records do not move when more are added.
int BuildUnit(VTP_TreeP unit, void*) {
  VTP_TreeP block = AuditAda_UnitBlock(unit);
  if (block == nullptr) return 1;
  CtrlModule& m = Module();
  CtrlUnit& record = m.family.Add(unit);
  m.order.push_back(&record);
  record.unit = unit;
  const std::string name = AuditAda_StripEmptyParams(Signature(unit).c_str());
  record.graph = AuditCtrlGraph_Create(name.c_str(), audit_Environment->filePosition(unit));
  void* coverage =
      AuditCover_GetMode() != 0 ? AuditCover_GetFunction(&record.graph->position) : nullptr;
  Builder(record, m, coverage).Build(block);
  return 1;
}

}  // namespace

// The pointers are good until AuditAdaCtrl_Free drops the records.
const std::vector<CtrlUnit*>& CtrlUnits() { return Module().order; }

// Call this before the build; graphs already made do not change. AuditAdaCtrl_Build sets mcdc
// again from the contents, and Free clears all three.
void CtrlSetModes(bool lineMode, bool numbering, bool mcdc) {
  CtrlModule& m = Module();
  m.lineMode = lineMode;
  m.numbering = numbering;
  m.mcdc = mcdc;
}

int CtrlBuildModule() {
  CtrlModule& m = Module();
  m.mismatch = false;
  // Coverage is matched to the branches by number, so the numbering must be on when coverage is in
  // use.
  if (AuditCover_GetMode() != 0) m.numbering = true;
  m.family.Start([&] {
    if (auditAda_contents.moduleTree != nullptr)
      ADA_MapFunctions(auditAda_contents.moduleTree, BuildUnit, nullptr);
  });
  return m.mismatch ? -1 : 0;
}

// Counts the leaves with a stack instead of recursion: A and then (B or not C) has 3.
int CtrlCountConditions(VTP_TreeP decision) {
  int conditions = 0;
  std::vector<VTP_TreeP> pending{decision};
  while (!pending.empty()) {
    VTP_TreeP node = Operand(pending.back());
    pending.pop_back();
    if (!IsDecision(node)) {
      ++conditions;
      continue;
    }
    pending.push_back(Kid(node, 0));
    if (!Is(node, ADA_4_op_not)) pending.push_back(Kid(node, 1));
  }
  return conditions;
}

// Gives the sizes of the tables that Combine would build, without building them: A and then B has
// 1 true and 2 false vectors. Both results are capped at twice the limit at each level, which
// keeps the products small and yet still over the limit that Decide tests. The formulas must
// follow any change in Combine.
void CtrlCountVectors(VTP_TreeP decision, double* whenTrue, double* whenFalse) {
  VTP_TreeP node = Operand(decision);
  if (!IsDecision(node)) {
    *whenTrue = *whenFalse = 1;
    return;
  }
  double lt = 1, lf = 1, rt = 1, rf = 1;
  CtrlCountVectors(Kid(node, 0), &lt, &lf);
  if (!Is(node, ADA_4_op_not)) CtrlCountVectors(Kid(node, 1), &rt, &rf);
  if (Is(node, ADA_4_op_and)) {
    *whenTrue = lt * rt;
    *whenFalse = lt * rf + lf * rt + lf * rf;
  } else if (Is(node, ADA_4_op_or)) {
    *whenTrue = lt * rt + lt * rf + lf * rt;
    *whenFalse = lf * rf;
  } else if (Is(node, ADA_4_op_xor)) {
    *whenTrue = lt * rf + lf * rt;
    *whenFalse = lt * rt + lf * rf;
  } else if (Is(node, ADA_4_op_and_then)) {
    *whenTrue = lt * rt;
    *whenFalse = lt * rf + lf;
  } else if (Is(node, ADA_4_op_or_else)) {
    *whenTrue = lt + lf * rt;
    *whenFalse = lf * rf;
  } else {
    *whenTrue = lf;
    *whenFalse = lt;
  }
  *whenTrue = std::min(*whenTrue, 2 * kMaxDecisionVectors);
  *whenFalse = std::min(*whenFalse, 2 * kMaxDecisionVectors);
}

}  // namespace qa_ada

using namespace qa_ada;

namespace {

// Each metric of the family calls these two. The first start builds the module's graphs and the
// first end frees them; the other calls find nothing to do.
void MetricStart(AuditMetricS*) { AuditAdaCtrl_Build(); }
void MetricEnd(AuditMetricS*) { AuditAdaCtrl_Free(); }

// Compares what follows "ct_" with the counter names; an unknown name or an item without a record
// gives 0.
Audit_Word MetricValue(AuditMetricS* metric, void* item) {
  const CtrlUnit* r = Module().family.Find(item);
  const char* name = metric != nullptr ? metric->name : nullptr;
  if (r == nullptr || name == nullptr || std::strncmp(name, "ct_", 3) != 0) return 0;
  const std::pair<const char*, int> counters[] = {
      {"nest", r->nest},   {"decis", r->decis},  {"loop", r->loop}, {"bran", r->bran},
      {"goto", r->gotos},  {"exit", r->exit},    {"node", r->node}, {"edge", r->edge},
      {"cyclo", r->cyclo}, {"degree", r->degree}};
  for (const auto& [counter, value] : counters)
    if (std::strcmp(name + 3, counter) == 0) return static_cast<Audit_Word>(value);
  return 0;
}

}  // namespace

namespace qa_ada {

void DeclareControl() {
  // The family's order, which the engine lists.
  static const char* const names[] = {"ct_nest", "ct_decis", "ct_loop", "ct_bran",  "ct_goto",
                                      "ct_exit", "ct_node",  "ct_edge", "ct_cyclo", "ct_degree"};
  for (const char* name : names)
    // Declared records live for the whole process.
    AuditMetric_Declare(new AuditMetricS{}, name, AuditAdaMetric_String, AuditAdaMetric_ResetMinmax,
                        MetricStart, MetricEnd, MetricValue, AuditAdaMetric_CheckBounds, 1,
                        query_IntegerType);
}

}  // namespace qa_ada

int AuditAdaCtrl_Build() {
  CtrlModule& m = Module();
  // Once the family is built it is no longer ready, and later calls return 0 without building
  // again.
  if (!m.family.Ready()) return 0;
  // Whichever caller builds first writes the file, so that the option's files do not depend on
  // which metrics were selected.
  const bool write = auditAda_contents.ctrlEnabled != 0;
  m.mcdc = auditAda_contents.mcdcEnabled != 0;
  if (write) {
    m.lineMode = true;
    m.numbering = true;
  }
  const int result = CtrlBuildModule();
  if (write) AuditAda_WriteCtrlFile();
  return result;
}

// Gives the smallest unit that contains the whole range: for 50 to 60, a unit at 40 to 80 is
// preferred to one at 10 to 200. On equal sizes the one built first stays, and the result is null
// when no unit contains the range.
AuditCtrlGraphP AuditAdaCtrl_GetGraph(int first, int last) {
  AuditCtrlGraphP best = nullptr;
  for (const CtrlUnit* record : Module().order) {
    Query_FilePositionP p = record->graph->position;
    if (p == nullptr || p->start > first || p->end < last) continue;
    if (best == nullptr || p->end - p->start < best->position->end - best->position->start)
      best = record->graph;
  }
  return best;
}

void AuditAdaCtrl_Free() {
  CtrlModule& m = Module();
  if (m.family.Ready()) return;
  m.lineMode = false;
  m.numbering = false;
  m.mcdc = false;
  // order points at the family's records, so the two are emptied together.
  m.order.clear();
  m.family.End();
}
