// A kernel exception inside a command becomes the command's error, with the kernel's frame chain
// and exception state as they were before the command.
#include <vmcore/exception.h>

#include "host.h"

namespace {

const Exception_ObjectS* toRaise;
const void* toRaiseValue;

// An atom type whose equal operation raises what the test chose.
int RaisingEqual(VTP_AtomP, VTP_AtomP) { _Exception_Raise(toRaise, toRaiseValue); }

// No text handler on its chain: the command is told the exception's name.
const Exception_ObjectS kOrphan = {"EX_ORPHAN", ExceptionFunc_EX_ANY, nullptr};

TEST(Exceptions, BecomeErrorsWithTheirTextAndLeaveTheKernelStateAsItWas) {
  VTP_Init();
  VTP_AtomTypeS raising = {"raising", nullptr, nullptr, RaisingEqual, nullptr, nullptr, nullptr};
  Host host;
  host.Give("raising", &raising, "_VTP_AtomTypeP");
  host.Give("a", Morvane_NewAtomHandleObj(host.interp(), &raising, &raising, nullptr));

  struct Case {
    const Exception_ObjectS* raised;
    const void* value;
    const char* text;
  };
  const Case cases[] = {
      {&EX_NOMEM, nullptr, "Not enough memory"},
      {&EX_VTP_FILE, "grammar.ast", "input/output error, file grammar.ast"},
      {&kOrphan, nullptr, "EX_ORPHAN"},
  };
  // The host's own frame, with an exception being handled, around the command.
  Exception_Frame outer;
  _exception_Raised = &EX_HELP;
  _exception_Value = "help value";
  for (const Case& c : cases) {
    toRaise = c.raised;
    toRaiseValue = c.value;
    EXPECT_EQ(host.Eval("morvane::atomEqual $a $raising NULL"), Error(c.text));
    EXPECT_EQ(_exception_CurLock, outer.Record());
    EXPECT_EQ(_exception_Raised, &EX_HELP);
    EXPECT_EQ(_exception_Value, "help value");
  }
}

}  // namespace
