// The argument check and handle decoding: what a script is told when its words do not fit.
#include <syn_c/c_formalism.h>

#include "host.h"

namespace {

class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    VTP_Init();
    C_1_Init();
    op_ = host_.Give("op", C_1_op_initdecls, "_VTP_OperatorP");
    host_.Give("form", VTP_FormalismFind("C", 1), "_VTP_FormalismP");
    host_.Give("tree", tree_, "_VTP_TreeP");
  }
  void TearDown() override { VTP_TreeDestroy(tree_); }

  Host host_;
  std::string op_;
  VTP_TreeP tree_ = VTP_TreeMake(C_1_op_meta);
};

struct Case {
  const char* script;
  Outcome expected;
};

TEST_F(Messages, WordCountsIntegersAndHandles) {
  const std::string sig = ":morvane::opNthPhylumop n  argument ";
  const Case cases[] = {
      // Too few words: the check names the first missing one, with two blanks before "argument".
      {"morvane::opNthPhylum", Error("Wrong # args. " + sig + "1")},
      {"morvane::opNthPhylum $op", Error("Wrong # args. " + sig + "2")},
      // Too many: one past the last argument, and no blank after the full stop.
      {"morvane::opNthPhylum $op 0 1", Error("Wrong # args." + sig + "3")},
      {"morvane::opNthPhylum $op x", Error("expected integer but got \"x\"" + sig + "2")},
      {"morvane::opNthPhylum $op {}", Error("expected integer but got \"\"" + sig + "2")},
      // The words are checked before any handle is decoded.
      {"morvane::opNthPhylum foo", Error("Wrong # args. " + sig + "2")},
      {"morvane::opNthPhylum foo x", Error("expected integer but got \"x\"" + sig + "2")},
      {"morvane::formName $form $form", Error("Wrong # args.:morvane::formNameparam0  argument 2")},
      // A word that is neither a handle nor "NULL" names no command here.
      {"morvane::opName foo", Error("Type error. Expected a pointer")},
      {"morvane::opName {}", Error("Type error. Expected a pointer")},
      // A handle of another pointer type, although the address is a live object.
      {"morvane::integerValue $tree", Error("Type error. Expected _VTP_AtomP")},
      {"morvane::opName $tree", Error("Type error. Expected _VTP_OperatorP")},
      {"morvane::opName NULL", Error("Type error. Expected _VTP_OperatorP")},
      {"morvane::opName _00_VTP_OperatorP", Error("Type error. Expected _VTP_OperatorP")},
      {"morvane::opName [string toupper $op]", Error("Type error. Expected _VTP_OperatorP")},
      // Texts: the empty name is a name like any other.
      {"morvane::phylumByName {} $form", Ok("NULL")},
      {"morvane::atomTypeByName {}", Ok("NULL")},
      {"morvane::opNthPhylum $op 0", Ok("NULL")},
      {"morvane::opName $op", Ok("initdecls")},
  };
  for (const Case& c : cases) EXPECT_EQ(host_.Eval(c.script), c.expected) << c.script;
}

TEST_F(Messages, ForgedHandlesAreRefused) {
  // The live operator's handle with one digit changed (well formed, but no object has it), with
  // its type changed, with a bad digit, and cut short.
  std::string moved = op_;
  moved[1] = moved[1] == '0' ? '1' : '0';
  std::string retyped = op_.substr(0, op_.find("_VTP_")) + "_VTP_PhylumP";
  std::string badDigit = op_;
  badDigit[2] = 'g';
  const Outcome malformed = Error("Type error. Expected _VTP_OperatorP");
  const std::pair<std::string, Outcome> cases[] = {
      {moved, NotLive("_VTP_OperatorP")},
      {retyped, malformed},
      {badDigit, malformed},
      {op_.substr(0, 8), malformed},
  };
  for (const auto& [forged, expected] : cases) {
    Tcl_SetVar(host_.interp(), "forged", forged.c_str(), 0);
    EXPECT_EQ(host_.Eval("morvane::opName $forged"), expected) << forged;
  }
}

TEST_F(Messages, ACommandCanStandForAHandle) {
  host_.Get(R"(
    proc foo {args} {
      if {$args ne "cget -this"} { error "called with $args" }
      return $::op
    }
    proc bar {args} { return foo }
    proc ping {args} { return pong }
    proc pong {args} { return ping }
    proc fails {args} { error nope }
    proc unknown {args} { set ::unknownCalled $args; return $::op }
  )");
  const Case cases[] = {
      {"morvane::opName foo", Ok("initdecls")},
      // An answer that is again a command name is followed.
      {"morvane::opName bar", Ok("initdecls")},
      // Two commands naming each other do not hang the script.
      {"morvane::opName ping", Error("Type error. Expected a pointer")},
      {"morvane::opName fails", Error("Type error. Expected a pointer")},
      // A command that answers with a handle of another type.
      {"proc tree {args} { return $::tree }; morvane::opName tree",
       Error("Type error. Expected _VTP_OperatorP")},
      // A missing command is not looked for through the unknown-command handler.
      {"morvane::opName nosuch", Error("Type error. Expected a pointer")},
      {"info exists ::unknownCalled", Ok("0")},
  };
  for (const Case& c : cases) EXPECT_EQ(host_.Eval(c.script), c.expected) << c.script;
}

}  // namespace
