// The rule-engine commands over a model built by the real front end from a small source.
#include <gtest/gtest.h>

#include <tcl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "ccfront/options.h"
#include "ccfront/session.h"
#include "ccrules/driver.h"
#include "ccrules/engine.h"
#include "ccrules/lifetime.h"
#include "ccrules/program.h"
#include "ccrules/recovery.h"
#include "ccrules/violations.h"
#include "ctutil/msg.h"
#include "mrv_test/support.h"

namespace {

const char kSource[] =
    "static int helper(int x)\n"   // 1
    "{\n"                          // 2
    "    switch (x) {\n"           // 3
    "    case 1: return 1;\n"      // 4
    "    default: return 0;\n"     // 5
    "    }\n"                      // 6
    "}\n"                          // 7
    "\n"                           // 8
    "int compute(int v)\n"         // 9
    "{\n"                          // 10
    "    int r = 0;\n"             // 11
    "    switch (v) {\n"           // 12
    "    case 2: r = 2; break;\n"  // 13
    "    }\n"                      // 14
    "    if (v < 0) goto done;\n"  // 15
    "    r = helper(v);\n"         // 16
    "    { ; }\n"                  // 17
    "done:\n"                      // 18
    "    return r;\n"              // 19
    "}\n";                         // 20

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
    s.replace(p, from.size(), to);
  return s;
}

class RuleEngine : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_.emplace("norms_engine");
    dir_ = scratch_->Path().string();
    path_ = dir_ + "/sample.c";
    msg_reset_all();
    norms_front_install();
    norms_values_init();
    build_model(kSource);
    interp_ = Tcl_CreateInterp();
    norms_register_commands(interp_);
    ASSERT_EQ(Tcl_Eval(interp_,
                       "proc keep {o} {global got; set got $o; return 0}\n"
                       "proc first {o} {return 0}\n"
                       "proc goto {} {global got; MapRole application instruction "
                       "-filterclass InstructionGoto keep; return $got}\n"),
              TCL_OK);
  }
  static void TearDownTestSuite() {
    Tcl_DeleteInterp(interp_);
    norms_model_free();
    norms_values_free();
    scratch_.reset();
  }

  // A new model of the source, written to the sample file.
  static void build_model(const char* source) {
    std::ofstream(path_) << source;
    norms_model_init();
    // Through the outside preprocessor of the installation (-nocccp would stay on for the
    // rest of the process).
    cc_front().full_prepro = std::string(MRV_INSTALL_DIR) + "/bin/full_prepro";
    std::vector<std::string> args{"mrv_norms_c", "-c"};
    cc_split_command_line(args, path_.c_str());
    norms_run_command_line(args);
    cc_free_options();
    cc_front().full_prepro.clear();
  }

  // Result text of a script, or "ERROR: " and the error text.
  static std::string eval(const std::string& script) {
    int code = Tcl_Eval(interp_, replace_all(script, "%F", path_).c_str());
    std::string r = Tcl_GetStringResult(interp_);
    return code == TCL_OK ? r : "ERROR: " + r;
  }

  static inline std::optional<mrv::test::ScratchDir> scratch_;
  static inline std::string dir_, path_;
  static inline Tcl_Interp* interp_ = nullptr;
};

TEST_F(RuleEngine, CommandTable) {
  struct Case {
    const char* script;
    const char* expected;  // %F: the source's path
  } cases[] = {
      {"llength [Classes]", "146"},
      {"lindex [classes] 75", "InstructionGoto"},
      {"Class application", "Application"},
      {"Class [GetRole application scopeGlobal]", "ScopeGlobal"},
      {"Class {}", ""},
      {"GetRole application file", "ERROR: file: multiplicity > 1"},
      {"GetRole application foo", "ERROR: foo: no such role"},
      {"GetRole {} scopeGlobal", ""},
      {"GetRole application", "ERROR: usage: GetRole sourceObject roleName"},
      {"MapRole application instruction -filterclass InstructionGoto", "1"},
      {"maprole application instruction -filterclass InstructionSwitch", "2"},
      {"MapRole application instruction -filterclass {InstructionS*}", "2"},
      {"MapRole application instruction -filterclass InstructionSwitch first", "1"},
      {"MapRole application label -filterclass LabelCase", "2"},
      {"MapRole application label -filterclass LabelDefault", "1"},
      {"MapRole application instruction -filter {string equal x}", "0"},
      {"MapRole application instruction -filterclass",
       "ERROR: usage: MapRole sourceObject roleName ?-filter filterScript? ?script?"},
      {"MapRole application instruction -filterclass Bogus",
       "ERROR: usage: MapRole sourceObject roleName ?-filter filterScript? ?script?"},
      {"MapRole application scopeGlobal sequence first",
       "ERROR: sequence: no such role for class ScopeGlobal"},
      {"MapRole application instruction -filter {error boom}", "ERROR: boom"},
      {"Get [goto] line", "15"},
      // One name object used as an attribute, a role and a command name in turn.
      {"set a line; list [Get [goto] $a] [catch {GetRole [goto] $a} m] $m [Get [goto] $a]",
       "15 1 {line: no such role} 15"},
      {"set r file; list [Get [GetRole [goto] $r] pathname] [$r tail $r/x] "
       "[catch {Get [goto] $r} m] $m [Class [GetRole [goto] $r]]",
       "%F x 1 {file: no such attribute} File"},
      {"Get [GetRole [goto] file] pathname", "%F"},
      {"Get [GetRole [goto] target] line", "18"},
      {"Name [GetRole [GetRole [goto] target] symbol]", "compute done"},
      {"Class [Object compute]", "FunctionBuiltout"},
      {"Name [Object compute]", "compute"},
      {"Object helper", ""},
      {"Name [Object [list %F helper]]", "%F helper"},
      {"Class [Object [list %F]]", "File"},
      {"Class [Object [list compute done]]", "LabelIdent"},
      {"Get i.77.deadbeef line", "ERROR: i.77.deadbeef: ill formed object id"},
      {"Get i.200.1 line", "ERROR: i.200.1: ill formed object id"},
      {"Get [goto]x line", "ERROR: i.76.%ADDR%x: ill formed object id"},
      {"Get {} line", ""},
      {"Get application line", "ERROR: line: no such attribute for class Application"},
      {"Get application foo", "ERROR: foo: no such attribute"},
      {"llength [lsearch -all [RolesOf InstructionReturn] expression]", "2"},
      {"AttributesOf [goto]", "line"},
      {"RolesOf Bogus", "ERROR: Bogus: no such class"},
      {"isNullObject {}", "1"},
      {"isNullObject application", "0"},
      {"isSameObject application application", "1"},
      {"isSameClass {} {}", "1"},
      {"isSameClass [goto] {}", "0"},
      {"isClassObject InstructionIf {Instruction[GB]*} [goto]", "1"},
      {"orClassObject InstructionIf {} [goto]", "0"},
      {"isClassObject InstructionGoto Bogus [goto]", "ERROR: Bogus: no such class"},
      {"NrmwObj null {}", "1"},
      {"NrmwObj equal [goto] [goto]", "1"},
      {"nrmwObj sameclass application [goto]", "0"},
      {"NrmwObj bogus a", "ERROR: bad option \"bogus\": must be equal, sameclass, or null"},
      {"NrmwObj equal a", "ERROR: usage: NrmwObj equal o1 o2 | sameclass o1 o2 | null o"},
      {"NrmwObj x", "ERROR: wrong # args: should be \"NrmwObj option arg ?arg ...?\""},
      {"switchClass [goto] {ExpressionConstant - ExpressionSymbol {set a A} default {set b B}}",
       "B"},
      {"switchClass [goto] {InstructionGoto - ExpressionSymbol {set a A} default {set b B}}", "A"},
      {"switchClass {} {default {set b B}}", ""},
      {"switchClass [goto] {a}", "ERROR: not an even number of element"},
      {"switchClass [goto] {InstructionGoto -}", "ERROR: missing last action"},
      {"switchClass [goto] {default a default b}", "ERROR: too many defaults"},
      {"switchClass [goto] {Nope* x}", "ERROR: Nope*: no such class"},
      {"Violation application \"a\\nb\"", "ERROR: Violation: ruleName may not contain '\\n'"},
      {"violation application r \"a\\nb\"", "ERROR: violation: message may not contain '\\n'"},
      {"Violation [Object compute] R", "ERROR: Violation: %FN: no localization"},
      {"ViolationRaw x.c notanumber R",
       "ERROR: usage: ViolationRaw pathName line ruleName ?message?"},
      {"_breakpoint 1 2 3", ""},
  };
  const std::string gotoHandle = eval("goto");
  ASSERT_EQ(gotoHandle.compare(0, 5, "i.76."), 0) << gotoHandle;
  // The address in lower-case hexadecimal, without prefix or leading zeros.
  EXPECT_EQ(gotoHandle.find_first_not_of("0123456789abcdef", 5), std::string::npos) << gotoHandle;
  EXPECT_NE(gotoHandle[5], '0') << gotoHandle;
  const std::string fn = eval("Object compute");
  for (const Case& c : cases) {
    std::string expected = replace_all(c.expected, "%ADDR%", gotoHandle.substr(5));
    expected = replace_all(expected, "%FN", fn);
    expected = replace_all(expected, "%F", path_);
    EXPECT_EQ(eval(c.script), expected) << c.script;
  }
}

TEST_F(RuleEngine, ViolationRowsCarryModuleComponentAndLine) {
  FILE* table = std::tmpfile();
  ASSERT_NE(table, nullptr);
  norms_violation_set_table(table);
  EXPECT_EQ(eval("Violation [goto] NoGoto {goto statement}"), "");
  EXPECT_EQ(eval("MapRole application label -filterclass LabelDefault keep; Violation $got D"), "");
  EXPECT_EQ(eval("Violation application Whole"), "");
  EXPECT_EQ(eval("Violation none Checked"), "");
  EXPECT_EQ(eval("ViolationRaw some/where.c 7 Raw text"), "");
  norms_violation_set_table(nullptr);
  std::rewind(table);
  std::stringstream got;
  for (int c; (c = std::fgetc(table)) != EOF;) got << static_cast<char>(c);
  std::fclose(table);
  const std::string expected = replace_all(
      "\"%F\"\t\"compute\"\t15\t\"NoGoto\"\t\"goto statement\"\n"
      "\"%F\"\t\"sample/helper\"\t5\t\"D\"\t\"\"\n"
      "\"\"\t\"\"\t0\t\"Whole\"\t\"\"\n"
      "\"\"\t\"\"\t-1\t\"Checked\"\t\"\"\n"
      "\"some/where.c\"\t\"\"\t7\t\"Raw\"\t\"text\"\n",
      "%F", path_);
  EXPECT_EQ(got.str(), expected);
}

TEST_F(RuleEngine, HandlesOfAnEarlierModelAreRejected) {
  const std::string handle = eval("goto");
  // Another model replaces the one the handle came from.
  norms_model_free();
  norms_model_init();
  EXPECT_EQ(eval("Get " + handle + " line"), "ERROR: " + handle + ": ill formed object id");
  EXPECT_EQ(eval("MapRole application instruction -filterclass InstructionGoto"), "0");
}

// A class filter passes the same records whether it comes before or after a filter script, and
// the element variable ends as the last record visited, refused or not.
TEST_F(RuleEngine, ClassFiltersAndTheElementVariable) {
  build_model(kSource);
  ASSERT_EQ(eval("proc last {o} {global l; set l $o; return 1}\n"
                 "proc yes {o} {return 1}\n"
                 "proc cls {o} {global c; lappend c [Class $o]; return 1}"),
            "");
  EXPECT_EQ(eval("MapRole application instruction last; "
                 "MapRole application instruction -filterclass InstructionGoto yes; "
                 "expr {$__n_r_m_w__ eq $l && [Class $l] ne {InstructionGoto}}"),
            "1");
  EXPECT_EQ(eval("set c {}; MapRole application instruction -filterclass InstructionSwitch cls; "
                 "set a $c; set c {}; "
                 "MapRole application instruction -filter yes -filterclass InstructionSwitch cls; "
                 "list [expr {$a eq $c}] [llength $a] [lsort -unique $a]"),
            "1 2 InstructionSwitch");
}

// A script given to MapRole inside a proc called for every object runs as often, and sees the
// commands as they are at each call, as the same walk written out; also when many different
// scripts have been given.
TEST_F(RuleEngine, ScriptsOfNestedAndRepeatedWalks) {
  build_model(kSource);
  ASSERT_EQ(eval("proc inner {o} {global n; incr n; return 1}\n"
                 "proc outer {o} {MapRole $o sequence inner; return 1}\n"
                 "proc step {i o} {global n; incr n $i; return 1}\n"
                 "proc yes {o} {return 1}"),
            "");
  const std::string direct =
      eval("MapRole application instruction -filterclass InstructionBlock sequence -filter yes");
  ASSERT_NE(direct, "0");
  EXPECT_EQ(
      eval("set n 0; MapRole application instruction -filterclass InstructionBlock outer; set n"),
      direct);
  EXPECT_EQ(eval("proc inner {o} {global n; incr n 2; return 1}\n"
                 "set n 0; MapRole application instruction -filterclass InstructionBlock outer; "
                 "expr {$n / 2}"),
            direct);
  EXPECT_EQ(eval("set wrong {}\n"
                 "for {set i 1} {$i <= 100} {incr i} {\n"
                 "  set n 0\n"
                 "  MapRole application instruction -filterclass InstructionBlock sequence [list "
                 "step $i]\n"
                 "  if {$n != $i * " +
                 direct +
                 "} {lappend wrong $i}\n"
                 "}\n"
                 "set wrong"),
            "");
}

// Every object of a chain of roles is the element the scripts see, also after a filter script
// set the variable to something else, and the variable ends as the last object visited.
TEST_F(RuleEngine, TheElementAlongAChainOfRoles) {
  build_model(kSource);
  ASSERT_EQ(eval("proc yes {o} {return 1}\n"
                 "proc cls {o} {global c; lappend c [Class $o]; return 1}\n"
                 "proc visited {o} {global v; set v $o; return 1}"),
            "");
  struct Case {
    const char* script;
    const char* expected;
  } cases[] = {
      {"MapRole application instruction -filterclass InstructionSwitch body sequence tag "
       "-filterclass LabelDefault",
       "1"},
      {"set c {}; MapRole application instruction -filterclass InstructionSwitch body sequence "
       "tag -filterclass LabelDefault cls; set c",
       "LabelDefault"},
      {"set c {}; MapRole application instruction -filterclass InstructionSwitch "
       "-filter {set __n_r_m_w__ bogus; yes} cls; set c",
       "InstructionSwitch InstructionSwitch"},
      {"set c {}; MapRole application instruction -filterclass InstructionSwitch "
       "-filter {set __n_r_m_w__ bogus; yes} body -filter yes -filterclass InstructionBlock "
       "sequence -filterclass InstructionReturn cls; set c",
       "InstructionReturn InstructionReturn"},
      // The last object visited at any step, whether a filter took it or not, with or without
      // scripts to run.
      {"MapRole application instruction -filterclass InstructionSwitch body sequence yes; "
       "set a $__n_r_m_w__; "
       "MapRole application instruction -filterclass InstructionSwitch body sequence "
       "-filterclass LabelDefault; "
       "list [expr {$a eq $__n_r_m_w__}] [Class $a]",
       "1 InstructionDefinition"},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.script), c.expected) << c.script;
}

// A handle read by a command and kept in a variable is refused once the model it came from is
// gone.
TEST_F(RuleEngine, AKeptHandleOfAnEarlierModelIsRefused) {
  build_model(kSource);
  ASSERT_EQ(eval("set kept [goto]; list [Get $kept line] [Class $kept]"), "15 InstructionGoto");
  const std::string text = eval("set kept");
  norms_model_free();
  norms_model_init();
  EXPECT_EQ(eval("Get $kept line"), "ERROR: " + text + ": ill formed object id");
  build_model(kSource);
  EXPECT_EQ(eval("Get [goto] line"), "15");
}

// A handle a command returns is the same text as the object's handle however it is used: read
// by the commands, compared or printed as a string, used in a violation, or printed only once
// its model is gone.
TEST_F(RuleEngine, HandlesReturnedByCommandsReadAndPrintAsTheirText) {
  build_model(kSource);
  const std::string text = eval("GetRole [goto] target");
  ASSERT_EQ(text.compare(0, 2, "i."), 0) << text;
  struct Case {
    const char* script;
    const char* expected;  // %H: the text above
  } cases[] = {
      {"set h [GetRole [goto] target]", "%H"},
      {"string equal [GetRole [goto] target] %H", "1"},
      {"set h [GetRole [goto] target]; list [Get $h line] [string length $h] [Get $h line]",
       "18 %N 18"},
      {"isSameObject [GetRole [goto] target] %H", "1"},
      {"dict get [dict create [GetRole [goto] target] x] %H", "x"},
      {"Class [lindex [list [GetRole [goto] target]] 0]", "LabelIdent"},
  };
  for (const Case& c : cases) {
    std::string expected = replace_all(c.expected, "%H", text);
    expected = replace_all(expected, "%N", std::to_string(text.size()));
    EXPECT_EQ(eval(replace_all(c.script, "%H", text)), expected) << c.script;
  }
  // Made now, never printed: its text, made once the model is gone, is still the object's.
  ASSERT_EQ(eval("set unprinted [GetRole [goto] target]; Class $unprinted"), "LabelIdent");
  norms_model_free();
  norms_model_init();
  EXPECT_EQ(eval("Get $unprinted line"), "ERROR: " + text + ": ill formed object id");
  build_model(kSource);
}

// Class filters one after the other keep what all of them keep, before a filter script and
// after it.
TEST_F(RuleEngine, SuccessiveClassFiltersKeepWhatAllKeep) {
  build_model(kSource);
  ASSERT_EQ(eval("proc yes {o} {return 1}"), "");
  struct Case {
    const char* filters;
    const char* count;
  } cases[] = {
      {"-filterclass {InstructionS*} -filterclass InstructionSwitch", "2"},
      {"-filterclass InstructionSwitch -filterclass {InstructionS*}", "2"},
      {"-filterclass InstructionGoto -filterclass InstructionSwitch", "0"},
      {"-filterclass {Instruction*} -filterclass {InstructionG*} -filterclass {*Goto}", "1"},
      {"-filterclass InstructionSwitch -filter yes -filterclass InstructionGoto", "0"},
      {"-filterclass {InstructionS*} -filter yes -filterclass InstructionSwitch", "2"},
      {"-filter yes -filterclass InstructionGoto -filterclass {InstructionG*}", "1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(eval(std::string("MapRole application instruction ") + c.filters), c.count)
        << c.filters;
}

// The application's lists (instructions, expressions, labels): a walk by class visits the
// records of those classes in the order of the whole walk, under their own class; a script
// answering false stops the walk at the record it was given, which the element variable keeps.
TEST_F(RuleEngine, ListWalksByClassAgreeWithTheWholeWalk) {
  build_model(kSource);
  ASSERT_EQ(eval("proc collect {o} {global all; lappend all [list $o [Class $o]]; return 1}\n"
                 "proc third {o} {global n; incr n; expr {$n < 3}}\n"
                 "proc byClass {role} {\n"
                 "  global all\n"
                 "  set all {}\n"
                 "  set n [MapRole application $role collect]\n"
                 "  set whole $all\n"
                 "  set wrong {}\n"
                 "  foreach c [lsort -unique [lmap e $whole {lindex $e 1}]] {\n"
                 "    set all {}\n"
                 "    MapRole application $role -filterclass $c collect\n"
                 "    if {$all ne [lsearch -all -inline -index 1 $whole $c]} {lappend wrong $c}\n"
                 "  }\n"
                 "  list $n [expr {$n == [llength $whole]}] $wrong\n"
                 "}"),
            "");
  struct Case {
    const char* role;
    const char* expected;  // count, whether every record was collected once, classes that differ
  } cases[] = {
      {"instruction", "19 1 {}"},
      {"expression", "%E 1 {}"},
      {"label", "4 1 {}"},
  };
  const std::string expressions = eval("MapRole application expression");
  for (const Case& c : cases)
    EXPECT_EQ(eval(std::string("byClass ") + c.role), replace_all(c.expected, "%E", expressions))
        << c.role;
  EXPECT_EQ(eval("set all {}; MapRole application instruction collect; set whole $all; "
                 "set n 0; list [MapRole application instruction third] "
                 "[expr {$__n_r_m_w__ eq [lindex $whole 2 0]}]"),
            "3 1");
  EXPECT_EQ(eval("lsearch [lmap e $whole {lindex $e 1}] Instruction"), "-1");
}

// A violation names the function holding it in the model of the moment, also when an earlier
// model (whose records the new one may reuse) placed violations before.
TEST_F(RuleEngine, ViolationComponentFollowsTheCurrentModel) {
  auto component = [&] {
    FILE* table = std::tmpfile();
    EXPECT_NE(table, nullptr);
    norms_violation_set_table(table);
    EXPECT_EQ(eval("Violation [goto] NoGoto"), "");
    norms_violation_set_table(nullptr);
    std::rewind(table);
    std::string row;
    for (int c; (c = std::fgetc(table)) != EOF;) row += static_cast<char>(c);
    std::fclose(table);
    return row;
  };
  build_model(kSource);
  EXPECT_EQ(component(), replace_all("\"%F\"\t\"compute\"\t15\t\"NoGoto\"\t\"\"\n", "%F", path_));
  build_model(
      "int first(int v)\n{\n    return v;\n}\n"
      "int later(int v)\n{\n    if (v) goto out;\nout:\n    return v;\n}\n");
  EXPECT_EQ(component(), replace_all("\"%F\"\t\"later\"\t7\t\"NoGoto\"\t\"\"\n", "%F", path_));
  build_model(kSource);
}

// Violations on returns, labels and constants of both functions, asked for in an order that
// goes from one function to the other and back: each row names the function it lies in.
TEST_F(RuleEngine, ViolationsAlternatingBetweenFunctionsNameTheirOwn) {
  FILE* table = std::tmpfile();
  ASSERT_NE(table, nullptr);
  norms_violation_set_table(table);
  EXPECT_EQ(eval("set all {}\n"
                 "proc add {o} {global all; lappend all $o; return 1}\n"
                 "MapRole application instruction -filterclass InstructionReturn add\n"
                 "MapRole application label -filterclass LabelCase add\n"
                 "MapRole application expression -filterclass ExpressionConstant add\n"
                 "set n [llength $all]\n"
                 "for {set i 0} {$i < $n} {incr i} {\n"
                 "  Violation [lindex $all $i] Here\n"
                 "  Violation [lindex $all [expr {$n - 1 - $i}]] Here\n"
                 "}\n"
                 "set n"),
            "12");
  norms_violation_set_table(nullptr);
  std::rewind(table);
  std::string text;
  for (int c; (c = std::fgetc(table)) != EOF;) text += static_cast<char>(c);
  std::fclose(table);
  std::istringstream rows(text);
  std::vector<std::string> got;  // component and line of each row
  for (std::string row; std::getline(rows, row);) {
    std::istringstream fields(row);
    std::string module, component, line;
    std::getline(fields, module, '\t');
    std::getline(fields, component, '\t');
    std::getline(fields, line, '\t');
    got.push_back(component + " " + line);
  }
  std::sort(got.begin(), got.end());
  // helper spans lines 1 to 7, compute 9 to 20; a case label's constant and a declaration's
  // initialiser are under no instruction of the body.
  std::vector<std::string> expected;
  for (const auto& [row, times] :
       std::vector<std::pair<std::string, int>>{{"\"\" 11", 2},
                                                {"\"\" 13", 2},
                                                {"\"\" 4", 2},
                                                {"\"compute\" 13", 4},
                                                {"\"compute\" 15", 2},
                                                {"\"compute\" 19", 2},
                                                {"\"sample/helper\" 4", 6},
                                                {"\"sample/helper\" 5", 4}})
    expected.insert(expected.end(), static_cast<size_t>(times), row);
  EXPECT_EQ(got, expected);
}

int crash(Tcl_Interp*, int, Tcl_Obj* const*) {
  std::raise(SIGSEGV);
  return TCL_OK;
}

TEST(RuleEngineWrapper, ACrashInsideACommandIsATclError) {
  norms_catch_signals();
  Tcl_Interp* interp = Tcl_CreateInterp();
  Tcl_CreateObjCommand(interp, "crash", norms_tcl_dispatch, reinterpret_cast<ClientData>(crash),
                       nullptr);
  EXPECT_EQ(Tcl_Eval(interp, "crash"), TCL_ERROR);
  EXPECT_STREQ(Tcl_GetVar(interp, "errorCode", TCL_GLOBAL_ONLY),
               "SIGNAL SIGSEGV {segmentation violation}");
  EXPECT_NE(std::string(Tcl_GetVar(interp, "errorInfo", TCL_GLOBAL_ONLY))
                .find("During command crash: segmentation violation"),
            std::string::npos);
  EXPECT_EQ(norms_recovery_point, nullptr);
  // The interpreter goes on.
  EXPECT_EQ(Tcl_Eval(interp, "expr {1 + 1}"), TCL_OK);
  Tcl_DeleteInterp(interp);
}

TEST(RuleEngineWrapper, GuardsNestAndRestoreTheOuterOne) {
  norms_catch_signals();
  int inner = -1;
  const int outer = norms_guarded([&] {
    norms_recovery* mine = norms_recovery_point;
    inner = norms_guarded([] { std::raise(SIGILL); });
    EXPECT_EQ(norms_recovery_point, mine);
  });
  EXPECT_EQ(inner, SIGILL);
  EXPECT_EQ(outer, 0);
  EXPECT_EQ(norms_recovery_point, nullptr);
}

TEST(RulesProgram, ExitStatus) {
  struct Case {
    bool onlySource;
    int summary;
    bool recovered;
    int status;
  } cases[] = {
      {true, 0, false, 0},   // nothing wrong
      {true, 1, false, 0},   // source errors alone do not fail the run
      {false, 1, false, 1},  // another error
      {true, 1, true, 1},    // a crash was recovered from: not a success
      {true, 0, true, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(norms_exit_status(c.onlySource, c.summary, c.recovered), c.status)
        << c.onlySource << c.summary << c.recovered;
}

TEST(RulesProgram, UsageName) {
  EXPECT_EQ(norms_usage_name("/opt/x/bin/mrv_norms_c"), "mrv_norms_c");
  EXPECT_EQ(norms_usage_name("bin/mrv_norms_c.exe"), "mrv_norms_c");
  EXPECT_EQ(norms_usage_name("/x/.hidden"), ".hidden");
}

}  // namespace
