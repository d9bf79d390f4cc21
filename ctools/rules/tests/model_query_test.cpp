// Declarations, types, expressions, statements and names of the source model, each case a
// small source built by the real front end and a rule script that reads the model back.
#include <gtest/gtest.h>

#include <tcl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "ccfront/options.h"
#include "ccfront/session.h"
#include "ccrules/driver.h"
#include "ccrules/engine.h"
#include "ccrules/lifetime.h"
#include "ctutil/msg.h"
#include "mrv_test/support.h"

namespace {

// Helpers of the query scripts.
const char kPrelude[] = R"TCL(
proc collect {o} {global acc; lappend acc $o; return 1}
proc objs {o role {cls *}} {global acc; set acc {}; MapRole $o $role -filterclass $cls collect; return $acc}
proc named {name cls} {
  set r {}
  foreach s [objs application symbol $cls] { if {[Get $s name] eq $name} { lappend r $s } }
  return $r
}
proc one {name cls} { lindex [named $name $cls] 0 }
proc classes {l} { set r {}; foreach o $l { lappend r [Class $o] }; return $r }
proc var {name} { GetRole [one $name SymbolVariable] variable }
proc vtype {name} { GetRole [var $name] type }
proc quals {t} { classes [objs $t qualifier] }
proc fn {name} { GetRole [one $name SymbolFunction] function }
proc symname {e} { set s [GetRole $e symbol]; if {[isNullObject $s]} { return - }; return [Get $s name] }
proc calls {f} {
  set r {}
  foreach e [objs application expression ExpressionComplex] {
    if {[GetRole $e function] eq $f} { lappend r $e }
  }
  return $r
}
proc operands {e} { objs $e operand }
)TCL";

// One row of the table. All four members point to string literals, so rows can be copied freely.
// The name labels the test, the source goes to a file for the front end, the script reads the
// model built from it, and the text the script leaves is compared with the expected one.
struct Case {
  // Free text that case_name turns into a test name. Two rows must still differ once punctuation
  // and blanks have become underscores, since the test library refuses duplicate parameter names.
  const char* name;
  // C text in which the line breaks matter, because some scripts read line numbers back. In "goto
  // before its label" the label stands after four line breaks, so its expected line is 5.
  const char* source;
  // Evaluated after kPrelude in the same interpreter, so it can use helpers such as one, var and
  // operands. The value of its last command is the result, which is why most scripts end in list,
  // lmap or a bare set.
  const char* script;
  // Compared as plain text with Tcl's own list form, so order, blanks and braces count. An empty
  // element reads {}, as for the storage of the definition in "extern then definition", and a
  // sublist of several words stands in braces.
  const char* expected;
};

// Several rows pin the order in which the model hands out its lists. The instructions of a symbol
// come newest first: "extern then definition" gives the definition before the earlier declaration.
// Members come newest declaration first but in written order within one, so "int a, b; int c;"
// reads c a b. Rows on redefinition differ by kind: a second struct body adds its field to the one
// type, giving d a, while a second enum body makes a second type and leaves the tag with A and B.
const Case kCases[] = {
    // Declarations and symbols.
    {"extern then definition", "extern int x;\nint x = 1;\n",
     "set s [named x SymbolVariable]; set i [objs [lindex $s 0] instruction]; "
     "list [llength $s] [classes $i] [Get [lindex $i 0] storage] [Get [lindex $i 1] storage] "
     "[Get [var x] persistent] [Class [GetRole [lindex $s 0] definedIn]] "
     "[llength [objs application variable]]",
     "1 {InstructionDefinition InstructionDeclaration} {} extern 1 ScopeGlobal 1"},
    {"tentative definitions", "static int y;\nint z;\nint z;\n",
     "list [classes [objs [one y SymbolVariable] instruction]] "
     "[Class [GetRole [one y SymbolVariable] definedIn]] "
     "[classes [objs [one z SymbolVariable] instruction]] "
     "[Class [GetRole [one z SymbolVariable] definedIn]]",
     "InstructionTentativeDefinition ScopeTranslationUnit "
     "{InstructionTentativeDefinition InstructionTentativeDefinition} ScopeGlobal"},
    {"extern inside a body", "void f(void)\n{\n  extern int w;\n}\n",
     "set s [named w SymbolVariable]; set d [objs application instruction InstructionDeclaration]; "
     "list [llength $s] [lsort [classes [lmap x $s {GetRole $x definedIn}]]] "
     "[llength [objs [var w] symbol]] [Get [var w] persistent] "
     "[Class [GetRole [lindex $d 0] definedIn]] "
     "[Class [GetRole [GetRole [lindex $d 0] symbol] definedIn]]",
     "2 {ScopeBlock ScopeGlobal} 2 1 ScopeBlock ScopeBlock"},
    {"one declaration, two declarators", "int a, *b;\n",
     "set ia [lindex [objs [one a SymbolVariable] instruction] 0]; "
     "set ib [lindex [objs [one b SymbolVariable] instruction] 0]; "
     "list [llength [objs $ia sameInstruction]] [expr {[objs $ia sameInstruction] eq $ib}] "
     "[expr {[objs $ib sameInstruction] eq $ia}] [Class [vtype b]] "
     "[expr {[GetRole [vtype b] type] eq [vtype a]}]",
     "1 1 1 TypePointer 1"},
    {"typedef", "typedef int T;\nT x;\n",
     "set y [one T SymbolType]; set ts [objs $y typeSymbol]; "
     "list [Class [GetRole [lindex $ts end] ancestor]] [Class [vtype x]] [Get [vtype x] line] "
     "[Class [GetRole [vtype x] ancestor]] [llength [objs application instruction]]",
     "TypeInt TypeSymbol 1 TypeInt 1"},
    {"old-style definition", "int f(a)\nint a;\n{\n  return a;\n}\n",
     "set t [GetRole [fn f] typeFunction]; "
     "list [Get $t arity] [llength [objs $t parameter]] [Class [vtype a]] "
     "[Get [lindex [objs [one a SymbolVariable] instruction] 0] storage]",
     "1 0 TypeInt {}"},
    {"static prototype then definition", "static int g(void);\nint g(void) { return 0; }\n",
     "list [llength [named g SymbolFunction]] [Class [GetRole [fn g] definedIn]] "
     "[Class [GetRole [fn g] scopeFunction]] [Get [one g SymbolFunction] line]",
     "1 ScopeTranslationUnit ScopeFunction 2"},
    {"parameters of a definition", "int f(int a, char *b) { return a; }\n",
     "set sf [GetRole [fn f] scopeFunction]; "
     "list [lmap v [objs $sf variableDef] {Class [GetRole $v type]}] "
     "[classes [objs $sf instructionDef]] [Get [GetRole [fn f] typeFunction] arity]",
     "{TypeInt TypePointer} {InstructionDefinition InstructionDefinition} 2"},

    // Types.
    {"implicit int", "unsigned x;\nunsigned int y;\nlong long z;\nint w;\n",
     "list [Class [vtype x]] [Get [vtype x] implicit] [Class [vtype y]] [Get [vtype y] implicit] "
     "[Class [vtype z]] [Get [vtype z] implicit] [Class [vtype w]]",
     "TypeUnsignedInt 1 TypeUnsignedInt 0 TypeLongLong 1 TypeInt"},
    {"qualifier order", "const volatile int a;\nint const volatile b;\n",
     "list [quals [vtype a]] [quals [vtype b]]",
     "{QualifierConst QualifierVolatile} {QualifierConst QualifierVolatile}"},
    {"qualified pointer and array", "int *const p;\nint *const q[3];\n",
     "list [Class [vtype p]] [quals [vtype p]] [Class [vtype q]] [quals [vtype q]] "
     "[Class [GetRole [vtype q] type]] [quals [GetRole [vtype q] type]]",
     "TypePointer QualifierConst TypeArray QualifierConst TypePointer {}"},
    {"members in order", "struct s { int a, b; int c; };\n",
     "set t [GetRole [one s SymbolTag] typeTagged]; "
     "lmap f [objs $t typeField] {Get [GetRole $f symbol] name}",
     "c a b"},
    {"relay copy", "struct s { int a; };\nconst struct s v;\n",
     "set t [GetRole [one s SymbolTag] typeTagged]; "
     "list [Class [vtype v]] [expr {[vtype v] eq $t}] [quals [vtype v]] [quals $t] "
     "[llength [objs application relayType]] "
     "[lmap f [objs [vtype v] typeField] {Get [GetRole $f symbol] name}]",
     "TypeStruct 0 QualifierConst {} 1 a"},
    {"function types", "int f(void);\nint g(int, ...);\n",
     "set tf [GetRole [fn f] typeFunction]; set tg [GetRole [fn g] typeFunction]; "
     "list [Get $tf arity] [classes [objs $tf parameter]] [Get $tg arity] "
     "[classes [objs $tg parameter]] [Class [GetRole $tg type]]",
     "0 TypeVoid 2 {TypeInt TypeVararg} TypeInt"},
    {"enumerators", "enum e { A, B };\nenum e { C };\n",
     "set t [GetRole [one e SymbolTag] typeTagged]; "
     "list [lmap v [objs $t enumValue] {Get [GetRole $v symbol] name}] "
     "[llength [objs application type TypeEnum]] [llength [named e SymbolTag]]",
     "{A B} 2 1"},
    {"tag redefinition", "struct s { int a; };\nstruct s { int d; };\n",
     "set t [GetRole [one s SymbolTag] typeTagged]; "
     "list [lmap f [objs $t typeField] {Get [GetRole $f symbol] name}] "
     "[llength [objs application type TypeStruct]]",
     "{d a} 1"},
    {"tag clash", "struct s;\nunion s { int i; };\n",
     "classes [lmap t [named s SymbolTag] {GetRole $t typeTagged}]", "TypeUnion TypeStruct"},
    {"bit fields", "struct b { unsigned f : 3; int : 2; };\n",
     "set t [GetRole [one b SymbolTag] typeTagged]; "
     "list [classes [objs $t typeField]] [symname [lindex [objs $t typeField] 1]]",
     "{TypeBitField TypeBitField} f"},
    {"sizeof a qualifier alone", "int n = sizeof(const);\n",
     "set i [GetRole [GetRole [one n SymbolVariable] definition] initialization]; "
     "set t [GetRole [lindex [operands $i] 0] type]; list [Class $t] [Get $t implicit] [quals $t]",
     "TypeInt 1 QualifierConst"},

    // Expressions.
    {"call of a function of the sources",
     "int f(int a, int b) { return a; }\nint g(void)\n{\n  int a = 1, b = 2;\n  return f(a, "
     "b);\n}\n",
     "set c [calls [fn f]]; "
     "list [llength $c] [lmap o [operands [lindex $c 0]] {symname $o}] "
     "[llength [lmap e [objs application expression ExpressionSymbol] "
     "{if {[symname $e] eq {f}} {set e} else continue}]]",
     "1 {a b} 0"},
    {"implicit function", "void f(void) { h(1); }\nvoid g(void) { h(2); }\n",
     "list [llength [named h SymbolFunction]] [Class [GetRole [one h SymbolFunction] definedIn]] "
     "[llength [calls [fn h]]] [classes [objs [one h SymbolFunction] instruction]]",
     "1 ScopeGlobal 2 InstructionDeclaration"},
    {"call through a pointer", "void f(void (*p)(int)) { (*p)(3); }\n",
     "set c [lindex [calls [GetRole [lindex [objs application expression ExpressionComplex] 0] "
     "function]] 0]; "
     "set e [lindex [objs application expression ExpressionComplex] 0]; "
     "list [Class [GetRole $e function]] [lmap o [operands $e] {Class $o}] "
     "[Class [GetRole [lindex [operands $e] 0] function]] [Get [lindex [operands $e] 0] "
     "parenCount]",
     "FunctionCall {ExpressionComplex ExpressionConstant} FunctionRef 1"},
    {"operators",
     "int x, y;\nvoid f(void) { x = -y - 1; x = y += 2; x = y ? : 3; x = ((y)); y++; ++y; }\n",
     "set b [GetRole [lindex [objs [GetRole [fn f] scopeFunction] subScope] 0] instruction]; "
     "set r {}; foreach i [objs $b sequence] {"
     " set e [GetRole $i expression]; lappend r [Class [GetRole $e function]]\n"
     " foreach o [operands $e] { if {[Class $o] eq {ExpressionComplex}} { lappend r [Class "
     "[GetRole $o function]] }"
     " elseif {[Class $o] eq {ExpressionSymbol}} { lappend r [Get $o parenCount] } } }; set r",
     "FunctionAssign 0 FunctionSub FunctionAssign 0 FunctionAddAssign FunctionAssign 0 "
     "FunctionTernary "
     "FunctionAssign 0 2 FunctionPostInc 0 FunctionPreInc 0"},
    {"constants and strings", "unsigned long u = 10UL;\nconst char *s = \"a\" \"b\";\n",
     "set cu [GetRole [GetRole [one u SymbolVariable] definition] initialization]; "
     "set cs [GetRole [GetRole [one s SymbolVariable] definition] initialization]; "
     "list [Get $cu value] [Class [GetRole $cu type]] [Class [GetRole $cs type]] "
     "[Class [GetRole [GetRole $cs type] type]] [Get $cs value] "
     "[llength [objs application expression ExpressionConstant]]",
     "10UL TypeUnsignedLong TypeArray TypeChar {} 2"},
    {"members through pointers and calls",
     "struct s { int m; } v, *p;\nstruct s get(void);\n"
     "void f(void) { v.m = p->m; p[0].m = get().m; (0, v).m = (*p).m; }\n",
     "set r {}; foreach e [objs application expression ExpressionComplex] {"
     " set k [Class [GetRole $e function]]\n"
     " if {$k eq {FunctionSelect} || $k eq {FunctionPointerSelect}} {"
     "  lappend r [Class [GetRole [lindex [operands $e] 1] symbol]] } }; "
     "list [llength $r] [lsort -unique $r]",
     "6 SymbolField"},
    {"local hides global", "int n;\nvoid f(void) { int n; n = 1; }\n",
     "set e [lindex [objs application expression ExpressionSymbol] 0]; "
     "Class [GetRole [GetRole $e symbol] definedIn]",
     "ScopeBlock"},
    // A block long enough to be searched through its name index: the newest symbol of a name
    // that the lookup accepts, symbols declared after the index was made, inner blocks.
    {"names of a long block",
     "int f(void)\n{\n  int a0 = 0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, "
     "a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, "
     "a33, a34, a35, a36, a37, a38, a39;\n"
     "  struct a1 { int m; } t;\n  int use = a0 + a1;\n  int late = 2;\n"
     "  {\n    int a0 = late;\n    a0 = a0 + 1;\n  }\n  return a0 + late;\n}\n",
     "lsort -dictionary [lmap e [objs application expression ExpressionSymbol] "
     "{set s [GetRole $e symbol]; list [Get $e line] [Get $s name] [Get $s line]}]",
     "{5 a0 3} {5 a1 3} {8 late 6} {9 a0 8} {9 a0 8} {11 a0 3} {11 late 6}"},
    {"func name", "void f(void)\n{\n  const char *p = __func__;\n  const char *q = __func__;\n}\n",
     "set s [named __func__ SymbolVariable]; set t [vtype __func__]; "
     "list [llength $s] [Class [GetRole [lindex $s 0] definedIn]] [Class $t] "
     "[Class [GetRole $t type]] [quals [GetRole $t type]] [llength [named __func__ "
     "SymbolFunction]]",
     "1 ScopeBlock TypeArray TypeChar QualifierConst 0"},
    {"designated initialisers", "struct p { int x, y; } v = { .y = 2, .x = 1 };\n",
     "set i [GetRole [GetRole [one v SymbolVariable] definition] initialization]; "
     "set r [Class [GetRole $i function]]; foreach d [operands $i] {"
     " set sel [lindex [operands $d] 0]; set m [lindex [operands $sel] 0]\n"
     " lappend r [Class [GetRole $d function]] [Class [GetRole $m symbol]] [symname $m] }; set r",
     "FunctionCompoundInit FunctionDesignatedInit SymbolField y FunctionDesignatedInit SymbolField "
     "x"},
    {"designator through a typedef", "typedef struct p { int x; } P;\nP w = { .x = 1 };\n",
     "set i [GetRole [GetRole [one w SymbolVariable] definition] initialization]; "
     "set d [lindex [operands $i] 0]; symname [lindex [operands [lindex [operands $d] 0]] 0]",
     "-"},
    {"array designator and empty braces", "int a[3] = { [1] = 5 };\nint x = { };\n",
     "set d [lindex [operands [GetRole [GetRole [one a SymbolVariable] definition] "
     "initialization]] 0]; "
     "set e [GetRole [GetRole [one x SymbolVariable] definition] initialization]; "
     "list [lmap o [operands $d] {Class $o}] [Class [GetRole [lindex [operands $d] 0] function]] "
     "[Class [GetRole $e function]] [llength [operands $e]]",
     "{ExpressionComplex ExpressionConstant} FunctionIndex FunctionCompoundInit 0"},

    // Statements and labels.
    {"goto before its label",
     "void f(int c)\n{\n  if (c) goto done;\n  c = 2;\ndone:\n  return;\n}\n",
     "set g [lindex [objs application instruction InstructionGoto] 0]; set l [GetRole $g target]; "
     "list [Get $l line] [Class [GetRole $l instruction]] [llength [objs application label "
     "LabelIdent]] "
     "[symname [GetRole [lindex [objs application instruction InstructionIf] 0] condition]]",
     "5 InstructionReturn 1 c"},
    {"for with a declaration", "void f(void) { for (int i = 0; i < 3; i++) ; }\n",
     "set s [lindex [objs application instruction InstructionFor] 0]; "
     "list [isNullObject [GetRole $s initialization]] [Class [GetRole [GetRole $s condition] "
     "function]] "
     "[Class [GetRole [GetRole [lindex [operands [GetRole $s condition]] 0] symbol] definedIn]] "
     "[Class [GetRole [GetRole $s increment] function]]",
     "1 FunctionLt ScopeBlock FunctionPostInc"},
    {"case labels",
     "int f(int v) { switch (v) { case 1: case 2: return 0; default: return v; } }\n",
     "set r [lindex [objs application instruction InstructionReturn] end]; "
     "list [lmap l [objs $r tag] {Get [GetRole $l target] value}] "
     "[symname [GetRole [lindex [objs application instruction InstructionSwitch] 0] condition]]",
     "{1 2} v"},
    {"a parse error in a declaration", "int ( 1 );\nint ok;\n",
     "list [llength [named ok SymbolVariable]] [llength [objs application instruction]]", "1 1"},
};

// Front end, shared values and scratch directory are set up once for the suite, while the model,
// the options and the interpreter are made anew by run for each row. A row therefore depends on no
// other row and can be run alone through a test filter.
class ModelQuery : public ::testing::TestWithParam<Case> {
 protected:
  // Called by the test library once, before the first row. What is made here has to serve every
  // later call of run.
  static void SetUpTestSuite() {
    // Created here rather than as a static object, so that the directory exists just while the
    // suite runs.
    scratch_.emplace("norms_query");
    dir_ = scratch_->Path().string();
    // Comes before any run, since run goes straight to the command line and installs nothing
    // itself.
    norms_front_install();
    // Paired with norms_values_free in TearDownTestSuite, not with the model: these values stay in
    // place while run makes and frees one model after another.
    norms_values_init();
  }
  // Runs after the last row, when run has already freed the model of that row, so no model is left
  // when the shared values go.
  static void TearDownTestSuite() {
    norms_values_free();
    scratch_.reset();
  }

  // Builds the model of one source and gives the result of the script over it.
  static std::string run(const Case& c) {
    // All rows use the same file name. That works because rows run one after another in a process
    // and the file is removed at the end of run.
    const std::string path = dir_ + "/case.c";
    // The stream is a temporary, destroyed at the end of this statement. The text is thus flushed
    // and the file closed before the front end opens it; a named stream could still hold the text
    // in its buffer.
    std::ofstream(path) << c.source;
    // Rows share one process, and at least one source is wrong on purpose ("a parse error in a
    // declaration"), so the message state is reset before every build.
    msg_reset_all();
    norms_model_init();
    // The front end settings are global to the process. The path is set before the command line is
    // split and cleared again after the run, so nothing of this row stays for the next one.
    cc_front().full_prepro = std::string(MRV_INSTALL_DIR) + "/bin/full_prepro";
    // Laid out like a program's argument list: the program name first, then the options. The
    // source path is not among them but is handed to the split separately.
    std::vector<std::string> args{"mrv_norms_c", "-c"};
    cc_split_command_line(args, path.c_str());
    norms_run_command_line(args);
    // The options are needed for the build alone. The model they led to lives on until
    // norms_model_free, so the scripts below can still read it.
    cc_free_options();
    cc_front().full_prepro.clear();
    // A fresh interpreter for each row: the global acc of the prelude and whatever variables a
    // script sets cannot reach the next row, whose model has other records.
    Tcl_Interp* interp = Tcl_CreateInterp();
    // Supplies the commands the helpers rest on and Tcl itself lacks, such as MapRole, GetRole,
    // Get and Class. They must be there before a script calls a helper.
    norms_register_commands(interp);
    std::string result;
    // The row's script is evaluated only if the prelude loaded. A failure of either puts Tcl's
    // message behind "ERROR: ", which no expected text starts with, so the row fails and the
    // reason shows in the comparison.
    if (Tcl_Eval(interp, kPrelude) != TCL_OK || Tcl_Eval(interp, c.script) != TCL_OK)
      result = std::string("ERROR: ") + Tcl_GetStringResult(interp);
    else
      result = Tcl_GetStringResult(interp);
    // The result was copied into a std::string above, because the text Tcl_GetStringResult points
    // to belongs to the interpreter. The interpreter goes before the model, as its variables may
    // still name model objects.
    Tcl_DeleteInterp(interp);
    // Ends what norms_model_init began at the top of run. Each call of run must reach this point,
    // so an early return added above would leave a model behind for the next row.
    norms_model_free();
    std::remove(path.c_str());
    return result;
  }

  // Empty outside the suite. The optional lets SetUpTestSuite and TearDownTestSuite choose when
  // the directory begins and ends, which a plain static member would leave to program start and
  // exit.
  static inline std::optional<mrv::test::ScratchDir> scratch_;
  // The path of the scratch directory as text, taken once so that run can append the file name. It
  // means nothing after the directory has been reset.
  static inline std::string dir_;
};

// Runs once per row of kCases. The source is added to a failure, since the two result strings
// alone do not show which C text they came from.
TEST_P(ModelQuery, ScriptReadsTheModel) {
  const Case& c = GetParam();
  EXPECT_EQ(run(c), c.expected) << c.source;
}

// Gives the name suffix of a row. The test library accepts letters, digits and underscores there,
// so every other character becomes one underscore: "one declaration, two declarators" gives
// one_declaration__two_declarators, with two underscores for the comma and the blank.
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  std::string n;
  // The cast matters: isalnum is undefined for negative values, which a plain char above 127 has
  // where char is signed.
  for (const char* p = info.param.name; *p; ++p)
    n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
}

// Makes one test for each row, named like Sources/ModelQuery.ScriptReadsTheModel/typedef. A new
// row in kCases needs no change here.
INSTANTIATE_TEST_SUITE_P(Sources, ModelQuery, ::testing::ValuesIn(kCases), case_name);

}  // namespace
