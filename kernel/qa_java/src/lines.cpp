// Line, comment and statement counts of the module, each class and each method, from one walk;
// the statement metrics take an option that leaves null statements or declarations out.
#include <cstring>

#include <qa/audit.h>
#include <qa_c/metric_family.h>
#include <qa_c/qa_c.h>
#include <syn_java/java.h>
#include <treekit/vtp.h>

#include "java_tree.h"
#include "qa_java/qa_java.h"
#include "qa_java_internal.h"

namespace qa_java {

namespace {

// Walks the module's tree once and fills a CountRecord for the module, for classes and for
// methods, which the line, comment and statement metrics then read. Walk goes down from Module
// through Class and Member to Method and Statements; where no finer counting is needed, Account
// gathers comments and unparsed lines from a whole subtree. When a class or method is finished,
// AddUp passes part of its totals to the enclosing record. Measure finds the record by its tree
// node and picks the field by the metric's name after its three-character prefix. The records and
// the statement options live in one static LinesFamily.
struct CountRecord {
  CountRecord(VTP_TreeP node, int itemLevel, int itemLines)
      : item(node), level(itemLevel), lines(itemLines) {}
  VTP_TreeP item;
  int level;
  int lines;
  int comments = 0, unparsed = 0, statements = 0, declarations = 0;
};

// The values build on each other: empty statements, labels, cases and inner blocks count under 0
// alone, so 2 leaves them out as well as declarations. A body with int a; then an empty statement
// and f(); gives 3, 2 and 1 statements under the options 0, 1 and 2.
enum Option { kEveryStatement = 0, kNoNullStatement = 1, kNoDeclarationStatement = 2 };

struct LinesFamily {
  qa_c::MetricFamily<CountRecord> records;
  int options[3][2] = {};  // per level: current, default
};

LinesFamily& Family() {
  static LinesFamily family;
  return family;
}

// Passes the same two frames in which Comments looks for comment blocks.
int ItemLines(VTP_TreeP node) {
  return AuditC_ItemLines(node, JAVA_1_fr_prefix, JAVA_1_fr_postfix);
}

class Walk {
 public:
  // The option is copied when the walk is created, so a change takes effect with the next walk.
  explicit Walk(LinesFamily& family) : f_(family), option_(family.options[2][0]) {}

  void Module(VTP_TreeP root) {
    // The module's lines come from moduleEndLine, which is set when the module is made current,
    // not from ItemLines. The reference m is still written after classes and methods have added
    // their records, so Add must leave earlier records in place; Class and Method rely on this
    // too.
    CountRecord& m = f_.records.Add(root, root, 0, auditJava_contents.moduleEndLine);
    if (!Is(root, JAVA_1_op_comp_unit) || Sons(root) != 3) {
      // A root that is an error tree comes here, and its whole span becomes unparsed lines of the
      // module.
      Account(root, m);
      return;
    }
    // Account on the root would also go through the classes, whose comments AddUp brings in later,
    // and count them twice. So the root's own comments are taken here and its parts are handled
    // one by one.
    Comments(root, m);
    Account(Kid(root, 0), m);
    Account(Kid(root, 1), m);
    VTP_TreeP types = Kid(root, 2);
    if (!Is(types, JAVA_1_op_type_decl_list)) {
      Account(types, m);
      return;
    }
    for (int i = 0; i < Sons(types); ++i) {
      VTP_TreeP type = Kid(types, i);
      // What is not a class or interface (an enum, a stretch that did not parse) still has
      // its comments and unparsed lines in the module.
      if (IsClass(type) && Sons(type) == 4)
        Class(type, m);
      else
        Account(type, m);
    }
  }

 private:
  void Class(VTP_TreeP type, CountRecord& parent) {
    CountRecord& c = f_.records.Add(type, type, 1, ItemLines(type));
    Comments(type, c);
    // Module tests the shape before it calls, but Member and Statements pass whatever belongs to
    // the TYPE_DECL phylum, so other shapes do arrive here and are accounted child by child.
    if (Sons(type) != 4) {
      for (int i = 0; i < Sons(type); ++i) Account(Kid(type, i), c);
    } else {
      Account(Kid(type, 0), c);
      Account(Kid(type, 2), c);
      VTP_TreeP body = Kid(type, 3);
      Comments(body, c);
      if (Is(body, JAVA_1_op_field_decl_list)) {
        for (int i = 0; i < Sons(body); ++i) Member(Kid(body, i), c);
      } else {
        Account(body, c);
      }
    }
    // This must come after the members, because AddUp copies the totals as they stand. A class
    // with methods of 3 and 4 statements passes 7 to its parent.
    AddUp(c, parent);
  }

  void Member(VTP_TreeP member, CountRecord& c) {
    if (InPhylum(member, JAVA_1_ph_TYPE_DECL)) {
      Class(member, c);
    } else if (Is(member, JAVA_1_op_method_decl)) {
      Method(member, c);
    } else if (Is(member, JAVA_1_op_variable_decl) && Sons(member) == 3) {
      // Declarators are counted, not declarations: int a, b; adds 2.
      c.declarations += Sons(Kid(member, 2));
      Account(member, c);
    } else {
      Account(member, c);
    }
  }

  void Method(VTP_TreeP method, CountRecord& parent) {
    CountRecord& m = f_.records.Add(method, method, 2, ItemLines(method));
    Comments(method, m);
    const int n = Sons(method);
    // The last child is the body and is left to the code below; the others can hold comments or
    // error trees but add no statements.
    for (int i = 0; i + 1 < n; ++i) Account(Kid(method, i), m);
    if (n > 0) {
      VTP_TreeP body = Kid(method, n - 1);
      Comments(body, m);
      // The block of the body is opened here and not passed to Statements itself, so the outer
      // braces do not count as a statement, while inner blocks can.
      if (Is(body, JAVA_1_op_compound) && Sons(body) == 1) Statements(Kid(body, 0), m);
    }
    AddUp(m, parent);
  }

  static void Count(CountRecord& r, bool counts) {
    if (counts) r.statements += 1;
  }

  void Statements(VTP_TreeP node, CountRecord& r) {
    if (node == nullptr) return;
    if (Is(node, JAVA_1_op_method_decl)) {
      Method(node, r);
    } else if (Is(node, JAVA_1_op_variable_decl) && Sons(node) == 3) {
      r.declarations += Sons(Kid(node, 2));
      // However many names it declares, a declaration is one statement: int a, b; adds 2 to
      // declarations and 1 to statements.
      Count(r, option_ != kNoDeclarationStatement);
      Account(node, r);
    } else if (InPhylum(node, JAVA_1_ph_TYPE_DECL)) {
      Class(node, r);
    } else if (Is(node, JAVA_1_op_label) || Is(node, JAVA_1_op_empty_stmt) ||
               Is(node, JAVA_1_op_case) || Is(node, JAVA_1_op_default)) {
      Count(r, option_ == kEveryStatement);
      Account(node, r);
    } else if (Is(node, JAVA_1_op_compound) && Sons(node) == 1) {
      Comments(node, r);
      // Under kEveryStatement, if (a) { f(); } gives 3: the if, the block and the call. Under the
      // other options it gives 2.
      Count(r, option_ == kEveryStatement);
      Statements(Kid(node, 0), r);
    } else if (Is(node, JAVA_1_op_stmts)) {
      Comments(node, r);
      for (int i = 0; i < Sons(node); ++i) Statements(Kid(node, i), r);
    } else if ((Is(node, JAVA_1_op_if) || Is(node, JAVA_1_op_while) || Is(node, JAVA_1_op_switch) ||
                Is(node, JAVA_1_op_synchronized_stmt)) &&
               Sons(node) > 0) {
      Count(r, true);
      Comments(node, r);
      // Child 0, such as the condition of an if, is an expression and is just accounted; the
      // children after it are branches or bodies and are searched for statements.
      Account(Kid(node, 0), r);
      for (int i = 1; i < Sons(node); ++i) Statements(Kid(node, i), r);
    } else if (Is(node, JAVA_1_op_for) && Sons(node) > 0) {
      Count(r, true);
      Comments(node, r);
      // The header parts are accounted but not counted, so int i = 0 in a for header adds neither
      // a statement nor a declaration. The last child is the body.
      for (int i = 0; i + 1 < Sons(node); ++i) Account(Kid(node, i), r);
      Statements(Kid(node, Sons(node) - 1), r);
    } else if (Is(node, JAVA_1_op_do) && Sons(node) == 2) {
      Comments(node, r);
      Count(r, true);
      // In a do the body is child 0 and the condition child 1, the reverse of while.
      Account(Kid(node, 1), r);
      Statements(Kid(node, 0), r);
    } else if (Is(node, JAVA_1_op_try_block) && Sons(node) == 3 &&
               !VTP_OperatorIsAtom(Kid(node, 1)->op)) {
      // The try and its handlers add no statement of their own; what stands in their blocks is
      // counted.
      Comments(node, r);
      Statements(Kid(node, 0), r);
      VTP_TreeP handlers = Kid(node, 1);
      for (int i = 0; i < Sons(handlers); ++i) Statements(Kid(handlers, i), r);
      Statements(Kid(node, 2), r);
    } else if (Is(node, JAVA_1_op_handler) && Sons(node) == 2) {
      Comments(node, r);
      Account(Kid(node, 0), r);
      Statements(Kid(node, 1), r);
    } else {
      Count(r, InPhylum(node, JAVA_1_ph_STMT));
      // Account does not create records or count statements, so a class body inside an expression
      // adds its comments and unparsed lines and nothing more.
      Account(node, r);
    }
  }

  // The comments of a node, with the unparsed lines of the error trees it holds.
  void Account(VTP_TreeP node, CountRecord& r) {
    if (node == nullptr) return;
    Comments(node, r);
    if (Is(node, JAVA_1_op_errortree)) {
      // The span already covers the whole error tree, so its children are not visited.
      r.unparsed += AuditC_SpanLines(node);
      return;
    }
    for (int i = 0; i < Sons(node); ++i) Account(Kid(node, i), r);
  }

  // Looks at this one node and not its children, for callers that go through the children
  // themselves.
  static void Comments(VTP_TreeP node, CountRecord& r) {
    if (node == nullptr || node->annots == nullptr) return;
    for (VTP_FrameP frame : {JAVA_1_fr_prefix, JAVA_1_fr_postfix}) {
      auto* block = static_cast<VTP_TreeP>(VTP_TreeGetAnnotValue(node, frame));
      if (!Is(block, JAVA_1_op_comment_s)) continue;
      for (int i = 0; i < Sons(block); ++i) r.comments += AuditC_CommentLines(Kid(block, i));
    }
  }

  // Lines and declarations stay each record's own.
  static void AddUp(const CountRecord& from, CountRecord& to) {
    to.comments += from.comments;
    to.unparsed += from.unparsed;
    to.statements += from.statements;
  }

  LinesFamily& f_;
  int option_;  // statements are met in method bodies only: the functions level's option
};

void Start(AuditMetricS*) {
  LinesFamily& f = Family();
  f.records.Start([&f] { Walk(f).Module(auditJava_contents.moduleTree); });
}

void End(AuditMetricS*) { Family().records.End(); }

Audit_Word Measure(AuditMetricS* metric, void* item) {
  const CountRecord* r = Family().records.Find(item);
  // A node that the walk gave no record measures 0, as does a name too short to have a key.
  if (r == nullptr || std::strlen(metric->name) < 3) return 0;
  const char* key = metric->name + 3;
  struct Counter {
    const char* prefix;  // compared over its length, in this order
    int CountRecord::*field;
  };
  static const Counter counters[] = {{"line", &CountRecord::lines},
                                     {"comm", &CountRecord::comments},
                                     {"stat", &CountRecord::statements},
                                     {"dclstat", &CountRecord::declarations},
                                     {"parse", &CountRecord::unparsed}};
  // Matching by prefix lets "md_line_old" and "cl_line" share the key "line". The key "dclstat"
  // does not match "stat", since the comparison starts at its first character.
  for (const Counter& c : counters)
    if (std::strncmp(key, c.prefix, std::strlen(c.prefix)) == 0) return (*r).*c.field;
  return 0;
}

// The statement metrics' bounds with the option of their level.
int StatementOption(AuditMetricS* metric, const char* format, TListS* value, int phase) {
  // A level outside 0 to 2 falls back to 0, which keeps the index inside the three rows of
  // options.
  const int level = metric->level >= 0 && metric->level < 3 ? metric->level : 0;
  return AuditC_ResetMinmaxOption(metric, format, value, phase, {"no_null_stat", "no_decl_stat"},
                                  Family().options[level]);
}

}  // namespace

void DeclareLineMetrics() {
  struct Row {
    const char* name;
    int level;
    AuditMetric_ParameterF parameter;
    AuditMetric_CheckBoundsF bounds;
  };
  const AuditMetric_ParameterF minmax = AuditJavaMetric_ResetMinmax;
  const AuditMetric_ParameterF option = StatementOption;
  const AuditMetric_CheckBoundsF bounded = AuditJavaMetric_CheckBounds;
  // AuditJavaMetric_CheckBounds accepts an error tree whatever its value. The parse metrics use
  // this check instead, so that a module that did not parse can still exceed its bounds.
  const AuditMetric_CheckBoundsF always = AuditJavaMetric_AlwaysCheckBounds;
  // In the engine's order.
  const Row rows[] = {{"md_line_old", 0, minmax, bounded}, {"md_comm_old", 0, minmax, bounded},
                      {"md_stat_old", 0, option, bounded}, {"md_dclstat", 0, minmax, bounded},
                      {"md_parse", 0, minmax, always},     {"cl_line", 1, minmax, bounded},
                      {"cl_comm", 1, minmax, bounded},     {"cl_stat", 1, option, bounded},
                      {"cl_dclstat", 1, minmax, bounded},  {"cl_parse", 1, minmax, always},
                      {"lc_line", 2, minmax, bounded},     {"lc_comm", 2, minmax, bounded},
                      {"lc_stat", 2, option, bounded},     {"lc_dclstat", 2, minmax, bounded},
                      {"lc_parse", 2, minmax, always}};
  // The records live for the whole process, as the engine keeps them.
  for (const Row& r : rows)
    AuditMetric_Declare(new AuditMetricS{}, r.name, AuditJavaMetric_String, r.parameter, Start, End,
                        Measure, r.bounds, r.level, query_IntegerType);
}

}  // namespace qa_java
