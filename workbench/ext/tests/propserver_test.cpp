// The properties server: which pages a selected results object gets, in which order, made once;
// and the project that owns a wrapped object.
#include "mvplugin/propserver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "answering_api.h"
#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/qualityobject.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "mvdata/test.h"
#include "mvplugin/objectmodels.h"
#include "mvplugin/propertypages.h"
#include "mvplugin/wrappers.h"

namespace {

using Page = CMrvPropServer::Page;

// A project whose loading scripts answer from tables: a dynamic file with a test, a function
// with a decision and a branch, a method, a module and a source file.
struct Project {
  // api is declared before project, and the destructor's body deletes project, so the object given
  // to SetApiBase still exists while project is torn down.
  mrv::test::AnsweringApi api;
  CMvProject* project = new CMvProject(SPathName(u"/prj/p.wkp"));
  CMvDynamicFile* dyn = new CMvDynamicFile(SPathName(u"/prj/run.dyn"), u"");
  CMvTest* test = new CMvTest(u"t");
  CMvFunction* function = new CMvFunction(u"function", 3, 0, 10, u"f", 0, u"", u"", 0, u"f()");
  CMvMethod* method = new CMvMethod;
  CMvModule* module = new CMvModule(u"module", 0, 0, 0, u"src/util.c", -1, u"");
  CMvSourceFile* source = new CMvSourceFile(SPathName(u"/prj/a.c"), 0, u"", 1);
  CMvStmtCtrl* statement = new CMvStmtCtrl;
  CMvDecision* decision = new CMvDecision;
  CMvBranch* branch = new CMvBranch;
  // The destructor deletes project alone, so whatever is made above has to be linked to it,
  // directly or through another object: the test through dyn, the decision and the branch through
  // function's statement.
  Project() {
    project->SetApiBase(&api);
    project->LinkDynamicFile(dyn);
    dyn->LinkTest(test);
    // The casts give the braced list one element type, which the loop cannot deduce from three
    // different pointer types.
    for (CMvComponent* c : {static_cast<CMvComponent*>(function),
                            static_cast<CMvComponent*>(method), static_cast<CMvComponent*>(module)})
      c->LinkProject(project);
    project->LinkSourceFile(source);
    function->LinkStatement(statement);
    statement->LinkDecision(decision);
    statement->LinkDestinationBranch(branch);
    api.modules.clear();
  }
  ~Project() { delete project; }
  Project(const Project&) = delete;
  Project& operator=(const Project&) = delete;

  // The test module counts as present when its key is in the table, so the table is emptied first
  // to drop an earlier call's entry. The MC/DC answer is overwritten either way; its key includes
  // the trailing space.
  void Set(bool testModule, bool mcdc) {
    api.modules.clear();
    if (testModule) api.modules["test"] = 1;
    api.bools["api::c::get_mcdc "] = mcdc ? 1 : 0;
  }
};

// The slots of the pages the sheet got, in order (-1 for a page the server did not make).
std::vector<int> Slots(const CMrvPropServer& server, const TsoPageList& sheet) {
  // Pages are matched by address against those the server has made. Unmade slots are skipped, so a
  // null page cannot match one and is reported as -1.
  std::vector<int> made;
  for (int at = 0; at < sheet.GetCount(); ++at) {
    IStdPage* page = sheet.Item(at);
    int slot = -1;
    for (int i = 0; i < Page::kPageCount; ++i)
      if (server.GetMadePage(static_cast<Page>(i)) &&
          page->GetPage() == server.GetMadePage(static_cast<Page>(i)))
        slot = i;
    made.push_back(slot);
  }
  return made;
}

// The sheet is local and gives up its pages on return, so the slots are read before that. AddPages
// must return 0 even where no page is due.
std::vector<int> AddPagesFor(CMrvPropServer& server, std::vector<IStdModel*> models) {
  TsoModels selection;
  for (IStdModel* model : models) selection.Add(model);
  TsoPageList sheet;
  EXPECT_EQ(server.AddPages(&selection, &sheet), 0);
  return Slots(server, sheet);
}

// The caller owns the reference taken here and ends it with Release, not delete.
CMrvPropServer* NewServer() {
  auto* server = new CMrvPropServer(nullptr);
  server->AddRef();
  return server;
}

// General pages come first, and an MC/DC page directly follows its DDP counterpart where there is
// one. With the test module off, a test and a dynamic file still get DDP pages but a method does
// not. Without a project, a source file keeps its general page, while a test or a dynamic file
// gets nothing.
TEST(PropServer, PagesOfEachKindInOrder) {
  Project p;
  CMvFunctionMetric metric(u"VG", u"", -1, 0, 10, 13, u"VG", u"");
  CMvFunctionCriteria criterion(u"READ", u"", 1);
  CMvTest lonely(u"lonely");  // no dynamic file, so no project
  CMvSourceFile outside(SPathName(u"/x/b.c"), 0, u"", 1);
  CMvDynamicFile stray(SPathName(u"/x/run.dyn"), u"");
  const struct {
    CMvMapObject* object;
    bool testModule;
    bool mcdc;
    std::vector<int> pages;
  } cases[] = {
      {p.test,
       false,
       false,
       {Page::kTestGeneral, Page::kTestComment, Page::kTestExecute, Page::kTestDDP,
        Page::kTestCompDDP}},
      {p.test,
       true,
       true,
       {Page::kTestGeneral, Page::kTestComment, Page::kTestExecute, Page::kTestDDP, Page::kTestMCDC,
        Page::kTestCompDDP, Page::kTestCompMCDC}},
      {&lonely, true, true, {}},
      {p.method, false, false, {Page::kComponentGeneral}},
      {p.method,
       false,
       true,
       {Page::kComponentGeneral, Page::kComponentMCDC, Page::kComponentTestMCDC}},
      {p.function,
       true,
       false,
       {Page::kComponentGeneral, Page::kComponentDDP, Page::kComponentTestDDP}},
      {p.source, true, true, {Page::kSrcFileGeneral, Page::kSrcFileDDP, Page::kSrcFileMCDC}},
      {&outside, true, true, {Page::kSrcFileGeneral}},
      {p.dyn, false, false, {Page::kDynFileGeneral, Page::kDynFileDDP, Page::kDynFileTestDDP}},
      {p.dyn,
       false,
       true,
       {Page::kDynFileGeneral, Page::kDynFileDDP, Page::kDynFileMCDC, Page::kDynFileTestDDP,
        Page::kDynFileTestMCDC}},
      {&stray, true, true, {}},
      {&metric, false, false, {Page::kQualityObj}},
      {&criterion, false, false, {Page::kQualityObj}},
      {p.module, true, true, {}},
      {p.project, true, true, {}},
      {p.decision, true, true, {}},
  };
  // One server handles all the rows, so later rows also check that reusing pages made earlier does
  // not upset the order.
  CMrvPropServer* server = NewServer();
  int row = 0;
  for (const auto& c : cases) {
    p.Set(c.testModule, c.mcdc);
    EXPECT_EQ(AddPagesFor(*server, {MrvMapObjectModel::FromEntity(c.object)}), c.pages)
        << "row " << row;
    ++row;
  }
  server->Release();
}

TEST(PropServer, PagesAreMadeOnceAndConditionsAskedEachTime) {
  Project p;
  auto* other = new CMvTest(u"u");
  p.dyn->LinkTest(other);
  CMrvPropServer* server = NewServer();
  p.Set(false, false);
  const std::vector<int> first = AddPagesFor(*server, {MrvMapObjectModel::FromEntity(p.test)});
  TsoModelPropertyPage* general = server->GetMadePage(Page::kTestGeneral);
  ASSERT_NE(general, nullptr);
  EXPECT_EQ(general->GetTitle(), "General");
  EXPECT_EQ(general->GetTemplateId(), 212);
  EXPECT_EQ(general->GetRefCount(), 1u);  // the server's, once the sheet is gone

  // Another test: the very same page objects; MC/DC now on adds its pages.
  p.Set(false, true);
  TsoModels selection;
  selection.Add(MrvMapObjectModel::FromEntity(other));
  TsoPageList sheet;
  server->AddPages(&selection, &sheet);
  // Seven is the five pages of the first call plus kTestMCDC and kTestCompMCDC, which take their
  // places beside the DDP pages and are not appended.
  ASSERT_EQ(sheet.GetCount(), 7);
  EXPECT_EQ(sheet.Item(0)->GetPage(), general);
  EXPECT_EQ(
      Slots(*server, sheet),
      (std::vector<int>{Page::kTestGeneral, Page::kTestComment, Page::kTestExecute, Page::kTestDDP,
                        Page::kTestMCDC, Page::kTestCompDDP, Page::kTestCompMCDC}));
  EXPECT_EQ(first.size(), 5u);
  // The page shows what the sheet is pointed at.
  sheet.Item(0)->SetContext(&selection);
  EXPECT_EQ(general->GetModel(), MrvMapObjectModel::FromEntity(other));
  // From here on server must not be used, and general is valid just as long as sheet lives: the
  // one reference counted below is the sheet's.
  server->Release();  // the sheet still holds its pages
  EXPECT_EQ(general->GetRefCount(), 1u);
}

// Selections that get no page: two objects, an empty list, and a basic metric's wrapper, which is
// an entity but no map object. A null list is accepted too and returns 0.
TEST(PropServer, OnlyOneMapObjectWrapperGetsPages) {
  Project p;
  p.Set(true, true);
  CMrvPropServer* server = NewServer();
  EXPECT_EQ(AddPagesFor(*server, {MrvMapObjectModel::FromEntity(p.test),
                                  MrvMapObjectModel::FromEntity(p.source)}),
            std::vector<int>{});
  EXPECT_EQ(AddPagesFor(*server, {}), std::vector<int>{});
  CMvBasicMetric* basic =
      p.project->GetMetricBase()->NewBasicMetric(u"900", u"VG", u"cyclomatic", u"", 3);
  ASSERT_NE(basic, nullptr);
  EXPECT_EQ(AddPagesFor(*server, {MrvEntityModel::FromEntity(basic)}), std::vector<int>{});
  TsoPageList sheet;
  EXPECT_EQ(server->AddPages(nullptr, &sheet), 0);
  EXPECT_EQ(server->GetIdent(), std::string("MORVANE PROP SERVER"));
  void* face = nullptr;
  ASSERT_EQ(server->QueryInterface(IID_IStdPropertiesServer, &face), S_OK);
  // QueryInterface added a reference, and this gives it back.
  static_cast<IUnknown*>(face)->Release();
  // face still holds the earlier address here, so the null check shows that a refused request
  // clears it.
  EXPECT_EQ(server->QueryInterface(IID_IStdTool, &face), E_NOINTERFACE);
  EXPECT_EQ(face, nullptr);
  server->Release();
}

TEST(PropServer, OwningProjectOfAWrappedObject) {
  Project p;
  MrvProjectModel* project = MrvWrapAs<MrvProjectModel>(p.project);
  ASSERT_NE(project, nullptr);
  CMvTest lonely(u"lonely");
  CMvDecision loose;
  // Wrappers are compared by address, as wrapping the same object again yields the same wrapper.
  // The decision and the branch find the project through their statement and its function; the
  // module gives null although it is linked to the project just like the function and the method.
  const struct {
    CMvMapObject* object;
    MrvProjectModel* project;
  } cases[] = {
      {p.decision, project}, {p.branch, project}, {p.function, project}, {p.method, project},
      {p.test, project},     {p.dyn, project},    {p.source, project},   {p.project, project},
      {p.module, nullptr},   {&lonely, nullptr},  {&loose, nullptr},
  };
  for (const auto& c : cases)
    EXPECT_EQ(_MvxGetProject(MrvMapObjectModel::FromEntity(c.object)), c.project)
        << c.object->GetKind();
  EXPECT_EQ(_MvxGetProject(nullptr), nullptr);
  CMvBasicMetric* basic =
      p.project->GetMetricBase()->NewBasicMetric(u"901", u"LOC", u"lines", u"", 3);
  EXPECT_EQ(_MvxGetProject(MrvEntityModel::FromEntity(basic)), nullptr);
}

}  // namespace
