// How the readers of result files report what they find wrong: one line per diagnostic, handed
// to the current error context.
#pragma once

enum { MV_DIAG_ERROR = -1, MV_DIAG_WARNING = 100, MV_DIAG_INFO = 101 };

// Warnings and informations print only while the process-wide diagnostics switch is on.
bool GetDiagnosticsSwitch();
void SetDiagnosticsSwitch(bool on);

// Turns the switch on for its lifetime and restores it after.
class MvVerboseScope {
 public:
  MvVerboseScope() : m_bSaved(GetDiagnosticsSwitch()) { SetDiagnosticsSwitch(true); }
  ~MvVerboseScope() { SetDiagnosticsSwitch(m_bSaved); }
  MvVerboseScope(const MvVerboseScope&) = delete;
  MvVerboseScope& operator=(const MvVerboseScope&) = delete;

 private:
  bool m_bSaved;
};

// "<file>(<line>): Error [<number>]: <text>\n" (Warning, Info alike); no position when line is
// -1. The column is accepted and not used.
void ReportDiagnostic(int severity, int number, const char16_t* file, int line, int column,
                      const char16_t* text);
// Hands a finished text to the current error context.
void ReportError(const char16_t* text);
