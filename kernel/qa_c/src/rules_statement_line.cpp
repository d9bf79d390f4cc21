// One statement per line: a statement or declaration that begins on the line where the
// previous one ended is reported.
#include "qa_c/rules.h"
#include "qa_c_internal.h"
#include "rule_family.h"

namespace qa_c {
namespace {

struct Lines {
  RuleRecord* rule;
  int last = -1;  // the line on which the previous statement is taken to end

  static void Coords(VTP_TreeP node, CIO_PositionS* start, CIO_PositionS* end) {
    *start = CIO_PositionS{};
    *end = CIO_PositionS{};
    TreeCoords(node, start, end);
  }
  // A position at the very beginning of a line belongs to the line before.
  static int EndLineOf(const CIO_PositionS& p) { return p.column == 0 ? p.line - 1 : p.line; }
  static int StartLine(VTP_TreeP node) {
    CIO_PositionS s, e;
    Coords(node, &s, &e);
    return s.line;
  }
  static int EndLine(VTP_TreeP node) {
    CIO_PositionS s, e;
    Coords(node, &s, &e);
    return EndLineOf(e);
  }

  void ReportOnLast(VTP_TreeP node) {
    if (StartLine(node) == last) Report(rule, node);
  }
  // Reports the node when it starts on the last line, then takes its end line.
  void Statement(VTP_TreeP node) {
    ReportOnLast(node);
    last = EndLine(node);
  }
  void Children(VTP_TreeP node, int from = 0) {
    for (int i = from, n = Length(node); i < n; ++i) Walk(Kid(node, i));
  }

  bool IsDeclaration(VTP_TreeP node) {
    return IsFixed(node, C_1_op_decl, 2) || IsFixed(node, C_1_op_member_decl, 2) ||
           IsFixed(node, C_1_op_extdecl, 2);
  }

  void Walk(VTP_TreeP node) {
    if (node == nullptr) return;
    if (IsFixed(node, C_1_op_compound, 1)) {
      CIO_PositionS s, e;
      Coords(node, &s, &e);
      last = s.line == last ? EndLineOf(s) : s.line - 1;
      Walk(Kid(node, 0));
      // A closing brace on a line of its own ends the line of the last statement.
      if (EndLine(Kid(node, 0)) != EndLineOf(e)) last = EndLineOf(e) - 1;
      return;
    }
    if (IsFixed(node, C_1_op_block, 3) || IsFixed(node, C_1_op_loop, 3)) {
      Statement(Kid(node, 0));
      Walk(Kid(node, 1));
      Statement(Kid(node, 2));
      return;
    }
    if (IsFixed(node, C_1_op_try_block, 2) && Is(Kid(node, 1), C_1_op_try_handlers)) {
      Statement(node);
      Walk(Kid(node, 0));
      VTP_TreeP handlers = Kid(node, 1);
      for (int i = 0, n = Length(handlers); i < n; ++i) {
        VTP_TreeP handler = Kid(handlers, i);
        if (Length(handler) != 2) continue;
        Statement(Kid(handler, 0));
        Walk(Kid(handler, 1));
      }
      return;
    }
    if (IsFixed(node, C_1_op_template_def, 3)) return Walk(Kid(node, 2));
    if (IsDeclaration(node) && Is(Kid(node, 0), C_1_op_declaration_specifiers)) {
      VTP_TreeP specifiers = Kid(node, 0);
      if (Length(specifiers) >= 1 && Is(Kid(node, 1), C_1_op_initdecls)) {
        ReportOnLast(Kid(specifiers, 0));
        Children(specifiers);
        last = EndLine(node);
        return;
      }
      if (Length(specifiers) == 1 && Is(Kid(node, 1), C_1_op_none)) {
        ReportOnLast(Kid(specifiers, 0));
        Walk(Kid(specifiers, 0));
        return;
      }
    }
    if (Is(node, C_1_op_expr_stmt) || Is(node, C_1_op_macro_call)) return Statement(node);
    if (IsFixed(node, C_1_op_struct, 2) || IsFixed(node, C_1_op_class, 2) ||
        IsFixed(node, C_1_op_union, 2)) {
      last = EndLine(Kid(node, 0));
      Walk(Kid(node, 1));
      last = EndLine(node);
      return;
    }
    if (IsFixed(node, C_1_op_fndef, 4)) {
      ReportOnLast(node);
      last = EndLine(Kid(node, 1));
      Children(node, 2);
      // What follows the closing brace on its line is a second statement on that line.
      last = EndLine(node);
      return;
    }
    if (IsFixed(node, C_1_op_if, 3)) {
      ReportOnLast(node);
      last = EndLine(Kid(node, 0));
      Walk(Kid(node, 1));
      last = EndLine(Kid(node, 1));
      Walk(Kid(node, 2));
      return;
    }
    if (IsFixed(node, C_1_op_while, 2)) {
      ReportOnLast(node);
      last = EndLine(Kid(node, 0));
      return Walk(Kid(node, 1));
    }
    if (IsFixed(node, C_1_op_for, 4)) {
      ReportOnLast(node);
      last = EndLine(Kid(node, 2));
      return Walk(Kid(node, 3));
    }
    if (IsFixed(node, C_1_op_do, 2)) {
      ReportOnLast(node);
      last = EndLine(node);
      Walk(Kid(node, 0));
      last = EndLine(Kid(node, 1));
      return;
    }
    if (IsFixed(node, C_1_op_switch, 2)) {
      ReportOnLast(node);
      last = EndLine(Kid(node, 0));
      return Walk(Kid(node, 1));
    }
    if (Is(node, C_1_op_case) || Is(node, C_1_op_default) || Is(node, C_1_op_break) ||
        Is(node, C_1_op_continue) || Is(node, C_1_op_return) || Is(node, C_1_op_label) ||
        Is(node, C_1_op_goto))
      return Statement(node);
    if (IsAtom(node)) return;
    Children(node);
  }
};

void Slstat(RuleRecord* rule, VTP_TreeP tree) { Lines{rule}.Walk(tree); }

}  // namespace
}  // namespace qa_c

void AuditCStandard_Declare_slstat() {
  qa_c::DeclareConcurrentRule("slstat", qa_c::Slstat, qa_c::RuleParamNone);
}
