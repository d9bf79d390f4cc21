// Statement keywords inside function bodies: DDP numbers, probe texts and static-results records
// of each decision, the stacks that close them at statement ends, and the bookkeeping that keeps
// the clauses of conditional-compilation blocks consistent.
#include <algorithm>
#include <cstdio>

#include "probe/hooks.h"
#include "probe/messages.h"
#include "probe/parser.h"

namespace probe {

namespace {

// Stands in the output wherever a hook yields no text, so a failing hook leaves a visible mark and
// the statement around it is still written.
constexpr const char* kTclError = "<TCL_ERROR>";

bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\n") == std::string::npos; }

// Tokens that end the search for an `else`: a statement or declaration starts instead.
bool EndsElseSearch(int t) {
  // The ranges lean on the numeric order in tokens.h. TK_ELSE (336) must stay outside them, and
  // LookAheadForElse tests for it first.
  return t == ';' || t == '}' || (t >= TK_IF && t <= TK_NAMESPACE) ||
         (t >= TK_UNION && t <= TK_OPERATOR) || (t >= TK_CATCH && t <= TK_SYNCHRONIZED);
}

}  // namespace

bool Parser::IsStatementKeyword(int token) {
  // The first range runs from 304 to 308: case, do, goto, break and return. Renumbering the tokens
  // changes what this accepts; if, while, switch and for are not included.
  return (token >= TK_CASE && token <= TK_RETURN) || token == TK_DEFAULT ||
         (token >= TK_CATCH && token <= TK_SYNCHRONIZED);
}

void Parser::Record(const std::string& label, int line) {
  AddPseudocodeLine(hooks_, messages_, inputName_, label, line, "\n");
}

// Uses the scanner's current line, which may lie past the statement's first line, whereas Record
// is given its line by the caller.
void Parser::AddMark(const std::string& text) {
  AddPseudocodeMark(hooks_, messages_, inputName_, scanner_.lineNumber, text);
}

// Reports the untaken side of a decision, with the condition negated as "not(...)". A zero status
// is success. Otherwise atEnd picks the message: error 1013 with the Tcl result for a construct
// being closed, or a warning that has the status itself as its number.
void Parser::Branch(int number, const std::string& kind, int line, const std::string& condition,
                    bool atEnd) {
  int status = hooks_.CallAddStaDDP(number, kind, line, "not(" + condition + ")");
  if (status == 0) return;
  if (atEnd)
    messages_.PrintMessage(kError, 1013, inputName_, line, "TCL error :" + hooks_.Result() + ":");
  else
    messages_.PrintMessage(kWarning, status, inputName_, line, kTclError);
}

// Gives the current line's indentation plus inner, or none when the line is not indented, so
// callers choose what the hook gets in that case.
std::string Parser::Indentation(const std::string& inner, const std::string& none) const {
  if (scanner_.lineIndent.empty()) return none;
  return scanner_.lineIndent + inner;
}

// The '(' must already have been read, so parenDepth counts it. The matching ')' is the one that
// brings the depth back to outer. For "(a(b))" entered at depth 1, outer is 0: the first ')'
// leaves depth 1 and is collected, the second reaches 0 and ends the text without being added.
int Parser::ReadParenthesised(std::string& collected) {
  collected.clear();
  const int outer = scanner_.parenDepth - 1;
  std::string text;
  for (;;) {
    int token = ReadToken(text);
    if (token == TK_EOF) return TK_EOF;
    if (token == ')' && scanner_.parenDepth == outer) return token;
    collected += text;
  }
}

// Has three outcomes. At the end of input the result of ReportBadStatement goes back to the
// caller. With matched set, the '(' is consumed and nothing is written yet. With matched clear and
// result 0, the keyword has been written and the rest given back, so the caller must return
// without writing it again.
int Parser::ReadOpening(const std::string& keyword, std::string& white, bool& matched) {
  const Mark afterKeyword = Save();
  std::string text;
  lookaheadActive_ = true;
  int token = ReadWhiteSpace(white, text);
  lookaheadActive_ = false;
  matched = token == '(';
  if (token == TK_EOF) return ReportBadStatement(TK_EOF, tokenLine_, keyword);
  if (!matched) {
    Write(keyword);
    messages_.PrintMessage(kWarning, 1026, inputName_, tokenLine_,
                           "'" + keyword + "' statement not matched.");
    // Rollback gives the characters back, while Restore resets the state saved before they were
    // read. Both are needed, or the text would be counted twice when it is read again.
    Rollback(white + text);
    Restore(afterKeyword);
  }
  return 0;
}

// Sends a statement token to its method. handled turns false only for tokens that have no case
// here, which leaves their text to the caller; a nonzero result is a status to pass on.
int Parser::Decision(int token, const std::string& text, bool& handled) {
  handled = true;
  const int line = tokenLine_;
  switch (token) {
    case TK_IF:
    case TK_WHILE: return IfOrWhile(token, text);
    case TK_SWITCH: return SwitchStatement(text);
    case TK_CASE:
    case TK_DEFAULT: return CaseLabel(token, text);
    case TK_FOR: return ForLoop(text);
    case TK_RETURN: return ReturnStatement(text);
    case TK_GOTO: return GotoStatement(text);
    case TK_CATCH:
    case TK_SYNCHRONIZED: return Handler(token, text);
    case TK_FINALLY: return FinallyBlock(text);
    case TK_DO:
      Record(":REPE", line);
      Write(text);
      // The depth is remembered so that a later while at the same depth is taken as the end of
      // this loop and not as the start of a new one.
      dos_.push_back(tokenDepth_);
      return 0;
    case TK_BREAK:
      Record(":SORT", line);
      Write(text);
      return 0;
    case TK_CONTINUE:
      Record(":REBO", line);
      Write(text);
      return 0;
    case TK_THROW:
      Write(text);
      Record(":RADA", line);
      return 0;
    case TK_TRY:
      Write(text);
      // The entry stays until TryStack closes the last handler at this depth; the false says that
      // no catch has been seen yet.
      tries_.push_back({tokenDepth_, false});
      return 0;
    default: handled = false; return 0;
  }
}

int Parser::IfOrWhile(int token, const std::string& keyword) {
  const int line = tokenLine_;
  std::string white, condition;
  bool matched = false;
  if (int status = ReadOpening(keyword, white, matched)) return status;
  if (!matched) return 0;
  if (ReadParenthesised(condition) == TK_EOF) return ReportBadStatement(TK_EOF, line, keyword);
  // Each condition takes two consecutive numbers, the first for the condition holding and the
  // second for its opposite. With the counter at 6, this decision gets 7 and 8 and leaves the
  // counter at 8.
  const int first = ddpCounter_ + 1;
  Write(keyword + white + "(");
  if (token == TK_IF) {
    Write(
        hooks_.CallCondition(line, "If", "Else", first, first + 1, condition).value_or(kTclError));
    Write(")");
    Record(":SI", line);
    // Remembers the condition and the first number, because the opposite branch is reported later,
    // by ElseKeyword or by TryStack when no else came.
    ifs_.push_back({false, tokenDepth_, condition, first});
  } else if (!dos_.empty() && dos_.back() == tokenDepth_) {
    // The while that ends a do loop.
    Write(hooks_.CallCondition(line, "Repeat", "End-Repeat", first, first + 1, condition)
              .value_or(kTclError));
    Record(":UNTI", line);
    // The condition of a do loop comes last, so the loop's end is reported at once and no record
    // goes to whiles_ for TryStack to close.
    Branch(first + 1, "End-Repeat", line, condition, false);
    dos_.pop_back();
    Write(")");
  } else {
    Write(hooks_.CallCondition(line, "While", "End-While", first, first + 1, condition)
              .value_or(kTclError));
    Record(":TQUE", line);
    // The loop stays open until a statement end at this depth; its first number also tells
    // TryStack how it nests among other open constructs.
    whiles_.push_back({tokenDepth_, first, condition, statementIndent_, false});
    Write(")");
  }
  ddpCounter_ += 2;
  return 0;
}

int Parser::SwitchStatement(const std::string& keyword) {
  const int line = tokenLine_;
  std::string white, condition, text;
  bool matched = false;
  if (int status = ReadOpening(keyword, white, matched)) return status;
  if (!matched) return 0;
  if (ReadParenthesised(condition) == TK_EOF) return ReportBadStatement(TK_EOF, line, keyword);

  // Whether a block follows, past directives; of #else and #elif clauses only the first counts.
  const Mark afterParen = Save();
  // While this is set, PreprocessorClause ignores directives. They are given back below and take
  // effect when they are read again, so no block is opened or closed twice.
  lookaheadActive_ = true;
  std::string read;
  bool skipping = false;
  int token;
  for (;;) {
    token = ReadToken(text);
    if (token == TK_EOF) break;
    read += text;
    if (skipping) {
      skipping = token != TK_PP_ENDIF;
      continue;
    }
    if (token == TK_WHITE || token == TK_PP_IF || token == TK_PP_ENDIF || token == TK_PP_OTHER)
      continue;
    // Getting here means the first clause held nothing but white text and directives. What the
    // other clauses hold must not decide the answer, so reading skips to the #endif.
    if (token == TK_PP_ELSE || token == TK_PP_ELIF) {
      skipping = true;
      continue;
    }
    break;
  }
  lookaheadActive_ = false;
  if (token == TK_EOF) return ReportBadStatement(TK_EOF, line, keyword);
  Rollback(read);
  Restore(afterParen);

  // Built now but written after the hook's text, which has to run before the switch. The white
  // text between ')' and '{' is not part of it, since it was given back and will be read again.
  const std::string statement = "\n" + statementIndent_ + keyword + white + "(" + condition + ")";
  if (token != '{') {
    Write(statement);
    messages_.PrintMessage(
        kWarning, 1025, inputName_, line,
        "'" + keyword +
            "' statement contains only one simple statement\n\t\t\t    ---->It and it's cases "
            "will not be instrumented!\n\t\t\t    ---->Use second mode tool execution in order "
            "to achieve correct results!");
    return 0;
  }
  CountSwitchOpened();
  // The depth is the one outside the switch's own '{', which has been given back. SwitchEnds and
  // MissingDefault compare it with the brace depth once the matching '}' has been counted.
  switches_.push_back({false, false, tokenDepth_, condition, "", line});
  // The block opened here closes after the switch's own '}'.
  Write("{\n" + statementIndent_ + hooks_.CallSwitchBeginning(tokenDepth_).value_or(kTclError) +
        statement);
  Record(":SWCH", line);
  return 0;
}

// Writes the label at once. A default gets its probe here, but a case only extends its group's
// condition, and PendingCase writes the probe when the group's first statement arrives.
int Parser::CaseLabel(int token, const std::string& keyword) {
  const int line = tokenLine_;
  std::string label, colon;
  if (ReadUntil(label, ':', colon) == TK_EOF) {
    Write(keyword + label);
    return ReportBadStatement(TK_EOF, line, keyword);
  }
  Write(keyword + label + colon);
  if (switches_.empty()) {
    CaseOutsideSwitch(line);
    return 0;
  }
  SwitchRecord& sw = switches_.back();
  // An empty condition means that a new group starts, so the probe carries the line of its first
  // label.
  if (sw.caseCondition.empty()) sw.caseLine = line;
  if (token == TK_CASE) {
    // Consecutive labels form one group with one condition.
    sw.casePending = true;
    if (!sw.caseCondition.empty()) sw.caseCondition += " || ";
    // The label still has its leading blank, so none is added here: selector "x" with labels " 1"
    // and " 2" gives "x == 1 || x == 2".
    sw.caseCondition += sw.selector + " ==" + label;
    return 0;
  }
  sw.hasDefault = true;
  // Labels that share their statements with the default get no probe of their own, as the
  // default's probe covers the path.
  sw.casePending = false;
  Write("\n" + statementIndent_ + "\t");
  Write(hooks_
            .CallDecisionPath(line, "Else-Case", ++ddpCounter_, "otherwise", Indentation("\t", ""),
                              sw.depth)
            .value_or(kTclError));
  AddMark("!*SD*");
  return 0;
}

void Parser::CaseOutsideSwitch(int line) {
  messages_.PrintMessage(
      kWarning, 1024, inputName_, line,
      "'case' or 'default' statement without 'switch' statement before!\n \t\t\t    ---->"
      "Possible cause is switch with only one simple statement\n \t\t\t    ---->Another "
      "reason could be using unknown macros to define 'switch' statement.\n \t\t\t    ---->"
      "If so, please add the macros in table of correspondence file and try again.\n "
      "\t\t\t    ---->Will not instrument it!\n");
}

// Must be called before the token is written, so that the probe precedes the first statement of
// the group. For "case 1: case 2: f();" it waits through the second label and the white text, then
// writes one probe with one number ahead of f.
void Parser::PendingCase(int token, const std::string& text) {
  if (switches_.empty() || !switches_.back().casePending) return;
  // Another label extends the group, and a '}' means that no statement followed. Neither may have
  // a probe in front of it.
  if (token == '}' || token == TK_CASE || token == TK_DEFAULT || token == TK_ALIAS_CASE) return;
  // Ordinary white text is passed over, but text starting with '#' triggers the probe.
  if (token == TK_WHITE && (text.empty() || text[0] != '#')) return;
  SwitchRecord& sw = switches_.back();
  sw.casePending = false;
  Write(hooks_
            .CallDecisionPath(sw.caseLine, "Case", ++ddpCounter_, sw.caseCondition,
                              Indentation("", " "), sw.depth)
            .value_or(kTclError));
  // Clearing the condition lets the next label start a group of its own with its own line.
  sw.caseCondition.clear();
  Write("\n" + scanner_.lineIndent);
  AddMark("!*SD*");
}

// Adds a default with a probe to a switch that has none, so that the path on which no case matches
// is counted too. It needs the switch's record still on the stack, hence before SwitchEnds, and
// the depth as it stands after the closing brace was counted.
void Parser::MissingDefault() {
  if (switches_.empty()) return;
  SwitchRecord& sw = switches_.back();
  if (sw.depth != scanner_.braceDepth || sw.hasDefault) return;
  // Setting the flag keeps a second call for the same record from adding another default.
  sw.hasDefault = true;
  Write("default:\n" + statementIndent_ + "\t");
  Write(hooks_
            .CallDecisionPath(tokenLine_, "Else-Case", ++ddpCounter_, "otherwise",
                              Indentation("\t", ""), sw.depth)
            .value_or(kTclError));
  Write("\n" + statementIndent_);
  AddMark("!*SD*");
}

int Parser::ForLoop(const std::string& keyword) {
  const int line = tokenLine_;
  std::string white, text;
  bool matched = false;
  if (int status = ReadOpening(keyword, white, matched)) return status;
  if (!matched) return 0;

  // The header split at its semicolons of the first parenthesis level: the initialisation
  // keeps the first, the increment begins with the second.
  std::string parts[3], header;
  // Depth inside the header's own parentheses. Semicolons and colons at other depths belong to
  // nested expressions and do not split the header.
  const int inner = scanner_.parenDepth;
  int semicolons = 0;
  bool rangeColon = false;  // a ':' of the first level after the last semicolon
  for (;;) {
    int token = ReadToken(text);
    if (token == TK_EOF) return ReportBadStatement(TK_EOF, line, keyword);
    if (token == ')' && scanner_.parenDepth == inner - 1) break;
    header += text;
    if (token == ';' && scanner_.parenDepth == inner) {
      ++semicolons;
      rangeColon = false;
      // For "i = 0; i < n; i++" the parts become "i = 0;", " i < n" and "; i++", so the condition
      // can be replaced while both semicolons keep their places.
      parts[semicolons == 1 ? 0 : 2] += text;
      continue;
    }
    if (token == ':' && scanner_.parenDepth == inner) rangeColon = true;
    parts[semicolons < 2 ? semicolons : 2] += text;
  }
  // Java's for-each and C++'s range-based for (possibly after an init-statement) have no
  // condition to replace: the loop is wrapped and probed before its body and after it, so that
  // the copy compiles.
  const bool wrapped = (*language_ == kLangJava && semicolons == 0) ||
                       (*language_ == kLangCpp && semicolons < 2 && rangeColon);
  if (!wrapped && semicolons != 2)
    messages_.PrintMessage(kWarning, 1027, inputName_, line,
                           "'for' statement not matched well in file.\n Bad number of "
                           "semicolons!");
  const int first = ddpCounter_ + 1;
  std::string condition;
  if (wrapped) {
    // A wrapper block holds the loop and the probe that follows it.
    condition = header;
    // Two blocks are opened here, the wrapper and the loop body. TryStack writes both closing
    // braces, which is why the record below carries the wrapped flag and the indentation.
    Write("{ /* For loop wrapping */\n" + statementIndent_ + "for" + white + "(" + header +
          ") { /* Begin for loop body */\n");
    Write(statementIndent_ +
          hooks_.CallJavaFor15Ddp(line, "For-Loop", first, header).value_or(kTclError) + ";\n" +
          statementIndent_);
  } else {
    // An empty condition means that the loop runs on, but the hook needs an expression to work
    // with, so "for (;;)" is probed with one that is true.
    condition = IsBlank(parts[1]) ? "1 == 1" : parts[1];
    Write(keyword + white + "(" + parts[0]);
    Write(hooks_.CallCondition(line, "For-Loop", "End-For-Loop", first, first + 1, condition)
              .value_or(kTclError));
    Write(parts[2] + ")");
  }
  Record(":POUR", line);
  fors_.push_back({tokenDepth_, first, condition, statementIndent_, wrapped});
  ddpCounter_ += 2;
  return 0;
}

// Opens a block around the hook's text and the return, so that both stay under an unbraced "if (x)
// return y;". Semicolon closes the block at the ';' that has the same brace and parenthesis
// depths; a ';' nested deeper in the returned expression does not.
int Parser::ReturnStatement(const std::string& keyword) {
  returns_.push_back({tokenDepth_, tokenParen_, statementIndent_});
  Record(":RETU", tokenLine_);
  Write("{\n" + statementIndent_ + hooks_.CallFunctionReturn().value_or(kTclError) + "\n" +
        statementIndent_ + keyword);
  return 0;
}

int Parser::GotoStatement(const std::string& keyword) {
  std::string read, label;
  if (ReadUntil(read, TK_IDENT, label) == TK_EOF) {
    Write(keyword + read);
    return ReportBadStatement(TK_EOF, tokenLine_, keyword);
  }
  Write(keyword + read + label);
  Record(":SAUT /" + label, tokenLine_);
  return 0;
}

// Reads the whole head as far as the '{' before writing anything, so a keyword that opens no
// handler can be written alone and the rest given back. Only catch is reported then, since
// synchronized may also be a plain Java method modifier.
int Parser::Handler(int token, const std::string& keyword) {
  const int line = tokenLine_;
  const int depth = tokenDepth_;
  const Mark afterKeyword = Save();
  std::string white, text, inner, read;
  int next = ReadWhiteSpace(white, text);
  read = white + text;
  bool block = false;
  if (next == '(') {
    if (ReadParenthesised(inner) == TK_EOF) next = TK_EOF;
    if (next != TK_EOF) {
      read += inner + ")";
      next = ReadWhiteSpace(white, text);
      read += white + text;
      block = next == '{';
    }
  }
  if (next == TK_EOF) {
    Write(keyword + read);
    return ReportBadStatement(TK_EOF, line, keyword);
  }
  if (!block) {
    Write(keyword);
    if (token == TK_CATCH)
      messages_.PrintMessage(kWarning, 1026, inputName_, line,
                             "'" + keyword + "' statement not matched.");
    Rollback(read);
    Restore(afterKeyword);
    return 0;
  }
  // Taken only once the block is certain, so a keyword that is given back uses up no number. A
  // handler takes one number, not the two of a condition.
  const int number = ++ddpCounter_;
  Write(keyword + read + "\n" + statementIndent_ + "\t");
  Write(hooks_.CallException(line, token == TK_CATCH ? "Exception" : "Synchronized", number, inner)
            .value_or(kTclError));
  if (token != TK_CATCH) return 0;
  // The two records that open the handlers belong to the try as a whole, so only its first catch
  // writes them; catchSeen holds back the later ones.
  if (!tries_.empty() && tries_.back().depth == depth && !tries_.back().catchSeen) {
    Record(":EXAD", line);
    Record(":CAS", line);
    tries_.back().catchSeen = true;
  }
  // TryStack uses the depth to match the handler's closing brace and the number to rank it among
  // the other open constructs.
  catches_.push_back({depth, number});
  AddMark("!*CD*");
  return 0;
}

// A finally block gets neither a number nor a probe; only its opening is checked.
int Parser::FinallyBlock(const std::string& keyword) {
  const Mark afterKeyword = Save();
  std::string white, text;
  int next = ReadWhiteSpace(white, text);
  if (next == TK_EOF) return ReportBadStatement(TK_EOF, tokenLine_, keyword);
  if (next == '{') {
    Write(keyword + white + text + "\n" + statementIndent_ + "\t");
    return 0;
  }
  Write(keyword);
  messages_.PrintMessage(kWarning, 1026, inputName_, tokenLine_,
                         "'" + keyword + "' statement not matched.");
  Rollback(white + text);
  Restore(afterKeyword);
  return 0;
}

void Parser::ElseKeyword(int line) {
  Record(":SINO", line);
  if (ifs_.empty()) return;
  // Keeps TryStack from reporting the else branch a second time when the if closes. The branch
  // uses the number set aside at the if: an if with 7 and 8 reports 8 here.
  ifs_.back().hasElse = true;
  Branch(ifs_.back().first + 1, "Else", line, ifs_.back().condition, false);
}

// Ends a simple statement and whatever ends with it. The order matters: look ahead for an else,
// write the ';', close the return's block, then let TryStack close the loops and ifs around it.
int Parser::Semicolon(const std::string& text) {
  const int line = tokenLine_;
  const bool closesReturn = !returns_.empty() && returns_.back().depth == scanner_.braceDepth &&
                            returns_.back().paren == scanner_.parenDepth;
  // The return block closes before the constructs around it write their endings.
  auto closeReturn = [&] {
    if (!closesReturn) return;
    Write("\n" + returns_.back().indent + "}");
    returns_.pop_back();
  };
  if (!inFunction_) {
    Write(text);
    closeReturn();
    return 0;
  }
  // A statement without a keyword of its own still gets a record, while a return has already
  // written one.
  if (!previousStatementKeyword_ && !closesReturn) {
    AddPseudocodeLine(hooks_, messages_, inputName_, ":RIEN /1", line, "\n");
  }
  bool ended = false;
  if (!ifs_.empty() && ifs_.back().depth == scanner_.braceDepth) {
    if (int status = LookAheadForElse(line, text, ended)) return status;
  }
  Write(text);
  closeReturn();
  TryStack(line, scanner_.braceDepth, ended, false, false);
  return 0;
}

// Sets ended unless an else comes before the next statement or declaration ends or starts. After
// "if (a) x();" the text " y();" is read up to its ';', so the if has ended. Everything read is
// given back.
int Parser::LookAheadForElse(int line, const std::string& starter, bool& ended) {
  const Mark at = Save();
  lookaheadActive_ = true;
  std::string read, text;
  int token;
  while ((token = ReadToken(text)) != TK_EOF) {
    read += text;
    if (token == TK_ELSE || EndsElseSearch(token)) break;
  }
  lookaheadActive_ = false;
  if (token == TK_EOF) return ReportBadStatement(TK_EOF, line, starter);
  ended = token != TK_ELSE;
  Rollback(read);
  Restore(at);
  return 0;
}

// Looks past white text only. When no catch follows, the handler just closed was the last one and
// TryStack may close the try as well.
int Parser::LookAheadForCatch(int line, const std::string& starter, bool& noCatch) {
  const Mark at = Save();
  lookaheadActive_ = true;
  std::string white, text;
  int token = ReadWhiteSpace(white, text);
  lookaheadActive_ = false;
  if (token == TK_EOF) return ReportBadStatement(TK_EOF, line, starter);
  noCatch = token != TK_CATCH;
  Rollback(white + text);
  Restore(at);
  return 0;
}

// Closes every construct that ends at this depth, innermost first. Numbers grow in reading order,
// so the highest one is the innermost. In "while (a) if (b) for (;;) x(); else y();" the firsts
// are 1, 3 and 5: after x() the else sets the guard to 3, so only the for closes; after y() the if
// closes, then the while.
void Parser::TryStack(int line, int depth, bool ifEnded, bool noCatchFollows, bool atBrace) {
  int guard = 0;
  for (;;) {
    // An if followed by else continues: nothing opened before it may close now.
    if (!ifs_.empty() && ifs_.back().depth == depth && !ifEnded) guard = ifs_.back().first;
    enum { kNone, kWhile, kIf, kFor, kCatch } kind = kNone;
    int best = 0;
    auto offer = [&](bool open, int first, decltype(kind) k) {
      if (open && (kind == kNone || first > best)) {
        kind = k;
        best = first;
      }
    };
    offer(!whiles_.empty() && whiles_.back().depth == depth,
          whiles_.empty() ? 0 : whiles_.back().first, kWhile);
    offer(!ifs_.empty() && ifs_.back().depth == depth && ifEnded,
          ifs_.empty() ? 0 : ifs_.back().first, kIf);
    offer(!fors_.empty() && fors_.back().depth == depth, fors_.empty() ? 0 : fors_.back().first,
          kFor);
    // A handler can end only at a closing brace, never at a semicolon.
    offer(!catches_.empty() && catches_.back().depth == depth && atBrace,
          catches_.empty() ? 0 : catches_.back().number, kCatch);
    // The guard keeps its value through later rounds, so constructs outside a continuing if stay
    // open even after the inner ones have closed.
    if (kind == kNone || best < guard) return;

    switch (kind) {
      case kFor: {
        // Copied because pop_back destroys the record whose fields are used below.
        const LoopRecord loop = fors_.back();
        fors_.pop_back();
        Record(":FIPO", line);
        if (loop.wrapped) {
          Write("\n" + loop.indent + "} /* End For loop body */\n");
          Write(loop.indent +
                hooks_
                    .CallJavaFor15Ddp(line, "End-For-Loop", loop.first + 1,
                                      "not(" + loop.condition + ")")
                    .value_or(kTclError) +
                ";\n");
          Write(loop.indent + "} /* End for loop wrapping */");
        } else {
          Branch(loop.first + 1, "End-For-Loop", line, loop.condition, true);
        }
        break;
      }
      case kWhile: {
        const LoopRecord loop = whiles_.back();
        whiles_.pop_back();
        Record(":FITQ", line);
        Branch(loop.first + 1, "End-While", line, loop.condition, true);
        break;
      }
      case kIf: {
        const IfRecord rec = ifs_.back();
        ifs_.pop_back();
        Record(":FISI", line);
        // Without an else the opposite branch has not been reported yet, so it is done here with
        // the second number of the pair.
        if (!rec.hasElse) Branch(rec.first + 1, "Else", line, rec.condition, true);
        break;
      }
      case kCatch:
        catches_.pop_back();
        // When another catch follows, only this handler's record goes. The try stays open and its
        // closing records wait for the last handler.
        if (noCatchFollows) {
          Record(":FICA", line);
          Record(":FXAD", line);
          if (!tries_.empty() && tries_.back().depth == depth)
            tries_.pop_back();
          else
            fputs("Something is wrong in TryStack\n", stdout);
        }
        break;
      case kNone: return;
    }
  }
}

// Conditional-compilation blocks.

void Parser::CountSwitchOpened() {
  // Past the first clause only the innermost block counts the switch, because that block's #endif
  // drops it again. A switch of a first clause outlives the #endif, so the enclosing blocks count
  // it too.
  if (ppBlocks_.empty()) return;
  if (ppBlocks_.back().pastFirst) {
    ++ppBlocks_.back().opened.back();
    return;
  }
  for (PpBlock& block : ppBlocks_) ++block.opened.back();
}

// The brace written here closes the block that SwitchStatement opened around the switch. The
// record may have to stay longer, as the text says below.
void Parser::SwitchEnds(int line) {
  if (switches_.empty() || switches_.back().depth != scanner_.braceDepth) return;
  Write("\n" + statementIndent_ + "}");
  if (ppBlocks_.empty()) {
    switches_.pop_back();
    Record(":FISW", line);
    return;
  }
  PpBlock& top = ppBlocks_.back();
  // A switch opened before the block stays open for the other clauses.
  if (top.opened.back() != 0) {
    switches_.pop_back();
    Record(":FISW", line);
  }
  // A closing switch cancels one opened in the same clause; otherwise it closes one from before
  // the #if and adds to closed. The test above reads the same count, so it has to run first.
  auto count = [](PpBlock& block) {
    if (block.opened.back() != 0)
      --block.opened.back();
    else
      ++block.closed.back();
  };
  if (top.pastFirst) {
    count(top);
    return;
  }
  for (PpBlock& block : ppBlocks_) count(block);
}

void Parser::PreprocessorClause(int code, int line) {
  // A directive read ahead is handled when it is read again.
  if (lookaheadActive_) return;
  // A directive ends the wait of a label group, so its probe is written ahead of the directive and
  // not inside one clause.
  PendingCase(code, "");
  if (code == TK_PP_IF) {
    // The counts hold one entry per clause, starting with the first. The decision counter is kept
    // so that the numbers each clause uses can be worked out.
    ppBlocks_.push_back(
        {scanner_.braceDepth, scanner_.braceDepth, {0}, {0}, {}, false, false, ddpCounter_, {}});
    return;
  }
  if (ppBlocks_.empty()) {
    messages_.PrintMessage(kError, 1021, inputName_, line, "Incorrect usage of preprocesor clause");
    return;
  }
  PpBlock& block = ppBlocks_.back();
  // Numbers used by the clause that ends here: all since the #if less those of the earlier
  // clauses. With the counter at 10 at the #if, 14 at the #else and 18 at the #endif, the clauses
  // used 4 and 8 - 4 = 4.
  int taken = ddpCounter_ - block.startCounter;
  for (int n : block.clauseDdps) taken -= n;
  block.clauseDdps.push_back(taken);
  auto dropSwitches = [&](int n) {
    for (; n > 0 && !switches_.empty(); --n) switches_.pop_back();
  };
  // Moves the newest switches to saved in their order, so that they can be put back at the #endif.
  // The minimum guards against a count larger than the stack.
  auto setAside = [&](int n) {
    const size_t k = std::min<size_t>(static_cast<size_t>(n), switches_.size());
    block.saved.insert(block.saved.end(), switches_.end() - static_cast<std::ptrdiff_t>(k),
                       switches_.end());
    switches_.resize(switches_.size() - k);
  };

  if (code == TK_PP_ELSE || code == TK_PP_ELIF) {
    if (!block.pastFirst) {
      // The next clause must start from the switches that were open at the #if. Those of the first
      // clause are kept for later, those of the following clauses are dropped.
      setAside(block.opened.back());
      block.firstEndDepth = scanner_.braceDepth;
    } else {
      dropSwitches(block.opened.back());
    }
    block.opened.push_back(0);
    block.closed.push_back(0);
    // Every clause starts where the first one started; DdpCounter goes on, so numbers differ.
    scanner_.braceDepth = block.startDepth;
    block.pastFirst = true;
    if (code == TK_PP_ELSE) block.hasElse = true;
    return;
  }

  // #endif
  const std::vector<int>& ddps = block.clauseDdps;
  // Consistent means that the same count of numbers is used whichever clause is compiled. Counts 4
  // and 4 need an #else as well, since without it no clause may be compiled; a lone #if must use
  // none.
  bool equal = true;
  for (int n : ddps) equal = equal && n == ddps.front();
  bool consistent;
  if (ddps.size() == 1)
    consistent = ddps.front() == 0;
  else
    consistent = equal && (block.hasElse || ddps.front() == 0);
  // Even equal clauses leave the numbers of the clauses not compiled unreachable, so this case has
  // a warning of its own.
  if (consistent && ddps.size() > 1 && block.hasElse && ddps.front() > 0)
    messages_.PrintMessage(kWarning, 1020, inputName_, line,
                           "Some DDP-code is dead code regarding to the compilation.\t\t\nUse "
                           "second mode tool execution in order to receive correct result.");
  if (!consistent)
    messages_.PrintMessage(kWarning, 1022, inputName_, line,
                           "Preprocesor block is not DDP consistent.\t\t     \nUse second mode "
                           "tool execution in order to receive correct result.");

  // The switches and the depth become those the first clause left.
  if (block.opened.size() > 1) {
    dropSwitches(block.opened.back());
    scanner_.braceDepth = block.firstEndDepth;
  } else {
    // A lone clause may close an outer switch and open a new one. The new one lies on top, so it
    // is set aside while the closed one is dropped, and then put back.
    setAside(block.opened.front());
  }
  // Switches from before the #if that a clause closed were left on the stack for the other
  // clauses; now they go, once, by the first clause's count.
  dropSwitches(block.closed.front());
  const size_t back =
      std::min<size_t>(static_cast<size_t>(block.opened.front()), block.saved.size());
  switches_.insert(switches_.end(), block.saved.end() - static_cast<std::ptrdiff_t>(back),
                   block.saved.end());

  bool switchesEqual = true;
  // A lone #if must leave the switches as they were, since it may not be compiled. With several
  // clauses, each must open and close as many as the first.
  if (block.opened.size() == 1) {
    switchesEqual = block.opened.front() == 0 && block.closed.front() == 0;
  } else {
    for (size_t i = 1; i < block.opened.size(); ++i)
      switchesEqual = switchesEqual && block.opened[i] == block.opened.front() &&
                      block.closed[i] == block.closed.front();
  }
  if (!switchesEqual)
    messages_.PrintMessage(kWarning, 1023, inputName_, line,
                           "Preprocesor block contains different number of opened/closed switch "
                           "statements in its clauses.");
  ppBlocks_.pop_back();
}

}  // namespace probe
