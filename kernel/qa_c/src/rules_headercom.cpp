// Header comment rules: the comment at the head of a module, and the comment in front of each
// class and function, must match the patterns given for their kind.
#include <array>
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

// Compiled patterns, released with the list.
class Patterns {
 public:
  Patterns() = default;
  Patterns(const Patterns&) = delete;
  Patterns& operator=(const Patterns&) = delete;
  Patterns(Patterns&& other) noexcept : list_(std::move(other.list_)) {}
  ~Patterns() { Clear(); }

  void Clear() {
    for (pattern::Regex& r : list_) pattern::regfree(&r);
    list_.clear();
  }
  // Compiles the texts in order; a text that does not compile is shown and ends the list.
  void Compile(const std::vector<std::string>& texts) {
    Clear();
    for (const std::string& text : texts) {
      pattern::Regex r{};
      int code = pattern::regcomp(&r, text.c_str(), pattern::kExtended);
      if (code != 0) {
        ShowRegexError("Headercom/headercom", code, &r);
        pattern::regfree(&r);
        return;
      }
      list_.push_back(r);
    }
  }
  const std::vector<pattern::Regex>& List() const { return list_; }

 private:
  std::vector<pattern::Regex> list_;
};

// ---- comment search and check --------------------------------------------------------------

// The texts of a node's leading comments joined end to end, when it has them.
std::optional<std::string> OwnComment(VTP_TreeP node) {
  auto* block = static_cast<VTP_TreeP>(VTP_TreeGetAnnotValue(node, C_1_fr_prefix));
  if (!Is(block, C_1_op_comment_s)) return std::nullopt;
  std::string text;
  for (int i = 0, n = Length(block); i < n; ++i) text += AtomText(Kid(block, i));
  return text;
}

long StartOf(VTP_TreeP node) {
  CIO_PositionS start{}, end{};
  return TreeCoords(node, &start, &end) ? start.offset : -1;
}

// The node's comment, else that of the ancestors and then of the first descendants that start
// where it starts.
std::optional<std::string> CommentOf(VTP_TreeP node) {
  if (auto own = OwnComment(node)) return own;
  for (VTP_TreeP below = node, up = VTP_TreeUp(node); up != nullptr;
       below = up, up = VTP_TreeUp(up)) {
    if (auto text = OwnComment(up)) return text;
    if (StartOf(up) != StartOf(below)) break;
  }
  for (VTP_TreeP parent = node, child = Kid(node, 0);
       child != nullptr && StartOf(child) == StartOf(parent); parent = child, child = Kid(child, 0))
    if (auto text = OwnComment(child)) return text;
  return std::nullopt;
}

// The patterns must match in order, each after the end of the previous match.
void CheckComment(RuleRecord* rule, VTP_TreeP node, const std::optional<std::string>& comment,
                  const Patterns& patterns) {
  if (!comment) {
    if (!patterns.List().empty()) Report(rule, node);
    return;
  }
  size_t offset = 0;
  for (const pattern::Regex& r : patterns.List()) {
    pattern::Match match{};
    if (pattern::regexec(&r, comment->c_str() + offset, 1, &match, 0) != 0) {
      Report(rule, node);
      return;
    }
    offset += static_cast<size_t>(match.end);
  }
}

// The typed list {LIST, {STRING, key}, patterns...}: its key and its pattern texts.
bool ReadEntry(void* item, std::string* key, std::vector<std::string>* texts) {
  auto* list = static_cast<TListS*>(item);
  auto kindIs = [](void* typed, const char* kind) {
    auto* l = static_cast<TListS*>(typed);
    return l != nullptr && l->count > 0 &&
           std::strcmp(static_cast<const char*>(l->items[0]), kind) == 0;
  };
  auto text = [](void* typed) {
    auto* l = static_cast<TListS*>(typed);
    return std::string(
        l->count > 1 && l->items[1] != nullptr ? static_cast<const char*>(l->items[1]) : "");
  };
  if (!kindIs(list, "LIST") || list->count < 2 || !kindIs(list->items[1], "STRING")) return false;
  *key = text(list->items[1]);
  texts->clear();
  for (int i = 2; i < list->count; ++i)
    if (kindIs(list->items[i], "STRING")) texts->push_back(text(list->items[i]));
  return true;
}

// ---- headercom -----------------------------------------------------------------------------

const char* const kCommentKinds[] = {"class", "func_glob_def", "func_glob_decl", "func_stat_def",
                                     "func_stat_decl"};
constexpr int kClass = 0, kGlobDef = 1, kGlobDecl = 2, kStatDef = 3, kStatDecl = 4, kNone = -1;

struct DeclarationComments : RuleState {
  std::array<Patterns, 5> current;
  std::array<std::vector<std::string>, 5> defaults;
};

DeclarationComments& CommentsOf(RuleRecord* rule) {
  return static_cast<DeclarationComments&>(*rule->state);
}

int HeadercomParam(AuditStandardS* record, TListS* value, int phase) {
  DeclarationComments& c = CommentsOf(AsRule(record));
  if (phase == 2) {
    for (int k = 0; k < 5; ++k) c.current[k].Compile(c.defaults[k]);
    return 0;
  }
  for (int i = 1; value != nullptr && i < value->count; ++i) {
    std::string key;
    std::vector<std::string> texts;
    if (!ReadEntry(value->items[i], &key, &texts)) return 1;
    int kind = kNone;
    for (int k = 0; k < 5; ++k)
      if (key == kCommentKinds[k]) kind = k;
    if (kind == kNone) return 1;
    c.current[kind].Compile(texts);
    if (phase == 0) c.defaults[kind] = texts;
  }
  return 0;
}

struct CommentState {
  RuleRecord* rule;
  int storage = 0;  // none 0, extern 1, static 2, typedef 3
  int typeKind = 0;
  int declKind = 0;
  int container = 0;
};

int CommentVisit(VTP_TreeP node, int, void* client);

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

int DeclaratorKind(const CommentState& s, int declaratorKind) {
  if (s.storage == 3 || declaratorKind == 3) return s.typeKind == 4 ? kClass : kNone;
  if (declaratorKind == 2 && s.declKind == 1 && s.container != 6)
    return s.storage == 2 ? kStatDecl : kGlobDecl;
  if (declaratorKind == 2 && s.container == 4) return s.storage == 2 ? kStatDecl : kNone;
  return kNone;
}

int CommentVisit(VTP_TreeP node, int, void* client) {
  const CommentState& parent = *static_cast<CommentState*>(client);
  int kind = AuditC_DeclarationKind(node);
  if (kind == 0) return 1;
  CommentState s = parent;
  s.declKind = kind;
  s.typeKind = 0;
  s.storage = 0;
  DeclarationComments& comments = CommentsOf(s.rule);
  if (kind == 1 || kind == 2 || kind == 3 || kind == 8) {
    s.typeKind = DeclarationTypeKind(node);
    if (s.typeKind != 0 && s.typeKind != 5) s.container = s.typeKind;
    s.storage = C_HasStorageClass(node, "typedef")  ? 3
                : C_HasStorageClass(node, "extern") ? 1
                : C_HasStorageClass(node, "static") ? 2
                                                    : 0;
    std::optional<std::string> comment = CommentOf(node);
    Items items;
    C_MapDeclarators(node, CollectItem, &items);
    for (const auto& [item, value] : items.list) {
      int declaratorKind = value == 0 ? 3 : C_IsFunction(item) ? 2 : 0;
      int chosen = DeclaratorKind(s, declaratorKind);
      if (chosen != kNone) CheckComment(s.rule, item, comment, comments.current[chosen]);
    }
  } else if (kind == 4) {
    s.container = AuditC_ScopeKind(node);
    if (C_HasStorageClass(node, "static")) s.storage = 2;
    std::optional<std::string> comment = CommentOf(node);
    int chosen = s.storage == 2                         ? kStatDef
                 : s.container != 4 && s.container != 6 ? kGlobDef
                                                        : kNone;
    if (chosen != kNone) CheckComment(s.rule, node, comment, comments.current[chosen]);
    WalkComments(s, Kid(node, Length(node) - 1), 6);
  } else if (kind == 6) {
    WalkComments(s, Kid(node, 1), 5);
  } else if (kind == 7) {
    WalkComments(s, Kid(node, 2), s.container);
  } else if (kind == 10) {
    WalkComments(s, Kid(node, 0), s.container);
  }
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
bool HeadercomStart(RuleRecord* rule) {
  for (const Patterns& patterns : CommentsOf(rule).current)
    if (!patterns.List().empty()) return true;
  return false;
}

// ---- Headercom -----------------------------------------------------------------------------

struct ModuleComments : RuleState {
  std::vector<std::pair<std::string, Patterns>> current;
  std::vector<std::pair<std::string, std::vector<std::string>>> defaults;
};

ModuleComments& ModuleCommentsOf(RuleRecord* rule) {
  return static_cast<ModuleComments&>(*rule->state);
}

int ModuleHeadercomParam(AuditStandardS* record, TListS* value, int phase) {
  ModuleComments& m = ModuleCommentsOf(AsRule(record));
  if (phase == 0) m.defaults.clear();
  m.current.clear();
  if (phase == 2) {
    for (const auto& [key, texts] : m.defaults) {
      m.current.emplace_back(key, Patterns{});
      m.current.back().second.Compile(texts);
    }
    return 0;
  }
  for (int i = 1; value != nullptr && i < value->count; ++i) {
    std::string key;
    std::vector<std::string> texts;
    if (!ReadEntry(value->items[i], &key, &texts)) return 1;
    m.current.emplace_back(key, Patterns{});
    m.current.back().second.Compile(texts);
    if (phase == 0) m.defaults.emplace_back(key, texts);
  }
  return 0;
}

// The comment in front of the module's first external definition.
std::optional<std::string> ModuleComment(VTP_TreeP node) {
  while (node != nullptr) {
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
