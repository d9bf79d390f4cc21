// Scripts reach automation objects through the binding: members by name in any case, words
// converted to the declared types, objects made for the script owned until released or until
// the binding goes.
#include "mvauto/tcl_binding.h"

#include <gtest/gtest.h>
#include <tcl.h>

#include <memory>
#include <string>

#include "test_objects.h"

namespace mvauto {
// Each test gets a fresh interpreter with a binding over one CAutoProbe named "app", evaluates Tcl
// scripts in it and compares the interpreter's result with the expected text. The first two tests
// run tables of scripts, for answers and for error messages. The third is one sequence of steps in
// which handles kept in Tcl variables are used again later, and it also checks the fixture's count
// of living probes.
DispatchClasses TestDispatchClasses();

namespace {

class Binding : public ::testing::Test {
 protected:
  void SetUp() override {
    interp = Tcl_CreateInterp();
    binding = std::make_unique<CAutoTclBinding>(interp, TestDispatchClasses(), app);
    // A fatal failure here makes the framework skip the test body, so no test runs on a binding
    // that isn't ready; TearDown still runs.
    ASSERT_TRUE(binding->IsReady()) << binding->Error();
  }
  void TearDown() override {
    // The binding goes while its interpreter still exists. A test may have reset it already, and
    // then this does nothing.
    binding.reset();
    Tcl_DeleteInterp(interp);
  }
  int Eval(const std::string& script) { return Tcl_Eval(interp, script.c_str()); }
  // Holds the outcome of the latest Eval only, so read it before the next script runs.
  std::string Result() const { return Tcl_GetStringResult(interp); }
  // A failing script is reported without ending the test; the text returned is then the error
  // message.
  std::string Ok(const std::string& script) {
    EXPECT_EQ(Eval(script), TCL_OK) << script << ": " << Result();
    return Result();
  }

  // Declared before app, whose constructor raises it through the pointer and whose destructor
  // lowers it. The count therefore starts at 1 in every test.
  int alive = 0;
  CAutoProbe app{L"app", &alive};
  Tcl_Interp* interp = nullptr;
  std::unique_ptr<CAutoTclBinding> binding;
};

TEST_F(Binding, MembersAnswerInTheirTypesWhateverTheCaseOfTheirNames) {
  struct Case {
    std::string script;
    std::string answer;
  };
  // The rows share one app and run in order: Touch raises touched to 1, which both Count rows
  // after it read. In the Sum row 40000 fits only the 32-bit parameter, and -3 + 40000 gives
  // 39997.
  const Case cases[] = {
      {"tclapi::call $::mvviewer::app Name", "app"},
      {"tclapi::call $::mvviewer::app NAME", "app"},
      {"tclapi::get $::mvviewer::app name", "app"},
      {"tclapi::call $::mvviewer::app sum -3 40000", "39997"},
      {"tclapi::call $::mvviewer::app Half 3", "1.5"},
      {"tclapi::call $::mvviewer::app negate yes", "0"},
      {"tclapi::call $::mvviewer::app Peer {}", "none"},
      {"tclapi::call $::mvviewer::app Peer $::mvviewer::app", "app"},
      {"tclapi::call $::mvviewer::app Nothing", ""},
      {"tclapi::call $::mvviewer::app Touch", ""},
      {"tclapi::call $::mvviewer::app Count", "1"},
      {"tclapi::get $::mvviewer::app Count", "1"},
      // A VARIANT word: a live handle, an integer, a real, else text.
      {"tclapi::call $::mvviewer::app Echo $::mvviewer::app", "$::mvviewer::app"},
      {"tclapi::call $::mvviewer::app Echo 12", "12"},
      {"tclapi::call $::mvviewer::app Echo -2.5", "-2.5"},
      {"tclapi::call $::mvviewer::app Echo 3e10", "30000000000.0"},
      {"tclapi::call $::mvviewer::app Echo {a b}", "a b"},
      {"tclapi::call $::mvviewer::app Echo i.1.0", "i.1.0"},
      {"tclapi::call $::mvviewer::app Echo {}", ""},
  };
  for (const Case& c : cases) {
    std::string answer = c.answer;
    // Handle text is known only at run time, so this expected answer stands for the handle the
    // variable holds. Echoing an object must give back that same handle, not a new one.
    if (answer == "$::mvviewer::app") answer = Ok("set ::mvviewer::app");
    EXPECT_EQ(Ok(c.script), answer) << c.script;
  }
}

TEST_F(Binding, WrongWordsWritesAndFailuresAreScriptErrors) {
  struct Case {
    std::string script;
    std::string message;
  };
  // 40000 is refused because a 16-bit integer ends at 32767. The message for "count" spells the
  // member as declared, "Count", while the unknown "Missing" is repeated as typed. Fail shows a
  // C++ exception's text behind the member's name.
  const Case cases[] = {
      {"tclapi::call $::mvviewer::app Sum 1",
       "wrong # args: should be \"tclapi::call <object> Sum <I2> <I4>\""},
      {"tclapi::call $::mvviewer::app Name extra",
       "wrong # args: should be \"tclapi::call <object> Name\""},
      {"tclapi::call $::mvviewer::app Sum 40000 1", "expected a 16-bit integer but got \"40000\""},
      {"tclapi::call $::mvviewer::app Sum x 1", "expected integer but got \"x\""},
      {"tclapi::call $::mvviewer::app Peer i.1.0", "unknown object handle \"i.1.0\""},
      {"tclapi::call $::mvviewer::app Missing", "no method \"Missing\" in class CAutoProbe"},
      {"tclapi::set $::mvviewer::app Name x", "setting \"Name\" is not supported"},
      {"tclapi::set $::mvviewer::app count 3", "setting \"Count\" is not supported"},
      {"tclapi::call $::mvviewer::app Fail", "Fail: refused"},
      {"::mvviewer::release", "wrong # args: should be \"::mvviewer::release <object>\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Eval(c.script), TCL_ERROR) << c.script;
    EXPECT_EQ(Result(), c.message) << c.script;
  }
  EXPECT_EQ(app.touched, 0);
}

TEST_F(Binding, ObjectsLiveUntilReleasedOrUntilTheBindingGoes) {
  // Tcl's set answers the value it stores, so child holds the same handle text as $c.
  const std::string child = Ok("set c [tclapi::call $::mvviewer::app Child kid]");
  EXPECT_EQ(Ok("tclapi::call $c Name"), "kid");
  EXPECT_EQ(Ok("tclapi::call $::mvviewer::app Peer $c"), "kid");
  EXPECT_EQ(Ok("tclapi::class $c"), "CAutoProbe");
  // Each call makes a new object with a handle of its own.
  const std::string other = Ok("set d [tclapi::call $c Child grandchild]");
  EXPECT_NE(other, child);
  // The three are app, kid and grandchild. The binding owns only the last two, as app is a member
  // of the fixture.
  EXPECT_EQ(alive, 3);
  EXPECT_EQ(binding->OwnedCount(), 2u);
  Ok("::mvviewer::release $c");
  // Grandchild outlives kid, which made it: the binding owns the two separately.
  EXPECT_EQ(alive, 2);
  EXPECT_EQ(Eval("tclapi::call $c Name"), TCL_ERROR);
  // The variable c still holds the old text, but the handle no longer leads to an object.
  EXPECT_EQ(Result(), "unknown object handle \"" + child + "\"");
  EXPECT_EQ(Eval("::mvviewer::release $c"), TCL_ERROR);
  // Releasing the application object does nothing.
  Ok("::mvviewer::release $::mvviewer::app");
  EXPECT_EQ(Ok("tclapi::call $::mvviewer::app Name"), "app");
  Ok("tclapi::call $::mvviewer::app Child left");
  // No variable keeps the handle of "left", yet the object lives on beside app and grandchild.
  EXPECT_EQ(alive, 3);
  // Saved before the reset so that the later call uses the handle's text and doesn't depend on the
  // variable.
  const std::string appHandle = Ok("set ::mvviewer::app");
  binding.reset();
  // Grandchild and left, neither released by the script, go with the binding; app remains.
  EXPECT_EQ(alive, 1);
  EXPECT_EQ(Eval("tclapi::call " + appHandle + " Name"), TCL_ERROR);
  EXPECT_EQ(Eval("tclapi::call $d Name"), TCL_ERROR);
}

}  // namespace
}  // namespace mvauto
