// Loading the package and its command set.
#include <string>
#include <vector>

#include "commands.h"
#include "host.h"

namespace {

// The tests that load this path run the installed shared library, while CommandTable and the
// direct Morvane_Init calls come from the code linked into the test, so the install must be up to
// date before the two are compared.
std::string LibraryPath() { return std::string(MRV_INSTALL_DIR) + "/lib/libtreetcl.so"; }

// Starts from a bare interpreter and not from Host, whose constructor already runs Morvane_Init;
// here the commands must come from Tcl's own load.
TEST(Package, LoadsAsMorvaneWithItsCommandsAndNothingElse) {
  Tcl_Interp* interp = Tcl_CreateInterp();
  Tcl_SetVar(interp, "lib", LibraryPath().c_str(), 0);
  // The second word of load is needed: Tcl builds the entry point Morvane_Init from it, whereas
  // from the file name libtreetcl.so it would derive Treetcl_Init. The script's result is one list
  // of four elements: version, number of commands, namespace variables and export patterns.
  const char* script = R"(
    load $lib morvane
    list [package require morvane] [llength [info commands ::morvane::*]] \
         [info vars ::morvane::*] [namespace eval ::morvane namespace export]
  )";
  ASSERT_EQ(Tcl_EvalEx(interp, script, -1, 0), TCL_OK) << Tcl_GetStringResult(interp);
  // With the table's 93 rows this is "0.0 93 {} {}"; Tcl writes an empty list element as {}, so
  // the last two say that the namespace has no variables and exports nothing.
  std::string expected = "0.0 " + std::to_string(morvane::CommandTable().size()) + " {} {}";
  EXPECT_EQ(Tcl_GetStringResult(interp), expected);
  // An equal count does not show that the names agree, so each row is also looked up. The leading
  // :: makes the lookup absolute, which is why no namespace is passed.
  for (const morvane::Row& row : morvane::CommandTable()) {
    std::string name = "::morvane::" + std::string(row.name);
    EXPECT_NE(Tcl_FindCommand(interp, name.c_str(), nullptr, 0), nullptr) << name;
  }
  Tcl_DeleteInterp(interp);
}

TEST(Package, RefusesSafeInterpretersAndNeedsAnInterpreter) {
  Tcl_Interp* interp = Tcl_CreateInterp();
  Tcl_SetVar(interp, "lib", LibraryPath().c_str(), 0);
  // For a safe interpreter Tcl calls Morvane_SafeInit in place of Morvane_Init, so giving the
  // library a working one would make this load succeed and the test fail. The child s is deleted
  // together with its parent.
  EXPECT_NE(Tcl_EvalEx(interp, "interp create -safe s; load $lib morvane s", -1, 0), TCL_OK);
  Tcl_DeleteInterp(interp);
  EXPECT_EQ(Morvane_Init(nullptr), TCL_ERROR);
}

TEST(Package, HostHandlesOnlyForThePackagesInterpretersAndTypes) {
  Tcl_Interp* bare = Tcl_CreateInterp();
  int object = 0;
  // A refusal is a null return, not a Tcl error. The address of a plain int is enough here because
  // no command ever decodes it as an object.
  EXPECT_EQ(Morvane_NewHandleObj(bare, &object, "_CIO_PositionP"), nullptr);
  Tcl_DeleteInterp(bare);
  Host host;
  // With the package present the type name alone decides. An iterator type is refused, as is an
  // atom, whose handle comes from Morvane_NewAtomHandleObj because its value is read only by its
  // atom type; the last two are a name without its leading underscore and an empty one.
  for (const char* type : {"_VTP_FormalismPhylum_IteratorQ", "_VTP_AtomP", "VTP_TreeP", ""})
    EXPECT_EQ(Morvane_NewHandleObj(host.interp(), &object, type), nullptr) << type;
  EXPECT_EQ(Morvane_NewAtomHandleObj(host.interp(), &object, nullptr, nullptr), nullptr);
  // A null object is no refusal: the call returns a real Tcl object whose text is "NULL", the form
  // scripts use for a null address.
  Tcl_Obj* null = Morvane_NewHandleObj(host.interp(), nullptr, "_VTP_TreeP");
  ASSERT_NE(null, nullptr);
  // The text belongs to the object, so a reference is held while it is read and given back
  // afterwards.
  Tcl_IncrRefCount(null);
  EXPECT_STREQ(Tcl_GetString(null), "NULL");
  Tcl_DecrRefCount(null);
  // A handle is good in the interpreter it was made for, not in another one, and until forgotten.
  Host other;
  std::string text = host.Give("f", VTP_FormalismMake("ELSEWHERE", 1), "_VTP_FormalismP");
  // Only the text crosses over. The formalism is alive in the same process, but handles are
  // recorded per interpreter, so the other one answers that no live object has this handle and not
  // that the text is malformed.
  Tcl_SetVar(other.interp(), "f", text.c_str(), 0);
  EXPECT_EQ(host.Eval("morvane::formName $f"), Ok("ELSEWHERE"));
  EXPECT_EQ(other.Eval("morvane::formName $f"), NotLive("_VTP_FormalismP"));
  // The record is found by address and type, so the lookup by name and version has to yield the
  // very object made above. Forgetting ends the handle and leaves the object itself alone.
  Morvane_ForgetHandle(host.interp(), VTP_FormalismFind("ELSEWHERE", 1), "_VTP_FormalismP");
  EXPECT_EQ(host.Eval("morvane::formName $f"), NotLive("_VTP_FormalismP"));
}

// A command that is added, removed or moved in the table needs the same change in this list, and a
// new total in the size check below it.
TEST(Package, CommandsAreCreatedInTheirFixedOrder) {
  // The table is the order of creation.
  const std::vector<std::string> all = {"atomTypeName",
                                        "atomEqual",
                                        "atomToString",
                                        "atomToTree",
                                        "integerValue",
                                        "stringValue",
                                        "nameString",
                                        "nameValue",
                                        "atomTypeByName",
                                        "formName",
                                        "formVersion",
                                        "formalismPhylum_Start",
                                        "formalismPhylum_Get",
                                        "formalismPhylum_End",
                                        "formalismPhylum_Done",
                                        "formalismFrame_Start",
                                        "formalismFrame_Get",
                                        "formalismFrame_End",
                                        "formalismFrame_Done",
                                        "formalismOperator_Start",
                                        "formalismOperator_Get",
                                        "formalismOperator_End",
                                        "formalismOperator_Done",
                                        "phylumName",
                                        "phylumFormalism",
                                        "phylumCode",
                                        "phylumOperator_Start",
                                        "phylumOperator_Get",
                                        "phylumOperator_End",
                                        "phylumOperator_Done",
                                        "phylumByName",
                                        "phylumHasOperator",
                                        "opName",
                                        "opFormalism",
                                        "opCode",
                                        "opArity",
                                        "opIsAtom",
                                        "opIsList0",
                                        "opIsList1",
                                        "opIsList",
                                        "opIsFixArity",
                                        "opAtomType",
                                        "opSonsPhylum",
                                        "opNthPhylum",
                                        "operatorByName",
                                        "frameName",
                                        "frameAtomType",
                                        "framePhylum",
                                        "frameByName",
                                        "treeChild_Start",
                                        "treeChild_Get",
                                        "treeChild_End",
                                        "treeChild_Done",
                                        "treeRChild_Start",
                                        "treeRChild_Get",
                                        "treeRChild_End",
                                        "treeRChild_Done",
                                        "treeAnnot_Start",
                                        "treeAnnot_Get",
                                        "treeAnnot_End",
                                        "treeAnnot_Done",
                                        "treeUp",
                                        "treeRoot",
                                        "treeDown",
                                        "treeRight",
                                        "treeLeft",
                                        "treeParent",
                                        "treeFormalism",
                                        "treeOperator",
                                        "treePhylum",
                                        "treeGetAnnotValue",
                                        "treeGetAnnot",
                                        "treeLength",
                                        "treeRank",
                                        "treeAtomType",
                                        "treeAtomValue",
                                        "treeEqual",
                                        "treeIsParent",
                                        "annotFrame",
                                        "annotValue",
                                        "annotType",
                                        "treeGetCoord",
                                        "treeGetStartLine",
                                        "treeGetEndLine",
                                        "treeGetStartChar",
                                        "treeGetEndChar",
                                        "fileName",
                                        "fileFullName",
                                        "application",
                                        "firstFile",
                                        "lastFile",
                                        "repository",
                                        "functionList"};
  ASSERT_EQ(all.size(), 93u);
  auto table = morvane::CommandTable();
  // This has to stop the test on a mismatch, since the loop below indexes the table up to the size
  // of the list.
  ASSERT_EQ(table.size(), all.size());
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(table[i].name, all[i]) << i;

  // An interpreter holds exactly these commands in the namespace.
  Host host;
  std::string expected;
  for (const std::string& name : all) expected += " " + name;
  // Tcl promises no order for info commands, so both sides are sorted by the same lsort and this
  // part compares the sets only. The names come back qualified and namespace tail cuts them, as
  // morvane::opName to opName. The blank in front of the first expected name does not matter
  // inside a Tcl list.
  EXPECT_EQ(host.Get("lsort [lmap c [info commands morvane::*] {namespace tail $c}]"),
            host.Get("lsort {" + expected + "}"));
}

}  // namespace
