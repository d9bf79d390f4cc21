// The contract with the Ada audit library: every operator of README.md's table exists in the
// built formalism with its arity or list kind and its memberships of the four phyla the audit
// library tests; the formalism has no operator the table leaves out; the frames exist.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "ada_test_util.h"
#include "mrv_test/support.h"

namespace {

struct Contract {
  std::string arity;            // "2", "list *", "list +", "atom (string)", "atom (void)"
  std::set<std::string> phyla;  // of EXP, BOOLEAN, PARAM, SUBUNIT_BODY
};

std::map<std::string, Contract> ReadTable() {
  std::map<std::string, Contract> table;
  std::istringstream in(mrv::test::ReadFile(ADAFRONT_README));
  const std::regex row(R"(^\| `([a-z_]+)` \| ([^|]+) \| [^|]* \| ([^|]*) \|$)");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, row)) continue;
    Contract c;
    c.arity = std::regex_replace(m[2].str(), std::regex(R"(^\s+|\s+$)"), "");
    std::istringstream phyla(m[3].str());
    for (std::string p; std::getline(phyla, p, ',');) {
      p = std::regex_replace(p, std::regex(R"(\s+)"), "");
      if (!p.empty()) c.phyla.insert(p);
    }
    table[m[1].str()] = c;
  }
  return table;
}

std::string ArityOf(VTP_OperatorP op) {
  if (VTP_OperatorIsAtom(op))
    return VTP_OperatorAtomType(op) == vtp_at_string ? "atom (string)" : "atom (void)";
  if (op->arity == VTP_LIST0_ARITY) return "list *";
  if (op->arity == VTP_LIST1_ARITY) return "list +";
  return std::to_string(op->arity);
}

TEST(AdaFormalism, MatchesTheReadmeTable) {
  VTP_Init();
  ADA_4_Init();
  ASSERT_NE(ADA_4_formalism, nullptr);
  EXPECT_EQ(VTP_FormalismFind("ADA", 4), ADA_4_formalism);
  const std::map<std::string, Contract> table = ReadTable();
  ASSERT_GT(table.size(), 150u);
  const std::map<std::string, VTP_PhylumP> phyla = {{"EXP", ADA_4_ph_EXP},
                                                    {"BOOLEAN", ADA_4_ph_BOOLEAN},
                                                    {"PARAM", ADA_4_ph_PARAM},
                                                    {"SUBUNIT_BODY", ADA_4_ph_SUBUNIT_BODY}};
  for (const auto& [name, contract] : table) {
    SCOPED_TRACE(name);
    VTP_OperatorP op = VTP_OperatorByName(name.c_str(), ADA_4_formalism);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(ArityOf(op), contract.arity);
    for (const auto& [phylum, handle] : phyla) {
      EXPECT_EQ(VTP_PhylumHasOperator(handle, op) != 0, contract.phyla.count(phylum) == 1)
          << phylum;
    }
  }
  // The kit's own operators aside, the table holds every operator of the formalism.
  const std::set<std::string> kit = {"meta", "errortree", "edited_text", "comment", "comment_s"};
  for (int i = 0; i < ADA_4_formalism->operators.count; ++i) {
    auto* op = static_cast<VTP_OperatorP>(ADA_4_formalism->operators.items[i]);
    if (kit.count(op->name) == 0) {
      EXPECT_EQ(table.count(op->name), 1u) << op->name;
    }
  }
  for (VTP_FrameP frame : {ADA_4_fr_prefix, ADA_4_fr_postfix, ADA_4_fr_focus})
    EXPECT_NE(frame, nullptr);
  // A second call keeps the formalism and its handles.
  VTP_OperatorP call = ADA_4_op_procedure_or_entry_call_statement;
  ADA_4_Init();
  EXPECT_EQ(ADA_4_op_procedure_or_entry_call_statement, call);
}

}  // namespace
