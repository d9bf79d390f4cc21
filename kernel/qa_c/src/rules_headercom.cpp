// Header comment rules: the comment at the head of a module, and the comment in front of each
// class and function, must match the patterns given for their kind.
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pattern/pattern.h>
#include <syn_c/c_query.h>
#include <syn_c/c_walk.h>
#include <vmcore/exception.h>
#include <vmcore/msg.h>

#include "qa_c/qa_c.h"
#include "qa_c/rules.h"
#include "qa_c/signature.h"
#include "qa_c/tree_helpers.h"
#include "qa_c_internal.h"
#include "rule_family.h"
#include "rules_ident.h"

namespace qa_c {
namespace {

// The header comments' patterns, shown under the rules' names when they do not compile.
class Patterns : public CommentPatterns {
 public:
  void Compile(const std::vector<std::string>& texts) {
    CommentPatterns::Compile(texts, "audit_c", "Headercom/headercom");
  }
};

// ---- comment search and check --------------------------------------------------------------

// The texts of a node's leading comments joined end to end, when it has them.
std::optional<std::string> OwnComment(VTP_TreeP node) {
  return FrameComment(node, C_1_fr_prefix, C_1_op_comment_s);
}

// The node's comment, else that of the ancestors and then of the first descendants that start
// where it starts.
std::optional<std::string> CommentOf(VTP_TreeP node) {
  return HeadComment(node, C_1_fr_prefix, C_1_op_comment_s, FirstChildAtStart);
}

// The comment is passed on as an optional, so the patterns themselves decide whether a missing
// comment passes. A failure is reported on the node given, which may be one declarator of a longer
// declaration.
void CheckComment(RuleRecord* rule, VTP_TreeP node, const std::optional<std::string>& comment,
                  const CommentPatterns& patterns) {
  if (!patterns.Passes(comment)) Report(rule, node);
}

// ---- headercom -----------------------------------------------------------------------------

// The kinds in the order of their numbers.
constexpr int kClass = 0, kGlobDef = 1, kGlobDecl = 2, kStatDef = 3, kStatDecl = 4, kNone = -1;

struct DeclarationComments : RuleState {
  // A name's position in this list is the number handed to Of, so the list must keep the order of
  // kClass to kStatDecl: "func_stat_def" stands fourth and kStatDef is 3.
  KindCommentPatterns patterns{
      {"class", "func_glob_def", "func_glob_decl", "func_stat_def", "func_stat_decl"},
      "audit_c",
      "Headercom/headercom"};
};

// The cast is unchecked: it holds because AuditCStandard_Declare_headercom gives the rule a
// DeclarationComments as its state.
KindCommentPatterns& CommentsOf(RuleRecord* rule) {
  return static_cast<DeclarationComments&>(*rule->state).patterns;
}

int HeadercomParam(AuditStandardS* record, TListS* value, int phase) {
  return CommentsOf(AsRule(record)).Param(value, phase);
}

// Handed down the walk by copy. CommentVisit resets the storage and the two kinds for each
// declaration, while the container is inherited from the enclosing one.
struct CommentState {
  RuleRecord* rule;
  int storage = 0;  // none 0, extern 1, static 2, typedef 3
  int typeKind = 0;
  int declKind = 0;
  // 0 at module level, 1, 2 or 4 inside a struct, union or class, 5 inside a namespace, 6 inside a
  // function body.
  int container = 0;
};

int CommentVisit(VTP_TreeP node, int, void* client);

// Works on a copy of the state, so a change of container holds for this subtree and the caller's
// later siblings keep theirs.
void WalkComments(const CommentState& state, VTP_TreeP tree, int container) {
  if (tree == nullptr) return;
  CommentState inner = state;
  inner.container = container;
  C_MapDeclarations(tree, CommentVisit, &inner);
}

struct Items {
  std::vector<std::pair<VTP_TreeP, int>> list;
};

void CollectItem(VTP_TreeP node, int value, void* client) {
  static_cast<Items*>(client)->list.emplace_back(node, value);
}

// Picks the pattern kind for one declarator, kNone when no comment is asked for. With declKind 1
// at module level, "static int f();" has storage 2 and gives kStatDecl, and "int f();" gives
// kGlobDecl. Inside a class only static function declarations count, and inside a function body
// (container 6) declKind 1 prototypes are passed over.
int DeclaratorKind(const CommentState& s, int declaratorKind) {
  if (s.storage == 3 || declaratorKind == 3) return s.typeKind == 4 ? kClass : kNone;
  if (declaratorKind == 2 && s.declKind == 1 && s.container != 6)
    return s.storage == 2 ? kStatDecl : kGlobDecl;
  if (declaratorKind == 2 && s.container == 4) return s.storage == 2 ? kStatDecl : kNone;
  return kNone;
}

// Returns 1 for a node that is no declaration, so that the walk goes on below it. Otherwise it
// returns 0, because nested declarations are walked from here with their own container and would
// else be visited with the wrong one.
int CommentVisit(VTP_TreeP node, int, void* client) {
  const CommentState& parent = *static_cast<CommentState*>(client);
  int kind = AuditC_DeclarationKind(node);
  if (kind == 0) return 1;
  CommentState s = parent;
  s.declKind = kind;
  s.typeKind = 0;
  s.storage = 0;
  const KindCommentPatterns& comments = CommentsOf(s.rule);
  if (kind == 1 || kind == 2 || kind == 3 || kind == 8) {
    s.typeKind = DeclarationTypeKind(node);
    if (s.typeKind != 0 && s.typeKind != 5) s.container = s.typeKind;
    s.storage = C_HasStorageClass(node, "typedef")  ? 3
                : C_HasStorageClass(node, "extern") ? 1
                : C_HasStorageClass(node, "static") ? 2
                                                    : 0;
    // Looked up once: all declarators of a declaration share the comment in front of it, but each
    // one that fails is reported on its own.
    std::optional<std::string> comment = CommentOf(node);
    Items items;
    C_MapDeclarators(node, CollectItem, &items);
    for (const auto& [item, value] : items.list) {
      // A value of 0 marks a type specifier with a body rather than a declarator; it becomes kind
      // 3, which DeclaratorKind maps to kClass for a class.
      int declaratorKind = value == 0 ? 3 : C_IsFunction(item) ? 2 : 0;
      int chosen = DeclaratorKind(s, declaratorKind);
      if (chosen != kNone) CheckComment(s.rule, item, comment, comments.Of(chosen));
    }
  } else if (kind == 4) {
    s.container = AuditC_ScopeKind(node);
    if (C_HasStorageClass(node, "static")) s.storage = 2;
    std::optional<std::string> comment = CommentOf(node);
    // Static is tested first, so a static function is held to "func_stat_def" even inside a class,
    // while a non-static one there needs no comment.
    int chosen = s.storage == 2                         ? kStatDef
                 : s.container != 4 && s.container != 6 ? kGlobDef
                                                        : kNone;
    if (chosen != kNone) CheckComment(s.rule, node, comment, comments.Of(chosen));
    // The body is the last child. Container 6 silences local prototypes, but a local class is
    // still checked because kClass does not depend on the container.
    WalkComments(s, Kid(node, Length(node) - 1), 6);
  } else if (kind == 6) {
    WalkComments(s, Kid(node, 1), 5);
  } else if (kind == 7) {
    // Kinds 7 and 10 only wrap other declarations, so these are judged as if they stood directly
    // in the surrounding container.
    WalkComments(s, Kid(node, 2), s.container);
  } else if (kind == 10) {
    WalkComments(s, Kid(node, 0), s.container);
  }
  // Members are walked after the type itself was judged. Enums (3) are left out: they hold no
  // declarations to check.
  if (s.typeKind == 1 || s.typeKind == 2 || s.typeKind == 4)
    WalkComments(s, Kid(node, 0), s.typeKind);
  return 0;
}

// The module's declarations, outside any container.
int HeadercomVisit(VTP_TreeP node, int depth, void* client) {
  CommentState state{static_cast<RuleRecord*>(client)};
  return CommentVisit(node, depth, &state);
}

// Without patterns no comment can fail.
bool HeadercomStart(RuleRecord* rule) { return !CommentsOf(rule).Empty(); }

// ---- Headercom -----------------------------------------------------------------------------

struct ModuleComments : RuleState {
  std::vector<std::pair<std::string, Patterns>> current;
  // Kept as texts, not compiled patterns; phase 2 compiles them again into current.
  std::vector<std::pair<std::string, std::vector<std::string>>> defaults;
};

ModuleComments& ModuleCommentsOf(RuleRecord* rule) {
  return static_cast<ModuleComments&>(*rule->state);
}

// Phase 0 stores the entries as both defaults and current values, phase 2 brings the defaults
// back, and another phase replaces the current values alone. Entries start at item 1, and a null
// value leaves the rule with no patterns.
int ModuleHeadercomParam(AuditStandardS* record, TListS* value, int phase) {
  ModuleComments& m = ModuleCommentsOf(AsRule(record));
  if (phase == 0) m.defaults.clear();
  m.current.clear();
  if (phase == 2) {
    for (const auto& [key, texts] : m.defaults) {
      m.current.emplace_back(key, Patterns());
      m.current.back().second.Compile(texts);
    }
    return 0;
  }
  for (int i = 1; value != nullptr && i < value->count; ++i) {
    std::string key;
    std::vector<std::string> texts;
    if (!ReadCommentEntry(value->items[i], &key, &texts)) return 1;
    m.current.emplace_back(key, Patterns());
    m.current.back().second.Compile(texts);
    if (phase == 0) m.defaults.emplace_back(key, texts);
  }
  return 0;
}

// The comment in front of the module's first external definition.
std::optional<std::string> ModuleComment(VTP_TreeP node) {
  while (node != nullptr) {
    // The outermost node with a comment wins. The descent ends at the first definition, so an
    // empty module or an uncommented first definition gives no comment.
    if (auto text = OwnComment(node)) return text;
    if (IsFixed(node, C_1_op_program, 1))
      node = Kid(node, 0);
    else if (Is(node, C_1_op_extdefs) && Length(node) > 0)
      node = Kid(node, 0);
    else
      break;
  }
  return std::nullopt;
}

void ModuleHeadercom(RuleRecord* rule, VTP_TreeP tree) {
  if (Is(tree, C_1_op_errortree)) return;  // the module did not parse
  std::optional<std::string> comment = ModuleComment(tree);
  std::string kind = AuditC_FileKind(auditC_contents.moduleName);
  // A key may occur more than once, and each matching entry is checked separately. A file kind
  // without an entry is not checked at all.
  for (const auto& [key, patterns] : ModuleCommentsOf(rule).current)
    if (key == kind) CheckComment(rule, tree, comment, patterns);
}

}  // namespace
}  // namespace qa_c

using namespace qa_c;

void AuditCStandard_Declare_headercom() {
  RuleRecord* rule =
      DeclareMappedRule("headercom", C_MapDeclarations, HeadercomVisit, HeadercomParam);
  rule->state = std::make_unique<DeclarationComments>();
  rule->startWalk = HeadercomStart;
  rule->configured = HeadercomStart;
}

void AuditCStandard_Declare_Headercom() {
  RuleRecord* rule = DeclareRule("Headercom", ModuleHeadercom, ModuleHeadercomParam);
  rule->state = std::make_unique<ModuleComments>();
  rule->configured = [](RuleRecord* r) { return !ModuleCommentsOf(r).current.empty(); };
}
