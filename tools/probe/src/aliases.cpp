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

int Parser::ExpandAlias(const AliasEntry& alias, std::string& text) {
  const std::string name = text;
  const Mark saved = Save();
  const int line = scanner_.lineNumber;
  const int kind = alias.kind;
  const bool hasParams = !alias.params.empty();

  // Gives up the expansion: the name is an ordinary identifier and what followed is read again.
  auto giveBack = [&](const std::string& read) {
    Rollback(read);
    Restore(saved);
    text = name;
    return static_cast<int>(TK_IDENT);
  };
  auto macroError = [&](int number, const std::string& message) {
    messages_.PrintMessage(kError, number, inputName_, line, message);
  };

  std::string k;  // the macro text after the name
  std::string read, keyArgument;
  std::vector<std::string> tokens, arguments;
  if (hasParams) {
    aliasExpansionEnabled_ = false;
    std::string white;
    const bool listRead = ReadMacroArguments(white, tokens, read);
    aliasExpansionEnabled_ = true;
    if (!listRead) {
      macroError(1016, "ERROR reading params for macro '" + name + "'");
      return giveBack(read);
    }
    if (!SplitMacroArguments(tokens, arguments) || arguments.size() != alias.params.size()) {
      macroError(1017, "ERROR splitting params for macro '" + name + "'");
      return giveBack(read);
    }
    k = white;
    for (size_t i = 0; i < arguments.size(); ++i)
      if (alias.params[i] == "$$") keyArgument = arguments[i];
  }
  auto appendArguments = [&]() {
    if (hasParams) k += "(" + Join(arguments, ",") + ")";
  };
  // The character a kind needs after its macro, read past white space; false after error 1018.
  auto requireNext = [&](int required) {
    std::string white, next;
    int token = ReadWhiteSpace(white, next);
    k += white;
    if (token != required) {
      macroError(1018, "Found " + std::string(1, static_cast<char>(required)) + " after macro '" +
                           name + k + "'");
      k += next;
      return false;
    }
    k += next;
    return true;
  };
  // The hooks receive the indentation as their word's value, bare like a written head's.
  auto indentWord = [&](const std::string& inner) {
    return saved.indent.empty() ? std::string() : saved.indent + inner;
  };

  switch (kind) {
    case kAliasOpen:
    case kAliasClose:
    case kAliasSemicolon: {
      if (hasParams) k += "(" + Join(tokens, "") + ")";
      if (kind == kAliasOpen) ++scanner_.braceDepth;
      if (kind == kAliasClose) --scanner_.braceDepth;
      if (kind == kAliasSemicolon) k += " ";
      text = name + k;
      return kind == kAliasOpen ? '{' : kind == kAliasClose ? '}' : ';';
    }

    case kAliasFunction:
    case kAliasFunctionBrace: {
      appendArguments();
      if (kind == kAliasFunction) {
        // Over a function head's tail, as for a written head.
        std::string next;
        const int stop = ReadHeadTail(k, next);
        if (stop == ';') {
          // A declaration: copied.
          text = name + k + next;
          return TK_VERBATIM;
        }
        if (stop != '{') {
          macroError(1018, "Found { after macro '" + name + k + "'");
          return giveBack(k + next);
        }
        k += next;
      } else {
        ++scanner_.braceDepth;
      }
      if (*language_ == kLangJava) KeepLeadingStatements(k);
      functionLevel_ = scanner_.braceDepth - 1;
      inFunction_ = true;
      std::optional<std::string> hook = hooks_.CallFunctionBeginning(
          WithoutNewlines(keyArgument), scanner_.lineNumber, ScopeText(), indentWord(""));
      k += "\n" + saved.indent + "/* function begin */\n" + hook.value_or(kTclError) + "\n";
      text = name + k;
      return TK_VERBATIM;
    }

    case kAliasFor:
    case kAliasWhile:
    case kAliasIf: {
      if (arguments.empty()) return giveBack(read);
      std::string expansion = name + "(";
      for (size_t i = 0; i < arguments.size(); ++i) {
        if (alias.params[i] == "$$") {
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
              hooks_.CallCondition(line, kindName, otherName, first, first + 1, arguments[i])
                  .value_or(kTclError);
          ddpCounter_ = first + 1;
        } else {
          expansion += arguments[i];
        }
        expansion += ",";
      }
      expansion.back() = ')';
      text = expansion;
      return TK_VERBATIM;
    }

    case kAliasSwitch:
    case kAliasSwitchBrace: {
      appendArguments();
      if (kind == kAliasSwitch) {
        if (!requireNext('{')) return giveBack(k);
      } else {
        ++scanner_.braceDepth;
      }
      if (!saved.indent.empty()) PendingCase(TK_VERBATIM, "");
      CountSwitchOpened();
      const int depth = scanner_.braceDepth - 1;
      switches_.push_back({false, false, depth, keyArgument, "", line});
      std::optional<std::string> hook = hooks_.CallSwitchBeginning(depth);
      text = "{\n" + saved.indent + hook.value_or(kTclError) + "\n" + saved.indent + name + k;
      return TK_VERBATIM;
    }

    case kAliasCase:
    case kAliasCaseColon:
    case kAliasDefault:
    case kAliasDefaultColon: {
      const bool isCase = kind == kAliasCase || kind == kAliasCaseColon;
      if (kind == kAliasCaseColon && keyArgument.empty()) return giveBack(read);
      appendArguments();
      if ((kind == kAliasCase || kind == kAliasDefault) && !requireNext(':')) return giveBack(k);
      const int labelLine = scanner_.lineNumber;
      if (switches_.empty()) {
        // As for a written label outside a switch: reported and copied.
        CaseOutsideSwitch(line);
        text = name + k;
        return TK_VERBATIM;
      }
      SwitchRecord& sw = switches_.back();
      if (isCase) {
        if (sw.caseCondition.empty()) sw.caseLine = labelLine;
        sw.casePending = true;
        if (!sw.caseCondition.empty()) sw.caseCondition += " || ";
        sw.caseCondition += sw.selector + " == " + keyArgument;
        text = name + k;
        return TK_ALIAS_CASE;
      }
      sw.hasDefault = true;
      sw.casePending = false;
      std::optional<std::string> hook = hooks_.CallDecisionPath(
          labelLine, "Else-Case", ++ddpCounter_, "otherwise", indentWord("\t"), sw.depth);
      text = name + k + "\n" + saved.indent + "\t" + hook.value_or(kTclError);
      return TK_VERBATIM;
    }

    case kAliasCatch:
    case kAliasCatchBrace: {
      if (arguments.empty()) return giveBack(read);
      appendArguments();
      if (kind == kAliasCatch) {
        if (!requireNext('{')) return giveBack(k);
      } else {
        ++scanner_.braceDepth;
      }
      k += "\n" + saved.indent + "\t";
      std::optional<std::string> hook =
          hooks_.CallException(scanner_.lineNumber, "Exception", ++ddpCounter_, keyArgument);
      text = name + k + hook.value_or(kTclError);
      return TK_VERBATIM;
    }
    default: return giveBack(read);
  }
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
