// A small coverage model for the tests: a project with one function, one control statement and
// one dynamic file; decisions, vectors and tests are added as a test needs them. The project
// owns everything and frees it.
#pragma once

#include <initializer_list>

#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/statement.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"
#include "mvdata/testvector.h"

namespace mrv::test {

struct CoverageModel {
  CMvProject project;
  CMvFunction* function = new CMvFunction(u"function", 1, -1, -1, u"f", 0, u"", u"", 0, u"f()");
  CMvStmtCtrl* statement = new CMvStmtCtrl(u":SI", 2, -1, -1, 301, 1, u"(a && b)");
  CMvDynamicFile* file = new CMvDynamicFile;

  CoverageModel() {
    function->LinkProject(&project);
    function->LinkStatement(statement);
    project.LinkDynamicFile(file);
  }

  // A decision of the statement with the given true and false vectors, in that order.
  CMvDecision* Decision(std::initializer_list<const char16_t*> trues,
                        std::initializer_list<const char16_t*> falses, int number = 1) {
    auto* d = new CMvDecision(u"a && b", 2, -1, -1, 0, number);
    statement->LinkDecision(d);
    for (const char16_t* v : trues) d->LinkTestTrue(new CMvTestVectorTrue(v));
    for (const char16_t* v : falses) d->LinkTestFalse(new CMvTestVectorFalse(v));
    return d;
  }

  CMvTest* Test(const char16_t* name, CMvDynamicFile* in = nullptr) {
    auto* t = new CMvTest(name);
    (in ? in : file)->LinkTest(t);
    return t;
  }
};

// The decision's vectors, true ones first, as the MC/DC figures number them.
inline std::vector<CMvTestVector*> Vectors(const CMvDecision* d) {
  std::vector<CMvTestVector*> out;
  for (MvPosition p = d->GetFirstTestTruePosition(); p;) out.push_back(d->GetNextTestTrue(p));
  for (MvPosition p = d->GetFirstTestFalsePosition(); p;) out.push_back(d->GetNextTestFalse(p));
  return out;
}

// Links test to vector as the test having produced it.
inline void Produced(CMvTest* test, CMvTestVector* vector) {
  if (vector->IsTestVectorTrue())
    test->LinkTestTrue(static_cast<CMvTestVectorTrue*>(vector));
  else
    test->LinkTestFalse(static_cast<CMvTestVectorFalse*>(vector));
}

// How many tests list vector as produced.
inline int TestCount(CMvTestVector* vector) {
  if (vector->IsTestVectorTrue()) return static_cast<CMvTestVectorTrue*>(vector)->GetTestCount();
  return static_cast<CMvTestVectorFalse*>(vector)->GetTestCount();
}

}  // namespace mrv::test
