// Macro rules: characters a macro body must not hold, parameters used alone between
// parentheses, constants not defined as macros, and no function-like macros.
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <syn_c/c_walk.h>
#include <treekit/scanner.h>

#include "macro_scan.h"
#include "macro_tokens.h"
#include "qa_c/qa_c.h"
#include "qa_c/rules.h"
#include "rule_family.h"

namespace qa_c {
namespace {

// ---- the macro-body tokenizer ----------------------------------------------------------------

// One body line as the scanner engine reads it, the terminating zero included.
struct LineReader {
  const char* text;
  std::size_t length;
  std::size_t pos = 0;  // characters read, the zero counting as one
};

// The engine's read function takes no argument: the line being scanned is reached through
// this pointer, set only while a tokenizer runs.
LineReader* currentLine = nullptr;

int ReadLineChar() {
  LineReader& line = *currentLine;
  if (line.pos < line.length) return static_cast<unsigned char>(line.text[line.pos++]);
  if (line.pos == line.length) ++line.pos;
  return 0;
}

// The engine's state is shared with the parsers: the tokenizer leaves it as it found it.
class EngineScope {
 public:
  EngineScope() : start_(yylstart), previous_(yyprevious), flags_(yylflags), line_(currentLine) {
    yylstart = MACRO_SCAN_SC_MAIN;
    yyprevious = 10;
    yylflags = 0;
  }
  ~EngineScope() {
    yylstart = start_;
    yyprevious = previous_;
    yylflags = flags_;
    currentLine = line_;
  }
  EngineScope(const EngineScope&) = delete;
  EngineScope& operator=(const EngineScope&) = delete;

 private:
  int start_, previous_, flags_;
  LineReader* line_;
};

char TokenClass(int action, bool cxx) {
  switch (action) {
    case MACRO_SCAN_OPERATOR: return 'O';
    case MACRO_SCAN_KEYWORD: return 'K';
    case MACRO_SCAN_CXX_KEYWORD: return cxx ? 'K' : 'N';
    case MACRO_SCAN_NAME: return 'N';
    case MACRO_SCAN_INTEGER: return 'I';
    case MACRO_SCAN_FLOATING: return 'F';
    case MACRO_SCAN_CHARACTER: return 'C';
    case MACRO_SCAN_STRING: return 'S';
    case MACRO_SCAN_OTHER: return 'X';
    default: return 0;  // blanks and comments
  }
}

}  // namespace

std::vector<std::string> MacroBodyTokens(VTP_TreeP body, bool cxx) {
  std::vector<std::string> tokens;
  if (body == nullptr || IsAtom(body)) return tokens;
  EngineScope scope;
  for (int i = 0, n = Length(body); i < n; ++i) {
    const char* text = NameOf(Kid(body, i));
    LineReader line{text, std::strlen(text)};
    currentLine = &line;
    for (;;) {
      const int rule = RovazArida(macro_scan_words, macro_scan_classes, ReadLineChar);
      if (rule == 0) break;  // the end of this line
      // What was read beyond the match goes back to the line.
      line.pos -= static_cast<std::size_t>((yyetext - yytext) - yyleng);
      yytext[yyleng] = 0;
      if (rule < 0) {
        if (yyleng == 0) break;  // the engine ran out of memory: nothing was consumed
        continue;
      }
      const int action = macro_scan_actions[rule];
      if (action == MACRO_SCAN_COMMENT) yylstart = MACRO_SCAN_SC_MAIN;
      if (action == MACRO_SCAN_COMMENT_OPEN) yylstart = MACRO_SCAN_SC_COMMENT;
      if (char letter = TokenClass(action, cxx)) tokens.push_back(letter + std::string(yytext));
    }
  }
  return tokens;
}

namespace {

// ---- the rules ---------------------------------------------------------------------------------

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

bool MacrocharsetVisit(RuleRecord* rule, VTP_TreeP node) {
  if (!IsDefine(node)) return !IsAtom(node);
  VTP_TreeP body = Kid(node, 2);
  const std::string* set = ChosenSet(SetsOf(rule), node);
  if (set == nullptr || body == nullptr || IsAtom(body)) return false;
  for (int i = 0, n = Length(body); i < n; ++i)
    if (std::strpbrk(NameOf(Kid(body, i)), set->c_str()) != nullptr) {
      Report(rule, node);
      break;
    }
  return false;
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

bool IsCxx() { return auditC_Language == 1; }

// Every use of a parameter stands alone right after "(" or "[" and right before ")" or "]".
bool ParametersEnclosed(const std::vector<std::string>& tokens,
                        const std::vector<std::string>& parameters) {
  enum { kNeutral, kAfterOpener, kAfterParameter } state = kNeutral;
  for (const std::string& token : tokens) {
    if (state == kAfterParameter) {
      if (token != "O)" && token != "O]") return false;
      state = kNeutral;
      continue;
    }
    if (token[0] == 'N') {
      bool parameter = false;
      for (const std::string& p : parameters)
        if (token.compare(1, std::string::npos, p) == 0) parameter = true;
      if (parameter) {
        if (state != kAfterOpener) return false;
        state = kAfterParameter;
        continue;
      }
    }
    state = token == "O(" || token == "O[" ? kAfterOpener : kNeutral;
  }
  return true;
}

int MacroparenthVisit(VTP_TreeP node, int, void* client) {
  if (!IsDefine(node) || !Is(Kid(node, 1), C_1_op_pp_macro_args)) return 1;
  VTP_TreeP args = Kid(node, 1);
  std::vector<std::string> parameters;
  for (int i = 0, n = Length(args); i < n; ++i) parameters.emplace_back(NameOf(Kid(args, i)));
  if (!ParametersEnclosed(MacroBodyTokens(Kid(node, 2), IsCxx()), parameters))
    Report(static_cast<RuleRecord*>(client), node);
  return 1;
}

// Strictness of mconst: which constant macros are reported.
enum MconstMode { kNoDefine = 0, kConst = 1, kVar = 2 };
// The parameter's keywords, indexed by mode.
const char* const kMconstKeywords[] = {"nodefine", "const", "var"};

// Whether a constant macro's body makes it a constant that the mode forbids.
bool ForbiddenConstant(const std::vector<std::string>& tokens, int mode) {
  if (mode == kNoDefine) return !tokens.empty();
  // Tokens that make the body more than a literal: a name or keyword, and for "var" also
  // numbers, characters and operators. The first of them decides for good.
  const char* passing = mode == kConst ? "NK" : "IFCONK";
  for (const std::string& token : tokens)
    if (std::strchr(passing, token[0]) != nullptr) return false;
  return !tokens.empty();
}

int MconstVisit(VTP_TreeP node, int, void* client) {
  if (!IsDefine(node) || FunctionLike(node)) return 1;
  auto* rule = static_cast<RuleRecord*>(client);
  if (ForbiddenConstant(MacroBodyTokens(Kid(node, 2), IsCxx()), rule->current)) Report(rule, node);
  return 1;
}

bool MfuncVisit(RuleRecord* rule, VTP_TreeP node) {
  if (!IsDefine(node)) return !IsAtom(node);
  if (FunctionLike(node)) Report(rule, node);
  return false;
}

}  // namespace
}  // namespace qa_c

using namespace qa_c;

void AuditCStandard_Declare_macrocharset() {
  RuleRecord* rule =
      DeclareConcurrentVisitRule("macrocharset", MacrocharsetVisit, MacrocharsetParam);
  rule->state = std::make_unique<CharSets>();
  rule->triggers = AtOperators<&C_1_op_pp_define>;
  // Without forbidden characters no macro can be reported.
  rule->startWalk = [](RuleRecord* r) {
    return !SetsOf(r).function.empty() || !SetsOf(r).constant.empty();
  };
  rule->configured = rule->startWalk;
}

void AuditCStandard_Declare_macroparenth() {
  DeclareMappedRule("macroparenth", C_MapStatements, MacroparenthVisit, RuleParamNone);
}

void AuditCStandard_Declare_mconst() {
  RuleRecord* rule =
      DeclareMappedRule("mconst", C_MapStatements, MconstVisit, RuleParamKeywordChoice);
  rule->keywords = kMconstKeywords;
  rule->keywordCount = static_cast<int>(std::size(kMconstKeywords));
}

void AuditCStandard_Declare_mfunc() {
  DeclareConcurrentVisitRule("mfunc", MfuncVisit, RuleParamNone)->triggers =
      AtOperators<&C_1_op_pp_define>;
}
