// The editor's write commands: what execute, undo and redo exchange, the modified mark and the
// notification, sub-commands, and what a dropped command frees.
#include "mvqmodel/writecmds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostcommon/project.h"
#include "hostproj/project.h"
#include "mrv_test/support.h"
#include "mvdata/category.h"
#include "mvdata/formula.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/qualityobject.h"
#include "mvplugin/filedatamodels.h"
#include "mvplugin/qualitymodels.h"
#include "nubbase/format.h"

namespace {

// Records each notification in order, as a type and as a pointer; a null message counts as type 0.
// The pointers are borrowed, so compare them only while the command is still held.
class Log : public TsoObserver {
 public:
  void OnUpdate(IStdModel*, IStdMessage* message) override {
    heard.push_back(message ? message->GetType() : 0);
    messages.push_back(message);
  }
  std::vector<int> heard;
  std::vector<IStdMessage*> messages;
};

// A quality-model file with a criterion (categories lo and hi, formula VG) and a factor over it,
// its ".ref" data model loaded so that the modified mark reaches it.
struct Quality {
  // The destructor body runs before any member is destroyed, so the file and its data model go
  // while the project base and the scratch directory still exist.
  mrv::test::ScratchDir dir{"mvqmodel_cmd"};
  CProjectBase base;
  PrjFileRefModel* fileModel = nullptr;
  // The only quality object the destructor deletes; the model, metric, criterion and factor are
  // linked beneath it and must not be deleted separately.
  CMvQualityModelFile* file = new CMvQualityModelFile(SPathName(u"/prj/q.ref"), u"");
  CMvQualityModel* model = new CMvQualityModel;
  CMvMetric* vg = new CMvFunctionMetric(u"cyclomatic", u"", 0, 0, 10, 0, u"VG", u"VG");
  CMvCriteria* criterion = new CMvFunctionCriteria(u"READ", u"how easily", 0);
  CMvFactor* factor = new CMvFunctionFactor(u"MAINT", u"", 0);
  Quality() {
    file->LinkQualityModel(model);
    model->LinkMetric(vg);
    model->LinkCriteria(criterion);
    model->LinkFactor(factor);
    criterion->LinkFormula(Ref(vg));
    criterion->LinkCriteriaCategory(new CMvCriteriaCategory(u"lo", 0, 0, 0));
    criterion->LinkCriteriaCategory(new CMvCriteriaCategory(u"hi", 1, 1, 1));
    auto* project = new CProject(u"/prj/p.wkp");
    auto* ref = new CFileRef(nub::FromUtf8(dir.Write("q.ref", "")).c_str());
    base.AddEntity(project);
    base.AddEntity(ref);
    project->LinkRoot(ref);
    fileModel = new PrjFileRefModel(ref);
    fileModel->AddRef();
  }
  ~Quality() {
    delete file;
    fileModel->Release();
  }
  Quality(const Quality&) = delete;
  Quality& operator=(const Quality&) = delete;

  // Makes a fresh node on each call, so one metric can stand in two formula trees at once. The
  // caller links the node into a tree, which then holds it.
  static CMvMetricExpr* Ref(CMvMetric* metric) {
    auto* node = new CMvMetricExpr(metric->mnemonic.c_str(), false);
    node->LinkMetric(metric);
    return node;
  }
};

std::string Names(const CMvCriteria* c) {
  std::string text;
  // The loop has no step of its own: GetNextCriteriaCategory moves p on, and a null position ends
  // it. Each name is followed by a blank, so two categories give "lo hi " and none give an empty
  // text.
  for (MvPosition p = c->GetFirstCriteriaCategoryPosition(); p;)
    text += nub::ToUtf8(c->GetNextCriteriaCategory(p)->name) + " ";
  return text;
}

std::string Names(const std::vector<CMvCriteriaCategory*>* list) {
  // A null list reads "none", which keeps it apart from an empty list, whose text is empty.
  if (!list) return "none";
  std::string text;
  for (const CMvCriteriaCategory* c : *list) text += nub::ToUtf8(c->name) + " ";
  return text;
}

// The data model of the file, loaded, recorded in the file's wrapper.
struct Loaded {
  // Must stay declared before data, which is built with its address; members are initialised in
  // declaration order.
  PrjDataModel record;
  MrvRefDataModel data;
  explicit Loaded(Quality& q) : record(q.fileModel, nullptr), data(&record) {
    MrvWrapAs<MrvQualityModelFileModel>(q.file)->SetFileDataModel(&data);
    EXPECT_EQ(data.Load(), 0);
  }
};

TEST(WriteCommands, CategoriesOnly) {
  Quality q;
  Loaded loaded(q);
  Log log;
  IStdModel* wrapper = MrvMapObjectModel::FromEntity(q.criterion);
  wrapper->AddObserver(&log);
  // Kept to show that a command given only categories leaves the very same formula tree in place,
  // not an equal copy.
  CMvBaseExpr* formula = q.criterion->GetFormula();
  auto* cmd = new CWriteCriteriaCmd(q.criterion, nullptr);
  cmd->SetCategories({new CMvCriteriaCategory(u"a", 0, 0, 0),
                      new CMvCriteriaCategory(u"b", 1, 1, 2),
                      new CMvCriteriaCategory(u"c", 2, 2, 3)});
  EXPECT_EQ(cmd->GetType(), 1030);
  EXPECT_EQ(cmd->GetActionText(), "Edit");
  EXPECT_EQ(cmd->GetModel(), wrapper);
  // Building and filling a command leaves the file unmodified; the mark comes with execution.
  EXPECT_EQ(loaded.data.IsModified(), 0);
  TsoUndoStack stack;
  ASSERT_EQ(stack.Execute(cmd), 0);
  EXPECT_EQ(Names(q.criterion), "a b c ");
  // Execute is a swap: the command now holds what the criterion had, and Undo swaps the two lists
  // back.
  EXPECT_EQ(Names(cmd->GetCategories()), "lo hi ");
  // Categories that came in from the command must point back to their new owner.
  for (MvPosition p = q.criterion->GetFirstCriteriaCategoryPosition(); p;)
    EXPECT_EQ(q.criterion->GetNextCriteriaCategory(p)->GetCriteria(), q.criterion);
  EXPECT_EQ(nub::ToUtf8(q.criterion->name), "READ");
  EXPECT_EQ(nub::ToUtf8(q.criterion->description), "how easily");
  EXPECT_EQ(q.criterion->GetFormula(), formula);
  EXPECT_EQ(loaded.data.IsModified(), 1);
  ASSERT_EQ(stack.Undo(), 0);
  EXPECT_EQ(Names(q.criterion), "lo hi ");
  EXPECT_EQ(Names(cmd->GetCategories()), "a b c ");
  ASSERT_EQ(stack.Redo(), 0);
  EXPECT_EQ(Names(q.criterion), "a b c ");
  // One notification for each of Execute, Undo and Redo, all with the command's own type.
  EXPECT_EQ(log.heard, (std::vector<int>{1030, 1030, 1030}));
  // The command is itself the message. The cast gives the pointer type the log stores.
  EXPECT_EQ(log.messages.at(0), static_cast<IStdMessage*>(cmd));
  wrapper->RemoveObserver(&log);
  stack.Clear();  // the held lo and hi go with the command (the leak check)
}

// The factor starts without categories, so the swap leaves the command an empty list, not a null
// one, and Undo returns all three to it.
TEST(WriteCommands, CategoriesOntoNone) {
  Quality q;
  auto* factor = new CWriteFactorCmd(q.factor, nullptr);
  factor->SetCategories({new CMvFactorCategory(u"x", 0, 1), new CMvFactorCategory(u"y", 2, 3),
                         new CMvFactorCategory(u"z", 4, 5)});
  // No undo stack holds this command, so the test takes its own reference; the Release at the end
  // drops it.
  factor->AddRef();
  ASSERT_EQ(factor->Execute(), 0);
  EXPECT_EQ(q.factor->GetFactorCategoryCount(), 3);
  EXPECT_TRUE(factor->GetCategories()->empty());
  ASSERT_EQ(factor->Undo(), 0);
  EXPECT_EQ(q.factor->GetFactorCategoryCount(), 0);
  EXPECT_EQ(factor->GetCategories()->size(), 3U);
  factor->Release();
}

TEST(WriteCommands, NameAndComment) {
  Quality q;
  const struct {
    const char16_t* name;
    const char16_t* comment;
    const char* after;  // name / comment after Execute
  } rows[] = {
      {u"READ", nullptr, "READ / how easily"},  // the same name changes nothing
      {u"READABILITY", nullptr, "READABILITY / how easily"},
      {nullptr, u"new words", "READ / new words"},
      {u"R2", u"", "R2 / "},
  };
  // Every row works on the same criterion, so each relies on the Undo of the row before to have
  // restored "READ" and "how easily".
  for (const auto& row : rows) {
    auto* cmd = new CWriteCriteriaCmd(q.criterion, nullptr);
    // Null means the setter is not called and the text stays; an empty string is a value and
    // clears it, as in the last row.
    if (row.name) cmd->SetName(row.name);
    if (row.comment) cmd->SetComment(row.comment);
    cmd->AddRef();
    cmd->Execute();
    EXPECT_EQ(nub::ToUtf8(q.criterion->name) + " / " + nub::ToUtf8(q.criterion->description),
              row.after);
    EXPECT_EQ(Names(q.criterion), "lo hi ");
    cmd->Undo();
    EXPECT_EQ(nub::ToUtf8(q.criterion->name), "READ");
    EXPECT_EQ(nub::ToUtf8(q.criterion->description), "how easily");
    cmd->Release();
  }
}

// A sub-command joined to a write command runs after the exchange, the last joined first.
class Step : public TsoCommand {
 public:
  // Passing the parent to the base joins the step to it, which is why the tests create steps
  // without keeping the pointer.
  Step(TsoCommand* parent, std::string name, std::string& trace)
      : TsoCommand(nullptr, parent), name_(std::move(name)), trace_(trace) {}
  int Execute() override {
    trace_ += name_;
    return 0;
  }

 private:
  std::string name_;
  std::string& trace_;
};

TEST(WriteCommands, SubCommandsLastFirst) {
  Quality q;
  std::string trace;
  auto* cmd = new CWriteCriteriaCmd(q.criterion, nullptr);
  new Step(cmd, "1", trace);
  new Step(cmd, "2", trace);
  cmd->AddRef();
  cmd->Execute();
  cmd->Undo();
  // Execute adds "21" and Undo adds "21" again: undoing does not reverse the order of the
  // sub-commands.
  EXPECT_EQ(trace, "2121");
  cmd->Release();
}

TEST(WriteCommands, FormulaExchangedAndFreed) {
  Quality q;
  CMvBaseExpr* old = q.criterion->GetFormula();
  auto* neu = new CMvBinaryExpr(u"+");
  neu->LinkLeftExpr(Quality::Ref(q.vg));
  neu->LinkRightExpr(new CMvConstExpr(1));
  {
    // The inner scope destroys the stack, and the command with it, before the checks that follow.
    TsoUndoStack stack;
    auto* cmd = new CWriteCriteriaCmd(q.criterion, nullptr);
    cmd->SetFormula(neu);
    ASSERT_EQ(stack.Execute(cmd), 0);
    EXPECT_EQ(q.criterion->GetFormula(), neu);
    // VG occurs in both the old and the new formula, so the metric must still list the criterion
    // as a dependant after the exchange.
    EXPECT_TRUE(q.vg->CriteriaDependsPresent(q.criterion));
    ASSERT_EQ(stack.Undo(), 0);
    EXPECT_EQ(q.criterion->GetFormula(), old);
  }  // dropped: the new tree goes, the restored one stays
  EXPECT_EQ(q.criterion->GetFormula(), old);
  // Writing the formula out walks the restored tree, so this also fails if the command had freed
  // it.
  EXPECT_EQ(nub::ToUtf8(old->GetFormulaString(q.criterion, kMvFormulaPrecedence)), "VG");
  // Executed and dropped: the object keeps the new tree, the command frees the old.
  auto* other = new CMvConstExpr(2);
  {
    TsoUndoStack stack;
    auto* cmd = new CWriteCriteriaCmd(q.criterion, nullptr);
    cmd->SetFormula(other);
    ASSERT_EQ(stack.Execute(cmd), 0);
  }
  EXPECT_EQ(q.criterion->GetFormula(), other);
  // A held tree that already is the object's changes nothing and survives the command.
  {
    auto* cmd = new CWriteCriteriaCmd(q.criterion, nullptr);
    cmd->SetFormula(other);
    cmd->AddRef();
    cmd->Execute();
    EXPECT_EQ(q.criterion->GetFormula(), other);
    cmd->Release();
  }
  EXPECT_EQ(q.criterion->GetFormula(), other);
}

// An object without formula gets one, and loses it again on undo.
TEST(WriteCommands, FormulaOntoNone) {
  Quality q;
  auto* cmd = new CWriteFactorCmd(q.factor, nullptr);
  cmd->SetFormula(new CMvConstExpr(3));
  cmd->AddRef();
  cmd->Execute();
  ASSERT_NE(q.factor->GetFormula(), nullptr);
  cmd->Undo();
  EXPECT_EQ(q.factor->GetFormula(), nullptr);
  // Undo handed the tree back to the command, so it can be given to the factor a second time.
  cmd->Execute();
  EXPECT_NE(q.factor->GetFormula(), nullptr);
  // Leaves the tree with the command before the last reference goes; without this the factor would
  // keep it.
  cmd->Undo();
  cmd->Release();  // frees the held tree
  EXPECT_EQ(q.factor->GetFormula(), nullptr);
}

}  // namespace
