// The formalism commands over the C formalism, as a test host hands it to a script.
#include <syn_c/c_formalism.h>

#include "host.h"

namespace {

// Each test gets a fresh fixture, and so its own interpreter, with the C formalism in the Tcl
// variable C and the walk procedure already defined.
class CFormalism : public ::testing::Test {
 protected:
  void SetUp() override {
    VTP_Init();
    C_1_Init();
    // The lookup must come after C_1_Init, and the handle must go through the host: a command
    // accepts a handle only while its object is recorded in the interpreter's registry.
    host_.Give("C", VTP_FormalismFind("C", 1), "_VTP_FormalismP");
    host_.Get(kWalkProc);
  }

  Host host_;
};

// 0, 1, ..., n-1 as a Tcl list.
std::string Sequence(int n) {
  // Sequence(3) gives "0 1 2", with no leading or trailing space, so it compares equal to the text
  // of a Tcl list of integers.
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? " " : "") + std::to_string(i);
  return out;
}

// Codes count up from 0, so comparing with Sequence catches a missing, repeated or misplaced
// element in one check. The name walks then check only the length.
TEST_F(CFormalism, IterationsGiveEveryElementOnceInCreationOrder) {
  EXPECT_EQ(host_.Get("walk formalismOperator $C morvane::opCode"), Sequence(C_1_OPERATOR_COUNT));
  EXPECT_EQ(host_.Get("walk formalismPhylum $C morvane::phylumCode"), Sequence(C_1_PHYLUM_COUNT));
  EXPECT_EQ(host_.Get("walk formalismFrame $C morvane::frameName"), "prefix postfix focus");
  EXPECT_EQ(host_.Get("llength [walk formalismOperator $C morvane::opName]"), "252");
  EXPECT_EQ(host_.Get("llength [walk formalismPhylum $C morvane::phylumName]"), "114");
  // A phylum's operators in order of addition, each a member of it.
  EXPECT_EQ(
      host_.Get(R"(
    set ph [morvane::phylumByName INITDCL $C]
    set ops [walk phylumOperator $ph morvane::opName]
    list [llength $ops] [morvane::phylumHasOperator $ph \
        [morvane::operatorByName [lindex $ops 0] $C]]
  )"),
      std::to_string(VTP_PhylumByName("INITDCL", VTP_FormalismFind("C", 1))->operators.count) +
          " 1");
}

// A formalism made here, rather than C, lets the test start with no frames at all and add phyla
// while an iterator is open.
TEST_F(CFormalism, EmptyAndGrowingLists) {
  VTP_FormalismP f = VTP_FormalismMake("GROWING", 1);
  for (const char* name : {"A", "B", "C"}) VTP_PhylumMake(name, f);
  host_.Give("g", f, "_VTP_FormalismP");
  EXPECT_EQ(host_.Get("walk formalismFrame $g morvane::frameName"), "");
  // The iterator is kept in a Tcl variable instead of using walk, so that C++ code can change the
  // formalism between two _Get calls.
  host_.Get("set it [morvane::formalismPhylum_Start $g]");
  EXPECT_EQ(host_.Get("morvane::phylumName [morvane::formalismPhylum_Get $it]"), "A");
  // Phyla made during the walk move the list; the walk goes on over the three it started with.
  for (int i = 0; i < 40; ++i) VTP_PhylumMake(("late" + std::to_string(i)).c_str(), f);
  // The first _Get already gave A, so these three calls give B, C and then NULL, which marks the
  // end. None of the forty late phyla shows up, although they were in the formalism before B was
  // read.
  EXPECT_EQ(host_.Get(R"(lmap _ {1 2 3} {
                         set p [morvane::formalismPhylum_Get $it]
                         if {$p eq "NULL"} { set p } else { morvane::phylumName $p }
                       })"),
            "B C NULL");
  // An iterator started by hand has to be given to _Done, which forgets its handle and frees its
  // record; otherwise the record stays until the interpreter goes.
  host_.Get("morvane::formalismPhylum_Done $it");
}

// One operator per kind of arity. The two list kinds report the reserved arities 65534 and 65535
// instead of a child count, and opIsList is true for both, while an atom has arity 0 but does not
// count as fixed arity.
TEST_F(CFormalism, ArityTests) {
  struct Case {
    const char* op;
    const char* results;  // opArity opIsAtom opIsList0 opIsList1 opIsList opIsFixArity
  };
  const Case cases[] = {
      {"comment_s", "65534 0 1 0 1 0"},  // "*"
      {"initdecls", "65535 0 0 1 1 0"},  // "+"
      {"meta", "0 1 0 0 0 0"},           // atom
      {"extern_def", "2 0 0 0 0 1"},     // two children
  };
  for (const Case& c : cases) {
    // The operator handle is kept in o and lmap applies the six predicates to it, so the result
    // lists them in the order given beside the results field.
    std::string script = std::string("set o [morvane::operatorByName ") + c.op + R"( $C]
      lmap t {opArity opIsAtom opIsList0 opIsList1 opIsList opIsFixArity} { morvane::$t $o }
    )";
    EXPECT_EQ(host_.Get(script), c.results) << c.op;
  }
}

TEST_F(CFormalism, NamesNumbersAndSlots) {
  struct Case {
    const char* script;
    const char* result;
  };
  // Failed lookups and slots that do not apply answer the text "NULL" rather than raising an
  // error. For example, extern_def has two children, so slots 0 and 1 name phyla while 2 and -1
  // give NULL, as do its list-element phylum and its atom type.
  const Case cases[] = {
      {"list [morvane::formName $C] [morvane::formVersion $C]", "C 1"},
      {"morvane::opCode [morvane::operatorByName meta $C]", "0"},
      {"morvane::phylumCode [morvane::phylumByName COMMENT $C]", "0"},
      {"morvane::operatorByName nosuch $C", "NULL"},
      {"morvane::phylumByName nosuch $C", "NULL"},
      {"set o [morvane::operatorByName extern_def $C]; "
       "list [morvane::phylumName [morvane::opNthPhylum $o 0]] "
       "[morvane::phylumName [morvane::opNthPhylum $o 1]] [morvane::opNthPhylum $o 2] "
       "[morvane::opNthPhylum $o -1] [morvane::opSonsPhylum $o] [morvane::opAtomType $o]",
       "STRING EXTERN_DEFS NULL NULL NULL NULL"},
      {"morvane::phylumName [morvane::opSonsPhylum [morvane::operatorByName initdecls $C]]",
       "INITDCL"},
      {"morvane::atomTypeName [morvane::opAtomType [morvane::operatorByName typespec $C]]", "name"},
      {"set o [morvane::operatorByName meta $C]; "
       "expr {[morvane::opFormalism $o] eq $C && "
       "[morvane::phylumFormalism [morvane::phylumByName EVERY $C]] eq $C}",
       "1"},
      // The formalism's own frames belong to its phylum EVERY; the coordinate frame is global.
      {"set f [morvane::frameByName focus $C]; list [morvane::frameName $f] "
       "[morvane::atomTypeName [morvane::frameAtomType $f]] "
       "[morvane::phylumName [morvane::framePhylum $f]]",
       "focus integer EVERY"},
      {"set f [morvane::frameByName VTP_COORD NULL]; list [morvane::frameName $f] "
       "[morvane::framePhylum $f] [expr {[morvane::frameByName VTP_COORD $C] eq $f}]",
       "VTP_COORD NULL 1"},
      {"morvane::frameByName focus NULL", "NULL"},
      {"morvane::atomTypeName [morvane::atomTypeByName integer]", "integer"},
      {"morvane::atomTypeByName nosuch", "NULL"},
      // "NULL" is how the integer 0 travels.
      {"list [morvane::integerValue NULL] [morvane::stringValue NULL] "
       "[morvane::atomToString NULL [morvane::atomTypeByName integer]] "
       "[morvane::atomToTree NULL]",
       "0 {} 0 NULL"},
  };
  // All scripts share one interpreter, so variables such as o and f survive from case to case;
  // each script sets the ones it uses before reading them, except C, which comes from SetUp.
  for (const Case& c : cases) EXPECT_EQ(host_.Get(c.script), c.result) << c.script;
}

}  // namespace
