// Lines, syntax items, comments and statements of Ada modules and program units. The current
// family counts each unit without the units nested in it; the "_old" family adds the nested
// units' counts (their lines excepted) and counts declarations as statements too.
#include <cstring>
#include <string_view>

#include <adafront/adafront.h>
#include <qa/audit.h>
#include <qa_c/metric_family.h>
#include <qa_c/qa_c.h>
#include <treekit/vtp.h>

#include "qa_ada/qa_ada.h"
#include "qa_ada_internal.h"

namespace qa_ada {

namespace {

// What one module or one program unit adds up to. decl and algo split the syntax items between
// declarative and other places, so a *_synt value is their sum, made in Value and not stored here.
struct CountRecord {
  int lines = 0, decl = 0, algo = 0, comm = 0, stat = 0;
};

// The old flag chooses the counting rules and records holds one CountRecord per module tree or
// unit node. Start fills it through a Counter, and Value looks the node up again.
struct CountFamily {
  bool old;
  qa_c::MetricFamily<CountRecord> records;
};

// One family for the whole process, shared by the metrics that DeclareCounts points at it, so they
// all read the same records.
CountFamily& Current() {
  static CountFamily family{false, {}};
  return family;
}

CountFamily& Old() {
  static CountFamily family{true, {}};
  return family;
}

struct CountMetric : AuditMetricS {
  CountFamily* family = nullptr;
};

// The downcast holds because DeclareCounts registers these callbacks with CountMetric records
// whose family is already set. A plain AuditMetricS must not be registered with them.
CountFamily& Family(AuditMetricS* record) { return *static_cast<CountMetric*>(record)->family; }

// The kinds for which Enter opens a record of their own. Subunits and generic declarations are
// here but not in NamedUnit, because Count takes them apart in separate branches.
bool ProgramUnit(VTP_TreeP node) {
  return IsAny(node, {ADA_4_op_subprogram_declaration, ADA_4_op_task_declaration,
                      ADA_4_op_package_declaration, ADA_4_op_package_body, ADA_4_op_subprogram_body,
                      ADA_4_op_task_body, ADA_4_op_subunit, ADA_4_op_generic_declaration});
}

// A unit whose first part, its name or header, counts as a declaration.
bool NamedUnit(VTP_TreeP node) {
  return IsAny(node, {ADA_4_op_subprogram_declaration, ADA_4_op_task_declaration,
                      ADA_4_op_package_declaration, ADA_4_op_package_body, ADA_4_op_subprogram_body,
                      ADA_4_op_task_body});
}

// Count adds one for such a node and then counts its parts as declarative items, without opening
// records for them.
bool Declaration(VTP_TreeP node) {
  return IsAny(node, {ADA_4_op_object_declaration, ADA_4_op_exception_declaration,
                      ADA_4_op_number_declaration, ADA_4_op_subtype_declaration,
                      ADA_4_op_type_declaration, ADA_4_op_entry_declaration});
}

// The null statement is missing here on purpose of the tests in Count: this list is used together
// with a check for children, and the null statement has a branch of its own before it.
bool Statement(VTP_TreeP node) {
  return IsAny(node, {ADA_4_op_abort_statement,
                      ADA_4_op_accept_statement,
                      ADA_4_op_assignment_statement,
                      ADA_4_op_block_statement,
                      ADA_4_op_procedure_or_entry_call_statement,
                      ADA_4_op_case_statement,
                      ADA_4_op_assembly_code,
                      ADA_4_op_conditional_entry_call,
                      ADA_4_op_delay_relative_statement,
                      ADA_4_op_delay_until_statement,
                      ADA_4_op_requeue_statement,
                      ADA_4_op_exit_statement,
                      ADA_4_op_goto_statement,
                      ADA_4_op_if_statement,
                      ADA_4_op_labeled_statement,
                      ADA_4_op_loop_statement,
                      ADA_4_op_named_statement,
                      ADA_4_op_raise_statement,
                      ADA_4_op_return_statement,
                      ADA_4_op_selective_accept,
                      ADA_4_op_timed_entry_call,
                      ADA_4_op_asynchronous_select,
                      ADA_4_op_pragma});
}

int NodeLines(VTP_TreeP node) {
  int first = 0, last = 0;
  AuditAda_TreeLines(node, &first, &last);
  return first > 0 ? last - first + 1 : 0;
}

int Comments(VTP_TreeP node) {
  int count = 0;
  for (VTP_FrameP frame : {ADA_4_fr_prefix, ADA_4_fr_postfix}) {
    auto* list = static_cast<VTP_TreeP>(VTP_TreeGetAnnotValue(node, frame));
    if (Is(list, ADA_4_op_comment_s)) count += Length(list);
  }
  return count;
}

// Walks a tree and adds to the record passed along as r. Enter decides whether a node gets its own
// record, Count does the adding, and Parts sends children to one or the other. References to outer
// records are held while inner ones are added, so the family must keep existing records in place.
struct Counter {
  CountFamily& family;

  CountRecord& Unit(VTP_TreeP node, int lines) {
    CountRecord& record = family.records.Add(node);
    record.lines = lines;
    return record;
  }

  void Declared(CountRecord& r) {
    ++r.decl;
    if (family.old) ++r.stat;
  }

  // The nested totals are added after the unit's walk, when they already include deeper units.
  // With decl 2 and algo 5 inside a unit of decl 3 and algo 4, the old family gives the outer unit
  // 5 and 9, while the current one leaves 3 and 4. Lines are not added, since the outer span
  // covers them.
  void Enter(VTP_TreeP node, CountRecord& r, bool declarative) {
    if (!ProgramUnit(node)) {
      Count(node, r, declarative);
      return;
    }
    CountRecord& unit = Unit(node, NodeLines(node));
    Count(node, unit, declarative);
    if (!family.old) return;
    r.decl += unit.decl;
    r.algo += unit.algo;
    r.comm += unit.comm;
    r.stat += unit.stat;
  }

  // With enter false even a child that is a program unit is counted into r and gets no record.
  void Parts(VTP_TreeP node, CountRecord& r, bool declarative, bool enter) {
    for (int i = 0; i < Length(node); ++i) {
      if (enter)
        Enter(Kid(node, i), r, declarative);
      else
        Count(Kid(node, i), r, declarative);
    }
  }

  // The loop peels headers off a unit: the first part is counted by recursion, then node moves on
  // to the second part. A body reached this way stays in the same record, so a subunit and the
  // body in it make one record, not two.
  void Count(VTP_TreeP node, CountRecord& r, bool declarative) {
    for (;;) {
      if (node == nullptr) return;
      r.comm += Comments(node);
      if (Declaration(node) && Length(node) > 0) {
        Declared(r);
        Parts(node, r, true, false);
        return;
      }
      if (Has(node, ADA_4_op_subunit, 2)) {
        Count(Kid(node, 0), r, false);
        node = Kid(node, 1);
        continue;
      }
      if (NamedUnit(node) && Length(node) == 2) {
        Declared(r);
        Count(Kid(node, 0), r, true);
        node = Kid(node, 1);
        declarative = false;
        continue;
      }
      if (Has(node, ADA_4_op_generic_declaration, 2) && IsList(Kid(node, 0))) {
        Declared(r);
        VTP_TreeP formals = Kid(node, 0);
        for (int i = 0; i < Length(formals); ++i) {
          VTP_TreeP formal = Kid(formals, i);
          // A formal subprogram has just its parts counted. Going through Count would take the
          // NamedUnit branch and add a declaration for it.
          if (Has(formal, ADA_4_op_subprogram_declaration, 2))
            Parts(formal, r, true, false);
          else
            Count(formal, r, true);
        }
        node = Kid(node, 1);
        // The generic package's header is taken off here so that its contents stay declarative;
        // the NamedUnit branch would count them as algo.
        if (Has(node, ADA_4_op_package_declaration, 2)) {
          Count(Kid(node, 0), r, true);
          node = Kid(node, 1);
        }
        declarative = true;
        continue;
      }
      break;
    }
    if (Is(node, ADA_4_op_null_statement)) {
      ++r.algo;
      ++r.stat;
    } else if (Statement(node) && Length(node) > 0) {
      ++r.algo;
      ++r.stat;
      Parts(node, r, false, false);
    } else if (!IsAtom(node)) {
      // Lists count even when empty: a module's empty context clause is one of its items.
      ++(declarative ? r.decl : r.algo);
      Parts(node, r, declarative, true);
    } else if (IsItemAtom(node)) {
      ++(declarative ? r.decl : r.algo);
    }
  }
};

void Start(AuditMetricS* record) {
  CountFamily& family = Family(record);
  family.records.Start([&family] {
    VTP_TreeP tree = auditAda_contents.moduleTree;
    if (!Is(tree, ADA_4_op_compilation) && !Is(tree, ADA_4_op_comp_unit)) return;
    const int end = auditAda_contents.moduleEndLine;
    Counter counter{family};
    CountRecord& module = counter.Unit(tree, !family.old && end != 0 ? end : NodeLines(tree));
    counter.Enter(tree, module, false);
  });
}

void End(AuditMetricS* record) { Family(record).records.End(); }

Audit_Word Value(AuditMetricS* record, void* item) {
  const CountRecord* r = Family(record).records.Find(item);
  const std::string_view name = record->name;
  if (r == nullptr || name.size() < 7) return 0;
  // Four letters after the three-letter prefix choose the counter: "lc_stat" and "lc_stat_old"
  // both give "stat". The suffix plays no part, as the family was fixed when the metric was
  // declared.
  const std::string_view what = name.substr(3, 4);
  if (what == "line") return r->lines;
  if (what == "synt") return r->decl + r->algo;
  if (what == "decl") return r->decl;
  if (what == "algo") return r->algo;
  if (what == "comm") return r->comm;
  if (what == "stat") return r->stat;
  return 0;
}

// The old field picks the family, not the name: md_line_old is declared with false and reads the
// current family.
struct Member {
  const char* name;
  int level;  // 0 module, 1 function
  bool old;
};

// The engine lists the metrics in this order.
constexpr Member kMembers[] = {
    {"md_line_old", 0, false}, {"md_synt", 0, false},     {"md_decl", 0, false},
    {"md_algo", 0, false},     {"md_comm_old", 0, false}, {"md_stat_old", 0, false},
    {"lc_line", 1, false},     {"lc_synt", 1, false},     {"lc_decl", 1, false},
    {"lc_algo", 1, false},     {"lc_comm", 1, false},     {"lc_stat", 1, false},
    {"lc_line_old", 1, true},  {"lc_synt_old", 1, true},  {"lc_decl_old", 1, true},
    {"lc_algo_old", 1, true},  {"lc_comm_old", 1, true},  {"lc_stat_old", 1, true}};

}  // namespace

void DeclareCounts() {
  for (const Member& m : kMembers) {
    // Declared records live for the whole process.
    auto* metric = new CountMetric{};
    metric->family = m.old ? &Old() : &Current();
    AuditMetric_Declare(metric, m.name, AuditAdaMetric_String, AuditAdaMetric_ResetMinmax, Start,
                        End, Value, AuditAdaMetric_CheckBounds, m.level, query_IntegerType);
  }
}

}  // namespace qa_ada
