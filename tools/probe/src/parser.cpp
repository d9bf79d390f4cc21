/*
 * Copies a source file to the output token by token and inserts the text returned by the Tcl hooks
 * at functions, classes and decisions. InstrumentFile reads each token and HandleToken picks a
 * handler, which may read on and then either write what it took or push it back for the main loop.
 * Whatever is pushed back must be matched by restoring the scanner's counters. Brace depth,
 * compared with functionLevel_ and scopeRecords_, tells which closing brace ends a function or a
 * scope. SetFile has to supply the input before InstrumentFile runs.
 */
#include "probe/parser.h"

#include <cctype>

#include "probe/hooks.h"
#include "probe/messages.h"
#include "probe/tables.h"

namespace probe {

namespace {

constexpr const char* kTclError = "<TCL_ERROR>";

bool StartsWith(const std::string& s, const std::string& p) {
  return s.compare(0, p.size(), p) == 0;
}
bool EndsWith(const std::string& s, const std::string& p) {
  return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}
// "operator" or a qualified name that ends in it.
bool EndsWithOperator(const std::string& s) { return s == "operator" || EndsWith(s, "::operator"); }

// '~' admits destructors. A name that begins with "::" is not a start here, so HandleToken does
// not try it as a function head.
bool IsNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '~';
}

// The name a hook receives: comments and line ends removed, blanks trimmed at both ends.
std::string CleanName(const std::string& raw) {
  std::string s;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw.compare(i, 2, "//") == 0) {
      size_t end = raw.find('\n', i);
      if (end == std::string::npos) break;
      // The loop's increment then steps over the newline itself; the block comment case below
      // likewise lands on the closing '/'.
      i = end;
      continue;
    }
    if (raw.compare(i, 2, "/*") == 0) {
      size_t end = raw.find("*/", i + 2);
      if (end == std::string::npos) break;
      i = end + 1;
      continue;
    }
    if (raw[i] == '\n' || raw[i] == '\r') continue;
    s.push_back(raw[i]);
  }
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

}  // namespace

Parser::Parser(Hooks& hooks, Messages& messages, int* language)
    : hooks_(hooks), messages_(messages), language_(language), scanner_(this, language) {}

// Puts the per-file state back to its start. Input, output, file name, aliases and ignored code
// are left alone.
void Parser::ResetParserState() {
  scanner_.lineNumber = 1;
  scanner_.braceDepth = 0;
  scanner_.parenDepth = 0;
  scanner_.lineIndent.clear();
  scanner_.pendingWhite.clear();
  scanner_.templateFlag = 0;
  scanner_.javaClassFlag = false;
  ddpCounter_ = 1;
  // -1 means that no function is open; CloseBrace relies on this value when it leaves a scope.
  functionLevel_ = -1;
  inFunction_ = false;
  fileBeginningWritten_ = false;
  classNames_.clear();
  scopeRecords_.clear();
  ternaryStack_.clear();
  statementIndent_.clear();
  lastIdentifier_.clear();
  lookaheadActive_ = false;
  directRead_ = false;
  aliasExpansionEnabled_ = true;
  previousStatementKeyword_ = false;
  lastSignificant_ = 0;
  ifs_.clear();
  whiles_.clear();
  fors_.clear();
  dos_.clear();
  switches_.clear();
  tries_.clear();
  catches_.clear();
  returns_.clear();
  ppBlocks_.clear();
}

// The output stream is borrowed and may be null, in which case Write drops everything.
void Parser::SetFile(std::string data, FILE* out, const std::string& inputName, time_t inputTime) {
  scanner_.SetInput(std::move(data));
  out_ = out;
  inputName_ = inputName;
  inputTime_ = inputTime;
}

// A Mark holds the scanner's counters, not its place in the input. It has to go with a Rollback of
// exactly the text read since, or lines and depths no longer fit the characters still to come.
Parser::Mark Parser::Save() const {
  return {scanner_.lineNumber, scanner_.braceDepth, scanner_.parenDepth, scanner_.lineIndent};
}

// Called after Rollback, so the counters end at the saved values whatever the pushing back did to
// them.
void Parser::Restore(const Mark& m) {
  scanner_.lineNumber = m.line;
  scanner_.braceDepth = m.brace;
  scanner_.parenDepth = m.paren;
  scanner_.lineIndent = m.indent;
}

void Parser::Write(const std::string& text) {
  if (out_ && !text.empty()) fwrite(text.data(), 1, text.size(), out_);
}

// A failed hook does not stop the run: kTclError is written in place of its text, as at the other
// hook calls.
void Parser::WriteFileHeader() {
  std::optional<std::string> text = hooks_.CallFileBeginning();
  Write("\n" + text.value_or(kTclError) + "\n");
  // The date follows the header: FileBeginning still sees the previous file's date.
  struct tm local {};
  char date[32];
  localtime_r(&inputTime_, &local);
  strftime(date, sizeof date, "%m/%d/%y-%H:%M:%S", &local);
  hooks_.SetDate(date);
  fileBeginningWritten_ = true;
}

std::string Parser::ScopeText() const {
  std::string scope;
  for (size_t i = 0; i < classNames_.size(); ++i) {
    if (i) scope += "::";
    scope += classNames_[i];
  }
  return scope;
}

// Reads one token and resolves ignored code and aliases before anyone sees it. beforeLast_ is
// saved first, so a caller can return this token with Rollback(text) and Restore(beforeLast_).
int Parser::ReadToken(std::string& text) {
  beforeLast_ = Save();
  int token = scanner_.NextToken();
  text = token == TK_WHITE ? scanner_.pendingWhite : scanner_.TokenText();
  if (token != TK_IDENT) return token;
  const AliasEntry* alias = nullptr;
  // Ignored code takes precedence over an alias of the same name, and it is matched even while
  // alias expansion is switched off.
  const bool ignoreKey = ignored_ && ignored_->IsKey(text);
  if (!ignoreKey && aliasExpansionEnabled_ && aliases_) {
    alias = aliases_->Find(text);
    // Lookahead is undone by pushing its text back and reading it again, so there only the
    // kinds that call no hook and keep no record are expanded.
    if (alias && lookaheadActive_ && alias->kind != kAliasOpen && alias->kind != kAliasClose &&
        alias->kind != kAliasSemicolon)
      alias = nullptr;
  }
  if (!ignoreKey && !alias) return token;
  // What the expansion writes follows the file header.
  if (directRead_ && !fileBeginningWritten_) WriteFileHeader();
  // Reads made during the expansion would move beforeLast_ and count as direct reads. Both values
  // are therefore set aside, so that the result looks like one token read by the caller.
  const Mark before = beforeLast_;
  const bool direct = directRead_;
  directRead_ = false;
  token = ignoreKey ? MatchIgnoreCode(text) : ExpandAlias(*alias, text);
  directRead_ = direct;
  beforeLast_ = before;
  return token;
}

// Joins consecutive white tokens into white and returns the first other token, with its spelling
// in text. Ignored code comes back as a token of its own.
int Parser::ReadWhiteSpace(std::string& white, std::string& text) {
  white.clear();
  text.clear();
  int token;
  while ((token = ReadToken(text)) == TK_WHITE) white += text;
  return token;
}

// The stop token ends up in text, not in collected, so a rollback needs both. Nesting is not
// tracked: the first stop token ends the read.
int Parser::ReadUntil(std::string& collected, int stop, std::string& text) {
  collected.clear();
  text.clear();
  int token;
  while ((token = ReadToken(text)) != stop && token != TK_EOF) collected += text;
  return token;
}

// Expects the opening '<' to have been read already, hence the depth of 1. For "A<B>>" the depth
// goes 2, 1, 0 and the result is 1. End of input gives 0. Text is appended to collected, which is
// not cleared first.
int Parser::ReadAngles(std::string& collected, bool bounded) {
  int depth = 1;
  std::string text;
  for (;;) {
    int token = ReadToken(text);
    if (token == TK_EOF) return 0;
    collected += text;
    // A bounded read gives up on "a < b;" with -1. The ';' is already in collected, so the caller
    // can push all of it back.
    if (bounded && (token == ';' || token == '{' || token == '}')) return -1;
    if (token == '<') ++depth;
    if (token == '>' && --depth == 0) return 1;
  }
}

// Pushes the last character first, so that the text is read again in its original order. The cast
// keeps bytes above 127 from turning negative, since negative values stand for the end of input.
void Parser::Rollback(const std::string& text) {
  for (size_t i = text.size(); i-- > 0;) scanner_.PushBackChar(static_cast<unsigned char>(text[i]));
}

// Only TK_EOF counts as an error. The nonzero result passes up through HandleToken and ends
// InstrumentFile.
int Parser::ReportBadStatement(int code, int line, const std::string& keyword) {
  if (code != TK_EOF) return 0;
  messages_.PrintMessage(kError, 1014, inputName_, line, "ERROR in '" + keyword + "' statement");
  return 1014;
}

int Parser::InstrumentFile() {
  fprintf(stdout, "Instrumenting: %s...\n", inputName_.c_str());
  fflush(stdout);
  std::string text;
  // Set only around the main loop's own reads; CopyDirective uses it to tell them from reads made
  // inside a handler.
  directRead_ = true;
  int token = ReadToken(text);
  directRead_ = false;
  while (token != TK_EOF) {
    // White space and a package line pass without the header, so the package statement stays ahead
    // of it. The next token of another kind brings the header out.
    if (token != TK_WHITE && token != TK_PACKAGE && !fileBeginningWritten_) WriteFileHeader();
    PendingCase(token, text);
    // Position and indent are noted before the handler runs, because its lookahead moves the
    // scanner's counters on.
    tokenLine_ = scanner_.lineNumber;
    statementIndent_ = scanner_.lineIndent;
    tokenDepth_ = scanner_.braceDepth;
    tokenParen_ = scanner_.parenDepth;
    int status = HandleToken(token, text);
    if (status) return status;
    if (token == TK_IDENT) lastIdentifier_ = text;
    previousStatementKeyword_ = IsStatementKeyword(token);
    if (token != TK_WHITE) lastSignificant_ = token;
    directRead_ = true;
    token = ReadToken(text);
    directRead_ = false;
  }
  return 0;
}

// Inside a function Decision gets the token first, and a token it has handled goes no further. The
// others are written or passed to a handler by the switch.
int Parser::HandleToken(int token, const std::string& text) {
  const bool java = *language_ == kLangJava;
  if (inFunction_) {
    bool handled = false;
    int status = Decision(token, text, handled);
    if (handled) return status;
    if (token == TK_ELSE) ElseKeyword(tokenLine_);
  }
  switch (token) {
    case ';': return Semicolon(text);
    case TK_PP_OTHER:
      // A directive that the scanner reports as already copied would otherwise appear twice.
      if (!scanner_.LastCopied()) Write(text);
      return 0;
    case '?':
      // Each '?' is remembered so that its ':' is not taken for a label. In "a ? b : c" the ':'
      // pops the entry and sends no mark; "retry:" with an empty stack sends "!retry".
      ternaryStack_.push_back(tokenLine_);
      Write(text);
      return 0;
    case ':':
      if (!ternaryStack_.empty()) {
        ternaryStack_.pop_back();
      } else if (inFunction_ && !lastIdentifier_.empty()) {
        AddPseudocodeMark(hooks_, messages_, inputName_, scanner_.lineNumber,
                          "!" + lastIdentifier_);
      }
      Write(text);
      return 0;
    case '}': return CloseBrace(text);
    case TK_NAMESPACE:
    case TK_CLASS:
    case TK_UNION:
    case TK_STRUCT: return OpenScope(token, text);
    case TK_STATIC:
      // In Java a "static" outside a function may open an initializer block, which is instrumented
      // like a function.
      if (java && !inFunction_) return StaticBlock(text);
      Write(text);
      return 0;
    case TK_PACKAGE: return PackageLine(text);
    case TK_TEMPLATE: return TemplateHead(text);
    case TK_IDENT:
    case TK_OPERATOR:
    case '~':
    case TK_ELSE:
      if (java && token == TK_IDENT && text == "new") return NewExpression(text);
      // An annotation's name, qualified or not, followed by its arguments is no method head.
      if (!inFunction_ && !text.empty() && IsNameStart(text[0]) &&
          !(java && (lastSignificant_ == '@' || lastSignificant_ == '.')))
        return FunctionCandidate(token, text);
      Write(text);
      return 0;
    default: Write(text); return 0;
  }
}

// Decides whether the name just read starts a function definition. Unless the input ends first, a
// failed try writes that name alone and returns the rest, so the following name gets its own try:
// in "size_t f(a) {" the first try stops at "f", and the second one succeeds.
int Parser::FunctionCandidate(int token, const std::string& first) {
  const int firstLine = tokenLine_;
  // Taken after the first token because notHead writes that token and pushes back only what
  // followed.
  const Mark afterFirst = Save();
  auto notHead = [&](const std::string& read) {
    lookaheadActive_ = false;
    Write(first);
    Rollback(read);
    Restore(afterFirst);
    return 0;
  };
  auto endOfInput = [&]() {
    lookaheadActive_ = false;
    return ReportBadStatement(TK_EOF, firstLine, first);
  };

  // The rest of a qualified name: "::" parts, template arguments, an operator's symbols.
  lookaheadActive_ = true;
  std::string rest, white, text;
  bool endsOperator = token == TK_OPERATOR || EndsWithOperator(first);
  bool expectPart = EndsWith(first, "::");
  int next;
  for (;;) {
    next = ReadWhiteSpace(white, text);
    if (next == TK_EOF) return endOfInput();
    if (endsOperator) {
      endsOperator = false;
      // In "operator()(x)" the first pair of parentheses joins the name, and the loop then finds
      // the second '(' as the start of the parameters.
      if (next == '(') {
        // The call operator: its "()" belongs to the name.
        std::string inner, close;
        if (ReadUntil(inner, ')', close) == TK_EOF) return endOfInput();
        rest += white + text + inner + close;
        continue;
      }
      rest += white + text;
      // Everything up to '(' is part of the operator's name, as in "operator+(".
      while ((next = ReadToken(text)) != '(') {
        if (next == TK_EOF) return endOfInput();
        rest += text;
      }
      white.clear();
      break;
    }
    if (next == ':') {
      std::string white2, text2;
      int second = ReadWhiteSpace(white2, text2);
      if (second == TK_EOF) return endOfInput();
      // A single ':' follows a label or the like, so this is no head; two of them form a "::" and
      // a further name part must follow.
      if (second != ':') return notHead(rest + white + text + white2 + text2);
      rest += white + text + white2 + text2;
      expectPart = true;
      continue;
    }
    bool nameToken = next == TK_IDENT || next == TK_OPERATOR || next == '~';
    if (nameToken && (expectPart || StartsWith(text, "::"))) {
      rest += white + text;
      expectPart = EndsWith(text, "::");
      endsOperator = next == TK_OPERATOR || EndsWithOperator(text);
      continue;
    }
    if (next == '<') {
      std::string args;
      // Bounded, so that a comparison gives up at the first ';' or brace and does not swallow the
      // rest of the file.
      int found = ReadAngles(args, true);
      if (found == 0) return endOfInput();
      if (found < 0) return notHead(rest + white + text + args);
      rest += white + text + args;
      continue;
    }
    break;
  }
  if (next != '(') return notHead(rest + white + text);
  rest += white;

  // The parameter list up to the matching ')'.
  std::string params;
  // The '(' is already counted, so the list ends at the ')' that brings the depth back below it.
  // In "f(g(x), y)" opened at depth 0, the inner ')' leaves 1 and the last one 0.
  const int outerParen = scanner_.parenDepth - 1;
  int firstCode = 0;
  // Only a list of names can be followed by old-style parameter declarations.
  bool namesOnly = true;
  for (;;) {
    int t = ReadToken(text);
    if (t == TK_EOF) return endOfInput();
    if (t == ')' && scanner_.parenDepth == outerParen) break;
    if (!firstCode && t != TK_WHITE) firstCode = t;
    if (t != TK_WHITE && t != TK_IDENT && t != ',') namesOnly = false;
    params += text;
  }
  // An empty list has firstCode 0 and does not count as a list of names. "f(a, b)" does; "f(char
  // *p)" fails on the '*'.
  namesOnly = namesOnly && firstCode == TK_IDENT;
  // A parenthesised declarator such as "(*handler)" is no parameter list.
  if (firstCode == '*' || firstCode == '&') return notHead(rest + "(" + params + ")");
  // With lookahead off, ReadToken again expands the alias kinds that call hooks or keep records.
  lookaheadActive_ = false;

  // The tail up to '{'; in C old-style parameter declarations belong to it.
  std::string tail;
  TailCheck check{namesOnly, std::string::npos, {}, {}};
  const int stop = ReadHeadTail(tail, text, &check);
  if (stop == TK_EOF) return ReportBadStatement(TK_EOF, firstLine, first);
  if (stop == '{' && check.scopeAt != std::string::npos) {
    // "struct X {" in the tail: the candidate was a declaration (a macro call without ';'),
    // and the structure is read again by the main loop.
    Write(first + rest + "(" + params + ")" + tail.substr(0, check.scopeAt));
    Rollback(tail.substr(check.scopeAt) + text);
    Restore(check.beforeScope);
    return 0;
  }
  std::string head = first + rest + "(" + params + ")" + tail;
  if (stop != '{') {
    if (stop == '}') {
      // The brace goes back to the main loop, which closes the scope it ends.
      Write(head);
      Rollback(text);
      // Reading '}' has already changed the brace depth. Without this the main loop would count
      // the same brace twice and CloseBrace would miss its scope.
      Restore(beforeLast_);
    } else {
      Write(head + text);
    }
    return 0;
  }

  // Noted before KeepLeadingStatements, which can read past further lines.
  const int braceLine = scanner_.lineNumber;
  Write(head + "{");
  std::string kept;
  if (!KeepLeadingStatements(kept)) return endOfInput();
  Write(kept);
  // For "MACRO(x) f(a) {" in C the tail check has found the later head, and "f" is reported
  // instead of "MACRO".
  OpenFunction(CleanName(check.head.empty() ? first + rest : check.head), braceLine);
  return 0;
}

// Reads from the parameter list to whatever ends the head and returns that token's code. Its text
// is left in text and is not part of tail, so the caller can still write it or push it back.
int Parser::ReadHeadTail(std::string& tail, std::string& text, TailCheck* check) {
  bool firstNonWhite = true;
  // The codes read since the last ';' of an old-style declaration (C), and how far a "struct",
  // "union", "enum" or "class" of the tail has got: 1 the keyword, 2 its name, 3 anything more.
  int words = 0;
  int afterScope = 0;
  // C: a name and its parameters read last in the tail, before anything else (a head after a
  // macro call without ';' or after a declaration specifier such as "__declspec(x)").
  std::string lastName, openedBy, headName;
  int depth = 0;
  if (check) check->scopeAt = std::string::npos;
  for (;;) {
    int stop = ReadToken(text);
    if (stop == TK_EOF) return stop;
    // Ignored code (a GNU attribute or asm label) is passed over like white space.
    if (stop == TK_WHITE || stop == TK_VERBATIM) {
      tail += text;
      continue;
    }
    // One of these right after the parameter list marks a declaration or a call, not a definition.
    if (firstNonWhite && (stop == ';' || stop == ',' || stop == '=')) return stop;
    firstNonWhite = false;
    if (stop == '{' || stop == '}') {
      // The mark survives only if '{' directly follows the keyword or its name. In "f(p) struct X
      // *p; {" the '*' raises afterScope to 3, so the brace opens the function body and the mark
      // is dropped.
      if (check && (stop != '{' || afterScope > 2)) check->scopeAt = std::string::npos;
      if (check) check->head = stop == '{' && words > 0 ? headName : "";
      return stop;
    }
    if (check && *language_ == kLangC) {
      if (stop == '(' && depth++ == 0) {
        // For "f(a)" in the tail, "f" is held while the parentheses are open and becomes headName
        // at the matching ')'. Any later token at depth 0 clears it again.
        openedBy = lastName;
      } else if (stop == ')' && depth > 0 && --depth == 0) {
        headName = openedBy;
      } else if (depth == 0) {
        headName.clear();
      }
      lastName = stop == TK_IDENT ? text : "";
    }
    if (*language_ != kLangC && stop == ';') return stop;
    if (check) {
      if (stop == ';') {
        // A declaration of the parameters has a type and a declarator; anything else (a
        // prototype with a trailing macro, a declaration after a call) ends the candidate.
        if (!check->namesOnly || words < 2) return stop;
        words = 0;
      } else {
        ++words;
      }
      if (stop == TK_STRUCT || stop == TK_UNION || (stop == TK_CLASS && *language_ == kLangCpp) ||
          (stop == TK_TYPE_WORD && text == "enum")) {
        check->scopeAt = tail.size();
        // beforeLast_ is the state just before the keyword, which is where the caller resumes
        // after pushing the structure back.
        check->beforeScope = beforeLast_;
        afterScope = 1;
      } else if (afterScope > 0) {
        afterScope = stop == TK_IDENT && afterScope == 1 ? 2 : 3;
      }
    }
    tail += text;
  }
}

bool Parser::LabelDeclarationFollows() {
  // A look at the raw characters, so that the usual body is not read twice.
  auto isWord = [](int c) { return c >= 0 && (std::isalnum(c) != 0 || c == '_'); };
  std::string read, word;
  int c;
  while ((c = scanner_.ReadChar()) == ' ' || c == '\t' || c == '\r' || c == '\n')
    read.push_back(static_cast<char>(c));
  // The word searched for has 9 characters. Reading up to 10 is enough to tell it from a longer
  // word without taking in all of a long identifier.
  while (isWord(c) && word.size() <= 9) {
    word.push_back(static_cast<char>(c));
    read.push_back(static_cast<char>(c));
    c = scanner_.ReadChar();
  }
  // A negative value is the end of input and must not be pushed back as a character.
  if (c >= 0) read.push_back(static_cast<char>(c));
  const bool found = word == "__label__" && !isWord(c);
  Rollback(read);
  return found;
}

// Returns false only at the end of input. The text to keep is added to written; whatever is not
// kept goes back to the scanner with its counters.
bool Parser::KeepLeadingStatements(std::string& written) {
  // Statements that must stay first in the body come before the probe: a Java constructor's
  // call of super or this, GNU C's local label declarations.
  const bool java = *language_ == kLangJava;
  if (!java && !LabelDeclarationFollows()) {
    written += "\n";
    return true;
  }
  for (bool kept = false;;) {
    const Mark before = Save();
    lookaheadActive_ = true;
    std::string white1, word, statement, semicolon, white2, after;
    auto undo = [&](const std::string& read) {
      lookaheadActive_ = false;
      Rollback(read);
      Restore(before);
    };
    int t = ReadWhiteSpace(white1, word);
    if (t == TK_EOF) {
      undo(white1);
      return false;
    }
    const bool first = t == TK_IDENT &&
                       (java ? !kept && (word == "super" || word == "this") : word == "__label__");
    if (!first) {
      undo(white1 + word);
      return true;
    }
    if (ReadUntil(statement, ';', semicolon) == TK_EOF) {
      undo(white1 + word + statement);
      return false;
    }
    if (ReadWhiteSpace(white2, after) == TK_EOF) {
      undo(white1 + word + statement + semicolon + white2);
      return false;
    }
    const Mark beforeAfter = beforeLast_;
    lookaheadActive_ = false;
    // For "{ super(x); y = 1;" this keeps " super(x); " and a line break. "y" goes back with the
    // current indent before it, and the next pass stops there.
    written += white1 + word + statement + semicolon + white2 + "\n";
    Rollback(scanner_.lineIndent + after);
    Restore(beforeAfter);
    kept = true;
  }
}

void Parser::OpenFunction(const std::string& name, int braceLine) {
  // The '{' is already counted, so this is the depth outside the function. A method in a class at
  // depth 1 has its body at 2 and level 1, and CloseBrace ends it when the depth is 1 again.
  functionLevel_ = scanner_.braceDepth - 1;
  inFunction_ = true;
  std::optional<std::string> text =
      hooks_.CallFunctionBeginning(name, braceLine, ScopeText(), scanner_.lineIndent);
  Write(scanner_.lineIndent + "/* function begin */\n" + text.value_or(kTclError) + "\n");
}

// Only "static {" opens a function, named "static". Before anything else the keyword is written
// alone and the rest is read again as ordinary code.
int Parser::StaticBlock(const std::string& keyword) {
  const Mark afterKeyword = Save();
  lookaheadActive_ = true;
  std::string white, text;
  int token = ReadWhiteSpace(white, text);
  lookaheadActive_ = false;
  if (token == TK_EOF) return ReportBadStatement(TK_EOF, tokenLine_, keyword);
  if (token == '{') {
    Write(keyword + white + text);
    OpenFunction("static", scanner_.lineNumber);
    return 0;
  }
  Write(keyword);
  Rollback(white + text);
  Restore(afterKeyword);
  return 0;
}

// Reads a class, struct, union or namespace head up to its '{'. Without a brace, as in "struct
// A;", the text is copied and no scope is recorded.
int Parser::OpenScope(int token, const std::string& keyword) {
  const int line = tokenLine_;
  std::string written = keyword, white, text, name;
  // The next token other than white space and ignored code (a GNU attribute).
  auto readSignificant = [&]() {
    int t;
    while ((t = ReadWhiteSpace(white, text)) == TK_VERBATIM) written += white + text;
    return t;
  };
  int last = readSignificant();
  written += white + text;
  if (last == TK_EOF) {
    Write(written);
    return ReportBadStatement(TK_EOF, line, keyword);
  }
  if (last != '{') {
    name = text;
    last = readSignificant();
    // A structure type before a declarator ("struct pair g(void) { ... }"): the declarator
    // goes back to the main loop, which may find a function head in it. In C++ a word there
    // may still belong to the class head ("class A final {"), so only C takes a name back.
    const bool c = *language_ == kLangC;
    if (!inFunction_ && (last == '*' || (c && last == TK_IDENT))) {
      Write(written + white);
      Rollback(text);
      Restore(beforeLast_);
      return 0;
    }
    written += white + text;
    if (last == '<') {
      std::string args;
      int found = ReadAngles(args, false);
      written += args;
      if (found == 0) {
        Write(written);
        return ReportBadStatement(TK_EOF, line, keyword);
      }
      // The arguments belong to the name, so "Box" followed by "<int>" is reported as "Box<int>".
      name += text + args;
      last = ReadWhiteSpace(white, text);
      written += white + text;
    }
    if (last == TK_EOF) {
      Write(written);
      return ReportBadStatement(TK_EOF, line, keyword);
    }
    const bool java = *language_ == kLangJava;
    if (last == ':' || (java && (text == "extends" || text == "implements"))) {
      // A base list is taken whole up to the brace, so its names never reach HandleToken as
      // possible function heads.
      while (last != '{' && last != TK_EOF) {
        last = ReadToken(text);
        written += text;
      }
    }
  }
  Write(written);
  if (last != '{') return 0;

  // Unions and namespaces are recorded as scopes below but call no hook; CloseBrace makes the same
  // distinction. ScopeText is read before the name is pushed, so a class is not listed within its
  // own scope.
  if (token == TK_CLASS || token == TK_STRUCT) {
    Write("\n" + statementIndent_);
    std::optional<std::string> hook = hooks_.CallClassBeginning(name.empty() ? "_unnamed_" : name,
                                                                scanner_.lineNumber, ScopeText());
    Write(hook.value_or(kTclError));
  }
  classNames_.push_back(name);
  // The brace is already counted, hence the minus one: CloseBrace compares this depth with the one
  // after '}'. The function level and path counter are kept so that an enclosing function can
  // continue afterwards.
  scopeRecords_.push_back({scanner_.braceDepth - 1, token, functionLevel_, ddpCounter_});
  // The methods of a class inside a function are functions of their own, numbered from 1.
  if (inFunction_ && token != TK_NAMESPACE) ddpCounter_ = 1;
  inFunction_ = false;
  functionLevel_ = -1;
  return 0;
}

// Copies "new Type(arguments)" and then looks ahead for a class body. For "new Runnable() {" a
// scope named "anonymous_Runnable" is opened.
int Parser::NewExpression(const std::string& keyword) {
  const int line = tokenLine_;
  std::string written = keyword, typeName, text;
  int token;
  for (;;) {
    token = ReadToken(text);
    if (token == TK_EOF) {
      Write(written);
      return ReportBadStatement(TK_EOF, line, keyword);
    }
    if (token != TK_WHITE && token != TK_IDENT && token != '.' && token != TK_TYPE_WORD) break;
    written += text;
    if (token != TK_WHITE) typeName += text;
  }
  if (token != '(') {
    // An array or a type with type arguments: no class body can follow.
    Write(written);
    Rollback(text);
    Restore(beforeLast_);
    return 0;
  }
  written += text;
  const int outerParen = scanner_.parenDepth - 1;
  for (;;) {
    token = ReadToken(text);
    if (token == TK_EOF) {
      Write(written);
      return ReportBadStatement(TK_EOF, line, keyword);
    }
    written += text;
    if (token == ')' && scanner_.parenDepth == outerParen) break;
  }
  Write(written);

  const Mark afterArguments = Save();
  lookaheadActive_ = true;
  std::string lookahead;
  for (;;) {
    token = ReadToken(text);
    lookahead += text;
    // The first of these tokens decides. In "if (x == new A()) {" the outer ')' comes before the
    // brace, so the block is not taken for a class body.
    if (token == TK_EOF || token == ')' || token == ',' || token == ';' || token == '[' ||
        token == ']' || token == '{')
      break;
  }
  lookaheadActive_ = false;
  Rollback(lookahead);
  Restore(afterArguments);
  if (token == '{' && !typeName.empty()) {
    classNames_.push_back("anonymous_" + typeName);
    // Unlike in OpenScope, the '{' has been pushed back and is not counted yet, so the current
    // depth is recorded without the minus one. The code TK_IDENT keeps CloseBrace from calling the
    // ClassEnd hook.
    scopeRecords_.push_back({scanner_.braceDepth, TK_IDENT, functionLevel_, ddpCounter_});
    if (inFunction_) ddpCounter_ = 1;
    inFunction_ = false;
    functionLevel_ = -1;
  }
  return 0;
}

// Copies the rest of the line, including the newline that ends it, without triggering the file
// header.
int Parser::PackageLine(const std::string& keyword) {
  const int line = tokenLine_;
  std::string written = keyword, text;
  for (;;) {
    int token = ReadToken(text);
    if (token == TK_EOF) {
      Write(written);
      return ReportBadStatement(TK_EOF, line, keyword);
    }
    written += text;
    if (token == TK_WHITE && text == "\n") break;
  }
  Write(written);
  return 0;
}

// Takes the parameter list in one piece; otherwise the "class" in "template <class T>" would reach
// OpenScope.
int Parser::TemplateHead(const std::string& keyword) {
  const int line = tokenLine_;
  lookaheadActive_ = true;
  std::string white, text;
  int token = ReadWhiteSpace(white, text);
  lookaheadActive_ = false;
  if (token == TK_EOF) return ReportBadStatement(TK_EOF, line, keyword);
  if (token != '<') {
    Write(keyword + white);
    Rollback(text);
    Restore(beforeLast_);
    return 0;
  }
  std::string args;
  int found = ReadAngles(args, false);
  Write(keyword + white + text + args);
  // An unbounded ReadAngles returns 0 only at the end of input, so 0 is the error case.
  return found ? 0 : ReportBadStatement(TK_EOF, line, keyword);
}

// Closes a recorded scope first, then a function, then the statements inside a function. The
// scanner has already counted the '}', so each comparison uses the depth outside the brace.
int Parser::CloseBrace(const std::string& text) {
  if (!scopeRecords_.empty() && scopeRecords_.back().depth == scanner_.braceDepth) {
    const ScopeRecord record = scopeRecords_.back();
    if (record.code == TK_CLASS || record.code == TK_STRUCT) {
      // Written ahead of the brace, so the ClassEnd text still lies inside the class.
      Write(hooks_.CallClassEnd().value_or(kTclError));
      Write("\n" + statementIndent_);
    }
    // Brings back the function around a local or anonymous class along with its path numbering,
    // which its methods had restarted at 1.
    functionLevel_ = record.functionLevel;
    inFunction_ = functionLevel_ != -1;
    if (inFunction_) ddpCounter_ = record.ddpCounter;
    scopeRecords_.pop_back();
    classNames_.pop_back();
  }
  // Runs before the brace is written and SwitchEnds after it, so text either one writes falls
  // inside or behind the brace.
  MissingDefault();
  Write(text);
  SwitchEnds(tokenLine_);
  if (inFunction_ && scanner_.braceDepth == functionLevel_) {
    AddPseudocodeLine(hooks_, messages_, inputName_, ":FIN", tokenLine_, "");
    inFunction_ = false;
    Write("/* function end */\n" + statementIndent_);
    Write(hooks_.CallFunctionEnd().value_or(kTclError));
    Write("\n" + statementIndent_);
    functionLevel_ = -1;
    ddpCounter_ = 1;
  }
  if (!inFunction_) return 0;
  // Kept in a local because the lookaheads below read on and may change the scanner's depth. Their
  // findings, ended and noCatch, are then passed to TryStack.
  const int depth = scanner_.braceDepth;
  bool ended = false, noCatch = false;
  if (!ifs_.empty() && ifs_.back().depth == depth) {
    if (int status = LookAheadForElse(tokenLine_, text, ended)) return status;
  }
  if (!catches_.empty() && catches_.back().depth == depth) {
    if (int status = LookAheadForCatch(tokenLine_, text, noCatch)) return status;
  }
  TryStack(tokenLine_, depth, ended, noCatch, true);
  return 0;
}

// Gathers the blanks and closed block comments after the opener and leaves the first other
// character unread.
void Parser::DirectiveOpener(Scanner& scanner, const std::string& opener) {
  std::string white = opener;
  for (;;) {
    int c = scanner.ReadChar();
    if (c == ' ' || c == '\t') {
      white.push_back(static_cast<char>(c));
      continue;
    }
    if (c == '/') {
      int d = scanner.ReadChar();
      if (d == '*') {
        // A comment that does not close on this line ends the opener at the line end.
        white += "/*";
        bool closed = false;
        for (int e; (e = scanner.ReadChar()) >= 0;) {
          if (e == '\n') {
            scanner.PushBackChar(e);
            break;
          }
          white.push_back(static_cast<char>(e));
          if (e == '*') {
            int f = scanner.ReadChar();
            if (f == '/') {
              white.push_back('/');
              closed = true;
              break;
            }
            scanner.PushBackChar(f);
          }
        }
        if (closed) continue;
        break;
      }
      // d goes back before c so that the '/' is read first again.
      scanner.PushBackChar(d);
    }
    scanner.PushBackChar(c);
    break;
  }
  // The opener is only held as pending text here, so a file header that is still due comes out
  // ahead of it.
  scanner.SetPendingWhite(white);
  if (!fileBeginningWritten_) WriteFileHeader();
}

// Returns true once the directive has been written, and false when the text is left to the caller.
// headerAfter chooses whether a header still due goes behind the directive or ahead of it.
bool Parser::CopyDirective(const std::string& text, bool headerAfter) {
  // Text the parser collects (lookahead, heads, scopes) keeps its directives in place.
  if (lookaheadActive_ || !directRead_) return false;
  if (!headerAfter && !fileBeginningWritten_) WriteFileHeader();
  Write(text);
  if (headerAfter && !fileBeginningWritten_) WriteFileHeader();
  return true;
}

}  // namespace probe
