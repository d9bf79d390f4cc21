// The hook interpreter: the installed mrv_c.tcl is sourced, hooks receive file names as words,
// and a failing hook is reported as an error without ending the run.
#include "analyzer/tcl_session.h"

#include <gtest/gtest.h>
#include <tcl.h>

#include <string>

#include "ctutil/files.h"
#include "ctutil/msg.h"
#include "platform/path.h"

namespace {

std::string global(const char* name) {
  const char* value = Tcl_GetVar(cc_tcl_interp(), name, TCL_GLOBAL_ONLY);
  return value ? value : "(unset)";
}

// The test program runs from the build folder's tests/, beside its Scripts/.
void start() {
  cc_set_program_path(plat::path::ExecutablePath().c_str());
  cc_tcl_start();
}

TEST(TclSession, HooksReceiveTheirArgumentsAsWords) {
  start();
  Tcl_Interp* interp = cc_tcl_interp();
  ASSERT_NE(interp, nullptr);
  cc_tcl_start();  // once per process
  EXPECT_EQ(cc_tcl_interp(), interp);
  // The installed hooks are there; record what they receive instead.
  ASSERT_EQ(Tcl_Eval(interp, "info procs mrv_c::onFile"), TCL_OK);
  EXPECT_STREQ(Tcl_GetStringResult(interp), "::mrv_c::onFile");
  ASSERT_EQ(
      Tcl_Eval(interp,
               "proc mrv_c::onFile {source} {set ::seen [list file $source]}\n"
               "proc mrv_c::onFileSkipped {source sta} {set ::seen [list skipped $source $sta]}\n"
               "proc mrv_c::onComponent {args} {set ::seen [list component {*}$args]}\n"
               "proc ::mrv_c::doMetrics {} {set ::seen metrics}"),
      TCL_OK);

  struct hook_case {
    void (*call)();
    const char* seen;
  };
  const hook_case cases[] = {
      {[] { cc_tcl_on_file("a [set ::hacked 1] $b.c"); }, "file {a [set ::hacked 1] $b.c}"},
      {[] { cc_tcl_on_file_skipped("x y.c", "x;y.sta"); }, "skipped {x y.c} {x;y.sta}"},
      {[] { cc_tcl_on_component("{f}", 42); }, "component {{f}} 42"},
      {[] { cc_tcl_do_metrics(); }, "metrics"},
  };
  for (const hook_case& c : cases) {
    c.call();
    EXPECT_EQ(global("seen"), c.seen);
  }
  EXPECT_EQ(global("hacked"), "(unset)");
  EXPECT_NE(global("Repository"), "(unset)");
}

TEST(TclSession, AFailingHookIsAnError) {
  start();
  ASSERT_EQ(Tcl_Eval(cc_tcl_interp(), "proc ::mrv_c::doMetrics {} {error broken}"), TCL_OK);
  const int before = msg_error_count();
  testing::internal::CaptureStderr();
  cc_tcl_do_metrics();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(msg_error_count(), before + 1);
  EXPECT_NE(err.find("broken"), std::string::npos) << err;
}

}  // namespace
