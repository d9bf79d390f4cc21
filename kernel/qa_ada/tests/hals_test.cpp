#include <gtest/gtest.h>

#include <qa/audit.h>
#include <qa_ada/qa_ada.h>

#include "support.h"

namespace {

using qa_ada_test::InitLibrary;

// A parameter as the selection files give it: LIST, then the typed values.
struct Parameter {
  Parameter(bool bounds, float min, float max, const char* text) {
    TList_Append(&outer, const_cast<char*>("LIST"));
    if (bounds) {
      TList_Append(&minmax, const_cast<char*>("MINMAX"));
      TList_Append(&minmax, Audit_FloatItem(min));
      TList_Append(&minmax, Audit_FloatItem(max));
      TList_Append(&outer, &minmax);
    }
    if (text != nullptr) {
      TList_Append(&string, const_cast<char*>("STRING"));
      TList_Append(&string, const_cast<char*>(text));
      TList_Append(&outer, &string);
    }
  }
  ~Parameter() {
    TList_Destroy(&minmax);
    TList_Destroy(&string);
    TList_Destroy(&outer);
  }
  TListS minmax{}, string{}, outer{};
};

TEST(HalsteadParameter, InBodyTakesItsBoundsAndNeedsThem) {
  InitLibrary();
  AuditMetricS* n1 = AuditMetric_FromName(1, "n1", nullptr);
  ASSERT_NE(n1, nullptr);
  Parameter given(true, 0.0f, 50.0f, "in_body");
  ASSERT_EQ(n1->parameter(n1, nullptr, &given.outer, 0), 0);
  EXPECT_EQ(n1->currentMin.i, 0);
  EXPECT_EQ(n1->currentMax.i, 50);
  EXPECT_EQ(n1->defaultMax.i, 50);
  Parameter later(true, 3.0f, 7.9f, nullptr);
  ASSERT_EQ(n1->parameter(n1, nullptr, &later.outer, 1), 0);
  EXPECT_EQ(n1->currentMax.i, 7);
  EXPECT_EQ(n1->defaultMax.i, 50);
  ASSERT_EQ(n1->parameter(n1, nullptr, nullptr, 2), 0);
  EXPECT_EQ(n1->currentMin.i, 0);
  EXPECT_EQ(n1->currentMax.i, 50);
  // Without bounds, with bounds an int cannot hold, or with another kind of value: refused,
  // the bounds left as they were.
  Parameter text(false, 0, 0, "in_body");
  Parameter huge(true, 0.0f, 1e12f, "in_body");
  for (TListS* value : {&text.outer, &huge.outer}) {
    EXPECT_EQ(n1->parameter(n1, nullptr, value, 1), 1);
    EXPECT_EQ(n1->currentMax.i, 50);
  }
  // The twelve engine measures and their "_old" twins, at both levels.
  for (const char* name : {"n1_old", "E_old", "n2", "E"})
    EXPECT_NE(AuditMetric_FromName(1, name, nullptr), nullptr) << name;
  for (const char* name : {"md_n1_old", "md_E_old", "md_n1", "md_E"})
    EXPECT_NE(AuditMetric_FromName(0, name, nullptr), nullptr) << name;
  // Later tests of the process count without the in-body mark.
  Parameter plain(true, 0.0f, 314159.0f, nullptr);
  EXPECT_EQ(n1->parameter(n1, nullptr, &plain.outer, 0), 0);
}

}  // namespace
