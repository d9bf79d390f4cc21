// The instrumenter's source scanner: C, C++ and Java text cut into the parser's tokens, with the
// line number, the brace and parenthesis depths, the last white text and the line's indentation.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "probe/tokens.h"

namespace probe {

class Scanner;

// What the scanner asks of the parser it serves.
class ScannerHost {
 public:
  virtual ~ScannerHost() = default;
  // Called at the character that opens a directive; sets the pending white text.
  virtual void DirectiveOpener(Scanner& scanner, const std::string& opener) = 0;
  // A directive line the scanner would copy to the output; headerAfter tells that the file
  // header follows the copy rather than preceding it. Yields whether the text was written.
  virtual bool CopyDirective(const std::string& text, bool headerAfter) = 0;
  // An #if (any of its forms), #else, #elif or #endif read at the given line.
  virtual void PreprocessorClause(int code, int line) = 0;
};

class Scanner {
 public:
  // language points at the run's language setting, which the hook script may change.
  Scanner(ScannerHost* host, const int* language);

  // The whole input, as the reader delivers it: the file's bytes and one extra line feed.
  // Yields false when the read failed.
  static bool ReadInput(FILE* file, std::string& data);
  void SetInput(std::string data);

  int NextToken();
  const std::string& TokenText() const { return text_; }
  // True when the last token was a directive line that the scanner wrote itself.
  bool LastCopied() const { return copied_; }

  // Character-level input past the current token (-1 at the end) and push-back in front of it.
  int ReadChar();
  void PushBackChar(int c);

  void SetPendingWhite(const std::string& text) { pendingWhite = text; }
  void AppendPendingWhite(char c) { pendingWhite.push_back(c); }
  void NoteIndent(const char* text);
  void CountLines(const std::string& text);

  // Values the parser reads, saves and restores.
  int lineNumber = 1;
  int braceDepth = 0;
  int parenDepth = 0;
  std::string pendingWhite;
  std::string lineIndent;
  int templateFlag = 0;
  bool javaClassFlag = false;

 private:
  int Peek(size_t k) const;
  int Get();
  void Take(size_t n);  // moves n characters into the token text
  int Language() const;
  int ScanNormal();
  int ScanDirective();
  int KeywordCode(const std::string& word);
  size_t RestOfLine(size_t from) const;  // length up to and including the next line feed

  ScannerHost* host_;
  const int* language_;
  std::string in_;
  size_t pos_ = 0;
  std::vector<char> back_;  // pushed-back characters, the next one last
  std::string text_;
  bool directive_ = false;
  bool copied_ = false;
};

}  // namespace probe
