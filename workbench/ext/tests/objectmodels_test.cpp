// The wrappers of components, tests, files and projects: names, editing rules, navigation, and
// the tests pasted or dropped onto a dynamic file.
#include "mvplugin/objectmodels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostcommon/commands.h"
#include "mvdata/component.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/rule.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"

namespace {

// What a paste or a drag carries: a list of models.
class DataObject : public IStdDataObject {
 public:
  explicit DataObject(std::vector<IStdModel*> models) {
    for (IStdModel* model : models) m_models.Add(model);
  }
  // Writes through object without testing it, so the caller must pass a valid pointer; it gets
  // null back for whatever interface it asks for.
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are constant because the tests keep these objects on the stack: a Release must not
  // delete one, and the object has to outlive the calls it is passed to.
  unsigned long AddRef() override { return 1; }
  unsigned long Release() override { return 1; }
  // The list is a member, so the pointer is good only as long as this object.
  IStdModels* GetModels() override { return &m_models; }

 private:
  TsoModels m_models;
};

// Names in the file's own order, duplicates included, so a comparison checks order and count as
// well as content. GetNextTest moves the position on and leaves it empty after the last test,
// which ends the loop.
std::vector<std::u16string> TestNames(const CMvDynamicFile* file) {
  std::vector<std::u16string> names;
  MvPosition position = file->GetFirstTestPosition();
  while (position) names.push_back(file->GetNextTest(position)->name);
  return names;
}

// A project /prj/p.wkp with a dynamic file holding the tests t and t_1.
struct Project {
  CMvProject* project = new CMvProject(SPathName(u"/prj/p.wkp"));
  CMvDynamicFile* dyn = new CMvDynamicFile(SPathName(u"/prj/run.dyn"), u"");
  CMvTest* t = new CMvTest(u"t");
  CMvTest* t1 = new CMvTest(u"t_1");
  Project() {
    project->LinkDynamicFile(dyn);
    dyn->LinkTest(t);
    dyn->LinkTest(t1);
  }
  // Only the project is deleted here. The dynamic file and its tests hang below it through the
  // links made in the constructor, so a test case must not delete them itself.
  ~Project() { delete project; }
  // A copy would hold the same project pointer and delete it a second time.
  Project(const Project&) = delete;
  Project& operator=(const Project&) = delete;
};

TEST(ObjectModels, FromEntityMakesTheClassOfTheKind) {
  Project p;
  auto* file = new CMvSourceFile(SPathName(u"/prj/a.c"), 0, u"", 1);
  p.project->LinkSourceFile(file);
  auto* function = new CMvFunction(u"function", 3, 0, 10, u"f", 0, u"", u"", 0, u"f()");
  // Linked to the project only, not to a.c, which is why GetSourceFile answers null further down
  // although the project does have a source file.
  function->LinkProject(p.project);
  EXPECT_NE(dynamic_cast<MrvProjectModel*>(MrvMapObjectModel::FromEntity(p.project)), nullptr);
  EXPECT_NE(dynamic_cast<MrvDynamicFileModel*>(MrvMapObjectModel::FromEntity(p.dyn)), nullptr);
  EXPECT_NE(dynamic_cast<MrvTestModel*>(MrvMapObjectModel::FromEntity(p.t)), nullptr);
  EXPECT_NE(dynamic_cast<MrvSourceFileModel*>(MrvMapObjectModel::FromEntity(file)), nullptr);
  EXPECT_NE(dynamic_cast<MrvComponentModel*>(MrvMapObjectModel::FromEntity(function)), nullptr);

  // Navigation answers the same wrappers.
  auto* project = MrvWrapAs<MrvProjectModel>(p.project);
  auto* component = MrvWrapAs<MrvComponentModel>(function);
  // These are pointer comparisons: an entity has one wrapper, and asking for it again by another
  // route must answer that same object.
  EXPECT_EQ(component->GetProject(), project);
  EXPECT_EQ(component->GetSourceFile(), nullptr);
  EXPECT_EQ(project->FindComponent(u"f"), component);
  EXPECT_EQ(project->FindSourceFile(u"/prj/a.c"), MrvWrapAs<MrvSourceFileModel>(file));
  EXPECT_EQ(project->FindRule(u"none"), nullptr);
  MvPosition position = project->GetFirstDynamicFilePosition();
  MrvDynamicFileModel* dyn = project->GetNextDynamicFile(position);
  EXPECT_EQ(dyn, MrvWrapAs<MrvDynamicFileModel>(p.dyn));
  // The project has a single dynamic file, so one step already exhausts the position.
  EXPECT_EQ(position, MvPosition{});
  std::vector<std::wstring> tests;
  // The loop header has no step because GetNextTest advances the position itself.
  for (MvPosition at = dyn->GetFirstTestPosition(); at;)
    tests.push_back(dyn->GetNextTest(at)->GetName());
  EXPECT_EQ(tests, (std::vector<std::wstring>{L"t", L"t_1"}));
  EXPECT_EQ(MrvWrapAs<MrvTestModel>(p.t)->GetDynamicFile(), dyn);
  EXPECT_EQ(dyn->GetProject(), project);
  project->SetBuildCmd(u"make");
  EXPECT_EQ(std::u16string(project->GetBuildCmd()), u"make");
  // The setter writes through to the entity; the wrapper keeps no separate value.
  EXPECT_EQ(p.project->buildCmd, u"make");
}

TEST(ObjectModels, NamesAndEditNames) {
  Project p;
  auto* app = new CMvApplication(u"application", 0, 0, 0, u"/opt/app.exe", 0, u"");
  auto* module = new CMvModule(u"module", 0, 0, 0, u"src/util.c", -1, u"");
  auto* cls = new CMvClass(u"class", 0, 0, 0, u"ns::Shape", 0, u"", u"", u"", 0);
  for (CMvComponent* c : {static_cast<CMvComponent*>(app), static_cast<CMvComponent*>(module),
                          static_cast<CMvComponent*>(cls)})
    c->LinkProject(p.project);
  auto* inSub = new CMvSourceFile(SPathName(u"/prj/src/a.c"), 0, u"", 1);
  auto* beside = new CMvSourceFile(SPathName(u"/prj/b.c"), 0, u"", 1);
  p.project->LinkSourceFile(inSub);
  p.project->LinkSourceFile(beside);
  CMvSourceFile alone(SPathName(u"/x/src/c.c"), 0, u"", 1);  // no project: no relative step
  CMvSourceFile relative(SPathName(u"d.c"), 0, u"", 1);
  // An application loses folder and extension in its name, a module only its folder, and a class
  // keeps its qualified name. A source file shows its folder relative to the project, so
  // /prj/src/a.c gives "in src" while /prj/b.c, beside the project file, gets no suffix. An empty
  // edit name goes with the kinds that cannot be renamed.
  const struct {
    CMvMapObject* object;
    const wchar_t* name;
    const wchar_t* edit;
  } cases[] = {
      {app, L"app", L"/opt/app.exe"},
      {module, L"util.c", L"src/util.c"},
      {cls, L"ns::Shape", L"ns::Shape"},
      {inSub, L"a.c (in src)", L""},
      {beside, L"b.c", L""},
      {&alone, L"c.c (in /x/src)", L""},
      {&relative, L"d.c", L""},
      {p.dyn, L"run.dyn", L""},
      {p.project, L"p.wkp", L""},
      {p.t, L"t", L"t"},
  };
  for (const auto& c : cases) {
    MrvMapObjectModel* wrapper = MrvMapObjectModel::FromEntity(c.object);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->GetName(), c.name) << c.object->GetKind();
    EXPECT_EQ(wrapper->GetEditName(), c.edit) << c.object->GetKind();
  }
  // Components and tests take a new name; files and projects keep theirs.
  EXPECT_EQ(MrvMapObjectModel::FromEntity(module)->SetName(L"lib/m.c"), 1);
  EXPECT_EQ(module->GetName(), u"lib/m.c");
  EXPECT_EQ(MrvMapObjectModel::FromEntity(p.t)->SetName(L"renamed"), 1);
  EXPECT_EQ(p.t->name, u"renamed");
  // The answer is 1 although the file ignores the name, so the result of SetName does not tell
  // whether anything was renamed.
  EXPECT_EQ(MrvMapObjectModel::FromEntity(beside)->SetName(L"x"), 1);
  EXPECT_EQ(beside->GetPathName(), u"/prj/b.c");
  // A wrapper of the class over nothing: empty names, no image.
  MrvTestModel empty;
  EXPECT_EQ(empty.GetName(), L"");
  EXPECT_EQ(empty.GetImage(), -1);
}

// The editing rules of tests and dynamic files, and the data model of the dynamic file.
TEST(ObjectModels, EditableAndModified) {
  Project p;
  CMvTest orphan(u"o");
  auto* test = MrvWrapAs<MrvTestModel>(p.t);
  auto* lone = MrvWrapAs<MrvTestModel>(&orphan);
  // A test in a file accepts the listed bits except 0x40, and refuses 0. Without a file only 0x4
  // alone passes: 0x5 adds 0x1, which needs the file, so the whole request is refused.
  const struct {
    unsigned long operations;
    int inFile;
    int withoutFile;
  } cases[] = {{0x0, 0, 0},  {0x1, 1, 0}, {0x2, 1, 0},  {0x8, 1, 0}, {0x10, 1, 0},
               {0x20, 1, 0}, {0x4, 1, 1}, {0x40, 0, 0}, {0x5, 1, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(test->IsEditable(c.operations), c.inFile) << c.operations;
    EXPECT_EQ(lone->IsEditable(c.operations), c.withoutFile) << c.operations;
  }
  auto* dyn = MrvWrapAs<MrvDynamicFileModel>(p.dyn);
  // Unlike a test, the dynamic file accepts an empty request.
  EXPECT_EQ(dyn->IsEditable(0), 1);
  // Without the data model the host's flag; a test's flag goes to its file.
  EXPECT_EQ(test->SetModifiedFlag(1), 0);
  EXPECT_EQ(dyn->IsModified(), 1);
  MrvDynDataModel data(nullptr);
  dyn->SetFileDataModel(&data);
  // Attaching the data model switches where the flag is read from, so the modification recorded
  // just before no longer shows.
  EXPECT_EQ(dyn->IsModified(), 0);
  EXPECT_EQ(test->SetModifiedFlag(1), 0);
  EXPECT_EQ(data.IsModified(), 1);
  EXPECT_EQ(dyn->IsModified(), 1);
  // data is destroyed before p, so it is detached here; otherwise the wrapper would still point to
  // it while the project is torn down.
  dyn->SetFileDataModel(nullptr);
}

TEST(ObjectModels, SetNextCorrectName) {
  Project p;
  auto* copy = new CMvTest(u"t");
  // Linking does not rename: two tests called t may share the file until SetNextCorrectName is
  // called.
  copy->LinkDynamicFile(p.dyn);
  auto* test = MrvWrapAs<MrvTestModel>(copy);
  EXPECT_EQ(copy->name, u"t");
  test->SetNextCorrectName();
  // Both t and t_1 are taken, so the first free suffix is 2.
  EXPECT_EQ(copy->name, u"t_2");
  test->SetNextCorrectName();  // unique already
  EXPECT_EQ(copy->name, u"t_2");
  // The hundredth pass is the last, even if the name still clashes.
  for (int i = 2; i <= 100; ++i) {
    auto* other = new CMvTest(nub::FromUtf8("t_" + std::to_string(i)).c_str());
    other->LinkDynamicFile(p.dyn);
  }
  // With t_1 to t_100 all held by other tests, no pass finds a free name and the search stops on
  // t_100, a duplicate.
  copy->name = u"t";
  test->SetNextCorrectName();
  EXPECT_EQ(copy->name, u"t_100");
  CMvTest orphan(u"t");
  MrvWrapAs<MrvTestModel>(&orphan)->SetNextCorrectName();
  // Without a file there are no other tests to clash with, so the name stays.
  EXPECT_EQ(orphan.name, u"t");
}

TEST(ObjectModels, DragOverOffersTestsOnly) {
  Project p;
  CMvTest other(u"x");
  auto* component = new CMvFunction(u"function", 3, 0, 10, u"f", 0, u"", u"", 0, u"f()");
  component->LinkProject(p.project);
  auto* dyn = MrvWrapAs<MrvDynamicFileModel>(p.dyn);
  // One test among the models is enough for an offer; the component beside it does not spoil the
  // drag.
  DataObject tests(
      {MrvMapObjectModel::FromEntity(component), MrvMapObjectModel::FromEntity(&other)});
  DataObject components({MrvMapObjectModel::FromEntity(component)});
  DataObject nothing({});
  // With a test in the data, key state 0x8 gives effect 1 and the other states tried give 2.
  // Without a test, or with null data, the effect is 0 whatever the keys.
  const struct {
    IStdDataObject* data;
    unsigned long keys;
    int effect;
  } cases[] = {{&tests, 0x8, 1},      {&tests, 0x0, 2},   {&tests, 0x1, 2},
               {&components, 0x8, 0}, {&nothing, 0x8, 0}, {nullptr, 0x0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(dyn->OnDragOver(c.data, c.keys), c.effect) << c.keys;
    EXPECT_EQ(dyn->CanPaste(c.data), c.effect ? 1 : 0);
  }
  IStdCommand* command = nullptr;
  EXPECT_EQ(dyn->OnPaste(&components, command), 0);
  EXPECT_EQ(command, nullptr);
  // The answer is 2 although nothing was dropped, so a caller has to look at the command to know
  // whether there is work to execute.
  EXPECT_EQ(dyn->OnDropEx(&components, 2, 0, command), 2u);
  EXPECT_EQ(command, nullptr);
}

// Pasted tests are copies out of the model until the command runs; undo takes them out again,
// and a dropped history frees what the command held.
TEST(ObjectModels, PasteMakesCopiesUnderOneCreateCommand) {
  Project p;
  auto* function = new CMvFunction(u"function", 3, 0, 10, u"f", 0, u"", u"", 0, u"f()");
  function->LinkProject(p.project);
  // Gives t a record that refers to f, so the paste has to copy something that also links outside
  // the dynamic file.
  auto* exec = new CMvStatementExec;
  exec->LinkTest(p.t);
  exec->LinkFctComponent(function);
  auto* dyn = MrvWrapAs<MrvDynamicFileModel>(p.dyn);
  DataObject data({MrvMapObjectModel::FromEntity(p.t), MrvMapObjectModel::FromEntity(p.t1)});
  IStdCommand* command = nullptr;
  ASSERT_EQ(dyn->OnPaste(&data, command), 1);
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(TestNames(p.dyn), (std::vector<std::u16string>{u"t", u"t_1"}));  // not yet in
  TsoUndoStack undo;
  ASSERT_EQ(undo.Execute(command), 0);
  // The copies are appended in the order of the data object and keep their names, clashes
  // included.
  const std::vector<std::u16string> joined{u"t", u"t_1", u"t", u"t_1"};
  EXPECT_EQ(TestNames(p.dyn), joined);
  MvPosition position = p.dyn->GetFirstTestPosition();
  // Steps over the two originals, leaving the position at the copy of t.
  for (int i = 0; i < 2; ++i) p.dyn->GetNextTest(position);
  CMvTest* copy = p.dyn->GetNextTest(position);
  EXPECT_NE(copy, p.t);
  EXPECT_EQ(copy->GetDynamicFile(), p.dyn);
  EXPECT_EQ(copy->GetStatementExecCount(), 1);
  EXPECT_EQ(function->GetStatementExecCount(), 2);  // the copied record joined f
  auto* pasted = MrvWrapAs<MrvTestModel>(copy);
  EXPECT_EQ(pasted->IsConnected(), 1);
  pasted->SetNextCorrectName();
  EXPECT_EQ(copy->name, u"t_2");
  // Undo works on the copies themselves, not on names, so the rename to t_2 in between does not
  // disturb it.
  ASSERT_EQ(undo.Undo(), 0);
  EXPECT_EQ(TestNames(p.dyn), (std::vector<std::u16string>{u"t", u"t_1"}));
  EXPECT_EQ(function->GetStatementExecCount(), 1);
  ASSERT_EQ(undo.Redo(), 0);
  EXPECT_EQ(TestNames(p.dyn).size(), 4u);
  // Undone once more so that the copies are out of the file, held by the command alone, when the
  // history is cleared.
  ASSERT_EQ(undo.Undo(), 0);
  undo.Clear();  // ASan: the copies and their records freed once
  EXPECT_EQ(TestNames(p.dyn), (std::vector<std::u16string>{u"t", u"t_1"}));
  EXPECT_EQ(function->GetStatementExecCount(), 1);

  // A paste whose command never runs leaves nothing behind either.
  command = nullptr;
  ASSERT_EQ(dyn->OnPaste(&data, command), 1);
  // The command never went to an undo stack, so no one else holds it; taking and dropping one
  // reference is what frees it together with its copies.
  command->AddRef();
  command->Release();
  EXPECT_EQ(TestNames(p.dyn).size(), 2u);
}

}  // namespace
