// Macro rules: characters a macro body must not hold, and no function-like macros.
#include <cstring>
#include <string>

#include "qa_c/qa_c.h"
#include "qa_c/rules.h"
#include "rule_family.h"

namespace qa_c {
namespace {

bool IsDefine(VTP_TreeP node) { return IsFixed(node, C_1_op_pp_define, 3); }
bool FunctionLike(VTP_TreeP define) { return !Is(Kid(define, 1), C_1_op_none); }

// Forbidden characters per macro kind; an empty text forbids nothing.
struct CharSets : RuleState {
  std::string function, constant;
  std::string defaultFunction, defaultConstant;
  // A value that named one kind alone: its set then governs every macro. Never cleared.
  bool functionAlone = false, constantAlone = false;
};

CharSets& SetsOf(RuleRecord* rule) { return static_cast<CharSets&>(*rule->state); }

const std::string* ChosenSet(const CharSets& sets, VTP_TreeP define) {
  if (!FunctionLike(define) || sets.constantAlone) {
    if (sets.functionAlone || sets.constant.empty()) return nullptr;
    return &sets.constant;
  }
  return sets.function.empty() ? nullptr : &sets.function;
}

void Macrocharset(RuleRecord* rule, VTP_TreeP tree) {
  const CharSets& sets = SetsOf(rule);
  Descend(tree, [&](VTP_TreeP node) {
    if (!IsDefine(node)) return !IsAtom(node);
    VTP_TreeP body = Kid(node, 2);
    const std::string* set = ChosenSet(sets, node);
    if (set == nullptr || body == nullptr || IsAtom(body)) return false;
    for (int i = 0, n = Length(body); i < n; ++i)
      if (std::strpbrk(NameOf(Kid(body, i)), set->c_str()) != nullptr) {
        Report(rule, node);
        break;
      }
    return false;
  });
}

const char* StringOf(void* typed) {
  auto* list = static_cast<TListS*>(typed);
  return list->count > 1 && list->items[1] != nullptr ? static_cast<const char*>(list->items[1])
                                                      : "";
}

bool IsString(void* typed) {
  auto* list = static_cast<TListS*>(typed);
  return list != nullptr && list->count > 0 &&
         std::strcmp(static_cast<const char*>(list->items[0]), "STRING") == 0;
}

// Up to two pairs of a kind, "function" or "constant", and its forbidden characters.
int MacrocharsetParam(AuditStandardS* record, TListS* value, int phase) {
  CharSets& sets = SetsOf(AsRule(record));
  if (phase == 2) {
    sets.function = sets.defaultFunction;
    sets.constant = sets.defaultConstant;
    return 0;
  }
  if (AuditC_CheckOneParam(&value, "LIST") != 0) return 1;
  int count = value->count - 1;
  if (count != 0 && count != 2 && count != 4) return 1;
  for (int i = 1; i < value->count; ++i)
    if (!IsString(value->items[i])) return 1;
  auto isKind = [](const char* k) {
    return std::strcmp(k, "function") == 0 || std::strcmp(k, "constant") == 0;
  };
  if (count >= 2 && !isKind(StringOf(value->items[1]))) return 1;
  if (count == 4 && (!isKind(StringOf(value->items[3])) ||
                     std::strcmp(StringOf(value->items[1]), StringOf(value->items[3])) == 0))
    return 1;
  if (count == 2) {
    bool function = std::strcmp(StringOf(value->items[1]), "function") == 0;
    (function ? sets.functionAlone : sets.constantAlone) = true;
  }
  if (phase == 0) {
    sets.constant.clear();
    sets.defaultConstant.clear();
  } else {
    sets.function.clear();
    sets.constant.clear();
  }
  for (int i = 1; i + 1 < value->count; i += 2) {
    bool function = std::strcmp(StringOf(value->items[i]), "function") == 0;
    std::string text = StringOf(value->items[i + 1]);
    (function ? sets.function : sets.constant) = text;
    if (phase == 0) (function ? sets.defaultFunction : sets.defaultConstant) = text;
  }
  return 0;
}

void Mfunc(RuleRecord* rule, VTP_TreeP tree) {
  Descend(tree, [&](VTP_TreeP node) {
    if (!IsDefine(node)) return !IsAtom(node);
    if (FunctionLike(node)) Report(rule, node);
    return false;
  });
}

}  // namespace
}  // namespace qa_c

using namespace qa_c;

void AuditCStandard_Declare_macrocharset() {
  DeclareRule("macrocharset", Macrocharset, MacrocharsetParam)->state =
      std::make_unique<CharSets>();
}

void AuditCStandard_Declare_mfunc() { DeclareRule("mfunc", Mfunc, RuleParamNone); }
