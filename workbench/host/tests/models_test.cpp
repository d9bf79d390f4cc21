#include "hostcommon/models.h"

#include <gtest/gtest.h>
#include <tcl.h>

#include <memory>
#include <string>
#include <vector>

#include "hostcommon/commands.h"
#include "hostcommon/project.h"
#include "hostproj/project.h"
#include "mvdata/projectreflect.h"
#include "tclbridge/tclbridge.h"

namespace {

// A model that logs what is done to it.
class LogModel : public TsoModel {
 public:
  LogModel(std::vector<std::string>* log, std::wstring name) : log_(log), name_(std::move(name)) {}
  ~LogModel() override { log_->push_back("gone"); }
  using TsoDefModel::GetName;
  int GetName(wchar_t* buffer, int size) const override { return TsoCopyName(name_, buffer, size); }
  void Deconnect() override {
    TsoModel::Deconnect();
    log_->push_back("deconnect");
  }
  void Reconnect() override {
    TsoModel::Reconnect();
    log_->push_back("reconnect");
  }
  void PrepareCommand(IStdCommand* command, int& flag) override {
    log_->push_back("prepare " + command->GetActionText());
    flag = 1;
  }
  int LinkRef(int kind, void* target, int a, int b) override {
    log_->push_back("link " + std::to_string(kind) + (target ? " target" : " none") + " " +
                    std::to_string(a) + " " + std::to_string(b));
    return 0;
  }
  int UnlinkRef(int kind, void*, int*, int*) override {
    log_->push_back("unlink " + std::to_string(kind));
    return 0;
  }

 private:
  std::vector<std::string>* log_;
  std::wstring name_;
};

class LogObserver : public TsoObserver {
 public:
  LogObserver(std::vector<std::string>* log, std::string name)
      : log_(log), name_(std::move(name)) {}
  void OnUpdate(IStdModel*, IStdMessage* message) override {
    log_->push_back(name_ + " " + std::to_string(message ? message->GetType() : 0));
    if (remove_) remove_->GetModel()->RemoveObserver(remove_);
  }
  // Removes another observer while being told.
  LogObserver* remove_ = nullptr;

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

TEST(Names, BufferRule) {
  struct Case {
    const wchar_t* text;
    bool buffer;
    int size;
    int answer;
    const wchar_t* copied;
  };
  const Case cases[] = {
      {L"Line 12", false, 0, 7, L""},
      {L"Line 12", true, 4, 3, L"Lin"},
      {L"Line 12", true, 8, 7, L"Line 12"},
      {L"Line 12", true, 1, 0, L""},
      {L"", true, 5, 0, L""},
  };
  for (const Case& c : cases) {
    wchar_t buffer[16] = {L'x', L'x', L'x', L'x', L'x', L'x', L'x', L'x', L'x'};
    EXPECT_EQ(TsoCopyName(c.text, c.buffer ? buffer : nullptr, c.size), c.answer) << c.size;
    if (c.buffer) {
      EXPECT_EQ(std::wstring(buffer), c.copied) << c.size;
    }
  }
  std::vector<std::string> log;
  auto* model = new LogModel(&log, L"criterion");
  model->AddRef();
  EXPECT_EQ(model->GetName(), L"criterion");
  EXPECT_EQ(model->GetEditName(), L"criterion");
  EXPECT_STREQ(model->GetUmlInfo()->className, "(anonymous namespace)::LogModel");
  model->Release();
}

TEST(Observers, UpdateSkipsTheSenderAndTheRemoved) {
  std::vector<std::string> log;
  auto* model = new LogModel(&log, L"m");
  model->AddRef();
  LogObserver a(&log, "a"), b(&log, "b"), c(&log, "c");
  for (LogObserver* o : {&a, &b, &c}) {
    o->SetModel(model);
    model->AddObserver(o);
  }
  a.remove_ = &c;
  TsoNotification message(1036);
  model->UpdateAllObservers(&b, &message);
  EXPECT_EQ(log, (std::vector<std::string>{"a 1036"}));
  model->CloseAllObservers();
  EXPECT_EQ(a.GetModel(), nullptr);
  EXPECT_EQ(model->GetObserverCount(), 0);
  model->Release();
}

TEST(Commands, DeleteUndoRedoThroughTheStack) {
  std::vector<std::string> log;
  auto* model = new LogModel(&log, L"m");
  model->AddRef();
  {
    TsoUndoStack stack;
    auto* command = new TsoDeleteCmd(model, nullptr);
    EXPECT_EQ(stack.Execute(command), 0);
    EXPECT_FALSE(model->IsConnected());
    EXPECT_EQ(stack.Undo(), 0);
    EXPECT_TRUE(model->IsConnected());
    EXPECT_EQ(stack.Redo(), 0);
    EXPECT_EQ(stack.Redo(), -1);
    EXPECT_EQ(stack.UndoTexts(), std::vector<std::string>{"Delete"});
    EXPECT_EQ(stack.Undo(), 0);
    EXPECT_EQ(stack.Undo(), -1);
    EXPECT_EQ(stack.RedoTexts(), std::vector<std::string>{"Delete"});
  }
  EXPECT_EQ(log, (std::vector<std::string>{"prepare Delete", "deconnect", "reconnect", "deconnect",
                                           "reconnect"}));
  // The stack let its command go, and the command its model's reference.
  EXPECT_EQ(model->GetRefCount(), 1u);
  model->Release();
  EXPECT_EQ(log.back(), "gone");
}

TEST(Commands, PropertiesRunChildrenInOrderAndUndoInReverse) {
  std::vector<std::string> log;
  auto* owner = new LogModel(&log, L"owner");
  auto* formula = new LogModel(&log, L"formula");
  owner->AddRef();
  formula->AddRef();
  formula->Deconnect();  // a new formula starts outside its data
  log.clear();
  TsoUndoStack stack;
  auto* properties = new TsoPropertiesCmd(owner, nullptr);
  properties->SetActionText("Edit");
  new TsoUnsetRef(owner, formula, 152, false, properties);
  new TsoCreateCmd(formula, properties);
  new TsoSetRef(owner, formula, 152, false, -1, -1, properties);
  EXPECT_EQ(properties->GetChildCount(), 3);
  LogObserver watcher(&log, "observer");
  owner->AddObserver(&watcher);
  ASSERT_EQ(stack.Execute(properties), 0);
  // Each link change is told (1050) as it runs, the whole edit (1030) after them.
  EXPECT_EQ(log,
            (std::vector<std::string>{"prepare Edit", "unlink 152", "observer 1050", "reconnect",
                                      "link 152 none -1 -1", "observer 1050", "observer 1030"}));
  log.clear();
  ASSERT_EQ(stack.Undo(), 0);
  EXPECT_EQ(log,
            (std::vector<std::string>{"unlink 152", "observer 1050", "deconnect",
                                      "link 152 none -1 -1", "observer 1050", "observer 1030"}));
  owner->RemoveObserver(&watcher);
  stack.Clear();
  owner->Release();
  formula->Release();
}

// A command that fails is not kept for undo.
TEST(Commands, FailedCommandIsNotKept) {
  TsoUndoStack stack;
  auto* command = new TsoDeleteCmd(nullptr, nullptr);
  EXPECT_EQ(stack.Execute(command), -1);
  EXPECT_TRUE(stack.UndoTexts().empty());
}

// A model whose name may be changed to anything but "taken" or an empty name.
class NamedModel : public TsoModel {
 public:
  int OnRename(const wchar_t* name) override {
    return std::wstring(name) == L"taken" || !*name ? 0 : 1;
  }
  int SetName(const wchar_t* name) override {
    name_ = name;
    return 1;
  }
  int GetEditName(wchar_t* buffer, int size) const override {
    return TsoCopyName(name_, buffer, size);
  }
  std::wstring name_ = L"old";
};

// The workbench's rename gives a command only for an accepted name; it runs and undoes as one
// step that the model's observers hear.
TEST(Commands, RenameGivesACommandForAnAcceptedNameOnly) {
  auto* model = new NamedModel;
  model->AddRef();
  EXPECT_EQ(WkxRenameModel(model, L"taken"), nullptr);
  EXPECT_EQ(WkxRenameModel(model, L""), nullptr);
  EXPECT_EQ(WkxRenameModel(nullptr, L"new"), nullptr);
  std::vector<std::string> log;
  LogObserver watcher(&log, "observer");
  model->AddObserver(&watcher);
  {
    TsoUndoStack stack;
    IStdCommand* command = WkxRenameModel(model, L"new");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetType(), kTsoMsgProperties);
    ASSERT_EQ(stack.Execute(command), 0);
    command->Release();
    EXPECT_EQ(model->name_, L"new");
    EXPECT_EQ(stack.UndoTexts(), std::vector<std::string>{"Rename"});
    ASSERT_EQ(stack.Undo(), 0);
    EXPECT_EQ(model->name_, L"old");
    ASSERT_EQ(stack.Redo(), 0);
    EXPECT_EQ(model->name_, L"new");
  }
  EXPECT_EQ(log, (std::vector<std::string>{"observer 1030", "observer 1030", "observer 1030"}));
  model->RemoveObserver(&watcher);
  model->Release();
}

std::vector<std::string>* g_hookLog = nullptr;
void RecordHook(IStdModel* model, IStdMessage* message) {
  g_hookLog->push_back(std::to_string(message->GetType()) + " " +
                       std::to_string(static_cast<PrjModel*>(model)->GetSubKind()));
}

// A project with one file, and their models (each with one reference).
struct OneFileProject {
  CProjectBase base;
  CProject* project = new CProject(u"/p/demo.wkp");
  CFileRef* file;
  PrjProjectModel* projectModel;
  PrjFileRefModel* fileModel;
  explicit OneFileProject(const char16_t* path) : file(new CFileRef(path)) {
    base.AddEntity(project);
    base.AddEntity(file);
    project->LinkRoot(file);
    projectModel = new PrjProjectModel(project);
    fileModel = new PrjFileRefModel(file);
    projectModel->AddRef();
    fileModel->AddRef();
  }
  OneFileProject(const OneFileProject&) = delete;
  OneFileProject& operator=(const OneFileProject&) = delete;
  ~OneFileProject() {
    fileModel->Release();
    projectModel->Release();
  }
};

TEST(ProjectTree, HooksHearLeavingAndComingBack) {
  std::vector<std::string> log;
  g_hookLog = &log;
  auto tree = std::make_unique<OneFileProject>(u"/p/main.c");
  CFileRef* file = tree->file;
  PrjProjectModel* projectModel = tree->projectModel;
  PrjFileRefModel* fileModel = tree->fileModel;
  EXPECT_EQ(PrjModel::FromEntity(file), fileModel);
  EXPECT_EQ(fileModel->GetName(), L"main.c");
  EXPECT_EQ(projectModel->GetName(), L"demo.wkp");
  PrjProjectModel::AddUao(&RecordHook);
  PrjFileRefModel::AddUao(&RecordHook);
  PrjFileRefModel::AddUao(&RecordHook);
  PrjFileRefModel::RemoveUao(&RecordHook);

  TsoUndoStack stack;
  stack.Execute(new TsoDeleteCmd(fileModel, nullptr));
  stack.Undo();
  stack.Execute(new TsoPropertiesCmd(fileModel, nullptr));
  TsoNotify(projectModel, kTsoMsgLeaves);
  EXPECT_EQ(log, (std::vector<std::string>{"1035 7", "1036 7", "1030 7", "1035 5"}));
  stack.Clear();

  PrjProjectModel::RemoveUao(&RecordHook);
  PrjFileRefModel::RemoveUao(&RecordHook);
  PrjFileRefModel::RemoveUao(&RecordHook);  // not listed any more: ignored
  g_hookLog = nullptr;
  tree.reset();
  EXPECT_EQ(PrjModel::FromEntity(file), nullptr);
}

TEST(ProjectTree, RecordsListDataModelsAndAnswerThePath) {
  OneFileProject tree(u"/p/a.ref");
  CFileRef* file = tree.file;
  PrjProjectModel* projectModel = tree.projectModel;
  PrjFileRefModel* fileModel = tree.fileModel;
  {
    PrjDataModel projectRecord(projectModel, nullptr);
    PrjDataModel fileRecord(fileModel, &projectRecord);
    EXPECT_EQ(PrjDataModel::FromEntity(file), &fileRecord);
    EXPECT_EQ(fileRecord.GetSubKind(), 7);
    EXPECT_EQ(fileRecord.GetPath(), u"/p/a.ref");
    EXPECT_EQ(fileRecord.GetProjectModel(), projectModel);
    EXPECT_EQ(projectRecord.GetProjectModel(), projectModel);
    EXPECT_EQ(fileRecord.GetFirstDataModelPosition(), 0);
    auto* first = new TsoDataModel(&fileRecord);
    auto* second = new TsoDataModel(&fileRecord);
    fileRecord.AddDataModel(first);
    fileRecord.AddDataModel(second);
    std::vector<IStdDataModel*> seen;
    for (int position = fileRecord.GetFirstDataModelPosition(); position;)
      seen.push_back(fileRecord.GetNextDataModel(position));
    EXPECT_EQ(seen, (std::vector<IStdDataModel*>{first, second}));
  }
  EXPECT_EQ(PrjDataModel::FromEntity(file), nullptr);
}

// A project-tree model's Tcl identity is its entry's handle in the context PROJECT.
TEST(ProjectTree, TclIdentityResolvesInTheProjectContext) {
  CProjectBase base;
  auto* project = new CProject(u"/p/demo.wkp");
  base.AddEntity(project);
  const int context = TclRegisterContext(&ProjectContext());
  ASSERT_GE(context, 0);
  PrjModel::SetTclContext(context);
  auto* model = new PrjProjectModel(project);
  model->AddRef();
  EXPECT_EQ(model->GetTclCreateContext(), context);
  EXPECT_EQ(model->GetTclRtti(), Project2Tcl(5));
  const std::string handle =
      TclApiGetAbsoluteId(model->GetObjectW(), model->GetTclRtti(), model->GetTclCreateContext());
  EXPECT_EQ(handle.rfind("i." + std::to_string(Project2Tcl(5)) + ".", 0), 0u) << handle;
  Tcl_Interp* interp = Tcl_CreateInterp();
  void* object = nullptr;
  EXPECT_EQ(TclGetObject(interp, handle.c_str(), &object, nullptr, nullptr), TCL_OK);
  EXPECT_EQ(object, static_cast<void*>(static_cast<CEntity*>(project)));
  Tcl_DeleteInterp(interp);
  model->Release();
  PrjModel::SetTclContext(-1);
  TclReleaseContext(context);
}

}  // namespace
