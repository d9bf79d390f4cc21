// A component's measured (basic) metrics and its language, as the metric base defines them.
#include <gtest/gtest.h>

#include "mvdata/component.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/sourcefile.h"
#include "mvdata/values.h"
#include "nubbase/format.h"

namespace {

// A function that is handed its quality model directly instead of finding it through a project. It
// does not own the model, which must outlive it.
class RatedFunction : public CMvFunction {
 public:
  // With a source file: an external component has no metric values to read.
  RatedFunction(CMvQualityModel* model, CMvSourceFile* file) : m_model(model) {
    // m_model is already set by the initializer list, so a GetQualityModel call made from here on
    // finds the model.
    InitQualityArrayValues();
    LinkSourceFile(file);
  }
  CMvQualityModel* GetQualityModel() const override { return m_model; }

 private:
  CMvQualityModel* m_model;
};

double Doubled(CMvComponent*) { return 42.0; }

int CollectIds(CEntity* e, void* out) {
  static_cast<std::vector<int>*>(out)->push_back(e->GetId());
  return 0;
}

// A metric's value comes from one of three places: STMT is read from the function's stored values,
// PATH has nothing stored and is computed by its routine, and a function with nothing stored gets
// the undefined value.
TEST(BasicMetricValues, StoredComputedOrUndefined) {
  CMvMetricBase base;
  CMvBasicMetric* stmt = base.NewBasicMetric(u"1", u"STMT", u"", u"", 0);
  CMvBasicMetric* path = base.NewBasicMetric(u"2", u"PATH", u"", u"", 0);
  stmt->SetValueIndex(base.GetBasicMetricIndex(u"STMT", 0, true));
  path->SetValueIndex(base.GetBasicMetricIndex(u"PATH", 0, true));
  path->SetComputeRoutine(Doubled);

  CMvQualityModel model;
  auto* measured = new CMvFunctionMetric;
  measured->LinkBasicMetric(stmt);
  auto* computed = new CMvFunctionMetric;
  computed->LinkBasicMetric(path);
  model.LinkMetric(measured);
  model.LinkMetric(new CMvFunctionMetric);  // no basic metric
  model.LinkMetric(new CMvFunctionMetric);
  delete model.GetMetricAt(2);  // leaves a hole
  // Linked after a metric without a basic metric and a hole, so MapBasicMetrics has to get past
  // both to collect id 2.
  model.LinkMetric(computed);

  CMvSourceFile file;
  RatedFunction f(&model, &file);
  // The value goes to the position that stmt's value index names, where reading measured finds it.
  // 7 is exact in float and double, so EXPECT_EQ can compare the two.
  f.GetMetricValues()->AddMetricValueInPosition(7.0f, stmt->GetValueIndex());
  EXPECT_EQ(f.GetMetricValue(measured), 7.0);
  EXPECT_EQ(f.GetMetricValue(computed), 42.0);
  std::vector<int> ids;
  EXPECT_EQ(f.MapBasicMetrics(CollectIds, &ids), 0);
  EXPECT_EQ(ids, (std::vector<int>{1, 2}));
  EXPECT_EQ(f.GetBasicMetricCount(), 2);

  RatedFunction unmeasured(&model, &file);
  EXPECT_EQ(unmeasured.GetMetricValue(measured), kMvUndefinedValue);
  CMvFunction bare;  // no value holders at all
  EXPECT_EQ(bare.GetBasicMetricValue(stmt), CMvMetricBase::m_fUndefinedValue);
}

TEST(ComponentLanguage, SourceFileFirstThenProject) {
  CMvMetricBase base;
  CMvLanguage* c = base.NewLanguage(u"1", u"C");
  CMvLanguage* ada = base.NewLanguage(u"2", u"");
  CMvProject project(SPathName(u"/prj/p.prj"));
  project.SetLanguage(c);
  auto* file = new CMvSourceFile(SPathName(u"/prj/a.adb"), 0, u"", 0);
  project.LinkSourceFile(file);
  auto* inFile = new CMvFunction(u"f", 1, 0, 1, u"f", 0, u"", u"", 0, u"");
  auto* loose = new CMvComponent(u"other", 1, 0, 1, u"o", 0, u"");
  project.LinkComponent(inFile);
  project.LinkComponent(loose);
  inFile->LinkSourceFile(file);
  EXPECT_EQ(inFile->GetLanguage(), c);  // the file has none yet
  // From here on the file's language wins over the project's for inFile. loose has no file and
  // still gets the project's.
  file->LinkLanguage(ada);
  EXPECT_EQ(inFile->GetLanguage(), ada);
  EXPECT_EQ(nub::ToUtf8(inFile->GetLanguageName()), "");
  EXPECT_EQ(loose->GetLanguage(), c);
  EXPECT_EQ(nub::ToUtf8(loose->GetLanguageName()), "C");
  // It has no project either, so there is nothing to fall back on and both answers are null.
  CMvFunction external;  // no source file
  EXPECT_EQ(external.GetLanguageName(), nullptr);
  EXPECT_EQ(external.GetLanguage(), nullptr);
}

}  // namespace
