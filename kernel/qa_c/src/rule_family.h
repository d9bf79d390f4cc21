// What every rule family shares: its declaration record, the parameter families, the check that
// walks a module once, groups of rules that share one walk, and small tree-shape tests.
//
// A rule family is a walk over the current module's tree that appends the offending nodes to
// the record's violation list. Adding one takes a walk function, a call of DeclareRule in its
// declare operation and a row in the catalogue (rule_catalogue.cpp).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <qa/audit.h>
#include <qa_c/rule_kit.h>
#include <syn_c/c_formalism.h>
#include <syn_c/c_walk.h>
#include <treekit/trans.h>
#include <treekit/vtp.h>
#include <vmcore/list.h>

namespace qa_c {

struct RuleRecord;
struct RuleGroup;

// State of a rule that the shared fields do not hold; the rule's own record derives from it.
struct RuleState {
  virtual ~RuleState() = default;
};

// Appends the offending nodes of the module's tree to the record's violation list.
typedef void (*RuleWalkF)(RuleRecord* rule, VTP_TreeP tree);
// Looks at one node of a walk shared with other rules, appending it or nodes below it to the
// record's violation list; answers whether the walk is to enter the node for this rule.
typedef bool (*RuleVisitF)(RuleRecord* rule, VTP_TreeP node);
// Readies the rule's own state for a walk of the current module (again when a shared walk starts
// over) and answers whether the rule can report anything in it: one that cannot is not walked.
typedef bool (*RuleStartF)(RuleRecord* rule);

// The engine's standard record with the state of the rule: one record per rule and process.
struct RuleRecord : AuditStandardS {
  RuleWalkF walk = nullptr;
  RuleVisitF visit = nullptr;  // a rule of the shared walk
  // The operators at which the visit may do anything: at a node of another operator the shared
  // walk does not call it and goes on below the node for the rule, as if it had answered true.
  // Null: every node.
  bool (*triggers)(VTP_OperatorP op) = nullptr;
  C_DescentF mapVisit = nullptr;   // a rule of a shared walk of the C library's maps
  C_ReportF mapReport = nullptr;   // the same for a map that only reports (class declarations)
  RuleStartF startWalk = nullptr;  // before each walk of a module, alone or shared
  // A rule that reports only what its value names: false while the value names nothing.
  bool (*configured)(RuleRecord* rule) = nullptr;
  // Releases what the violations own (slcom's copies) before a walk clears them.
  void (*release)(RuleRecord* rule) = nullptr;
  RuleGroup* group = nullptr;  // rules that share one walk
  // A kernel exception the rule's visits raised in the shared walk, raised again by its check.
  const Exception_ObjectS* raised = nullptr;
  const void* raisedValue = nullptr;
  // Keyword families: the keyword(s) and whether the flag means "text differs from the keyword".
  const char* keyword = nullptr;
  const char* const* keywords = nullptr;  // keyword set: bit 1 << i for keywords[i]
  int keywordCount = 0;
  bool inverted = false;
  int current = 0;    // flag, keyword bits or limit
  int byDefault = 0;  // what phase 2 restores
  TListS texts{};     // string-list family: current texts (kernel-space copies)
  TListS defaultTexts{};
  std::unique_ptr<RuleState> state;  // the rule's own state, when it has one
  // The walk reads the tree only, reports only through Report and raises nothing, so a large
  // module may run it on a worker thread beside the other rules (see DeclareConcurrentRule).
  bool concurrent = false;
  // While set, Report appends here: a worker thread must not grow a kernel list.
  std::vector<VTP_TreeP>* found = nullptr;
  // Roughly how much of a shared walk's time the rule's visits take, against a rule called at a
  // few operators (1): the worker threads share the walk's concurrent members by it.
  int weight = 1;
  // For a concurrent rule whose violations are not the nodes its walk finds (slcom's copies):
  // run on the calling thread after the walk, turns what it gathered in `found` into
  // violations. Such a rule may have a release too.
  void (*settle)(RuleRecord* rule, const std::vector<VTP_TreeP>& found) = nullptr;
};

inline RuleRecord* AsRule(AuditStandardS* record) { return static_cast<RuleRecord*>(record); }

// Rules that share one walk: the first check of any member in a module walks once and fills
// every member's own violation list.
struct RuleGroup {
  void (*walk)(RuleGroup* group, VTP_TreeP tree) = nullptr;
  std::vector<RuleRecord*> members;
  bool walked = false;
  // The members the group's walk makes (by bit): all, but while a large module splits a visit
  // or map walk between this thread and a worker thread.
  std::uint64_t only = ~std::uint64_t{0};
  // Set for the visit and map walks: the walk of the given members without kernel exception
  // frames, which a large module makes on a worker thread for the members marked concurrent
  // (see DeclareConcurrentVisitRule, DeclareConcurrentMappedRule).
  void (*threadWalk)(RuleGroup* group, VTP_TreeP tree, std::uint64_t members) = nullptr;
  // The walk costs a fraction of one of every node (it goes through the module's lists of
  // functions or classes, or its declarations only): on a worker thread it shares the thread of
  // the concurrent rules of their own walks.
  bool light = false;
  // The shared walk's members to call at a node, by operator index of one formalism (members
  // without triggers everywhere), made by the first walk of that formalism's trees with these
  // members.
  VTP_FormalismP callsFormalism = nullptr;
  std::size_t callsMembers = 0;
  std::vector<std::uint64_t> calls;
};

// ---- declaration ---------------------------------------------------------------------------

// Allocates the rule's record and declares it to the engine with the shared string, free and
// new callbacks and the check that walks each module once (so a second check call in the same
// module adds nothing). The record lives for the process.
RuleRecord* DeclareRule(const char* name, RuleWalkF walk, AuditStandard_ParameterF parameter);
// The same for a rule whose record carries state of its own (a type derived from RuleRecord).
RuleRecord* DeclareRule(RuleRecord* record, const char* name, RuleWalkF walk,
                        AuditStandard_ParameterF parameter);
// A rule whose walk may run on a worker thread: it reads the tree only (no kernel memory, no
// names made, no printing), reports only through Report and raises nothing. In a large module
// the first check of any rule runs every such selected rule, one after the other, on a worker
// thread while this thread makes the shared walks, and joins it before it returns; what each
// reports keeps its order, so the rows are those of a walk on one thread.
RuleRecord* DeclareConcurrentRule(const char* name, RuleWalkF walk,
                                  AuditStandard_ParameterF parameter);
// The least source size, in bytes, of a module whose concurrent rules get threads: below it a
// thread costs more than it saves. Tests move it to compare the two ways.
std::size_t& ConcurrentFloor();
// Whether a module reaches that size on a machine of more than one core: the test a family's
// metric walks pass before they share a module between threads.
bool ConcurrentModule(VTP_TreeP tree);
// What every rule's free does (a rule with more to release calls it from its own).
void FreeRule(AuditStandardS* record);
// The rule behind a standard record declared through this family; null for any other record.
RuleRecord* LibraryRule(AuditStandardS* record);
// A member of a group: its walk is the group's.
RuleRecord* DeclareGroupRule(const char* name, RuleGroup* group,
                             AuditStandard_ParameterF parameter);
// A rule whose walk visits every node in pre-order: one walk of the module's tree, made by the
// first check of any such rule, calls each of them at each node, parents first, so that every
// rule sees the nodes, and reports, in the order of a walk of its own. A visit that answers
// false keeps that rule (only) out of the node's subtree; a rule whose visit raises sees
// nothing more, and its own check raises the exception again. A rule that looks at few
// operators names them in its record's triggers, so that the walk calls it at those only.
RuleRecord* DeclareVisitRule(const char* name, RuleVisitF visit,
                             AuditStandard_ParameterF parameter);
RuleRecord* DeclareVisitRule(RuleRecord* record, const char* name, RuleVisitF visit,
                             AuditStandard_ParameterF parameter);
// Marks a rule of a shared walk, declared otherwise, as one whose part of the walk may run on a
// worker thread (see DeclareConcurrentVisitRule).
inline RuleRecord* Concurrently(RuleRecord* rule) {
  rule->concurrent = true;
  return rule;
}
// A visit rule that may run on a worker thread as a concurrent rule does (see
// DeclareConcurrentRule): besides reading the tree only, it releases nothing (or settles what it
// gathered, see RuleRecord::settle) and keeps its state in its own record. In a large module the
// shared walk is split: worker threads make it for these members (two, sharing them by weight,
// when they weigh much) while the calling thread makes it for the others; a small module makes one
// walk.
RuleRecord* DeclareConcurrentVisitRule(const char* name, RuleVisitF visit,
                                       AuditStandard_ParameterF parameter);
// One of the C library's walks (C_MapStatements, C_MapDeclarations, MapModuleFunctions,
// MapClassDeclarations).
typedef int (*RuleMapF)(VTP_TreeP tree, C_DescentF fn, void* client);
// C_MapClassDeclarations (through MapModuleClasses) as a RuleMapF (what fn answers does not
// matter to it).
int MapClassDeclarations(VTP_TreeP tree, C_DescentF fn, void* client);

// Rules that share one walk of the C library.
struct MappedRules : RuleGroup {
  RuleMapF map = nullptr;
};

// A rule whose walk is one of the C library's: one such walk, made by the first check of any
// rule declared with the same map, calls each of them at each place with the rule as client. A
// visit that answers 0 keeps that rule (only) out of the place's nested parts, as the map alone
// would. A rule whose visit raises keeps what it reported until then, and its own check raises
// the exception again; the others walk again without it.
RuleRecord* DeclareMappedRule(const char* name, RuleMapF map, C_DescentF visit,
                              AuditStandard_ParameterF parameter);
RuleRecord* DeclareMappedRule(RuleRecord* record, const char* name, RuleMapF map, C_DescentF visit,
                              AuditStandard_ParameterF parameter);
RuleRecord* DeclareMappedRule(const char* name, RuleMapF map, C_ReportF visit,
                              AuditStandard_ParameterF parameter);
// A rule of a map's shared walk that may run on a worker thread as those of
// DeclareConcurrentVisitRule do.
RuleRecord* DeclareConcurrentMappedRule(const char* name, RuleMapF map, C_DescentF visit,
                                        AuditStandard_ParameterF parameter);
// Rules declared after this call share walks of their own (one per declaration of the rules).
void StartSharedWalk();
// The shared walk of a MappedRules group: what the first check of a member runs.
void WalkMappedRules(RuleGroup* group, VTP_TreeP tree);
// The shared walk: what the first check of a member runs (at most 64 members).
void WalkVisitRules(RuleGroup* group, VTP_TreeP tree);

// ---- parameter families --------------------------------------------------------------------

// Accepts anything and keeps nothing.
int RuleParamNone(AuditStandardS* record, TListS* value, int phase);
// One "STRING": the flag is (text == keyword), or its opposite for an inverted record; phase 0
// sets the default too, phase 2 restores it. Anything else is refused and the flag becomes off
// (on for an inverted record).
int RuleParamKeyword(AuditStandardS* record, TListS* value, int phase);
// As RuleParamKeyword, without a default: every call clears the flag first.
int RuleParamKeywordNoDefault(AuditStandardS* record, TListS* value, int phase);
// One "STRING" among the record's keywords: the value is its index; phase 0 sets the default
// too, phase 2 restores it. Anything else is refused and changes nothing.
int RuleParamKeywordChoice(AuditStandardS* record, TListS* value, int phase);
// A "LIST" of "STRING" keywords: the union of their bits (unknown texts ignored); an element of
// another kind refuses the value.
int RuleParamKeywordSet(AuditStandardS* record, TListS* value, int phase);
// A "LIST" of texts, every element of kind "STRING" (else refused, the lists unchanged).
int RuleParamStrictList(AuditStandardS* record, TListS* value, int phase);
// A "LIST" of texts; elements of another kind are skipped.
int RuleParamLenientList(AuditStandardS* record, TListS* value, int phase);
// As RuleParamLenientList, refusing a list without elements (a refused value changes nothing).
int RuleParamNonEmptyList(AuditStandardS* record, TListS* value, int phase);
// "MINMAX" with two numbers: the maximum, truncated, is the limit.
int RuleParamLimit(AuditStandardS* record, TListS* value, int phase);

// ---- tree shapes ---------------------------------------------------------------------------

// Is, IsAtom, Length, IsFixed, Kid, InPhylum and Descend: qa_c/rule_kit.h.

// A set of operators of the C formalism, held as the addresses of their variables (which the
// formalism fills when it is initialised). Rules test it for nearly every node, so the first
// test after the formalism is filled makes a bitmap by operator index; until then the set is
// searched.
class OperatorSet {
 public:
  OperatorSet(std::initializer_list<VTP_OperatorP*> ops) : ops_(ops) { ops_.push_back(nullptr); }
  // Copied while a family is set up, before any walk reads it.
  OperatorSet(const OperatorSet& other)
      : ops_(other.ops_), bits_(other.bits_), formalism_(other.formalism_.load()) {}
  OperatorSet& operator=(const OperatorSet& other) {
    ops_ = other.ops_;
    bits_ = other.bits_;
    formalism_.store(other.formalism_.load());
    return *this;
  }
  bool Has(VTP_TreeP node) const { return node != nullptr && HasOperator(node->op); }
  bool HasOperator(VTP_OperatorP op) const {
    // Rules on worker threads share sets: the bitmap is published once, whole.
    VTP_FormalismP formalism = formalism_.load(std::memory_order_acquire);
    if (formalism == nullptr && (formalism = MakeBits()) == nullptr)
      return _Trans_PhylumHasOp(ops_.data(), op) != 0;
    unsigned index = op->index;
    return op->formalism == formalism && index / 64 < bits_.size() &&
           ((bits_[index / 64] >> (index % 64)) & 1u) != 0;
  }

 private:
  // Out of line: Has, asked of nearly every node, stays a leaf.
  [[gnu::noinline]] VTP_FormalismP MakeBits() const {
    std::lock_guard<std::mutex> lock(making_);
    if (VTP_FormalismP made = formalism_.load(std::memory_order_relaxed)) return made;
    if (ops_.size() < 2 || *ops_[0] == nullptr) return nullptr;
    VTP_FormalismP formalism = (*ops_[0])->formalism;
    std::vector<unsigned long long> bits;
    for (std::size_t i = 0; i + 1 < ops_.size(); ++i) {
      VTP_OperatorP op = *ops_[i];
      if (op == nullptr || op->formalism != formalism) return nullptr;
      if (op->index / 64 >= bits.size()) bits.resize(op->index / 64 + 1);
      bits[op->index / 64] |= 1ull << (op->index % 64);
    }
    bits_ = std::move(bits);
    formalism_.store(formalism, std::memory_order_release);
    return formalism;
  }

  std::vector<VTP_OperatorP*> ops_;
  mutable std::vector<unsigned long long> bits_;
  mutable std::atomic<VTP_FormalismP> formalism_{nullptr};
  mutable std::mutex making_;
};

// A rule's triggers (see RuleRecord) made of a few of the formalism's operator variables.
template <VTP_OperatorP*... Ops>
bool AtOperators(VTP_OperatorP op) {
  return ((op == *Ops) || ...);
}

// The assignment operators (=, +=, ... >>=), and the increments and decrements.
const OperatorSet& AssignmentOperators();
const OperatorSet& StepOperators();

// The statement list a compound, block or loop opens, or null.
inline VTP_TreeP BlockStatements(VTP_TreeP node) {
  if (IsFixed(node, C_1_op_compound, 1)) return Kid(node, 0);
  if (IsFixed(node, C_1_op_block, 3) || IsFixed(node, C_1_op_loop, 3)) return Kid(node, 1);
  return nullptr;
}

// The name a node declares or names, "" without one.
const char* NameOf(VTP_TreeP node);
inline bool SameName(VTP_TreeP node, const char* name) {
  return std::strcmp(NameOf(node), name) == 0;
}
// The definition or declaration declares a conversion operator (operator T()).
bool IsConversionOperatorDecl(VTP_TreeP node);
// The text is one of the list's texts (byte for byte).
bool InTexts(const TListS& texts, const char* text);

inline void Report(RuleRecord* rule, VTP_TreeP node) {
  if (rule == nullptr) return;
  if (rule->found != nullptr)
    rule->found->push_back(node);
  else
    TList_Append(&rule->violations, node);
}

// The reports of the rule's current walk so far, wherever they are gathered.
inline int ReportCount(const RuleRecord* rule) {
  return rule->found != nullptr ? static_cast<int>(rule->found->size()) : rule->violations.count;
}
// Moves the reports from `middle` on (to the last) before those from `first` to `middle`.
void RotateReports(RuleRecord* rule, int first, int middle);

// The parameter list of the function the definition or declarator declares, as
// C_FunctionParameters finds it, or null where that makes a fresh `none` node: a walk on a
// worker thread makes no nodes.
VTP_TreeP FunctionParametersOrNull(VTP_TreeP node);

// Declares the catalogue's rules and the metric families placed among them, in order.
void DeclareRules(int language);

}  // namespace qa_c

namespace qa_c {

constexpr int kLanguageC = 1;
constexpr int kLanguageCxx = 2;

// One row of the catalogue: a rule, or a metric family declared at its place among the rules.
// A row without a declare operation is a rule that is not built yet: it is not declared.
struct CatalogueRow {
  const char* name;
  int languages;  // kLanguageC | kLanguageCxx
  bool metric;
  void (*declare)();
};

// The catalogue in declaration order.
const CatalogueRow* RuleCatalogue(int* count);

}  // namespace qa_c
