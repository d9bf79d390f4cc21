#include "mvdata/diagnostics.h"

#include "nubbase/error.h"
#include "nubbase/pathname.h"

namespace {
// One file is read at a time: the switch is the one piece of process-wide reader state here.
bool g_diagnostics = false;
}  // namespace

bool GetDiagnosticsSwitch() { return g_diagnostics; }
void SetDiagnosticsSwitch(bool on) { g_diagnostics = on; }

void ReportDiagnostic(int severity, int number, const char16_t* file, int line, int /*column*/,
                      const char16_t* text) {
  const SPathName path(file);
  SString position;
  if (line != -1) position.Format(u"(%d)", line);
  const char16_t* format;
  if (severity == MV_DIAG_ERROR)
    format = u"%s%s: Error [%d]: %s\n";
  else if (!g_diagnostics)
    return;
  else if (severity == MV_DIAG_WARNING)
    format = u"%s%s: Warning [%d]: %s\n";
  else
    format = u"%s%s: Info [%d]: %s\n";
  SString message;
  message.Format(format, path, position, number, SString(text));
  ReportError(message.c_str());
}

void ReportError(const char16_t* text) {
  CError error(text);
  error.Flush();
}
