/*
 * Checks the message functions of ctutil/msg.h, mostly by capturing what they write to stderr and
 * comparing it with the exact expected lines. The counters live outside the fixture and carry over
 * from call to call, so the fixture resets them around every test, and the table of summaries also
 * resets them for each row. Calls that end the process run as gtest death tests, where a child
 * process exits and the parent checks its exit code and its stderr.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "ctutil/msg.h"

namespace {

class Msg : public testing::Test {
 protected:
  void SetUp() override {
    msg_reset_all();
    cc_set_program_name("mrv_c");
  }
  void TearDown() override { msg_reset_all(); }
  // Returns what body writes to stderr. gtest allows one stderr capture at a time, so body must
  // not start its own.
  template <class Body>
  static std::string Run(Body body) {
    testing::internal::CaptureStderr();
    body();
    return testing::internal::GetCapturedStderr();
  }
};

// The label goes after the first colon that ends a head. A drive colon as in "C:/src" ends none,
// leading colons are dropped, and a colon with nothing behind it counts as no head. After the
// program name one blank follows the label, after other heads two.
TEST_F(Msg, FormatsByHeadAndRest) {
  struct Case {
    int kind;
    const char* message;
    const char* printed;
  } cases[] = {
      {MSG_ERROR, "a.c(3): syntax error", "a.c(3): Error:  syntax error\n"},
      {MSG_ERROR, "no colon here", "Error(s): no colon here\n"},
      {MSG_WARNING, "no colon here", "Warning: no colon here\n"},
      {MSG_WARNING, " unknown dialect xyz : Ansi is assumed",
       " unknown dialect xyz : Warning:  Ansi is assumed\n"},
      {MSG_ERROR, "C:\\src\\a.c(3): bad", "C:\\src\\a.c(3): Error:  bad\n"},
      {MSG_ERROR, "C:/src/a.c(3): bad", "C:/src/a.c(3): Error:  bad\n"},
      {MSG_ERROR, "f.c: first: second", "f.c: Error:  first: second\n"},
      {MSG_WARNING, "mrv_c: file d:e/a.sta ignored", "mrv_c: Warning: file d:e/a.sta ignored\n"},
      {MSG_ERROR, "mrv_c: Option -o has to be followed",
       "mrv_c: Error: Option -o has to be followed\n"},

      {MSG_ERROR, "::lead: x", "lead: Error:  x\n"},
      {MSG_ERROR, "trailing:", "Error(s): trailing:\n"},
      {MSG_SOURCE_ERROR, "f.c(1): lexical", "f.c(1): Error:  lexical\n"},
      {MSG_NONE, "nothing", ""},
      {7, "nothing", ""},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    msg_report(c.kind, c.message);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed) << c.message;
  }
}

// A fatal line names the program once, however the message begins; a colon in it cuts nothing.
TEST_F(Msg, FatalLinesNameTheProgramOnce) {
  // The printed texts are regular expressions, hence the escaped parentheses.
  const struct {
    const char* message;
    const char* printed;
  } cases[] = {
      {"mrv_c: syntax error in file x:y.sta at line 3",
       "mrv_c: Error: syntax error in file x:y.sta at line 3\nmrv_c: 1 error\\(s\\)\\.\n"},
      {"x:y.sta: No such file or directory",
       "mrv_c: Error: x:y.sta: No such file or directory\nmrv_c: 1 error\\(s\\)\\.\n"},
  };
  // Each exit happens in a child, so the parent's count stays at zero and the second case ends in
  // "1 error(s)" too. The anchors make a doubled program name fail.
  for (const auto& c : cases)
    EXPECT_EXIT(msg_report(MSG_FATAL, c.message), testing::ExitedWithCode(2),
                std::string("^") + c.printed + "$")
        << c.message;
}

TEST_F(Msg, CountsAndReturnValues) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(msg_report(MSG_WARNING, "w"), 1);
  EXPECT_EQ(msg_report(MSG_ERROR, "e"), 1);
  // Returns 2 because source errors share the running total with plain errors; warnings have their
  // own.
  EXPECT_EQ(msg_report(MSG_SOURCE_ERROR, "s"), 2);
  EXPECT_EQ(msg_report(MSG_NONE, "n"), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(msg_error_count(), 2);
  EXPECT_EQ(msg_file_error_count(), 1);
  msg_reset_file_errors();
  EXPECT_EQ(msg_file_error_count(), 0);
  // The count for the run survives the reset of the file's count.
  EXPECT_EQ(msg_run_source_error_count(), 1);
}

TEST_F(Msg, NowarningCountsButHidesWarnings) {
  bool shown = false;
  msg_follow_warnings(&shown);
  std::string out = Run([] {
    msg_report(MSG_WARNING, "hidden");
    msg_report(MSG_ERROR, "shown");
    msg_summary();
  });
  // The flag is a local variable, so following it must end before the test returns.
  msg_follow_warnings(nullptr);
  EXPECT_EQ(msg_warning_count(), 1);
  EXPECT_EQ(out, "Error(s): shown\nmrv_c: 1 error(s).\n");
}

TEST_F(Msg, SummaryTable) {
  struct Case {
    int warnings, errors;
    const char* text;
    int result;
  } cases[] = {
      {0, 0, "", 0},
      {2, 0, "mrv_c: 2 warning(s).\n", 0},
      {1, 3, "mrv_c: 1 warning(s), 3 error(s).\n", 1},
      {0, 1, "mrv_c: 1 error(s).\n", 1},
  };
  for (const auto& c : cases) {
    // Each row counts from zero; the expected texts show that the program name outlives the reset.
    msg_reset_all();
    testing::internal::CaptureStderr();
    for (int i = 0; i < c.warnings; ++i) msg_report(MSG_WARNING, "w");
    for (int i = 0; i < c.errors; ++i) msg_report(MSG_ERROR, "e");
    // Drops the messages themselves, so that the next capture holds the summary alone.
    testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    EXPECT_EQ(msg_summary(), c.result);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.text);
  }
}

TEST_F(Msg, ReportAtComposesPosition) {
  std::string out = Run([] { msg_error_at("missing ;", "x.c", 12); });
  EXPECT_EQ(out, "x.c(12): Error:  missing ;\n");
  EXPECT_EQ(msg_report_at(MSG_NONE, "x.c", 1, "m"), 0);
  // A position's message is printed whole: a colon in it (a quoted token) cuts nothing.
  struct at_case {
    int kind;
    const char* file;
    const char* message;
    const char* printed;
  };
  const at_case cases[] = {
      {MSG_SOURCE_ERROR, "a.c", "syntax error before `:'",
       "a.c(1): Error:  syntax error before `:'\n"},
      {MSG_WARNING, "a.c", "label: unused", "a.c(1): Warning:  label: unused\n"},
      {MSG_ERROR, "C:/src/a.c", "x::y", "C:/src/a.c(1): Error:  x::y\n"},
  };
  for (const at_case& c : cases) {
    std::string printed = Run([&] { msg_report_at(c.kind, c.file, 1, c.message); });
    EXPECT_EQ(printed, c.printed) << c.message;
  }
}

TEST_F(Msg, LongMessageIsCutNotOverrun) {
  std::string out = Run([] {
    std::string m(5000, 'y');
    msg_report(MSG_ERROR, m.c_str());
  });
  // The bound includes the closing newline, which must survive the cut.
  EXPECT_LE(out.size(), 1024u);
  EXPECT_EQ(out.back(), '\n');
}

TEST_F(Msg, FatalPrintsSummaryAndExitsTwo) {
  EXPECT_EXIT(msg_fatal("boom"), testing::ExitedWithCode(2),
              "mrv_c: Error: boom\nmrv_c: 1 error\\(s\\).");
}

// The handler is installed inside the death statement, so the test process keeps its own.
// ExitedWithCode needs a normal exit: death by the signal itself would fail.
TEST_F(Msg, CrashWithoutErrorsIsInternalErrorFour) {
  EXPECT_EXIT(
      {
        msg_catch_signals();
        raise(SIGSEGV);
      },
      testing::ExitedWithCode(4), "mrv_c: Internal error : Investigation required.");
}

// One error counted before the signal turns exit code 4 into 2.
TEST_F(Msg, CrashAfterErrorsIsFatalTwo) {
  EXPECT_EXIT(
      {
        msg_report(MSG_ERROR, "first");
        msg_catch_signals();
        raise(SIGILL);
      },
      testing::ExitedWithCode(2), "cannot recover from earlier errors, goodbye.");
}

}  // namespace
