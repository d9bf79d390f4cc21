// The instrumenting parser: one pass over the scanner's tokens that copies the source to the
// output and inserts the hooks' texts where files, classes and functions begin and end.
// Lookahead is undone by pushing text back into the scanner.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "probe/scanner.h"

namespace probe {

class Hooks;
class Messages;
class AliasTable;
class IgnoreCodeTable;
struct AliasEntry;

class Parser : public ScannerHost {
 public:
  // language points at the run's setting; out is the instrumented file; inputName names the
  // input in messages; inputTime is its modification time (InstrDate after the header).
  Parser(Hooks& hooks, Messages& messages, int* language);

  void ResetParserState();
  // The run's tables; either may be null.
  void SetTables(const AliasTable* aliases, const IgnoreCodeTable* ignored) {
    aliases_ = aliases;
    ignored_ = ignored;
  }
  // Attaches one input file and its output.
  void SetFile(std::string data, FILE* out, const std::string& inputName, time_t inputTime);
  // 0 at the normal end of the input, 1014 when it ended inside a construct.
  int InstrumentFile();

  // ScannerHost
  void DirectiveOpener(Scanner& scanner, const std::string& opener) override;
  bool CopyDirective(const std::string& text, bool headerAfter) override;
  void PreprocessorClause(int code, int line) override;

  Scanner& GetScanner() { return scanner_; }

 private:
  struct Mark {
    int line, brace, paren;
    std::string indent;
  };
  struct ScopeRecord {
    int depth;
    int code;
    int functionLevel;
    int ddpCounter;
  };
  // Open control structures; depth is BraceDepth at the keyword that opened the construct.
  struct IfRecord {
    bool hasElse;
    int depth;
    std::string condition;
    int first;
  };
  struct LoopRecord {
    int depth;
    int first;
    std::string condition;
    std::string indent;
    bool wrapped;
  };
  struct SwitchRecord {
    bool casePending;
    bool hasDefault;
    int depth;
    std::string selector;
    std::string caseCondition;
    int caseLine;
  };
  struct TryRecord {
    int depth;
    bool catchSeen;
  };
  struct CatchRecord {
    int depth;
    int number;
  };
  struct ReturnRecord {
    int depth;
    int paren;
    std::string indent;
  };
  // One open conditional-compilation block; the per-clause lists grow at #else and #elif.
  struct PpBlock {
    int startDepth;
    int firstEndDepth;
    std::vector<int> closed;
    std::vector<int> opened;
    std::vector<SwitchRecord> saved;
    bool pastFirst;
    bool hasElse;
    int startCounter;
    std::vector<int> clauseDdps;
  };

  Mark Save() const;
  void Restore(const Mark& m);
  void Write(const std::string& text);
  void WriteFileHeader();
  std::string ScopeText() const;

  int ReadToken(std::string& text);
  int ReadWhiteSpace(std::string& white, std::string& text);
  int ReadUntil(std::string& collected, int stop, std::string& text);
  // Reads up to the '>' that matches an opening '<' already read; 1 at the match, 0 at the end
  // of input, -1 at a ';', '{' or '}' (then no template argument list).
  int ReadAngles(std::string& collected, bool bounded);
  void Rollback(const std::string& text);
  int ReportBadStatement(int code, int line, const std::string& keyword);
  // What follows a function's '{' up to its probe, appended to written: a Java constructor's
  // super or this call, GNU C's __label__ declarations, or else (C, C++) a line end; false at
  // the end of input.
  bool KeepLeadingStatements(std::string& written);
  // Whether the next word of the input, past white space, is __label__; nothing is consumed.
  bool LabelDeclarationFollows();
  // After a head's parameter list: white space and tokens into tail up to the token that ends
  // the head ('{', or a ';', ',' or '=' first, or '}', or ';' outside C); its code, and its text
  // in text.
  // What a written head's tail tells beyond its stop code.
  struct TailCheck {
    bool namesOnly;      // the parameters are a list of names (old-style declarations may follow)
    size_t scopeAt;      // where a "struct X {" of the tail begins, or npos
    Mark beforeScope{};  // the scanner's values before it
    std::string head;    // C: the name of a head that ends the tail ("M(x) int f(void) {")
  };
  // The tail of a head after ')' up to its stop code. With a check (a written head), a ';' that
  // ends no declaration of the parameters ends the tail, and a structure opened in it is noted.
  int ReadHeadTail(std::string& tail, std::string& text, TailCheck* check = nullptr);

  // Macros of the alias table and fragments of the ignore-code table.
  int ExpandAlias(const AliasEntry& alias, std::string& text);
  // A macro of the alias table being expanded: where it started and what it read and produced.
  struct AliasExpansion {
    AliasExpansion(const AliasEntry& entry, std::string macro, Mark before, int at)
        : alias(entry), name(std::move(macro)), saved(std::move(before)), line(at) {}
    const AliasEntry& alias;
    std::string name;
    Mark saved;
    int line;
    std::string k;  // the macro text after the name
    std::string read, keyArgument;
    std::vector<std::string> tokens, arguments;
    bool HasParams() const;
    // The arguments, parenthesised, after the macro text (a macro with parameters).
    void AppendArguments();
    // The indentation as a hook's word, bare like a written head's: empty when there is none.
    std::string IndentWord(const std::string& inner) const;
  };
  // The steps of ExpandAlias: each gives the token code and the token's text in text.
  // Gives the expansion up: the name is an ordinary identifier and what was read is read again.
  int GiveBackAlias(const AliasExpansion& e, const std::string& read, std::string& text);
  void AliasError(const AliasExpansion& e, int number, const std::string& message);
  // The macro's argument list; false after error 1016 or 1017 (e.read holds what was read).
  bool ReadAliasArguments(AliasExpansion& e);
  // The character a kind needs after its macro, read past white space; false after error 1018.
  bool RequireAfterAlias(AliasExpansion& e, int required);
  int ExpandPunctuationAlias(AliasExpansion& e, std::string& text);
  int ExpandFunctionAlias(AliasExpansion& e, std::string& text);
  int ExpandConditionAlias(AliasExpansion& e, std::string& text);
  int ExpandSwitchAlias(AliasExpansion& e, std::string& text);
  int ExpandLabelAlias(AliasExpansion& e, std::string& text);
  int ExpandCatchAlias(AliasExpansion& e, std::string& text);
  // read receives all text read, for a push back.
  bool ReadMacroArguments(std::string& white, std::vector<std::string>& tokens, std::string& read);
  static bool SplitMacroArguments(const std::vector<std::string>& tokens,
                                  std::vector<std::string>& arguments);
  int MatchIgnoreCode(std::string& text);
  // One character of an ignored fragment into matched; a comment that starts there is taken
  // whole. -1 at the end of input, else the character (or '/' for a comment, comment true).
  int ReadIgnoredChar(std::string& matched, bool& comment);
  // The rest of a string or character literal whose opening quote was read, into matched.
  bool ReadIgnoredLiteral(std::string& matched, int quote);

  int HandleToken(int token, const std::string& text);
  int FunctionCandidate(int token, const std::string& first);
  void OpenFunction(const std::string& name, int braceLine);
  int StaticBlock(const std::string& keyword);
  int OpenScope(int token, const std::string& keyword);
  int NewExpression(const std::string& keyword);
  int PackageLine(const std::string& keyword);
  int TemplateHead(const std::string& keyword);
  int CloseBrace(const std::string& text);

  // Decisions and probes.
  static bool IsStatementKeyword(int token);
  // handled tells whether the token is a statement keyword with a rule of its own.
  int Decision(int token, const std::string& text, bool& handled);
  int ReadParenthesised(std::string& collected);
  int ReadOpening(const std::string& keyword, std::string& white, bool& matched);
  int IfOrWhile(int token, const std::string& keyword);
  int SwitchStatement(const std::string& keyword);
  int CaseLabel(int token, const std::string& keyword);
  int ForLoop(const std::string& keyword);
  int ReturnStatement(const std::string& keyword);
  int GotoStatement(const std::string& keyword);
  int Handler(int token, const std::string& keyword);
  int FinallyBlock(const std::string& keyword);
  void ElseKeyword(int line);
  void PendingCase(int token, const std::string& text);
  // Warning 1024: a case or default label where no switch is open.
  void CaseOutsideSwitch(int line);
  void MissingDefault();
  void CountSwitchOpened();
  void SwitchEnds(int line);
  void Record(const std::string& label, int line);
  void AddMark(const std::string& text);
  void Branch(int number, const std::string& kind, int line, const std::string& condition,
              bool atEnd);
  // The indentation word a hook receives: the current line's indentation followed by inner, or
  // none when the line has none. The hooks get it as a value, without the braces that quoted it
  // on a command line.
  std::string Indentation(const std::string& inner, const std::string& none) const;

  // Statement ends.
  int Semicolon(const std::string& text);
  int LookAheadForElse(int line, const std::string& starter, bool& ended);
  int LookAheadForCatch(int line, const std::string& starter, bool& noCatch);
  void TryStack(int line, int depth, bool ifEnded, bool noCatchFollows, bool atBrace);

  Hooks& hooks_;
  Messages& messages_;
  const AliasTable* aliases_ = nullptr;
  const IgnoreCodeTable* ignored_ = nullptr;
  bool aliasExpansionEnabled_ = true;
  int* language_;
  Scanner scanner_;
  FILE* out_ = nullptr;
  std::string inputName_;
  time_t inputTime_ = 0;

  int ddpCounter_ = 1;
  int functionLevel_ = -1;
  bool inFunction_ = false;
  bool fileBeginningWritten_ = false;
  std::vector<std::string> classNames_;
  std::vector<ScopeRecord> scopeRecords_;
  std::vector<int> ternaryStack_;
  std::string statementIndent_;
  std::string lastIdentifier_;
  int tokenLine_ = 1;
  bool lookaheadActive_ = false;
  bool directRead_ = false;  // the main loop's own read: the scanner may copy directives
  Mark beforeLast_{};        // the scanner's values before the last token read
  int tokenDepth_ = 0;       // BraceDepth and ParenDepth as they were at the current token
  int tokenParen_ = 0;
  bool previousStatementKeyword_ = false;
  int lastSignificant_ = 0;  // the last token read by the main loop that is not white space

  std::vector<IfRecord> ifs_;
  std::vector<LoopRecord> whiles_;
  std::vector<LoopRecord> fors_;
  std::vector<int> dos_;
  std::vector<SwitchRecord> switches_;
  std::vector<TryRecord> tries_;
  std::vector<CatchRecord> catches_;
  std::vector<ReturnRecord> returns_;
  std::vector<PpBlock> ppBlocks_;
};

}  // namespace probe
