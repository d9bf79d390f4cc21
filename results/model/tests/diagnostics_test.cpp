/*
 * Drives ReportDiagnostic and compares the exact text that reaches the current error context, with
 * a fresh capture for each report.
 */
#include <gtest/gtest.h>

#include "diag_capture.h"
#include "mvdata/diagnostics.h"

namespace {

struct DiagCase {
  bool on;
  int severity;
  int line;
  const char* expected;
};

TEST(Diagnostics, SeverityPositionAndSwitch) {
  // With the switch off only the error row yields text. A line of -1 leaves out the parenthesised
  // number, the column never shows, and severity 7 prints as Info.
  const DiagCase cases[] = {
      {false, MV_DIAG_ERROR, -1, "/x.mtr: Error [301]: gone\n"},
      {false, MV_DIAG_WARNING, 12, ""},
      {false, MV_DIAG_INFO, 12, ""},
      {true, MV_DIAG_WARNING, 12, "/x.mtr(12): Warning [301]: gone\n"},
      {true, MV_DIAG_INFO, 3, "/x.mtr(3): Info [301]: gone\n"},
      {true, 7, -1, "/x.mtr: Info [301]: gone\n"},
  };
  for (const DiagCase& c : cases) {
    mrv::test::CapturedErrors errors;
    SetDiagnosticsSwitch(c.on);
    ReportDiagnostic(c.severity, 301, u"/x.mtr", c.line, 5, u"gone");
    SetDiagnosticsSwitch(false);
    EXPECT_EQ(errors.Text(), c.expected) << c.severity << " line " << c.line;
  }
}

TEST(Diagnostics, MissingMetricFileLine) {
  mrv::test::CapturedErrors errors;
  ReportDiagnostic(MV_DIAG_ERROR, 301, u"/prj/x.mtr", -1, -1, u"/prj/x.mtr metric file not found");
  EXPECT_EQ(errors.Text(), "/prj/x.mtr: Error [301]: /prj/x.mtr metric file not found\n");
}

}  // namespace
