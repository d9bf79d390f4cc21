// The formalism "JAVA" 1 against its tables (tests/data/java_formalism.txt): every operator with
// its index, kind, atom type or child phyla, every phylum with its operators in order, the
// frames, and what a second JAVA_1_Init does.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <syn_java/java.h>

#include "formalism_test_util.h"

namespace {

// Compares the registered formalism with a text table, position by position, so an operator or
// phylum that is moved, renamed or added shows up. ReadTables splits the file into operator rows
// and phylum rows whose place in the vector is their index in the formalism. The fixture
// initializes the kit first and the formalism second, then looks the formalism up by name and
// version. The tests read the table again for each comparison and check the sizes before they
// index by position.
struct Tables {
  std::vector<std::vector<std::string>> operators;  // name, kind, then type or phyla
  std::vector<std::vector<std::string>> phyla;      // name, then operators
};

Tables ReadTables() {
  Tables t;
  std::ifstream in(std::string(MRV_TEST_SOURCE_DIR) + "/tests/data/java_formalism.txt");
  // ASSERT macros return void and cannot be used in a function with a result. A file that does not
  // open gives empty tables, and the size checks in the tests then stop them.
  EXPECT_TRUE(in.good());
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string what, number;
    words >> what >> number;
    std::vector<std::string> row;
    for (std::string w; words >> w;) row.push_back(w);
    auto& rows = what == "op" ? t.operators : t.phyla;
    // Operators and phyla are numbered separately, each from 0 and without gaps: the third op line
    // must carry 2, since two rows are already stored.
    EXPECT_EQ(std::stoul(number), rows.size()) << line;
    rows.push_back(row);
  }
  return t;
}

std::string KindOf(VTP_OperatorP op) {
  if (VTP_OperatorIsAtom(op)) return "atom";
  if (VTP_OperatorIsList(op)) return op->arity == VTP_LIST1_ARITY ? "list+" : "list*";
  return "fixed";
}

std::string PhylumName(VTP_PhylumP phylum) { return phylum ? phylum->name : "(none)"; }

class JavaFormalism : public ::testing::Test {
 protected:
  void SetUp() override {
    VTP_Init();
    JAVA_1_Init();
    formalism_ = VTP_FormalismFind("JAVA", 1);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use formalism_
    // without checking it for null.
    ASSERT_NE(formalism_, nullptr);
  }
  VTP_FormalismP formalism_ = nullptr;
};

TEST_F(JavaFormalism, OperatorsAsTheTableGivesThem) {
  const Tables t = ReadTables();
  ASSERT_EQ(t.operators.size(), 173u);
  ASSERT_EQ(formalism_->operators.count, 173);
  for (int i = 0; i < 173; ++i) {
    auto op = static_cast<VTP_OperatorP>(formalism_->operators.items[i]);
    const auto& row = t.operators[i];
    SCOPED_TRACE(row[0]);
    EXPECT_STREQ(op->name, row[0].c_str());
    // Looking the name up must lead back to the same object, which also fails for one of two
    // operators that share a name.
    EXPECT_EQ(VTP_OperatorByName(row[0].c_str(), formalism_), op);
    ASSERT_EQ(KindOf(op), row[1]);
    if (row[1] == "atom") {
      ASSERT_NE(VTP_OperatorAtomType(op), nullptr);
      EXPECT_STREQ(VTP_OperatorAtomType(op)->name, row[2].c_str());
    } else if (row[1] == "fixed") {
      // The row starts with name and kind, so the arity is its size less two: a row of five words
      // stands for three children, whose phyla begin at row[2].
      ASSERT_EQ(op->arity, static_cast<int>(row.size()) - 2);
      for (int n = 0; n < op->arity; ++n)
        EXPECT_EQ(PhylumName(VTP_OperatorNthPhylum(op, n)), row[2 + n]) << n;
    } else {
      EXPECT_EQ(PhylumName(VTP_OperatorPhylum(op)), row[2]);
    }
  }
}

TEST_F(JavaFormalism, PhylaWithTheirOperatorsInOrder) {
  const Tables t = ReadTables();
  ASSERT_EQ(t.phyla.size(), 92u);
  ASSERT_EQ(formalism_->phyla.count, 92);
  for (int i = 0; i < 92; ++i) {
    auto phylum = static_cast<VTP_PhylumP>(formalism_->phyla.items[i]);
    const auto& row = t.phyla[i];
    EXPECT_STREQ(phylum->name, row[0].c_str());
    // The comparison of whole vectors covers order as well as membership, so swapping two
    // operators of a phylum fails.
    const std::vector<std::string> members(row.begin() + 1, row.end());
    EXPECT_EQ(formalism_test::Names(phylum->operators), members) << row[0];
  }
}

TEST_F(JavaFormalism, HandlesAndEdgeCases) {
  EXPECT_EQ(JAVA_1_formalism, formalism_);
  EXPECT_EQ(formalism_->operators.items[5], JAVA_1_op_comp_unit);
  EXPECT_EQ(formalism_->operators.items[1], JAVA_1_op_errortree);
  EXPECT_EQ(formalism_->operators.items[172], JAVA_1_op_threadsafe);
  EXPECT_EQ(formalism_->operators.items[166], JAVA_1_op_abstract);
  EXPECT_EQ(formalism_->phyla.items[43], JAVA_1_ph_EXPR);
  EXPECT_EQ(JAVA_1_ph_EXPR->operators.count, 66);
  EXPECT_EQ(VTP_PhylumHasOperator(JAVA_1_ph_CAST_EXPR, JAVA_1_op_meta), 0);
  EXPECT_EQ(VTP_PhylumHasOperator(JAVA_1_ph_CAST_EXPR, JAVA_1_op_edited_text), 0);
  EXPECT_EQ(VTP_PhylumHasOperator(JAVA_1_ph_CAST_EXPR, JAVA_1_op_cast), 1);
  for (VTP_PhylumP empty : {JAVA_1_ph_VOID, JAVA_1_ph_NOEDIT}) {
    EXPECT_EQ(empty->operators.count, 0);
    for (int i = 0; i < formalism_->operators.count; ++i)
      EXPECT_EQ(
          VTP_PhylumHasOperator(empty, static_cast<VTP_OperatorP>(formalism_->operators.items[i])),
          0);
  }
  // errortree stands in no phylum but the two of all operators.
  for (int i = 0; i < formalism_->phyla.count; ++i) {
    auto phylum = static_cast<VTP_PhylumP>(formalism_->phyla.items[i]);
    const bool all = phylum == JAVA_1_ph_EVERY || phylum == JAVA_1_ph_TOPOP;
    EXPECT_EQ(VTP_PhylumHasOperator(phylum, JAVA_1_op_errortree), all ? 1 : 0) << phylum->name;
  }
  formalism_test::ExpectCommentAndFocusFrames(formalism_, JAVA_1_fr_prefix, JAVA_1_fr_postfix,
                                              JAVA_1_fr_focus);
}

TEST_F(JavaFormalism, ASecondInitChangesNothing) {
  // The handles are global variables, so they are copied before the second call; comparing the
  // pointers shows that the objects were kept and not built again under the same names.
  const VTP_OperatorP comp = JAVA_1_op_comp_unit, none = JAVA_1_op_none;
  const VTP_PhylumP expr = JAVA_1_ph_EXPR;
  const VTP_FrameP postfix = JAVA_1_fr_postfix;
  JAVA_1_Init();
  EXPECT_EQ(VTP_FormalismFind("JAVA", 1), formalism_);
  EXPECT_EQ(formalism_->operators.count, 173);
  EXPECT_EQ(formalism_->phyla.count, 92);
  EXPECT_EQ(formalism_->frames.count, 3);
  EXPECT_EQ(JAVA_1_op_comp_unit, comp);
  EXPECT_EQ(JAVA_1_op_none, none);
  EXPECT_EQ(JAVA_1_ph_EXPR, expr);
  EXPECT_EQ(JAVA_1_fr_postfix, postfix);
}

}  // namespace
