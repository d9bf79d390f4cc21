/*
 * Formats diagnostics for out_ and feeds pseudocode words to the hooks, turning a failed Tcl call
 * into an error message that quotes the interpreter's result.
 */
#include "probe/messages.h"

#include "probe/hooks.h"

namespace probe {

int Messages::PrintMessage(int kind, int number, const std::string& file, int line,
                           const std::string& text) {
  // A warning suppressed in batch mode returns 0, just as a failed write does.
  if (kind == kWarning && batch_) return 0;
  std::string message = file;
  // Line -1 leaves the position out of the message.
  if (line != -1) message += "(" + std::to_string(line) + ")";
  message += kind == kWarning ? ": WARNING[" : ": ERROR[";
  message += std::to_string(number) + "]: " + text + "\n";
  int printed = fprintf(out_, "%s\n", message.c_str());
  fflush(out_);
  return printed < 0 ? 0 : printed;
}

void AddPseudocodeLine(Hooks& hooks, Messages& messages, const std::string& file,
                       const std::string& label, int line, const std::string& text) {
  std::string word = label + " ;#" + std::to_string(line) + "." + text;
  if (hooks.CallAddStaPseudocode(word) != 0)
    messages.PrintMessage(kError, 1013, file, line, "TCL error :" + hooks.Result());
}

void AddPseudocodeMark(Hooks& hooks, Messages& messages, const std::string& file, int line,
                       const std::string& text) {
  if (hooks.CallAddStaPseudocode(text) != 0)
    messages.PrintMessage(kError, 1013, file, line, "TCL error :" + hooks.Result() + ":");
}

}  // namespace probe
