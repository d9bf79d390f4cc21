// Pages and options of the framework: data exchange with a page's controls, the option
// exchangers over a project's option managers, and a model page following its context.
#include "hostcommon/pages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "hostcommon/commands.h"
#include "hostcommon/options.h"
#include "hostcommon/project.h"
#include "hostproj/project.h"

namespace {

// The third column is the default as text, whatever the type: a page that reads these before any
// change gets "none", 1 for "true", and 7.
const COption kOptions[] = {
    {u"Name", OptText, u"none", nullptr, nullptr},
    {u"Flag", OptBoolean, u"true", nullptr, nullptr},
    {u"Count", OptInteger, u"7", nullptr, nullptr},
};
// The 3 is the number of entries in kOptions and must grow with the table.
const COptionSet kSet = {u"Leaf", kOptions, 3, nullptr};
const CCategory kLeaf = {u"Leaf", nullptr, 0, &kSet};
const CCategory* const kRootChildren[] = {&kLeaf};
// The root has a child but no option set of its own, so the options are reached by the path of
// category names, "Tool/Leaf".
const CCategory kRoot = {u"Tool", kRootChildren, 1, nullptr};

// The manager's name and its root category are both "Tool": the name serves a lookup of the
// manager itself, the category begins the path of its options.
class ToolOptions : public TsoOptionManager {
 public:
  ToolOptions() {
    GetOM()->AddCategory(&kRoot);
    GetOM()->SetName(u"Tool");
  }
};

// A page binding three members to the options, and to controls 10, 11, 12.
class ToolPage : public TsoOptionPage {
 public:
  ToolPage() : TsoOptionPage(300, "Tool") {}
  std::string name;
  int flag = 0;
  int count = 0;

 protected:
  // The order matters. On a fill the exchangers' constructors read the options into the members
  // before the dx calls copy these to the controls. On a save the dx calls bring the control texts
  // into the members first, and the exchangers write them back when they are destroyed at the end
  // of the scope, by which time dx knows whether a value failed. An exchanger declared after its
  // dx call would show the old member on a fill.
  void DoDataExchange(TsoDataExchange& dx) override {
    CStringOptionExchanger a(dx, GetProjectModel(), u"Tool/Leaf", u"Name", name);
    CBoolOptionExchanger b(dx, GetProjectModel(), u"Tool/Leaf", u"Flag", flag);
    CIntOptionExchanger c(dx, GetProjectModel(), u"Tool/Leaf", u"Count", count);
    dx.Text(10, name);
    dx.Check(11, flag);
    dx.Int(12, count);
  }
};

// A project with one model and one option manager. The manager gets no reference here beyond the
// one the model's list takes, so removing it from that list ends its life.
struct ProjectWithOptions {
  CProjectBase base;
  CProject* project = new CProject(u"/p/demo.wkp");
  PrjProjectModel* model;
  ToolOptions* options = new ToolOptions;
  ProjectWithOptions() {
    base.AddEntity(project);
    model = new PrjProjectModel(project);
    model->AddRef();
    model->GetOptionManagers().Add(options);
  }
  // A copy would release the model a second time for a single AddRef.
  ProjectWithOptions(const ProjectWithOptions&) = delete;
  ProjectWithOptions& operator=(const ProjectWithOptions&) = delete;
  // The body runs before the members are destroyed, so this reference to the model is given up
  // while base still exists.
  ~ProjectWithOptions() { model->Release(); }
};

TEST(DataExchange, FillsAndSavesEachKindOfControl) {
  TsoPageControls controls;
  std::string text = "abc";
  int number = 42;
  int check = 1;
  int radio = 1;
  {
    // The second argument is the direction: false copies members to controls, true copies controls
    // to members.
    TsoDataExchange fill(controls, false);
    fill.Text(1, text);
    fill.Int(2, number);
    fill.Check(3, check);
    fill.Radio(4, radio);
  }
  EXPECT_EQ(controls.GetText(1), "abc");
  EXPECT_EQ(controls.GetText(2), "42");
  EXPECT_EQ(controls.GetText(3), "1");
  EXPECT_EQ(controls.GetText(4), "1");

  const struct {
    const char* typed;
    bool ok;
    // 42 is what the member held beforehand, so it is also the expected value wherever the text is
    // refused.
    int value;
  } numbers[] = {{" 1000 ", true, 1000}, {"+5", true, 5},    {"-3", true, -3},
                 {"", false, 42},        {"12a", false, 42}, {"99999999999", false, 42}};
  // Blanks around a number and a leading sign are accepted; empty text, trailing letters and a
  // number too big for int (99999999999 against 2147483647) are not. A new exchange is made for
  // every case because a failure stays with the exchange object.
  for (const auto& c : numbers) {
    controls.SetText(2, c.typed);
    controls.SetText(1, "typed");
    int value = 42;
    std::string later = "kept";
    TsoDataExchange save(controls, true);
    // The number goes before the text on purpose: for "12a" this call fails, and the text call
    // after it must then leave "kept" alone.
    save.Int(2, value);
    save.Text(1, later);
    EXPECT_EQ(save.Failed(), !c.ok) << c.typed;
    EXPECT_EQ(value, c.value) << c.typed;
    // A failed value stops the exchange: what follows keeps its member.
    EXPECT_EQ(later, c.ok ? "typed" : "kept") << c.typed;
  }

  controls.SetText(3, "0");
  controls.SetText(4, "");
  TsoDataExchange save(controls, true);
  save.Check(3, check);
  save.Radio(4, radio);
  EXPECT_EQ(check, 0);
  EXPECT_EQ(radio, -1);  // no button checked
}

// A page whose set-up hides control 5 and makes 6 read-only.
class StatePage : public TsoPropertyPage {
 public:
  StatePage() : TsoPropertyPage(301, "States") {}
  int inits = 0;

 protected:
  bool OnInitDialog() override {
    // Counts the set-ups, so that a second Create can be shown not to run this again.
    ++inits;
    Controls()->Show(5, false);
    Controls()->SetReadOnly(6, true);
    return true;
  }
};

TEST(PageControls, SetUpOnceAndDumpedByNumber) {
  StatePage page;
  ASSERT_TRUE(page.Create());
  // The line break is there for the dump, which must write it as the escapes \r\n to keep one line
  // per control.
  page.Controls()->SetText(6, "a\r\nb");
  page.Controls()->Enable(7, false);
  page.Controls()->SetText(4, "x");
  EXPECT_TRUE(page.Create());  // the window exists: no second set-up
  EXPECT_EQ(page.inits, 1);
  // The controls were touched in the order 5, 6, 7, 4 and come out by number. Setting a state is
  // enough to be listed: 5 and 7 never got a text and show an empty one.
  EXPECT_EQ(page.Controls()->Dump(),
            "4 \"x\"\n5 \"\" hidden\n6 \"a\\r\\nb\" read-only\n7 \"\" disabled\n");
  page.Controls()->Show(5, true);
  page.Controls()->Enable(7, true);
  EXPECT_TRUE(page.Controls()->IsVisible(5));
  EXPECT_TRUE(page.Controls()->IsEnabled(7));
  EXPECT_FALSE(page.Controls()->IsReadOnly(4));
}

TEST(SubPropertyCommand, SwapsInAndOutUnderItsParent) {
  std::string text = "old";
  bool flag = false;
  // Without a parent there is nothing to join, and without a target (below) nothing to change;
  // both are refused with false.
  EXPECT_FALSE(TsoBasicSubPropCmd<std::string>::Join(nullptr, "new", &text));
  auto* parent = new TsoPropertiesCmd(nullptr, nullptr);
  parent->AddRef();
  EXPECT_FALSE(TsoBasicSubPropCmd<std::string>::Join(parent, "new", nullptr));
  ASSERT_TRUE(TsoBasicSubPropCmd<std::string>::Join(parent, "new", &text));
  ASSERT_TRUE(TsoBasicSubPropCmd<bool>::Join(parent, true, &flag));
  // Two children, so the refused call with a null target left nothing behind in the parent.
  EXPECT_EQ(parent->GetChildCount(), 2);
  // Joining does not touch the target; the new value waits in the sub-command until the parent is
  // executed.
  EXPECT_EQ(text, "old");
  const struct {
    // A pointer to member, so one loop can drive Execute, Undo and Redo on the parent and compare
    // both targets after every step.
    int (IStdCommand::*step)();
    const char* text;
    bool flag;
  } steps[] = {{&IStdCommand::Execute, "new", true},
               {&IStdCommand::Undo, "old", false},
               {&IStdCommand::Redo, "new", true},
               {&IStdCommand::Undo, "old", false}};
  // Old and new value change places at each step: after Execute the text is "new", after Undo
  // "old", after Redo "new" again. The last Undo shows that the old value survives a redo.
  for (const auto& s : steps) {
    ASSERT_EQ((parent->*s.step)(), 0);
    EXPECT_EQ(text, s.text);
    EXPECT_EQ(flag, s.flag);
  }
  parent->Release();  // the sub-commands go with it (ASan)
}

TEST(OptionExchangers, ReadOnFillAndWriteBackOnSave) {
  ProjectWithOptions p;
  auto* page = new ToolPage;
  page->AddRef();
  TsoModels context;
  context.Add(p.model);
  page->SetContext(&context);
  EXPECT_EQ(page->GetProjectModel(), p.model);
  // The context alone is not enough: the exchange needs the controls, which come with Create.
  EXPECT_FALSE(page->UpdateData(false));  // no window yet
  ASSERT_TRUE(page->Create());
  // Activation runs the fill, which takes the option defaults through the members into the
  // controls.
  ASSERT_TRUE(page->OnSetActive());
  EXPECT_EQ(page->name, "none");  // the defaults
  EXPECT_EQ(page->flag, 1);
  EXPECT_EQ(page->count, 7);
  EXPECT_EQ(page->Controls()->GetText(12), "7");

  TsoPageControls& controls = *page->Controls();
  controls.SetText(10, "été");
  controls.SetText(11, "0");
  controls.SetText(12, "1000");
  // Apply runs the save: "1000" in control 12 becomes the member count and then the option Count,
  // and the flag 0 is stored as the text "false".
  ASSERT_TRUE(page->OnApply());
  COptionManager* om = p.options->GetOM();
  EXPECT_EQ(SString(om->GetValue(u"Tool/Leaf", u"Name")), SString(u"été"));
  EXPECT_EQ(SString(om->GetValue(u"Tool/Leaf", u"Flag")), SString(u"false"));
  EXPECT_EQ(om->GetIntValue(u"Tool/Leaf", u"Count"), 1000);

  // A value that cannot be read writes nothing back.
  controls.SetText(10, "other");
  // Control 10 is exchanged before 12, so its new text is already read when the number fails. The
  // option Name must still keep its value, since the exchangers write back after the whole
  // exchange.
  controls.SetText(12, "x");
  EXPECT_FALSE(page->OnApply());
  EXPECT_EQ(SString(om->GetValue(u"Tool/Leaf", u"Name")), SString(u"été"));
  EXPECT_EQ(om->GetIntValue(u"Tool/Leaf", u"Count"), 1000);

  // Without a project model that has the options, the members stay as they are.
  page->UnsetProjectModel();
  page->name = "mine";
  ASSERT_TRUE(page->OnSetActive());
  EXPECT_EQ(page->name, "mine");
  page->Release();
}

TEST(OptionManagers, FoundByNameAndByOption) {
  ProjectWithOptions p;
  TsoOptionManagers& list = p.model->GetOptionManagers();
  // The fixture's constructor has added this manager already.
  list.Add(p.options);  // listed once
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.Find(u"Tool"), p.options);
  // Names are compared with regard to case.
  EXPECT_EQ(list.Find(u"tool"), nullptr);
  EXPECT_EQ(list.FindOption(u"Tool/Leaf", u"Count"), p.options);
  EXPECT_EQ(list.FindOption(u"Tool/Leaf", u"Missing"), nullptr);
  EXPECT_EQ(TsoGetOptionManagers(p.model), &list);
  EXPECT_EQ(TsoGetOptionManagers(nullptr), nullptr);

  void* face = nullptr;
  ASSERT_EQ(p.options->QueryInterface(IID_IStdOptionSet, &face), S_OK);
  EXPECT_EQ(SString(static_cast<IStdOptionSet*>(face)->GetValue(u"Tool/Leaf", u"Name")),
            SString(u"none"));
  // Gives back the reference QueryInterface took; otherwise the removal below would not be the
  // last release.
  static_cast<IStdOptionSet*>(face)->Release();
  // The pointer p.options must not be used after this. The fixture's destructor does not touch it.
  EXPECT_TRUE(list.Remove(p.options));  // the list's reference was the last
  EXPECT_EQ(list.GetCount(), 0);
}

// A model that counts nothing and can be closed.
class PlainModel : public TsoModel {
 public:
  // Observers are told while the model is being destroyed, so that they drop their pointers to it.
  ~PlainModel() override { CloseAllObservers(); }
};

TEST(ModelPropertyPage, ObservesTheFirstModelOfItsContext) {
  auto* first = new PlainModel;
  auto* second = new PlainModel;
  first->AddRef();
  second->AddRef();
  auto* page = new TsoModelPropertyPage(212, "General");
  page->AddRef();
  EXPECT_EQ(page->GetTitle(), "General");
  EXPECT_EQ(page->GetPage()->GetTemplateId(), 212);
  void* face = nullptr;
  ASSERT_EQ(page->QueryInterface(IID_IStdObserver, &face), S_OK);
  // The answer must be the address of the page's IStdObserver part, which need not be the address
  // of the page.
  EXPECT_EQ(face, static_cast<IStdObserver*>(page));
  static_cast<IStdObserver*>(face)->Release();

  TsoModels context;
  context.Add(first);
  context.Add(second);
  page->SetContext(&context);
  EXPECT_EQ(page->GetModel(), first);
  EXPECT_EQ(first->GetObserverCount(), 1);
  EXPECT_EQ(page->Apply(nullptr), 0);  // no window: nothing to save

  TsoModels next;
  next.Add(second);
  // A new context moves the observation: the page leaves the first model before the test ends with
  // it, and joins the second.
  page->SetContext(&next);
  EXPECT_EQ(first->GetObserverCount(), 0);
  EXPECT_EQ(second->GetObserverCount(), 1);
  // The lists hold references to their models. Both are emptied so that the Release below is the
  // last one for second; the page observes without keeping the model alive.
  context.RemoveAll();
  next.RemoveAll();
  second->Release();  // the model closes: the page forgets it
  EXPECT_EQ(page->GetModel(), nullptr);
  page->SetContext(nullptr);
  page->Release();
  first->Release();
}

}  // namespace
