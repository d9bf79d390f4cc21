/*
 * Exercises the exception layer: Exception_Protect runs a body and, if something is raised in it,
 * a handler that can query, describe or pass on the exception. The state lives in globals
 * (_exception_CurLock for the open frame, _exception_Raised and _exception_Value for the current
 * exception), so the tests also check that these are restored when frames close. Raising with no
 * frame open ends the process, and those cases therefore run as death tests.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "vmcore/exception.h"

namespace {

TEST(ExceptionDeath, RaiseWithoutFrameIsFatal) {
  EXPECT_EXIT(_Exception_Raise(&EX_HASH_EXIST, nullptr), testing::ExitedWithCode(EXIT_FAILURE), "");
}

// Standard output is flushed before the redirection so that text already buffered does not end up
// in the captured stream. The statement runs in the child process, so the changed descriptor does
// not affect the tests that follow.
TEST(ExceptionDeath, FatalMessageGoesToStandardOutput) {
  // The death test captures stderr only; check the text through a child that redirects it.
  EXPECT_EXIT(
      {
        std::fflush(stdout);
        dup2(2, 1);
        _Exception_Raise(&EX_HASH_EXIST, nullptr);
      },
      testing::ExitedWithCode(EXIT_FAILURE),
      "Fatal error: exception <EX_HASH_EXIST> was not caught\n");
}

TEST(Exception, ParentChainTests) {
  struct Case {
    const Exception_ObjectS* asked;
    int expected;
  };
  // Null means that no frame is open; the same check after the frame shows that closing it
  // unlinked it.
  EXPECT_EQ(_exception_CurLock, nullptr);
  Exception_Protect(
      [] {
        // Nothing has been raised yet, so even the exact object gives 0 here.
        EXPECT_EQ(_Exception_Raised(&EX_NOMEM), 0);
        _Exception_Raise(&EX_NOMEM, nullptr);
      },
      [] {
        // A query matches the raised object itself or one of its ancestors: EX_NOMEM answers to
        // EX_ALLOC as well. EX_ANY is no wildcard in spite of its name, and EX_HASH belongs to
        // another family.
        for (Case c : {Case{&EX_NOMEM, 1}, Case{&EX_ALLOC, 1}, Case{&EX_ANY, 0}, Case{&EX_HASH, 0}})
          EXPECT_EQ(_Exception_Raised(c.asked), c.expected) << c.asked->name;
        EXPECT_STREQ(Exception_Text(), "Not enough memory");
      });
  EXPECT_EQ(_exception_CurLock, nullptr);
  EXPECT_EQ(_exception_Raised, nullptr);
}

TEST(Exception, OuterHandlerCatchesByParentAfterInnerPassesItOn) {
  // Static, so that the lambda without captures can name it and the outer handler can compare the
  // very same pointer.
  static char path[] = "x.c";
  std::string seen;
  Exception_Protect(
      [&] {
        Exception_Protect([] { _Exception_Raise(&EX_CIO_FILE_OPEN, path); },
                          [] {
                            // A handler that simply returns counts as having dealt with the
                            // exception. This one would do so for EX_HASH, but a file error does
                            // not match, so it goes on to the outer frame.
                            if (_Exception_Raised(&EX_HASH)) return;
                            Exception_Reraise();
                          });
        // Passing on from the inner handler leaves this body at once, so reaching this line means
        // the exception was swallowed.
        ADD_FAILURE() << "not reached";
      },
      [&] {
        EXPECT_TRUE(_Exception_Raised(&EX_CIO_FILE));
        EXPECT_EQ(_exception_Value, path);
        // The match was made through the parent, yet the raised object is still the specific one.
        seen = _exception_Raised->name;
      });
  EXPECT_EQ(seen, "EX_CIO_FILE_OPEN");
}

TEST(Exception, PassedOnTwiceReachesTheOutermostFrame) {
  // Each frame passes the exception on from its handler: the outer one must still get it, and
  // the frames it leaves behind stay closed.
  static char path[] = "y.c";
  bool outer = false;
  auto passOn = [] { Exception_Reraise(); };
  Exception_Protect(
      [&] {
        Exception_Protect(
            [&] {
              Exception_Protect([] { _Exception_Raise(&EX_CIO_FILE_OPEN, path); }, passOn);
              ADD_FAILURE() << "not reached";
            },
            passOn);
        ADD_FAILURE() << "not reached";
      },
      [&] { outer = _Exception_Raised(&EX_CIO_FILE) != 0 && _exception_Value == path; });
  EXPECT_TRUE(outer);
  // A frame left linked by the two passes would receive this new raise in place of the frame
  // opened here.
  bool again = false;
  Exception_Protect([] { _Exception_Raise(&EX_CIO_FILE_OPEN, path); }, [&] { again = true; });
  EXPECT_TRUE(again);
}

TEST(Exception, GlobalsRestoredAfterNestedFrameHandled) {
  // The nested frame opens inside a handler and overwrites the current exception with its own.
  // When it closes, the outer object and value must be back, or the rest of the outer handler
  // would describe the wrong exception.
  static char outerValue[] = "outer";
  Exception_Protect([] { _Exception_Raise(&EX_HELP, outerValue); },
                    [] {
                      Exception_Protect([] { _Exception_Raise(&EX_NOMEM, nullptr); },
                                        [] { EXPECT_TRUE(_Exception_Raised(&EX_NOMEM)); });
                      EXPECT_EQ(_exception_Raised, &EX_HELP);
                      EXPECT_EQ(_exception_Value, outerValue);
                      EXPECT_STREQ(Exception_Text(), "outer");
                    });
}

// EX_HASH_NOT_FOUND has no text handler, so asking for its text raises EX_NO_HANDLER from within
// the handler. The extra frame catches that, and the globals are read inside its handler because
// they are restored once it closes.
TEST(Exception, HandlerlessExceptionRaisesNoHandler) {
  bool noHandler = false;
  Exception_Protect([] { _Exception_Raise(&EX_HASH_NOT_FOUND, nullptr); },
                    [&] {
                      Exception_Protect([] { Exception_Text(); },
                                        [&] {
                                          noHandler = _Exception_Raised(&EX_NO_HANDLER) &&
                                                      _exception_Value == EX_HANDLER_STRING();
                                        });
                    });
  EXPECT_TRUE(noHandler);
}

TEST(Exception, SavedAreasWrittenBackLaterFirst) {
  int a = 1, b = 2;
  Exception_Protect(
      [&] {
        // The saved copies are a=1, a=10 and b=2. Written back from the last to the first they
        // give b=2, a=10 and finally a=1; the opposite order would leave a at 10.
        Exception_SaveArea(&a, sizeof a);
        a = 10;
        Exception_SaveArea(&a, sizeof a);  // saved again: holds 10, written back first
        Exception_SaveArea(&b, sizeof b);
        a = 100;
        b = 200;
        _Exception_Raise(&EX_ANY, nullptr);
      },
      [] { EXPECT_STREQ(Exception_Text(), "Unexpected error 'ANY' - call maintenance"); });
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  // A frame that closes normally drops its areas.
  Exception_Protect(
      [&] {
        Exception_SaveArea(&a, sizeof a);
        a = 5;
      },
      [] {});
  EXPECT_EQ(a, 5);
}

TEST(Exception, AssertionTextAndStderr) {
  std::string text;
  testing::internal::CaptureStderr();
  Exception_Protect([] { _Vm_AssertError("bad", "here", 7); }, [&] { text = Exception_Text(); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Internal error bad\n\tfile here, line 7\n");
  EXPECT_EQ(text, "Internal error bad\n\tfile here, line 7\n");
}

TEST(Exception, FamilyTexts) {
  struct Case {
    const Exception_ObjectS* object;
    const char* value;
    const char* text;
  };
  // The value can change the wording: EX_DIC with a null value names the exception itself, and
  // with "w" it reports a bad translation.
  const Case cases[] = {
      {&EX_MSG_BAD_LANG, "xx", "Unsupported language 'xx'"},
      {&EX_MSG_BAD_CATALOG, "a.map", "Internal : bad message file a.map, call maintenance"},
      {&EX_MSG_BAD_PARAM, "k", "Internal : bad message 'k', call maintenance"},
      {&EX_MSG, nullptr, "Internal : exception 'EX_MSG', call maintenance"},
      {&EX_DIC, nullptr, "Internal : exception 'EX_DIC', call maintenance"},
      {&EX_DIC, "w", "Internal : bad translation 'w', call maintenance"},
      {&EX_FAST_INSTAL_VAR, "AUDIT_C_HOME", "Variable AUDIT_C_HOME must be set"},
      {&EX_HELP, "see help", "see help"},
  };
  for (const Case& c : cases) {
    std::string text;
    Exception_Protect([&] { _Exception_Raise(c.object, c.value); },
                      [&] { text = Exception_Text(); });
    EXPECT_EQ(text, c.text) << c.object->name;
  }
}

// A raise unwinds the C++ stack, so locals between the raise and its frame are destroyed, here
// exactly once. Code under Exception_Protect can rely on destructors for its cleanup.
TEST(Exception, OrdinaryCxxUnwindingStillRunsDestructors) {
  int destroyed = 0;
  struct Guard {
    int* n;
    ~Guard() { ++*n; }
  };
  Exception_Protect(
      [&] {
        Guard g{&destroyed};
        _Exception_Raise(&EX_NOMEM, nullptr);
      },
      [] {});
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
