// The instrumenting parser: one pass over the scanner's tokens that copies the source to the
// output and inserts the hooks' texts where files, classes and functions begin and end.
// Lookahead is undone by pushing text back into the scanner.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "probe/scanner.h"

namespace probe {

class Hooks;
class Messages;

class Parser : public ScannerHost {
 public:
  // language points at the run's setting; out is the instrumented file; inputName names the
  // input in messages; inputTime is its modification time (InstrDate after the header).
  Parser(Hooks& hooks, Messages& messages, int* language);

  void ResetParserState();
  // Attaches one input file and its output.
  void SetFile(std::string data, FILE* out, const std::string& inputName, time_t inputTime);
  // 0 at the normal end of the input, 1014 when it ended inside a construct.
  int InstrumentFile();

  // ScannerHost
  void DirectiveOpener(Scanner& scanner, const std::string& opener) override;
  bool CopyDirective(const std::string& text, bool headerAfter) override;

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

  int HandleToken(int token, const std::string& text);
  int FunctionCandidate(int token, const std::string& first);
  void OpenFunction(const std::string& name, int braceLine);
  int StaticBlock(const std::string& keyword);
  int OpenScope(int token, const std::string& keyword);
  int NewExpression(const std::string& keyword);
  int PackageLine(const std::string& keyword);
  int TemplateHead(const std::string& keyword);
  void CloseBrace(const std::string& text);

  Hooks& hooks_;
  Messages& messages_;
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
};

}  // namespace probe
