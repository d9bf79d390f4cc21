#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <qa/audit.h>
#include <qa_ada/qa_ada.h>
#include <vmcore/hash.h>
#include <vmcore/list.h>

#include "qa_ada_internal.h"
#include "support.h"

namespace {

using qa_ada_test::InitLibrary;
using qa_ada_test::Parsed;
using qa_c_test::Values;

struct Current : qa_c_test::CurrentTree {
  explicit Current(VTP_TreeP tree) : CurrentTree(auditAda_contents.moduleTree, tree) {}
};

// The exception table as (key, name) pairs, in no particular order.
std::vector<std::pair<std::string, std::string>> Entries() {
  std::vector<std::pair<std::string, std::string>> entries;
  Hash_IteratorS it{};
  for (Hash_EntryP e = Hash_First(auditAda_contents.exceptionNames, &it); e != nullptr;
       e = Hash_Next(&it))
    entries.emplace_back(static_cast<const char*>(e->key), static_cast<const char*>(e->value));
  std::sort(entries.begin(), entries.end());
  return entries;
}

TEST(ExceptionContext, KeysThePackageSpecificationsExceptions) {
  InitLibrary();
  AuditContextS* excep = AuditContext_FromName("excep", nullptr);
  ASSERT_NE(excep, nullptr);
  EXPECT_EQ(excep->parameter(excep, nullptr, 0), 0);
  Values v;
  EXPECT_EQ(excep->parameter(excep, v.One(v.MinMax(0, 1)), 1), 0);

  Parsed spec(
      "package P is\n"
      "   E1, e2 : exception;\n"
      "   package Q is EQ : exception; end Q;\n"
      "   procedure S;\n"
      "end P;\n"
      "package body P is\n"
      "   B : exception;\n"
      "   procedure S is L : exception; begin null; end S;\n"
      "   package Inner is EI : exception; end Inner;\n"
      "end P;\n"
      "package P.C is EC : exception; end P.C;\n");
  excep->start(excep);
  {
    Current current(spec.tree);
    excep->compute(excep);
  }
  excep->end(excep);
  // The table stays after the end, for the rule that reads it. The package declared in P's body
  // is keyed under the body's name, the path "raisedef" looks it up with; the subprogram body
  // adds nothing.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {".P", "E1"}, {".P", "E2"}, {".P.C", "EC"}, {".P.INNER", "EI"}, {".P.Q", "EQ"}};
  EXPECT_EQ(Entries(), expected);
  EXPECT_TRUE(qa_ada::DeclaredException(".P", "E2"));
  EXPECT_FALSE(qa_ada::DeclaredException(".P", "EQ"));
  EXPECT_FALSE(qa_ada::DeclaredException(".P", "B"));

  // The next application starts empty.
  excep->start(excep);
  EXPECT_TRUE(Entries().empty());
  excep->end(excep);
}

struct ModeCase {
  const char* profile;
  int violations;
};

int Violations(AuditStandardS* record, const char* source) {
  Parsed p(source);
  Current current(p.tree);
  record->check(record);
  const int count = record->violations.count;
  record->free(record);
  return count;
}

TEST(ParordRule, AValueIsTakenWholeOrTheOrderStays) {
  InitLibrary();
  AuditStandardS* parord = qa_c_test::DeclaredStandard("parord");
  ASSERT_NE(parord, nullptr);
  const char* inOut = "procedure S (A : in Integer; B : out Integer);\n";
  const char* outIn = "procedure S (A : out Integer; B : in Integer);\n";
  const char* none = "procedure S;\n";
  // Without an order, any procedure with parameters is out of order.
  EXPECT_EQ(Violations(parord, inOut), 1);
  EXPECT_EQ(Violations(parord, none), 0);

  Values v;
  auto order = [&](std::vector<void*> items) { return v.ListValue(std::move(items)); };
  ASSERT_EQ(parord->parameter(parord, order({v.Text("in"), v.Text("in out"), v.Text("out")}), 0),
            0);
  EXPECT_EQ(Violations(parord, inOut), 0);
  EXPECT_EQ(Violations(parord, outIn), 1);

  // Refused, and the order stays whole: two items, a word that names no mode, another kind.
  for (TListS* refused :
       {order({v.Text("out"), v.Text("in")}), order({v.Text("out"), v.Text("inout"), v.Text("in")}),
        order({v.Text("out"), v.MinMax(0, 1), v.Text("in")}),
        order({v.Text("out"), v.Text("In"), v.Text("in out"), v.Text("in")}),
        v.One(v.Text("in"))}) {
    EXPECT_EQ(parord->parameter(parord, refused, 1), 1);
    EXPECT_EQ(Violations(parord, inOut), 0);
    EXPECT_EQ(Violations(parord, outIn), 1);
  }

  ASSERT_EQ(parord->parameter(parord, order({v.Text("out"), v.Text("in"), v.Text("in out")}), 1),
            0);
  EXPECT_EQ(Violations(parord, outIn), 0);
  EXPECT_EQ(Violations(parord, inOut), 1);
  // Phase 2 gives back the default order.
  ASSERT_EQ(parord->parameter(parord, nullptr, 2), 0);
  EXPECT_EQ(Violations(parord, outIn), 1);
  EXPECT_EQ(Violations(parord, inOut), 0);
}

// A unit reached both as a unit and as a generic's declaration or a subunit's body is reported
// once.
TEST(ParordRule, GenericsAndSubunitsAreExaminedOnce) {
  InitLibrary();
  AuditStandardS* parord = qa_c_test::DeclaredStandard("parord");
  ASSERT_NE(parord, nullptr);
  Values v;
  ASSERT_EQ(
      parord->parameter(parord, v.ListValue({v.Text("in"), v.Text("in out"), v.Text("out")}), 0),
      0);
  const ModeCase cases[] = {
      {"generic with procedure F (A : out Integer; B : Integer);\n"
       "procedure G (A : out Integer; B : Integer);\n",
       2},
      {"separate (P) procedure S (A : out Integer; B : Integer) is begin null; end S;\n", 1},
      {"generic type T is private; procedure G (A : in T; B : in out T);\n", 0},
  };
  for (const ModeCase& c : cases)
    EXPECT_EQ(Violations(parord, c.profile), c.violations) << c.profile;
}

}  // namespace
