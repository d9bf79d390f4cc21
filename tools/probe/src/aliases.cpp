// Macros of the alias table instrumented as the constructs they stand for, and fragments of the
// ignore-code table copied unchanged. Both replace the identifier token that starts them with one
// token whose text holds everything they read and produced.
#include "probe/hooks.h"
#include "probe/messages.h"
#include "probe/parser.h"
#include "probe/tables.h"

namespace probe {

namespace {

constexpr const char* kTclError = "<TCL_ERROR>";

std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) joined += separator;
    joined += parts[i];
  }
  return joined;
}

std::string WithoutNewlines(std::string text) {
  std::erase(text, '\n');
  return text;
}

bool IsBlankChar(int c) { return c == ' ' || c == '\t'; }

}  // namespace

bool Parser::ReadMacroArguments(std::string& white, std::vector<std::string>& tokens,
                                std::string& read) {
  tokens.clear();
  std::string text;
  int token = ReadWhiteSpace(white, text);
  read = white;
  if (token == TK_EOF) return false;
  read += text;
  if (token != '(') {
    tokens.push_back(text);
    return false;
  }
  const int outer = scanner_.parenDepth - 1;
  for (;;) {
    token = ReadToken(text);
    if (token == TK_EOF) return false;
    read += text;
    if (token == ')' && scanner_.parenDepth == outer) break;
    tokens.push_back(text);
  }
  if (tokens.empty()) tokens.emplace_back();
  return true;
}

bool Parser::SplitMacroArguments(const std::vector<std::string>& tokens,
                                 std::vector<std::string>& arguments) {
  arguments.clear();
  int level = 0;
  std::string current;
  for (const std::string& token : tokens) {
    if (token == "(" || token == "[") ++level;
    if (token == ")" || token == "]") {
      if (--level < 0) return false;
    }
    if (token == "," && level == 0) {
      arguments.push_back(current);
      current.clear();
      continue;
    }
    current += token;
  }
  arguments.push_back(current);
  return level == 0;
}

bool Parser::AliasExpansion::HasParams() const { return !alias.params.empty(); }

void Parser::AliasExpansion::AppendArguments() {
  if (HasParams()) k += "(" + Join(arguments, ",") + ")";
}

std::string Parser::AliasExpansion::IndentWord(const std::string& inner) const {
  return saved.indent.empty() ? std::string() : saved.indent + inner;
}

int Parser::GiveBackAlias(const AliasExpansion& e, const std::string& read, std::string& text) {
  Rollback(read);
  Restore(e.saved);
  text = e.name;
  return TK_IDENT;
}

void Parser::AliasError(const AliasExpansion& e, int number, const std::string& message) {
  messages_.PrintMessage(kError, number, inputName_, e.line, message);
}

bool Parser::ReadAliasArguments(AliasExpansion& e) {
  aliasExpansionEnabled_ = false;
  std::string white;
  const bool listRead = ReadMacroArguments(white, e.tokens, e.read);
  aliasExpansionEnabled_ = true;
  if (!listRead) {
    AliasError(e, 1016, "ERROR reading params for macro '" + e.name + "'");
    return false;
  }
  if (!SplitMacroArguments(e.tokens, e.arguments) || e.arguments.size() != e.alias.params.size()) {
    AliasError(e, 1017, "ERROR splitting params for macro '" + e.name + "'");
    return false;
  }
  e.k = white;
  for (size_t i = 0; i < e.arguments.size(); ++i)
    if (e.alias.params[i] == "$$") e.keyArgument = e.arguments[i];
  return true;
}

bool Parser::RequireAfterAlias(AliasExpansion& e, int required) {
  std::string white, next;
  int token = ReadWhiteSpace(white, next);
  e.k += white;
  if (token != required) {
    AliasError(e, 1018,
               "Found " + std::string(1, static_cast<char>(required)) + " after macro '" + e.name +
                   e.k + "'");
    e.k += next;
    return false;
  }
  e.k += next;
  return true;
}

// Reads: the macro's arguments and what its kind needs after it. Changes: the brace depth and
// the records of open functions, switches and labels as the construct it stands for would, and
// the decision counter. Returns the token code, with everything read and produced in text; on
// an error (1016 to 1018), or a kind it does not know, gives the expansion up.
int Parser::ExpandAlias(const AliasEntry& alias, std::string& text) {
  AliasExpansion e{alias, text, Save(), scanner_.lineNumber};
  if (e.HasParams() && !ReadAliasArguments(e)) return GiveBackAlias(e, e.read, text);
  switch (alias.kind) {
    case kAliasOpen:
    case kAliasClose:
    case kAliasSemicolon: return ExpandPunctuationAlias(e, text);
    case kAliasFunction:
    case kAliasFunctionBrace: return ExpandFunctionAlias(e, text);
    case kAliasFor:
    case kAliasWhile:
    case kAliasIf: return ExpandConditionAlias(e, text);
    case kAliasSwitch:
    case kAliasSwitchBrace: return ExpandSwitchAlias(e, text);
    case kAliasCase:
    case kAliasCaseColon:
    case kAliasDefault:
    case kAliasDefaultColon: return ExpandLabelAlias(e, text);
    case kAliasCatch:
    case kAliasCatchBrace: return ExpandCatchAlias(e, text);
    default: return GiveBackAlias(e, e.read, text);
  }
}

int Parser::ExpandPunctuationAlias(AliasExpansion& e, std::string& text) {
  const int kind = e.alias.kind;
  if (e.HasParams()) e.k += "(" + Join(e.tokens, "") + ")";
  if (kind == kAliasOpen) ++scanner_.braceDepth;
  if (kind == kAliasClose) --scanner_.braceDepth;
  if (kind == kAliasSemicolon) e.k += " ";
  text = e.name + e.k;
  return kind == kAliasOpen ? '{' : kind == kAliasClose ? '}' : ';';
}

int Parser::ExpandFunctionAlias(AliasExpansion& e, std::string& text) {
  e.AppendArguments();
  if (e.alias.kind == kAliasFunction) {
    // Over a function head's tail, as for a written head.
    std::string next;
    const int stop = ReadHeadTail(e.k, next);
    if (stop == ';') {
      // A declaration: copied.
      text = e.name + e.k + next;
      return TK_VERBATIM;
    }
    if (stop != '{') {
      AliasError(e, 1018, "Found { after macro '" + e.name + e.k + "'");
      return GiveBackAlias(e, e.k + next, text);
    }
    e.k += next;
  } else {
    ++scanner_.braceDepth;
  }
  if (*language_ == kLangJava) KeepLeadingStatements(e.k);
  functionLevel_ = scanner_.braceDepth - 1;
  inFunction_ = true;
  std::optional<std::string> hook = hooks_.CallFunctionBeginning(
      WithoutNewlines(e.keyArgument), scanner_.lineNumber, ScopeText(), e.IndentWord(""));
  e.k += "\n" + e.saved.indent + "/* function begin */\n" + hook.value_or(kTclError) + "\n";
  text = e.name + e.k;
  return TK_VERBATIM;
}

int Parser::ExpandConditionAlias(AliasExpansion& e, std::string& text) {
  const int kind = e.alias.kind;
  if (e.arguments.empty()) return GiveBackAlias(e, e.read, text);
  std::string expansion = e.name + "(";
  for (size_t i = 0; i < e.arguments.size(); ++i) {
    if (e.alias.params[i] == "$$") {
      const int first = ddpCounter_ + 1;
      std::string kindName = "If", otherName = "Else";
      if (kind == kAliasFor) {
        kindName = "For-Loop";
        otherName = "End-For-Loop";
      } else if (kind == kAliasWhile) {
        kindName = "While";
        otherName = "End-While";
        if (!dos_.empty() && dos_.back() == scanner_.braceDepth) {
          kindName = "Repeat";
          otherName = "End-Repeat";
          dos_.pop_back();
        }
      }
      expansion +=
          hooks_.CallCondition(e.line, kindName, otherName, first, first + 1, e.arguments[i])
              .value_or(kTclError);
      ddpCounter_ = first + 1;
    } else {
      expansion += e.arguments[i];
    }
    expansion += ",";
  }
  expansion.back() = ')';
  text = expansion;
  return TK_VERBATIM;
}

int Parser::ExpandSwitchAlias(AliasExpansion& e, std::string& text) {
  e.AppendArguments();
  if (e.alias.kind == kAliasSwitch) {
    if (!RequireAfterAlias(e, '{')) return GiveBackAlias(e, e.k, text);
  } else {
    ++scanner_.braceDepth;
  }
  if (!e.saved.indent.empty()) PendingCase(TK_VERBATIM, "");
  CountSwitchOpened();
  const int depth = scanner_.braceDepth - 1;
  switches_.push_back({false, false, depth, e.keyArgument, "", e.line});
  std::optional<std::string> hook = hooks_.CallSwitchBeginning(depth);
  text = "{\n" + e.saved.indent + hook.value_or(kTclError) + "\n" + e.saved.indent + e.name + e.k;
  return TK_VERBATIM;
}

int Parser::ExpandLabelAlias(AliasExpansion& e, std::string& text) {
  const int kind = e.alias.kind;
  const bool isCase = kind == kAliasCase || kind == kAliasCaseColon;
  if (kind == kAliasCaseColon && e.keyArgument.empty()) return GiveBackAlias(e, e.read, text);
  e.AppendArguments();
  if ((kind == kAliasCase || kind == kAliasDefault) && !RequireAfterAlias(e, ':'))
    return GiveBackAlias(e, e.k, text);
  const int labelLine = scanner_.lineNumber;
  if (switches_.empty()) {
    // As for a written label outside a switch: reported and copied.
    CaseOutsideSwitch(e.line);
    text = e.name + e.k;
    return TK_VERBATIM;
  }
  SwitchRecord& sw = switches_.back();
  if (isCase) {
    if (sw.caseCondition.empty()) sw.caseLine = labelLine;
    sw.casePending = true;
    if (!sw.caseCondition.empty()) sw.caseCondition += " || ";
    sw.caseCondition += sw.selector + " == " + e.keyArgument;
    text = e.name + e.k;
    return TK_ALIAS_CASE;
  }
  sw.hasDefault = true;
  sw.casePending = false;
  std::optional<std::string> hook = hooks_.CallDecisionPath(
      labelLine, "Else-Case", ++ddpCounter_, "otherwise", e.IndentWord("\t"), sw.depth);
  text = e.name + e.k + "\n" + e.saved.indent + "\t" + hook.value_or(kTclError);
  return TK_VERBATIM;
}

int Parser::ExpandCatchAlias(AliasExpansion& e, std::string& text) {
  if (e.arguments.empty()) return GiveBackAlias(e, e.read, text);
  e.AppendArguments();
  if (e.alias.kind == kAliasCatch) {
    if (!RequireAfterAlias(e, '{')) return GiveBackAlias(e, e.k, text);
  } else {
    ++scanner_.braceDepth;
  }
  e.k += "\n" + e.saved.indent + "\t";
  std::optional<std::string> hook =
      hooks_.CallException(scanner_.lineNumber, "Exception", ++ddpCounter_, e.keyArgument);
  text = e.name + e.k + hook.value_or(kTclError);
  return TK_VERBATIM;
}

int Parser::ReadIgnoredChar(std::string& matched, bool& comment) {
  comment = false;
  int c = scanner_.ReadChar();
  if (c < 0) return -1;
  matched.push_back(static_cast<char>(c));
  if (c == '\n') ++scanner_.lineNumber;
  if (c != '/') return c;
  int d = scanner_.ReadChar();
  if (d != '/' && d != '*') {
    scanner_.PushBackChar(d);
    return c;
  }
  comment = true;
  matched.push_back(static_cast<char>(d));
  for (int prev = 0;;) {
    int e = scanner_.ReadChar();
    if (e < 0) return -1;
    matched.push_back(static_cast<char>(e));
    if (e == '\n') {
      ++scanner_.lineNumber;
      if (d == '/') return c;
    }
    if (d == '*' && prev == '*' && e == '/') return c;
    prev = e;
  }
}

bool Parser::ReadIgnoredLiteral(std::string& matched, int quote) {
  // Up to the next quote not preceded by a backslash; false at the end of the input.
  for (int prev = 0;;) {
    int s = scanner_.ReadChar();
    if (s < 0) return false;
    matched.push_back(static_cast<char>(s));
    if (s == '\n') ++scanner_.lineNumber;
    if (s == quote && prev != '\\') return true;
    prev = s;
  }
}

// Reads: the ignore-code rules of the identifier in text, then the input as far as the first
// rule whose start (and end) it matches; a rule that does not match gives its input back.
// Changes: the line count. Returns: TK_VERBATIM with the fragment appended to text, TK_IDENT when
// no rule matches. On error: at the end of input, warning 1019, what was read is written as it
// stands and the result is TK_EOF.
int Parser::MatchIgnoreCode(std::string& text) {
  const std::vector<IgnoreRule>* rules = ignored_->RulesFor(text);
  if (!rules) return TK_IDENT;
  const int keyLine = scanner_.lineNumber;
  std::string matched;
  bool comment = false;

  // Input white space (blanks, tabs, line feeds and comments) for a blank run of a pattern.
  auto skipWhite = [&]() {
    for (;;) {
      int c = ReadIgnoredChar(matched, comment);
      if (c < 0) return false;
      if (comment || c == ' ' || c == '\t' || c == '\n') continue;
      matched.pop_back();
      scanner_.PushBackChar(c);
      return true;
    }
  };

  // For position i of a pattern: a run of blanks there takes the input's white space and moves i
  // past the run (kRun); otherwise one character or comment of the input; -1 at its end.
  constexpr int kRun = -2;
  auto readFor = [&](const std::string& pattern, size_t& i) {
    if (!IsBlankChar(pattern[i])) return ReadIgnoredChar(matched, comment);
    while (i < pattern.size() && IsBlankChar(pattern[i])) ++i;
    return skipWhite() ? kRun : -1;
  };

  for (const IgnoreRule& rule : *rules) {
    matched.clear();
    bool ended = false, differs = false;
    const std::string& start = rule.start;
    for (size_t i = 0; i < start.size() && !ended && !differs;) {
      int c = readFor(start, i);
      if (c == kRun) continue;
      if (c < 0) {
        ended = true;
      } else if (comment) {
        if (i > 0 && IsBlankChar(start[i - 1])) ended = !skipWhite();
      } else if (c == static_cast<unsigned char>(start[i])) {
        ++i;
      } else {
        differs = true;
      }
    }
    if (differs) {
      // Not this rule: the input goes back as it was.
      for (char ch : matched)
        if (ch == '\n') --scanner_.lineNumber;
      Rollback(matched);
      continue;
    }
    if (!ended && !rule.end.empty()) {
      if (rule.endHasDollar) {
        // To the end of the line, which a comment may hold.
        while (!ended) {
          ended = ReadIgnoredChar(matched, comment) < 0;
          if (ended || matched.back() == '\n') break;
        }
      } else if (rule.end == ")" && !start.empty() && start.back() == '(') {
        // A parenthesised argument ends at its own ')': "__attribute__((aligned(8)))".
        for (int depth = 1; !ended && depth > 0;) {
          int c = ReadIgnoredChar(matched, comment);
          if (c < 0) {
            ended = true;
          } else if (comment) {
            continue;
          } else if (c == '"' || c == '\'') {
            ended = !ReadIgnoredLiteral(matched, c);
          } else if (c == '(') {
            ++depth;
          } else if (c == ')') {
            --depth;
          }
        }
      } else {
        const std::string& end = rule.end;
        size_t j = 0;
        while (!ended && j < end.size()) {
          int c = readFor(end, j);
          if (c == kRun) continue;
          if (c < 0) {
            ended = true;
          } else if (comment) {
            j = 0;
          } else if (c == static_cast<unsigned char>(end[j])) {
            ++j;
          } else {
            j = 0;
            if (c == '"') ended = !ReadIgnoredLiteral(matched, c);
          }
        }
      }
    }
    if (ended) {
      messages_.PrintMessage(kWarning, 1019, inputName_, keyLine,
                             "EOF reached while trying to match ignore code rule:\"" + text +
                                 rule.start + "=" + rule.end + "\"");
      Write(text + matched);
      return TK_EOF;
    }
    text += matched;
    return TK_VERBATIM;
  }
  return TK_IDENT;
}

}  // namespace probe
