// Application and module sums of function metrics, and the interface functions of classes.
#include <gtest/gtest.h>

#include "mvdata/component.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/relation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "mvdata/values.h"

namespace {

// A project with a metric base defining "lc_line" and "lc_stat" for functions.
struct SumModel {
  CMvProject project;
  CMvMetricBase* base = new CMvMetricBase;
  CMvBasicMetric* lcLine = base->NewBasicMetric(u"1", u"lc_line", u"", u"", 0);
  CMvBasicMetric* lcStat = base->NewBasicMetric(u"2", u"lc_stat", u"", u"", 0);
  CMvSourceFile* source = new CMvSourceFile(SPathName(u"/prj/a.c"), 0, u"", 10);
  CMvApplication* application = new CMvApplication;

  SumModel() {
    project.SetMetricBase(base);
    lcLine->SetValueIndex(base->GetBasicMetricIndex(u"lc_line", 0, true));
    lcStat->SetValueIndex(base->GetBasicMetricIndex(u"lc_stat", 0, true));
    project.LinkSourceFile(source);
    application->LinkProject(&project);
  }

  // A function with the given "lc_line" and "lc_stat" (none stored when negative); without
  // source file it is external.
  CMvFunction* Function(const char16_t* name, float lines, float stats, bool internal = true) {
    auto* f = new CMvFunction(u"function", 1, -1, -1, name, 0, u"", u"", 0, name);
    f->LinkProject(&project);
    f->InitQualityArrayValues();
    if (internal) f->LinkSourceFile(source);
    if (lines >= 0) f->GetMetricValues()->AddMetricValueInPosition(lines, lcLine->GetValueIndex());
    if (stats >= 0) f->GetMetricValues()->AddMetricValueInPosition(stats, lcStat->GetValueIndex());
    return f;
  }
};

}  // namespace

TEST(ComponentSums, ApplicationSkipsExternalAndUndefined) {
  SumModel m;
  m.Function(u"a", 10, 3);
  m.Function(u"b", -1, 4);
  m.Function(u"ext", 5, 100, false);
  EXPECT_EQ(m.application->ComputeLcLine(), 10.0);
  EXPECT_EQ(m.application->ComputeLcStat(), 7.0);
  EXPECT_EQ(m.application->ComputeClFuncPubl(), 0.0);  // no such metric in the base
}

TEST(ComponentSums, ModuleSumsItsSourceFile) {
  SumModel m;
  m.Function(u"a", 10, 3);
  m.Function(u"b", 10, 4);
  auto* module = new CMvModule;
  module->LinkProject(&m.project);
  EXPECT_EQ(module->ComputeLcStat(), 0.0);  // no source file yet
  module->LinkSourceFile(m.source);
  EXPECT_EQ(module->ComputeLcStat(), 7.0);
}

// Three methods, one without statements, and a nested class: one interface function.
TEST(ComponentSums, InterfaceFunctionsAreBodilessMembers) {
  SumModel m;
  auto* cls = new CMvClass(u"class", 3, -1, -1, u"C", 0, u"", u"", u"C", 12);
  cls->LinkProject(&m.project);
  cls->LinkSourceFile(m.source);
  auto member = [&](CMvComponent* from) {
    auto* r = new CMvChild;
    r->LinkFrom(from);
    r->LinkTo(cls);
  };
  for (int i = 0; i < 3; ++i) {
    CMvFunction* f = m.Function(i == 0 ? u"m0" : i == 1 ? u"m1" : u"m2", 1, 1);
    if (i > 0) f->LinkStatement(new CMvStatement(u"", 1, -1, -1, 301, 1, u""));
    member(f);
  }
  auto* nested = new CMvClass(u"class", 4, -1, -1, u"N", 0, u"", u"", u"N", 12);
  nested->LinkProject(&m.project);
  member(nested);
  EXPECT_EQ(cls->CountInterfFunc(), 1);
  EXPECT_EQ(m.application->ComputeInterfFunc(), 1.0);
}
