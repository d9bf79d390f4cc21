// Where the trace reader and the importers report: lines of the messages pane and the one error
// box of an old trace. The coverage checker shows them in its windows; a console program prints
// them.
#pragma once

#include "nubbase/strings.h"

class CImportMessages {
 public:
  virtual ~CImportMessages() = default;
  // One line, "WARNING: " and "ERROR: " lines shown as such.
  virtual void AddMessageText(const SString& line) = 0;
  // An error box: the text of the message with that number.
  virtual void ShowErrorBox(int id, const SString& text) = 0;
};

// Kinds of PostImportMessage.
constexpr int kImportWarning = 1;
constexpr int kImportError = 2;

// Formats an 8-bit line, "WARNING: " before it for kind 1, "ERROR: " for kind 2, nothing for any
// other kind, cuts it to 1,023 bytes and adds it, widened, to messages (nothing when null).
void PostImportMessage(CImportMessages* messages, int kind, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
