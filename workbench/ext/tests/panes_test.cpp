// The trees of the browser panes below a results project: the quality models' folders and their
// scope sub-folders, following deletions, creations and link changes through the notifications;
// the folders' kinds and filters.
#include "mvplugin/panes.h"

#include <gtest/gtest.h>

#include <string>

#include "hostcommon/commands.h"
#include "mvdata/component.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/qualityobject.h"
#include "mvdata/sourcefile.h"
#include "mvdata/test.h"
#include "mvplugin/cmdserver.h"
#include "mvplugin/qualitymodels.h"
#include "mvplugin/wrappers.h"
#include "nubbase/format.h"

namespace {

// /prj/p.wkp's results: q.ref with one quality model of the function metrics VG and LOC, the
// class metric WMC, the general metric GEN, the application criterion SIZE and the function
// factor MAINT; no module objects.
struct Results {
  CMvProject project{SPathName(u"/prj/p.wkp")};
  CMvQualityModelFile* file = new CMvQualityModelFile(SPathName(u"/prj/q.ref"), u"");
  CMvQualityModel* model = new CMvQualityModel;
  CMvMetric* vg = new CMvFunctionMetric(u"", u"", 0, 0, 10, 0, u"VG", u"VG");
  CMvMetric* loc = new CMvFunctionMetric(u"", u"", 1, 0, 10, 0, u"LOC", u"LOC");
  CMvMetric* wmc = new CMvClassMetric(u"", u"", 2, 0, 10, 0, u"WMC", u"WMC");
  CMvMetric* gen = new CMvMetric(u"", u"", 3, 0, 10, 0, u"GEN", u"GEN");
  CMvCriteria* size = new CMvApplicationCriteria(u"application_SIZE", u"", 0);
  CMvFactor* maint = new CMvFunctionFactor(u"function_MAINT", u"", 0);
  Results() {
    project.LinkQualityModelFile(file);
    file->LinkQualityModel(model);
    for (CMvMetric* metric : {vg, loc, wmc, gen}) model->LinkMetric(metric);
    model->LinkCriteria(size);
    model->LinkFactor(maint);
  }
};

using ProjectTree = TsoTreeCompositeObserver<10, CRefFwObserver>;

// The tree below the project's wrapper, filled once, with the fifth sub-folders named fifth.
struct Tree {
  ProjectTree* top = new ProjectTree;
  explicit Tree(CMvProject& project, const wchar_t* fifth = L"") {
    CRefFwMainObserver::FifthName() = fifth;
    top->AddRef();
    IStdModel* shown = MrvMapObjectModel::FromEntity(&project);
    top->SetModel(shown);
    top->OnUpdate(shown, nullptr);
  }
  ~Tree() { top->Release(); }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  // The items below the project's, without images.
  std::string Text() const {
    std::string out;
    for (const TsoTreeObserver* child : top->GetChildren()) child->Dump(out);
    std::string plain;
    for (size_t at = 0; at < out.size();) {
      const size_t end = out.find('\n', at);
      const std::string line = out.substr(at, end - at);
      plain += line.substr(0, line.rfind(" [")) + "\n";
      at = end + 1;
    }
    return plain;
  }
};

constexpr const char* kWithoutFifth =
    "q.ref\n"
    "  \n"  // the quality model of no language
    "    Factor\n"
    "      Function\n"
    "        MAINT\n"
    "    Criteria\n"
    "      Application\n"
    "        SIZE\n"
    "    Metric\n"
    "      Class\n"
    "        WMC\n"
    "      Function\n"
    "        LOC\n"
    "        VG\n";

TEST(Panes, FoldersShowOnlyScopesThatHaveObjects) {
  Results r;
  Tree tree(r.project);
  // No Module sub-folder anywhere; GEN is under no sub-folder without the project's text.
  EXPECT_EQ(tree.Text(), kWithoutFifth);
}

TEST(Panes, GeneralObjectsOnlyUnderTheFifthSubFolder) {
  Results r;
  Tree tree(r.project, L"Package");
  const std::string text = tree.Text();
  EXPECT_NE(text.find("    Metric\n      Class\n        WMC\n      Function\n        LOC\n"
                      "        VG\n      Package\n        GEN\n"),
            std::string::npos)
      << text;
  // Criteria and factors have no general object: no fifth sub-folder for them.
  EXPECT_EQ(text.find("Package"), text.rfind("Package")) << text;
}

TEST(Panes, ImagesOfFoldersAndObjects) {
  Results r;
  Tree tree(r.project);
  const TsoTreeObserver* quality = tree.top->GetChildren().at(0)->GetChildren().at(0);
  ASSERT_EQ(quality->GetChildren().size(), 3u);
  for (const TsoTreeObserver* folder : quality->GetChildren()) EXPECT_EQ(folder->GetItemImage(), 4);
  const TsoTreeObserver* vg = quality->GetChildren()[2]->GetChildren()[1]->GetChildren()[1];
  EXPECT_EQ(vg->GetText(), MrvMapObjectModel::FromEntity(r.vg)->GetName());
  EXPECT_EQ(vg->GetItemImage(), MrvMapObjectModel::FromEntity(r.vg)->GetImage());
}

// Deleting the last object of a sub-folder takes the sub-folder's item away; undoing brings both
// back; deleting one of two leaves the sub-folder.
TEST(Panes, DeletionsAndTheirUndoFollowTheTree) {
  Results r;
  Tree tree(r.project);
  TsoUndoStack undo;
  ASSERT_EQ(undo.Execute(new TsoDeleteCmd(MrvMapObjectModel::FromEntity(r.wmc), nullptr)), 0);
  std::string expected = kWithoutFifth;
  const std::string wmc = "      Class\n        WMC\n";
  expected.erase(expected.find(wmc), wmc.size());
  EXPECT_EQ(tree.Text(), expected);
  ASSERT_EQ(undo.Undo(), 0);
  EXPECT_EQ(tree.Text(), kWithoutFifth);

  ASSERT_EQ(undo.Execute(new TsoDeleteCmd(MrvMapObjectModel::FromEntity(r.vg), nullptr)), 0);
  expected = kWithoutFifth;
  expected.erase(expected.find("        VG\n"), 11);
  EXPECT_EQ(tree.Text(), expected);
  ASSERT_EQ(undo.Undo(), 0);
  EXPECT_EQ(tree.Text(), kWithoutFifth);
  ASSERT_EQ(undo.Redo(), 0);
  EXPECT_EQ(tree.Text(), expected);
  undo.Clear();
}

// A created object shows under its sub-folder, which is made when it was not shown; undoing the
// creation takes both away.
TEST(Panes, CreationShowsTheNewObject) {
  Results r;
  Tree tree(r.project);
  auto* module = new CMvModuleMetric(u"", u"", 4, 0, 10, 0, u"NBF", u"NBF");
  r.model->LinkMetric(module);
  MrvMapObjectModel* wrapper = MrvMapObjectModel::FromEntity(module);
  // Made out of the model, as a creation command finds it.
  wrapper->Deconnect();
  EXPECT_EQ(tree.Text(), kWithoutFifth);
  TsoUndoStack undo;
  ASSERT_EQ(undo.Execute(new TsoCreateCmd(wrapper, nullptr)), 0);
  std::string expected = kWithoutFifth;
  expected += "      Module\n        NBF\n";
  EXPECT_EQ(tree.Text(), expected);
  ASSERT_EQ(undo.Undo(), 0);
  EXPECT_EQ(tree.Text(), kWithoutFifth);
  undo.Clear();
}

// A quality model without objects still shows its three folders, each empty.
TEST(Panes, EmptyQualityModelShowsEmptyFolders) {
  CMvProject project{SPathName(u"/prj/e.wkp")};
  auto* file = new CMvQualityModelFile(SPathName(u"/prj/e.ref"), u"");
  project.LinkQualityModelFile(file);
  file->LinkQualityModel(new CMvQualityModel);
  Tree tree(project, L"Package");
  EXPECT_EQ(tree.Text(), "e.ref\n  \n    Factor\n    Criteria\n    Metric\n");
}

// Closing a wrapper empties its item, which stays: the quality model's (whose folders observe it
// too, and go with its item's children) and the quality-model file's.
TEST(Panes, ClosingAModelEmptiesItsItem) {
  Results r;
  Tree tree(r.project);
  MrvMapObjectModel::FromEntity(r.model)->CloseAllObservers();
  EXPECT_EQ(tree.Text(), "q.ref\n  \n");
  MrvMapObjectModel* file = MrvMapObjectModel::FromEntity(r.file);
  file->CloseAllObservers();
  ASSERT_EQ(tree.top->GetChildren().size(), 1u);
  EXPECT_TRUE(tree.top->GetChildren()[0]->GetChildren().empty());
  EXPECT_EQ(tree.top->GetChildren()[0]->GetModel(), nullptr);
}

// The Tests tree's composites: a link change of the dynamic file's tests adds or removes the
// test's item, undone and redone alike; a link of another association is ignored.
TEST(Panes, LinkChangesOfTheAssociationOnly) {
  CMvProject project{SPathName(u"/prj/t.wkp")};
  auto* dyn = new CMvDynamicFile(SPathName(u"/prj/run.dyn"), u"VD2.0");
  auto* other = new CMvDynamicFile(SPathName(u"/prj/other.dyn"), u"VD2.0");
  project.LinkDynamicFile(dyn);
  project.LinkDynamicFile(other);
  dyn->LinkTest(new CMvTest(u"t1", u"", false, u"", u"", u"", -1));
  auto* t2 = new CMvTest(u"t2", u"", false, u"", u"", u"", -1);
  using TestsTree = TsoTreeCompositeObserver<8, TsoTreeCompositeObserver<12, TsoTreeLeafObserver>>;
  auto* top = new TestsTree;
  top->AddRef();
  IStdModel* shown = MrvMapObjectModel::FromEntity(&project);
  top->SetModel(shown);
  top->OnUpdate(shown, nullptr);
  auto names = [top] {
    std::string out;
    for (const TsoTreeObserver* file : top->GetChildren()) {
      out += nub::ToUtf8(nub::FromWide(file->GetText())) + ":";
      for (const TsoTreeObserver* test : file->GetChildren())
        out += " " + nub::ToUtf8(nub::FromWide(test->GetText()));
      out += "\n";
    }
    return out;
  };
  EXPECT_EQ(names(), "other.dyn:\nrun.dyn: t1\n");

  MrvMapObjectModel* dynModel = MrvMapObjectModel::FromEntity(dyn);
  MrvMapObjectModel* t2Model = MrvMapObjectModel::FromEntity(t2);
  TsoUndoStack undo;
  // Another association of the same model: nothing changes.
  ASSERT_EQ(undo.Execute(new TsoSetRef(dynModel, t2Model, 11, false)), 0);
  EXPECT_EQ(names(), "other.dyn:\nrun.dyn: t1\n");
  ASSERT_EQ(undo.Execute(new TsoSetRef(dynModel, t2Model, 12, false)), 0);
  EXPECT_EQ(names(), "other.dyn:\nrun.dyn: t1 t2\n");
  ASSERT_EQ(undo.Undo(), 0);
  EXPECT_EQ(names(), "other.dyn:\nrun.dyn: t1\n");
  ASSERT_EQ(undo.Redo(), 0);
  EXPECT_EQ(names(), "other.dyn:\nrun.dyn: t1 t2\n");
  undo.Clear();
  top->Release();
}

// The folders: one registered kind for all, the filter GetQualityObjectKind answers, and the
// quality model reached through their owners.
TEST(Panes, FolderKindsAndFilters) {
  Results r;
  auto* quality = MrvMapObjectModel::FromEntity(r.model);
  CRefMetricModel metrics(quality);
  CRefCriteriaModel criteria(quality);
  CRefFactorModel factors(quality);
  CRefQualityObjectFolderModel function(quality, L"Function", 64, 38);
  CRefQualityObjectFolderModel module(quality, L"Module", 64, 53);
  auto* commands = new CMrvCmdServer(nullptr, nullptr);
  commands->AddRef();
  const struct {
    TsoFilteredFolderModel* folder;
    int kind;
    bool empty;
  } cases[] = {
      {&metrics, 47, false},  {&criteria, 22, false}, {&factors, 29, false},
      {&function, 38, false}, {&module, 53, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.folder->GetKind(), CRefFolderModel::GetRefFolderKind());
    EXPECT_EQ(MrvRefFolderOf(c.folder), c.folder);
    EXPECT_EQ(commands->GetQualityObjectKind(c.folder), c.kind);
    EXPECT_EQ(c.folder->IsEmpty(), c.empty);
    EXPECT_EQ(commands->FindQualityModel(c.folder), quality);
  }
  EXPECT_EQ(MrvRefFolderOf(quality), nullptr);
  EXPECT_EQ(commands->GetQualityObjectKind(quality), 57);
  // The top folder passes its five kinds; the sub-folder its own alone.
  int seen = 0;
  struct Count {
    static long Visit(IStdModel*, void* data) {
      ++*static_cast<int*>(data);
      return 0;
    }
  };
  metrics.MapRef(64, &Count::Visit, &seen);
  EXPECT_EQ(seen, 4);
  seen = 0;
  function.MapRef(64, &Count::Visit, &seen);
  EXPECT_EQ(seen, 2);
  commands->Release();
}

}  // namespace
