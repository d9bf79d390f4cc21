// Control-flow rules: where break and continue may stand (brkcont, nobreak, nocontinue), blocks
// as bodies of control statements (ctrlblock), a default in every switch (swdef), every branch
// of a switch ending in a jump (swend) and one statement per line (slstat).
#include <cstring>
#include <optional>
#include <string>

#include <pattern/pattern.h>
#include <qa/audit.h>
#include <qa_c/qa_c.h>
#include <qa_c/rule_kit.h>
#include <syn_java/java.h>
#include <syn_java/java_query.h>
#include <treekit/vtp.h>
#include <vmcore/cio.h>
#include <vmcore/list.h>

#include "qa_java/qa_java.h"
#include "rule_settings.h"
#include "rules.h"

namespace qa_java {

namespace {

// ---- brkcont, nobreak, nocontinue ------------------------------------------------------------

enum JumpMode : int { kLabelled = 1, kUnlabelledAnywhere = 2 };

// One record type serves three rules, and the two flags tell them apart. The flags are set once at
// declaration, while mode follows the parameter.
struct JumpRule : RuleRecord {
  KeywordSetting mode;
  bool breaks;     // the rule judges break statements
  bool continues;  // and continue statements
  JumpRule(bool b, bool c) : RuleRecord(), breaks(b), continues(c) {}
};

// The results are bits that Jumps tests one by one. A text that yields 0 adds no permission, which
// leaves an unlabelled break directly in a switch as the one jump allowed.
int ReadJumpMode(const char* text) {
  if (std::strcmp(text, "with_label") == 0) return kLabelled;
  if (std::strcmp(text, "without_label") == 0) return kUnlabelledAnywhere;
  return 0;  // "in_switch" and any other text
}

// inSwitch tells whether the nearest enclosing loop or switch is a switch, that is, whether an
// unlabelled break here would leave a switch. It is passed by value, so a change made for one
// subtree does not reach its siblings.
void Jumps(const JumpRule& rule, AuditStandardS* record, VTP_TreeP node, bool inSwitch) {
  if (node == nullptr) return;
  int mode = rule.mode.current;
  bool isBreak = Is(node, JAVA_1_op_break);
  if (isBreak || Is(node, JAVA_1_op_continue)) {
    // A jump this rule does not judge ends the descent too, since no further statement can stand
    // inside it.
    if (!(isBreak ? rule.breaks : rule.continues)) return;
    bool labelled = IsFixed(node, JAVA_1_op_break, 1) || IsFixed(node, JAVA_1_op_continue, 1);
    // Having one child is not enough to be labelled: the child must be an identifier, or the jump
    // is judged as unlabelled.
    labelled = labelled && Is(Kid(node, 0), JAVA_1_op_identifier);
    // With mode 0, "break out;" is recorded, "break;" passes when inSwitch is set, and "continue;"
    // is recorded even in a switch, because a continue acts on the loop around it.
    bool allowed = labelled  ? (mode & kLabelled) != 0
                   : isBreak ? inSwitch || (mode & kUnlabelledAnywhere) != 0
                             : (mode & kUnlabelledAnywhere) != 0;
    if (!allowed) Record(record, node);
    return;
  }
  if ((Is(node, JAVA_1_op_do) || Is(node, JAVA_1_op_for) || Is(node, JAVA_1_op_while)) &&
      !IsAtom(node)) {
    // A loop inside a switch captures unlabelled breaks. In "switch (x) { case 1: while (a) break;
    // }" the break leaves the while, so it is recorded unless kUnlabelledAnywhere is set.
    inSwitch = false;
  } else if (IsFixed(node, JAVA_1_op_switch, 2)) {
    // The selector is not yet inside the switch, so its subtree starts with false. The body gets
    // true even when the switch itself stands in a loop.
    Jumps(rule, record, Kid(node, 0), false);
    Jumps(rule, record, Kid(node, 1), true);
    return;
  }
  for (int i = 0, n = Length(node); i < n; ++i) Jumps(rule, record, Kid(node, i), inSwitch);
}

void WalkJumps(AuditStandardS* record, VTP_TreeP tree) {
  // The cast is unchecked: WalkJumps may be declared only with a JumpRule record, as the three
  // Declare functions below do.
  Jumps(*static_cast<JumpRule*>(record), record, tree, false);
}

int ParamJumps(AuditStandardS* record, TListS* value, int phase) {
  return KeywordParam(&static_cast<JumpRule*>(record)->mode, value, phase, ReadJumpMode);
}

// ---- ctrlblock -------------------------------------------------------------------------------

// The body's statement when it is not a block (nor, allowed, an if).
void TestBody(AuditStandardS* record, VTP_TreeP body, bool elseIf) {
  // A null result means there is no statement to judge, and nothing is recorded.
  VTP_TreeP last = LastOfStatements(body);
  if (last != nullptr && !Is(last, JAVA_1_op_compound) && !(elseIf && Is(last, JAVA_1_op_if)))
    Record(record, last);
}

void WalkBlocks(AuditStandardS* record, VTP_TreeP tree) {
  Walk(tree, [&](VTP_TreeP node) {
    if (IsFixed(node, JAVA_1_op_if, 3)) {
      TestBody(record, Kid(node, 1), false);
      // Only the else part may be a bare if, so that "else if (b) { }" passes while "if (a) if (b)
      // { }" is recorded for its inner if.
      TestBody(record, Kid(node, 2), true);
    } else if (IsFixed(node, JAVA_1_op_for, 4)) {
      TestBody(record, Kid(node, 3), false);
    } else if (IsFixed(node, JAVA_1_op_while, 2)) {
      TestBody(record, Kid(node, 1), false);
    } else if (IsFixed(node, JAVA_1_op_do, 2)) {
      // A do statement holds its body first and its condition second, the reverse of while.
      TestBody(record, Kid(node, 0), false);
    }
    // True lets the walk go on into the node, so control statements nested in a body are tested as
    // well.
    return true;
  });
}

// ---- switches --------------------------------------------------------------------------------

// The statement list of a switch's block: stmts holding one compound of one stmts; else null.
VTP_TreeP SwitchBlock(VTP_TreeP node) {
  if (!IsFixed(node, JAVA_1_op_switch, 2)) return nullptr;
  VTP_TreeP body = Kid(node, 1);
  if (!IsFixed(body, JAVA_1_op_stmts, 1) || !IsFixed(Kid(body, 0), JAVA_1_op_compound, 1))
    return nullptr;
  // In this list labels and statements are siblings: "case 1: a(); break;" gives three elements.
  // Both switch rules depend on that flat order.
  VTP_TreeP block = Kid(Kid(body, 0), 0);
  return Is(block, JAVA_1_op_stmts) ? block : nullptr;
}

bool IsLabel(VTP_TreeP node) { return Is(node, JAVA_1_op_case) || Is(node, JAVA_1_op_default); }

struct DefaultRule : RuleRecord {
  KeywordSetting last;  // 1: "last", the default comes after every case
};

int ReadLast(const char* text) { return std::strcmp(text, "last") == 0 ? 1 : 0; }

// Without last, one default anywhere is enough. With last, "default: a(); case 1: b();" fails at
// the case because seen is already true, while statements after the default do no harm. Only
// direct elements are looked at, so the default of a nested switch does not count for the outer
// one.
bool LacksDefault(VTP_TreeP block, bool last) {
  bool seen = false;
  for (int i = 0, n = Length(block); i < n; ++i) {
    VTP_TreeP element = Kid(block, i);
    if (Is(element, JAVA_1_op_default))
      seen = true;
    else if (Is(element, JAVA_1_op_case) && seen && last)
      return true;
  }
  return !seen;
}

void WalkDefaults(AuditStandardS* record, VTP_TreeP tree) {
  bool last = static_cast<DefaultRule*>(record)->last.current != 0;
  Walk(tree, [&](VTP_TreeP node) {
    // The switch as a whole is recorded, as there may be no default to point at. A switch whose
    // body lacks the expected shape is skipped.
    if (VTP_TreeP block = SwitchBlock(node); block != nullptr && LacksDefault(block, last))
      Record(record, node);
    return true;
  });
}

struct EndRule : RuleRecord {
  // Each setting is kept twice: the value in force and the default that phase 0 stores and phase 2
  // brings back.
  bool lastBranch = true, defaultLastBranch = true;    // off with "nolast"
  std::optional<std::string> comment, defaultComment;  // the fall-through comment pattern
  // The empty initial value matters: CompileComment frees this field before the first compile, and
  // Excused takes a null pointer in it to mean that no pattern is in force.
  pattern::Regex compiled{};                           // the current pattern, compiled
};

bool NameIs(VTP_TreeP node, const char* text) {
  // A node that is not an identifier, or one without a name, matches no text.
  const char* name = Is(node, JAVA_1_op_identifier) ? JAVA_TreeName(node) : nullptr;
  return name != nullptr && std::strcmp(name, text) == 0;
}

// A qualified name whose last two identifiers are these.
bool QualifiedEnds(VTP_TreeP node, const char* qualifier, const char* name) {
  if (!IsFixed(node, JAVA_1_op_qualified_id, 2) || !Is(Kid(node, 0), JAVA_1_op_scope)) return false;
  // Just the last element of the scope is compared, so "System.exit" and "java.lang.System.exit"
  // both match the qualifier "System" and the name "exit".
  VTP_TreeP scope = Kid(node, 0);
  return Length(scope) > 0 && NameIs(Kid(scope, Length(scope) - 1), qualifier) &&
         NameIs(Kid(node, 1), name);
}

bool OneArgument(VTP_TreeP call) { return Length(Kid(call, 1)) == 1; }

// Class.instance().method(x), as Runtime.getRuntime().exit(x) is written.
bool CallOnInstance(VTP_TreeP call, const char* type, const char* instance, const char* method) {
  // For "Runtime.getRuntime().exit(1)" the call's target is a field access whose second part is
  // "exit" and whose first part is the inner call. That inner call must have no arguments and a
  // qualified name ending in "Runtime.getRuntime".
  VTP_TreeP access = Kid(call, 0);
  if (!OneArgument(call) || !IsFixed(access, JAVA_1_op_field_access, 2) ||
      !NameIs(Kid(access, 1), method))
    return false;
  VTP_TreeP inner = Kid(access, 0);
  return IsFixed(inner, JAVA_1_op_call, 2) && Length(Kid(inner, 1)) == 0 &&
         QualifiedEnds(Kid(inner, 0), type, instance);
}

bool IsJump(VTP_TreeP node);

// Peels statement lists and one-child compounds in turn until neither fits, so "{ a(); { return; }
// }" yields the return. An if, a loop or a try is not opened and comes back as it is, as does a
// plain statement.
VTP_TreeP LastStatement(VTP_TreeP element) {
  for (;;) {
    if (VTP_TreeP last = LastOfStatements(element))
      element = last;
    else if (IsFixed(element, JAVA_1_op_compound, 1))
      element = Kid(element, 0);
    else
      return element;
  }
}

// Decides by syntax alone whether control cannot run on past the node. An if counts as no jump
// even when both its branches return, because only blocks are looked into.
bool IsJump(VTP_TreeP node) {
  if (Is(node, JAVA_1_op_return) || Is(node, JAVA_1_op_break) || Is(node, JAVA_1_op_continue) ||
      Is(node, JAVA_1_op_throw))
    return true;
  if (Is(node, JAVA_1_op_compound)) {
    VTP_TreeP last = LastStatement(node);
    // LastStatement hands back the node itself when it cannot peel the compound. Without this
    // comparison the recursion would then never end.
    return last != node && IsJump(last);
  }
  // What remains are calls that end the program or thread. They count only as statements of their
  // own, not as part of a larger expression.
  if (!IsFixed(node, JAVA_1_op_expr_stmt, 1) || !IsFixed(Kid(node, 0), JAVA_1_op_call, 2))
    return false;
  VTP_TreeP call = Kid(node, 0);
  return (OneArgument(call) && QualifiedEnds(Kid(call, 0), "System", "exit")) ||
         CallOnInstance(call, "Runtime", "getRuntime", "exit") ||
         CallOnInstance(call, "Thread", "currentThread", "stop");
}

// The comments after the previous element and before the label hold the pattern.
bool Excused(const EndRule& rule, VTP_TreeP previous, VTP_TreeP label) {
  // Without a pattern no comment excuses a fall-through.
  if (rule.compiled.compiled == nullptr) return false;
  // A comment between two branches may hang on the statement before it or on the label after it,
  // so both places are read and joined, a missing one counting as empty text.
  std::string text =
      qa_c::FrameComment(previous, JAVA_1_fr_postfix, JAVA_1_op_comment_s).value_or("") +
      qa_c::FrameComment(label, JAVA_1_fr_prefix, JAVA_1_op_comment_s).value_or("");
  pattern::Match match{};
  // The test for empty text comes first because a pattern that matches the empty string would
  // otherwise excuse a fall-through that has no comment at all.
  return !text.empty() && pattern::regexec(&rule.compiled, text.c_str(), 1, &match, 0) == 0;
}

// Runs once over the flat list and remembers what the latest element was. For "case 1: a(); case
// 2: break;" the state is kFalls when case 2 is reached, so a() is recorded unless a comment
// excuses it; the break then leaves kEnds and the end of the list passes.
void TestBranches(AuditStandardS* record, const EndRule& rule, VTP_TreeP block) {
  enum { kNothing, kLabel, kEnds, kFalls } state = kNothing;
  VTP_TreeP previous = nullptr;
  int n = Length(block);
  for (int i = 0; i < n; ++i) {
    VTP_TreeP element = Kid(block, i);
    if (IsLabel(element)) {
      // Labels in a row, as in "case 1: case 2:", pass because the state is still kLabel. In state
      // kFalls a statement has been seen, so previous is not null.
      if (state == kFalls && !Excused(rule, previous, element))
        Record(record, LastStatement(previous));
      state = kLabel;
    } else {
      // Each statement overwrites the verdict on the one before it, so only the last statement
      // ahead of a label decides.
      state = IsJump(element) ? kEnds : kFalls;
    }
    previous = element;
  }
  // After the last branch no label follows, so the comment pattern is not consulted and only
  // "nolast" switches this test off. A switch that ends in a bare label is recorded as well. An
  // empty list is left out, since previous would be null.
  if (n > 0 && state != kEnds && rule.lastBranch) Record(record, LastStatement(previous));
}

void WalkEnds(AuditStandardS* record, VTP_TreeP tree) {
  const auto& rule = *static_cast<EndRule*>(record);
  Walk(tree, [&](VTP_TreeP node) {
    if (VTP_TreeP block = SwitchBlock(node)) TestBranches(record, rule, block);
    return true;
  });
}

// Brings compiled into step with comment and must be called after each change to it. The old
// pattern is released first, so a rule whose comment was taken away ends up without one.
bool CompileComment(EndRule& rule) {
  pattern::regfree(&rule.compiled);
  if (!rule.comment) return true;
  int code = pattern::regcomp(&rule.compiled, rule.comment->c_str(), pattern::kExtended);
  if (code == 0) return true;
  // The message is produced before the release below because it is built from the failed pattern
  // as well as the code.
  qa_c::ShowRegexError("audit_java", "swend", code, &rule.compiled);
  pattern::regfree(&rule.compiled);
  return false;
}

// Phase 2 ignores the value and restores the defaults, phase 0 sets both the current values and
// the defaults, and another phase changes the current values alone. The result is 0 on success and
// 1 for a refused value.
int ParamEnds(AuditStandardS* record, TListS* value, int phase) {
  auto& rule = *static_cast<EndRule*>(record);
  if (phase == 2) {
    rule.lastBranch = rule.defaultLastBranch;
    rule.comment = rule.defaultComment;
    return CompileComment(rule) ? 0 : 1;
  }
  // Items are collected in locals first, so a malformed item returns without having touched the
  // rule. A null value or one without items means that the last branch is tested and no comment
  // excuses.
  bool lastBranch = true;
  std::optional<std::string> comment;
  // Items are read from index 1; the element at index 0 is not examined.
  for (int i = 1; value != nullptr && i < value->count; ++i) {
    void* typed = value->items[i];
    if (!qa_c::TypedIs(typed, "STRING") || static_cast<TListS*>(typed)->count != 2) return 1;
    std::string text = qa_c::TypedText(typed);
    if (text == "nolast") {
      lastBranch = false;
    } else if (text.rfind("comment ", 0) == 0) {
      // Position 8 is just past "comment ", and further blanks are skipped: "comment   falls"
      // gives the pattern "falls". Nothing but blanks gives an empty pattern, which differs from
      // having none. A later comment item replaces an earlier one.
      std::size_t start = text.find_first_not_of(" \t", 8);
      comment = start == std::string::npos ? "" : text.substr(start);
    } else {
      return 1;
    }
  }
  rule.lastBranch = lastBranch;
  rule.comment = comment;
  if (!CompileComment(rule)) return 1;
  // Reached only once the pattern has compiled, so a pattern that fails to compile never becomes
  // the default.
  if (phase == 0) {
    rule.defaultLastBranch = lastBranch;
    rule.defaultComment = comment;
  }
  return 0;
}

// ---- slstat ----------------------------------------------------------------------------------

const OperatorTable& Statements() {
  // Several of these operators have a branch of their own in Lines::Visit. They are listed here
  // too, so that a node whose shape that branch does not accept is still tested as a plain
  // statement.
  static const OperatorTable table{&JAVA_1_op_variable_decl,
                                   &JAVA_1_op_class_decl,
                                   &JAVA_1_op_enum_decl,
                                   &JAVA_1_op_interface_decl,
                                   &JAVA_1_op_annotation_type_decl,
                                   &JAVA_1_op_compound,
                                   &JAVA_1_op_expr_stmt,
                                   &JAVA_1_op_if,
                                   &JAVA_1_op_while,
                                   &JAVA_1_op_do,
                                   &JAVA_1_op_for,
                                   &JAVA_1_op_switch,
                                   &JAVA_1_op_break,
                                   &JAVA_1_op_continue,
                                   &JAVA_1_op_return,
                                   &JAVA_1_op_case,
                                   &JAVA_1_op_default,
                                   &JAVA_1_op_label,
                                   &JAVA_1_op_empty_stmt,
                                   &JAVA_1_op_synchronized_stmt,
                                   &JAVA_1_op_throw,
                                   &JAVA_1_op_try_block,
                                   &JAVA_1_op_assert,
                                   &JAVA_1_op_meta,
                                   &JAVA_1_op_edited_text,
                                   &JAVA_1_op_package_stmt,
                                   &JAVA_1_op_import_stmt};
  return table;
}

// The line a position occupies: a position at a line's start ends the line before.
int Occupied(const CIO_PositionS& position) {
  return position.column == 0 ? position.line - 1 : position.line;
}

struct Lines {
  AuditStandardS* record;
  int last = -1;  // the last occupied line

  // Recorded when it starts on a line already occupied.
  void Test(VTP_TreeP node) {
    CIO_PositionS start{}, end{};
    // A node without a position is neither recorded nor, in Close and FromStart, allowed to change
    // last.
    if (node != nullptr && VTP_TreeGetCoord(node, &start, &end) == 0 && start.line <= last)
      Record(record, node);
  }
  void Close(VTP_TreeP node) {
    CIO_PositionS start{}, end{};
    if (node != nullptr && VTP_TreeGetCoord(node, &start, &end) == 0) last = Occupied(end);
  }
  // For constructs that open with a bare keyword, such as do and try, where no header part
  // precedes the body whose end could be taken.
  void FromStart(VTP_TreeP node, bool occupied) {
    CIO_PositionS start{}, end{};
    if (node != nullptr && VTP_TreeGetCoord(node, &start, &end) == 0)
      last = occupied ? Occupied(start) : start.line;
  }
  void Children(VTP_TreeP node, int from = 0) {
    for (int i = from, n = Length(node); i < n; ++i) Visit(Kid(node, i));
  }

  // Most branches follow one scheme: test the node, close its header, visit its body. Closing the
  // header is what gets the body of "if (x) a();" recorded when it stands on the header's line.
  // Operators with a branch of their own must come before the general Statements() case, which
  // would close only at the node's end.
  void Visit(VTP_TreeP node) {
    if (node == nullptr) return;
    if (IsClassOrInterface(node) && Length(node) == 4) {
      Test(node);
      Close(Kid(node, 2));
      Visit(Kid(node, 3));
    } else if (IsFixed(node, JAVA_1_op_method_decl, 6)) {
      Test(node);
      Close(Kid(node, 3));
      Visit(Kid(node, 5));
    } else if (IsFixed(node, JAVA_1_op_if, 3)) {
      Test(node);
      // The condition is visited before it is closed, because an anonymous class inside it can
      // move last.
      Visit(Kid(node, 0));
      Close(Kid(node, 0));
      Visit(Kid(node, 1));
      Close(Kid(node, 1));
      VTP_TreeP otherwise = Kid(node, 2);
      VTP_TreeP elseIf = LastOfStatements(otherwise);
      if (Is(elseIf, JAVA_1_op_if)) {
        // An else-if may start on the line where the then-branch ended.
        --last;
        Visit(elseIf);
      } else {
        Visit(otherwise);
      }
    } else if (IsFixed(node, JAVA_1_op_while, 2)) {
      Test(node);
      Visit(Kid(node, 0));
      Close(Kid(node, 0));
      Visit(Kid(node, 1));
    } else if (IsFixed(node, JAVA_1_op_for, 4)) {
      Test(node);
      for (int i = 0; i < 3; ++i) Visit(Kid(node, i));
      Close(Kid(node, 2));
      Visit(Kid(node, 3));
    } else if (IsFixed(node, JAVA_1_op_do, 2)) {
      Test(node);
      FromStart(node, true);
      Visit(Kid(node, 0));
      // The closing brace of a non-empty block does not move last, so "} while (x);" on the line
      // below the body's last statement passes. On the same line as that statement the condition
      // is recorded.
      Test(Kid(node, 1));
      Visit(Kid(node, 1));
      Close(Kid(node, 1));
    } else if (IsFixed(node, JAVA_1_op_switch, 2) ||
               IsFixed(node, JAVA_1_op_synchronized_stmt, 2)) {
      Test(node);
      Visit(Kid(node, 0));
      Close(Kid(node, 0));
      Visit(Kid(node, 1));
    } else if (IsFixed(node, JAVA_1_op_try_block, 3) && Is(Kid(node, 1), JAVA_1_op_try_handlers)) {
      Test(node);
      FromStart(node, false);
      Visit(Kid(node, 0));
      // Each handler goes through its own branch below, which tests it against the last line
      // occupied so far.
      Children(Kid(node, 1));
      if (Is(Kid(node, 2), JAVA_1_op_compound)) {
        Test(Kid(node, 2));
        Visit(Kid(node, 2));
      }
    } else if (IsFixed(node, JAVA_1_op_handler, 2)) {
      Test(node);
      Close(Kid(node, 0));
      Visit(Kid(node, 1));
    } else if (IsFixed(node, JAVA_1_op_static_initializer, 1)) {
      Test(node);
      FromStart(node, true);
      Visit(Kid(node, 0));
    } else if (IsFixed(node, JAVA_1_op_object_initializer, 1)) {
      Test(node);
      Visit(Kid(node, 0));
    } else if (IsFixed(node, JAVA_1_op_new_class, 5) &&
               Is(Kid(node, 4), JAVA_1_op_field_decl_list)) {
      // The expression itself is not tested, being part of a statement that already was. Its
      // arguments are closed so that a member written on their line is recorded.
      Visit(Kid(node, 0));
      Visit(Kid(node, 3));
      Close(Kid(node, 3));
      Children(Kid(node, 4));
    } else if (IsFixed(node, JAVA_1_op_compound, 1)) {
      VTP_TreeP inner = Kid(node, 0);
      CIO_PositionS start{}, end{};
      if (Is(inner, JAVA_1_op_stmts) && Length(inner) == 0) {
        // An empty block on an occupied line.
        if (VTP_TreeGetCoord(node, &start, &end) == 0 && Occupied(end) <= last)
          Record(record, node);
      } else {
        Children(node);
      }
    } else if (Statements().Has(node)) {
      Test(node);
      Children(node);
      Close(node);
    } else {
      Children(node);
    }
  }
};

void WalkLines(AuditStandardS* record, VTP_TreeP tree) {
  // A fresh state for each walk keeps line numbers of one tree from affecting the next.
  Lines lines{record, -1};
  lines.Visit(tree);
}

}  // namespace

}  // namespace qa_java

using namespace qa_java;

int AuditJavaStandard_Param_brkcont(AuditStandardS* record, TListS* value, int phase) {
  return ParamJumps(record, value, phase);
}

int AuditJavaStandard_Param_nobreak(AuditStandardS* record, TListS* value, int phase) {
  return ParamJumps(record, value, phase);
}

int AuditJavaStandard_Param_nocontinue(AuditStandardS* record, TListS* value, int phase) {
  return ParamJumps(record, value, phase);
}

int AuditJavaStandard_Param_swdef(AuditStandardS* record, TListS* value, int phase) {
  return KeywordParam(&static_cast<DefaultRule*>(record)->last, value, phase, ReadLast);
}

int AuditJavaStandard_Param_swend(AuditStandardS* record, TListS* value, int phase) {
  return ParamEnds(record, value, phase);
}

void AuditJavaStandard_Declare_brkcont() {
  // The record's type, the walk and the parameter function belong together, since both functions
  // cast the record to JumpRule without a check.
  DeclareRule(new JumpRule(true, true), "brkcont", WalkJumps, AuditJavaStandard_Param_brkcont);
}

void AuditJavaStandard_Declare_nobreak() {
  DeclareRule(new JumpRule(true, false), "nobreak", WalkJumps, AuditJavaStandard_Param_nobreak);
}

void AuditJavaStandard_Declare_nocontinue() {
  DeclareRule(new JumpRule(false, true), "nocontinue", WalkJumps,
              AuditJavaStandard_Param_nocontinue);
}

void AuditJavaStandard_Declare_ctrlblock() {
  // This rule has no settings, so it needs neither a record type of its own nor a parameter to
  // read.
  DeclareRule("ctrlblock", WalkBlocks, AuditJavaStandard_ResetNone);
}

void AuditJavaStandard_Declare_swdef() {
  DeclareRule(new DefaultRule(), "swdef", WalkDefaults, AuditJavaStandard_Param_swdef);
}

void AuditJavaStandard_Declare_swend() {
  DeclareRule(new EndRule(), "swend", WalkEnds, AuditJavaStandard_Param_swend);
}

void AuditJavaStandard_Declare_slstat() {
  DeclareRule("slstat", WalkLines, AuditJavaStandard_ResetNone);
}
