// The wrappers of the quality model: names, renames and mnemonic checks, editability through the
// ".ref" file's data model, the modified state, and the basic metric's list of quality models.
#include "mvplugin/qualitymodels.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fixture/reffile.h"
#include "hostcommon/project.h"
#include "hostproj/project.h"
#include "mrv_test/support.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/qualityobject.h"

namespace {

class Log : public TsoObserver {
 public:
  void OnUpdate(IStdModel*, IStdMessage* message) override {
    heard.push_back(message ? message->GetType() : 0);
  }
  std::vector<int> heard;
};

// A quality-model file /prj/q.ref holding one quality model of the languages A and B, with the
// metrics VG (on a basic metric titled T) and LOC (without), the criteria class_TESTABILITY and
// READ, and a factor; READ uses LOC.
struct Quality {
  CMvLanguage a{1, u"A"};
  CMvLanguage b{2, u"B"};
  CMvBasicMetric basic{1, u"VG", u"T", u"", 0};
  CMvQualityModelFile* file = new CMvQualityModelFile(SPathName(u"/prj/q.ref"), u"");
  CMvQualityModel* model = new CMvQualityModel;
  CMvMetric* vg = new CMvFunctionMetric(u"cyclomatic", u"", 0, 0, 10, 0, u"VG", u"VG");
  CMvMetric* loc = new CMvFunctionMetric(u"lines", u"", 1, 0, 10, 0, u"LOC", u"LOC");
  CMvCriteria* testability = new CMvClassCriteria(u"class_TESTABILITY", u"", 0);
  CMvCriteria* read = new CMvFunctionCriteria(u"READ", u"", 1);
  CMvFactor* factor = new CMvFunctionFactor(u"function_MAINTAINABILITY", u"", 0);
  Quality() {
    file->LinkQualityModel(model);
    model->LinkLanguage(&a);
    model->LinkLanguage(&b);
    vg->SetBasicMetric(&basic);
    model->LinkMetric(vg);
    model->LinkMetric(loc);
    model->LinkCriteria(testability);
    model->LinkCriteria(read);
    model->LinkFactor(factor);
    loc->LinkCriteriaDepends(read);
  }
  ~Quality() { delete file; }
  Quality(const Quality&) = delete;
  Quality& operator=(const Quality&) = delete;
};

TEST(QualityModels, Names) {
  Quality q;
  CMvBasicMetric untitled(2, u"N", u"", u"", 0);
  auto* plain = new CMvFunctionMetric(u"", u"", 2, 0, 10, 0, u"N", u"N");
  plain->SetBasicMetric(&untitled);
  q.model->LinkMetric(plain);
  auto* anywhere = new CMvCriteria(u"xclass_A", u"", 2);
  q.model->LinkCriteria(anywhere);
  const struct {
    CMvMapObject* object;
    const wchar_t* name;
    const wchar_t* edit;
  } cases[] = {
      {q.vg, L"VG: T", L"cyclomatic"},
      {q.loc, L"LOC: lines", L"lines"},
      {plain, L"N", L""},
      {q.testability, L"TESTABILITY", L"class_TESTABILITY"},
      {q.factor, L"MAINTAINABILITY", L"function_MAINTAINABILITY"},
      {anywhere, L"_A", L"xclass_A"},  // the first six characters go
      {q.read, L"READ", L"READ"},
      {q.model, L"A/B", L""},
      {q.file, L"q.ref", L""},
  };
  for (const auto& c : cases) {
    MrvMapObjectModel* wrapper = MrvMapObjectModel::FromEntity(c.object);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->GetName(), c.name) << c.object->GetKind();
    EXPECT_EQ(wrapper->GetEditName(), c.edit) << c.object->GetKind();
  }
  EXPECT_EQ(MrvEntityModel::FromEntity(&q.basic)->GetName(), L"VG: T");
  EXPECT_EQ(MrvEntityModel::FromEntity(&untitled)->GetName(), L"N");
  EXPECT_EQ(MrvEntityModel::FromEntity(&q.a)->GetName(), L"A");
  // The fifth-scope name of the file's project, in lower case with "_".
  CMvProject project(SPathName(u"/prj/p.wkp"));
  project.userKind = u"Package";
  q.file->SetProject(&project);
  auto* scoped = new CMvCriteria(u"package_SIZE", u"", 3);
  q.model->LinkCriteria(scoped);
  EXPECT_EQ(MrvMapObjectModel::FromEntity(scoped)->GetName(), L"SIZE");
  q.file->UnsetProject();
  EXPECT_EQ(MrvMapObjectModel::FromEntity(scoped)->GetName(), L"package_SIZE");
}

TEST(QualityModels, RenamesAndMnemonics) {
  Quality q;
  auto* vg = MrvWrapAs<MrvMetricModel>(q.vg);
  auto* loc = MrvWrapAs<MrvMetricModel>(q.loc);
  auto* read = MrvWrapAs<MrvCriteriaModel>(q.read);
  auto* factor = MrvWrapAs<MrvFactorModel>(q.factor);
  const struct {
    IStdEditableModel* model;
    const wchar_t* name;
    int accepted;
  } renames[] = {
      {read, L"a b", 0},
      {read, L"a_b1", 1},
      {read, L"", 0},
      {read, L"class_TESTABILITY", 0},  // another criterion's name
      {read, L"class_testability", 1},  // case counts
      {read, L"READ", 1},
      {read, L"\u0100", 0},  // above 255: no letter
      {factor, L"a b", 0},
      {factor, L"READ", 1},  // criteria do not count
      {loc, L"a b", 1},
      {loc, L"", 1},
      {loc, L"a-b", 0},
      {vg, L"a b", 0},  // a metric with a basic metric keeps its name
  };
  for (const auto& r : renames) EXPECT_EQ(r.model->OnRename(r.name), r.accepted) << r.name;
  EXPECT_EQ(loc->OnChangeMnemonic(L"vg", nullptr), 1);  // VG and vg may coexist
  EXPECT_EQ(loc->OnChangeMnemonic(L"VG", nullptr), 0);
  EXPECT_EQ(loc->OnChangeMnemonic(L"LOC", nullptr), 1);
  EXPECT_EQ(loc->OnChangeMnemonic(L"", nullptr), 0);
  EXPECT_EQ(loc->OnChangeMnemonic(L"a b", nullptr), 0);
  EXPECT_EQ(loc->OnChangeMnemonic(L"\u00e9\u0100", nullptr), 0);
  EXPECT_EQ(read->SetName(L"READABILITY"), 1);
  EXPECT_EQ(q.read->name, u"READABILITY");
}

// Editability and the modified state go through the quality model to the file's data model.
TEST(QualityModels, EditableThroughTheFilesDataModel) {
  Quality q;
  RefFileRecord ref("mvplugin_ref");
  const std::string& path = ref.path;
  mrv::test::ScratchDir& dir = ref.dir;
  {
    MrvRefDataModel data(ref.record.get());
    auto* file = MrvWrapAs<MrvQualityModelFileModel>(q.file);
    auto* model = MrvWrapAs<MrvQualityModelModel>(q.model);
    auto* loc = MrvWrapAs<MrvMetricModel>(q.loc);
    auto* vg = MrvWrapAs<MrvMetricModel>(q.vg);
    auto* read = MrvWrapAs<MrvCriteriaModel>(q.read);
    auto* testability = MrvWrapAs<MrvCriteriaModel>(q.testability);
    // No data model yet: nothing is editable.
    EXPECT_EQ(vg->IsEditable(0), 0);
    file->SetFileDataModel(&data);
    EXPECT_EQ(data.IsReadOnly(), 1);  // until the first Load
    EXPECT_EQ(vg->IsEditable(0), 0);
    ASSERT_EQ(data.Load(), 0);
    EXPECT_EQ(data.IsReadOnly(), 0);
    const struct {
      IStdEditableModel* object;
      unsigned long operations;
      int editable;
    } cases[] = {
        {file, 0, 1},  {model, 0, 1},  {vg, 0x8, 1},  {vg, 0x10, 1},  {loc, 0, 1},
        {loc, 0x8, 0}, {loc, 0x10, 0}, {loc, 0x4, 1}, {read, 0x8, 1}, {testability, 0x10, 1},
    };
    for (const auto& c : cases)
      EXPECT_EQ(c.object->IsEditable(c.operations), c.editable) << c.operations;
    // The modified flag goes to the data model and is read back from it.
    EXPECT_EQ(read->IsModified(), 0);
    EXPECT_EQ(read->SetModifiedFlag(1), 0);
    EXPECT_EQ(data.IsModified(), 1);
    EXPECT_EQ(loc->IsModified(), 1);
    // A file the user cannot write makes every object read-only (root writes anything).
    if (geteuid() != 0) {
      ASSERT_EQ(chmod(path.c_str(), 0444), 0);
      data.Load();
      EXPECT_EQ(data.IsReadOnly(), 1);
      for (IStdEditableModel* object :
           {static_cast<IStdEditableModel*>(file), static_cast<IStdEditableModel*>(model),
            static_cast<IStdEditableModel*>(vg), static_cast<IStdEditableModel*>(read)})
        EXPECT_EQ(object->IsEditable(0), 0);
      // The check neither created nor truncated anything.
      EXPECT_EQ(dir.Read("q.ref"), "");
    }
  }
  // The data model went: the wrapper forgot it.
  EXPECT_EQ(MrvWrapAs<MrvQualityModelFileModel>(q.file)->GetFileDataModel(), nullptr);
  EXPECT_EQ(MrvWrapAs<MrvMetricModel>(q.vg)->IsEditable(0), 0);
}

// The basic metric lists the quality models of the metrics on it; a metric that leaves the model
// takes its quality model out of the list and tells the basic metric's observers, and coming back
// puts it in again silently.
TEST(QualityModels, BasicMetricListsTheQualityModels) {
  Quality q;
  auto* basic = MrvEntryAs<MrvBasicMetricModel>(&q.basic);
  auto* model = MrvWrapAs<MrvQualityModelModel>(q.model);
  EXPECT_FALSE(basic->QualityModelMdlPresent(model));
  auto* vg = MrvWrapAs<MrvMetricModel>(q.vg);
  EXPECT_TRUE(basic->QualityModelMdlPresent(model));
  EXPECT_EQ(vg->GetBasicMetric(), basic);
  basic->AddQualityModelMdl(model);  // no duplicate
  Log log;
  basic->AddObserver(&log);
  vg->Deconnect();
  EXPECT_FALSE(basic->QualityModelMdlPresent(model));
  EXPECT_EQ(log.heard, std::vector<int>{0});
  basic->RemoveQualityModelMdl(model);  // not listed: nobody is told
  EXPECT_EQ(log.heard.size(), 1u);
  vg->Reconnect();
  EXPECT_TRUE(basic->QualityModelMdlPresent(model));
  EXPECT_EQ(log.heard.size(), 1u);
  basic->RemoveObserver(&log);
}

TEST(QualityModels, Navigation) {
  Quality q;
  auto* model = MrvWrapAs<MrvQualityModelModel>(q.model);
  auto* file = MrvWrapAs<MrvQualityModelFileModel>(q.file);
  EXPECT_EQ(model->GetQualityModelFile(), file);
  EXPECT_EQ(MrvWrapAs<MrvMetricModel>(q.vg)->GetQualityModelFileModel(), file);
  EXPECT_EQ(model->FindFunctionMetric(u"LOC"), MrvWrapAs<MrvMetricModel>(q.loc));
  EXPECT_EQ(model->FindClassMetric(u"LOC"), nullptr);
  EXPECT_EQ(model->FindClassCriteria(u"class_TESTABILITY"),
            MrvWrapAs<MrvCriteriaModel>(q.testability));
  EXPECT_EQ(file->FindQualityModel(MrvEntryAs<MrvLanguageModel>(&q.b)), model);
  std::vector<std::wstring> languages;
  for (MvPosition at = model->GetFirstLanguagePosition(); at;)
    languages.push_back(model->GetNextLanguage(at)->GetName());
  EXPECT_EQ(languages, (std::vector<std::wstring>{L"A", L"B"}));
  MvPosition at = MrvWrapAs<MrvMetricModel>(q.loc)->GetFirstCriteriaDependsPosition();
  EXPECT_EQ(MrvWrapAs<MrvMetricModel>(q.loc)->GetNextCriteriaDepends(at),
            MrvWrapAs<MrvCriteriaModel>(q.read));
  auto* vg = MrvWrapAs<MrvMetricModel>(q.vg);
  EXPECT_TRUE(vg->IsMetric() && vg->IsFunctionMetric() && !vg->IsClassMetric());
  vg->SetMnemonic(u"V");
  EXPECT_EQ(q.vg->mnemonic, u"V");
}

}  // namespace
