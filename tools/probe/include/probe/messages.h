// The instrumenter's message printer and its static-results records.
#pragma once

#include <cstdio>
#include <string>

namespace probe {

class Hooks;

enum MessageKind : int { kWarning = 1011, kError = 1012 };

class Messages {
 public:
  Messages(FILE* out, bool batch) : out_(out), batch_(batch) {}
  // "<file>(<line>): WARNING[n]: text" or ERROR, followed by an empty line; no position for
  // line -1. Warnings print nothing in batch mode. Yields the number of characters printed.
  int PrintMessage(int kind, int number, const std::string& file, int line,
                   const std::string& text);
  void SetBatch(bool batch) { batch_ = batch; }

 private:
  FILE* out_;
  bool batch_;
};

// Pseudo-code records through the hook AddStaPseudocode; a refused record is reported as
// error 1013 against file and line, and the run goes on.
void AddPseudocodeLine(Hooks& hooks, Messages& messages, const std::string& file,
                       const std::string& label, int line, const std::string& text);
void AddPseudocodeMark(Hooks& hooks, Messages& messages, const std::string& file, int line,
                       const std::string& text);

}  // namespace probe
