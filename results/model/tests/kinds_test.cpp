/*
 * Pins the numbers that identify the model's classes, from two sides. The first test compares the
 * name table with a written-out list; the second makes objects and asks them for their number
 * through the base class. The two have to agree, since a class number is also the index of the
 * class in the name table.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "mvdata/callinstance.h"
#include "mvdata/component.h"
#include "mvdata/domain.h"
#include "mvdata/generic.h"
#include "mvdata/project.h"
#include "mvdata/relation.h"
#include "mvdata/ruleviolation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/values.h"

namespace {

// The published numbering: scripts and saved results depend on every one of these.
TEST(Kinds, NumberingOfEveryModelClass) {
  // The names stand in order of character code, and a class's number is its place in the list
  // counted from 1. CMvBranch is 10 and CMvCall 11, so a class put between them would move CMvCall
  // and all later ones up by one.
  const char* expected[] = {"CMvApiBase",
                            "CMvApiDomain",
                            "CMvApplication",
                            "CMvApplicationCriteria",
                            "CMvApplicationFactor",
                            "CMvApplicationMetric",
                            "CMvBaseExpr",
                            "CMvBinaryExpr",
                            "CMvBooleanOperator",
                            "CMvBranch",
                            "CMvCall",
                            "CMvCallInstance",
                            "CMvCategory",
                            "CMvChild",
                            "CMvClass",
                            "CMvClassCriteria",
                            "CMvClassFactor",
                            "CMvClassMetric",
                            "CMvComponent",
                            "CMvConstExpr",
                            "CMvContainer",
                            "CMvCriteria",
                            "CMvCriteriaCategory",
                            "CMvCriteriaExpr",
                            "CMvCriteriaValues",
                            "CMvCtxtObject",
                            "CMvDecision",
                            "CMvDynamicFile",
                            "CMvFactor",
                            "CMvFactorCategory",
                            "CMvFactorValues",
                            "CMvFctComponent",
                            "CMvFile",
                            "CMvFriend",
                            "CMvFunction",
                            "CMvFunctionCriteria",
                            "CMvFunctionFactor",
                            "CMvFunctionMetric",
                            "CMvGenericObject",
                            "CMvIdentifierExpr",
                            "CMvInheritance",
                            "CMvLCSAJ",
                            "CMvLeaf",
                            "CMvLink",
                            "CMvMapObject",
                            "CMvMethod",
                            "CMvMetric",
                            "CMvMetricExpr",
                            "CMvMetricValues",
                            "CMvModule",
                            "CMvModuleCriteria",
                            "CMvModuleFactor",
                            "CMvModuleMetric",
                            "CMvObject",
                            "CMvOther",
                            "CMvProject",
                            "CMvQualityModel",
                            "CMvQualityModelFile",
                            "CMvQualityObject",
                            "CMvQualityValues",
                            "CMvRelation",
                            "CMvRule",
                            "CMvRuleViolation",
                            "CMvSourceFile",
                            "CMvStatement",
                            "CMvStatementExec",
                            "CMvStaticFile",
                            "CMvStmtCtrl",
                            "CMvStmtJump",
                            "CMvStmtSequence",
                            "CMvTest",
                            "CMvTestVector",
                            "CMvTestVectorFalse",
                            "CMvTestVectorTrue",
                            "CMvUse"};
  // An assertion that ends the test, since with a smaller count the loop below could read past the
  // end of the name table.
  ASSERT_EQ(mvkind::kCount, 75);
  // The name table is indexed by class number, so entry 0 of the list is compared with entry 1 of
  // the table, and the last one, 74, with 75.
  for (int i = 0; i < 75; ++i) EXPECT_STREQ(mvkind::kNames[i + 1], expected[i]) << i + 1;
}

TEST(Kinds, EachObjectAnswersItsOwnClassNumber) {
  // Holds a factory rather than an object, so objects are made one at a time in the loop and the
  // table itself owns nothing.
  struct Case {
    int kind;
    std::function<CMvMapObject*()> make;
  };
  // Base classes and classes derived from them are both here. CMvUse is a CMvRelation, for
  // example, and must answer 75, not the 61 it would give without an override of its own. The
  // numbers have gaps, as the list does not cover every name above.
  const Case cases[] = {
      {2, [] { return new CMvApiDomain; }},
      {3, [] { return new CMvApplication; }},
      {11, [] { return new CMvCall; }},
      {12, [] { return new CMvCallInstance; }},
      {14, [] { return new CMvChild; }},
      {15, [] { return new CMvClass; }},
      {19, [] { return new CMvComponent; }},
      {21, [] { return new CMvContainer; }},
      {25, [] { return new CMvCriteriaValues; }},
      {26, [] { return new CMvCtxtObject; }},
      {31, [] { return new CMvFactorValues; }},
      {32, [] { return new CMvFctComponent; }},
      {33, [] { return new CMvFile; }},
      {34, [] { return new CMvFriend; }},
      {35, [] { return new CMvFunction; }},
      {39, [] { return new CMvGenericObject; }},
      {41, [] { return new CMvInheritance; }},
      {43, [] { return new CMvLeaf; }},
      {44, [] { return new CMvLink; }},
      {45, [] { return new CMvMapObject; }},
      {46, [] { return new CMvMethod; }},
      {49, [] { return new CMvMetricValues; }},
      {50, [] { return new CMvModule; }},
      {54, [] { return new CMvObject; }},
      {55, [] { return new CMvOther; }},
      {56, [] { return new CMvProject; }},
      {60, [] { return new CMvQualityValues; }},
      {61, [] { return new CMvRelation; }},
      {63, [] { return new CMvRuleViolation; }},
      {64, [] { return new CMvSourceFile; }},
      {75, [] { return new CMvUse; }},
  };
  for (const Case& c : cases) {
    // Deleting through the base pointer needs a virtual destructor in CMvMapObject.
    std::unique_ptr<CMvMapObject> object(c.make());
    EXPECT_EQ(object->GetKind(), c.kind) << mvkind::kNames[c.kind];
    // A fresh object has nothing linked to it, so asking it to drop a reference under its own
    // class number has to report false.
    EXPECT_FALSE(object->UnresolveRef(c.kind));
  }
}

}  // namespace
