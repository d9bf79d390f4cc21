/*
 * Checks the wrapper models that stand for data objects and metric-base entries: how FromEntity
 * finds or makes them, what they report, and who frees what when either side goes. The connection
 * between an object and its wrapper holds one reference, so a test calls AddRef when the wrapper
 * has to outlive its object. Some tests change state shared by the whole process, namely the image
 * bases, the table of generic images, the class-wide callbacks and the editor manager, and reset
 * it at their end. A test that adds such a change must undo it too, or the outcome depends on the
 * order of the tests.
 */
#include "mvplugin/wrappers.h"

#include <gtest/gtest.h>
#include <tcl.h>

#include <memory>
#include <string>
#include <vector>

#include "fixture/counts.h"
#include "mrv_test/support.h"
#include "mvdata/category.h"
#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/generic.h"
#include "mvdata/metricbase.h"
#include "mvdata/morvanereflect.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualityobject.h"
#include "mvdata/relation.h"
#include "mvdata/rule.h"
#include "mvdata/ruleviolation.h"
#include "mvdata/test.h"
#include "mvplugin/dataserver.h"
#include "mvplugin/editors.h"
#include "tclbridge/tclbridge.h"

namespace {

// One wrapper per object, made only for the kinds that objects have.
TEST(Wrappers, KindTableAndOneWrapperPerObject) {
  // The vector owns the objects and is destroyed at the end of the test while their wrappers are
  // still connected, so this also covers giving up the wrappers on the objects' death.
  struct Case {
    std::unique_ptr<CMvMapObject> object;
    bool wrapped;
  };
  std::vector<Case> cases;
  cases.push_back({std::make_unique<CMvLeaf>(), true});
  cases.push_back({std::make_unique<CMvRule>(), true});
  cases.push_back({std::make_unique<CMvDecision>(), true});
  cases.push_back({std::make_unique<CMvOther>(), true});
  cases.push_back({std::make_unique<CMvCategory>(), false});  // abstract kinds
  cases.push_back({std::make_unique<CMvObject>(), false});
  cases.push_back({std::make_unique<CMvMapObject>(), true});  // the root class wraps as itself
  for (Case& c : cases) {
    const int kind = c.object->GetKind();
    MrvMapObjectModel* wrapper = MrvMapObjectModel::FromEntity(c.object.get());
    ASSERT_EQ(wrapper != nullptr, c.wrapped) << kind;
    if (!wrapper) {
      EXPECT_EQ(c.object->GetUserData(), 0u) << kind;  // nothing recorded
      continue;
    }
    // GetSubKind is the wrapped object's kind, while GetKind is the number of the wrapper class
    // and is the same for each object here.
    EXPECT_EQ(wrapper->GetSubKind(), kind);
    EXPECT_EQ(wrapper->GetKind(), MrvMapObjectModel::m_nMrvKind);
    EXPECT_EQ(wrapper->GetObjectW(), c.object.get());
    EXPECT_EQ(wrapper->IsConnected(), 1);
    EXPECT_EQ(wrapper->GetRefCount(), 1u);
    // A second lookup returns the same wrapper and leaves the count at 1: FromEntity adds no
    // reference for its caller, so code that keeps the pointer beyond the object's life has to
    // call AddRef.
    EXPECT_EQ(MrvMapObjectModel::FromEntity(c.object.get()), wrapper);
    EXPECT_EQ(wrapper->GetRefCount(), 1u);
    EXPECT_EQ(wrapper->GetTclRtti(), TclReflect_KindOfModelKind(kind));
  }
  EXPECT_EQ(MrvMapObjectModel::FromEntity(nullptr), nullptr);
  // The objects die with their wrappers' references given up (ASan: nothing left).
}

TEST(Wrappers, NamesByKindAndTheBufferRule) {
  CMvRuleViolation violation(u"R1", 12, 0, 1);
  MrvMapObjectModel* model = MrvMapObjectModel::FromEntity(&violation);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetName(nullptr, 0), 7);
  wchar_t buffer[16];
  EXPECT_EQ(model->GetName(buffer, 4), 3);
  EXPECT_EQ(std::wstring(buffer), L"Lin");
  EXPECT_EQ(model->GetName(), L"Line 12");
  EXPECT_EQ(model->GetEditName(), L"");

  // SetName returns 1 in all five cases, even for the leaf and the decision, whose names stay as
  // they were. The result therefore doesn't tell whether a rename took effect; the name has to be
  // read again.
  struct Case {
    CMvMapObject* object;
    const wchar_t* name;
    const wchar_t* renamed;  // the name after SetName(L"new")
    const wchar_t* edit;
  };
  CMvRule rule(u"naming", u"message", u"on");
  CMvCriteriaCategory category(u"good", 0, 10, 1);
  CMvOther other(u"uses");
  CMvLeaf leaf(u"Folder", u"leaf name", u"data");
  CMvDecision decision;
  const Case cases[] = {
      {&rule, L"naming", L"new", L"naming"},
      {&category, L"good", L"new", L"good"},
      {&other, L"uses", L"new", L"uses"},
      {&leaf, L"leaf name", L"leaf name", L""},
      {&decision, L"", L"", L""},
  };
  for (const Case& c : cases) {
    MrvMapObjectModel* wrapper = MrvMapObjectModel::FromEntity(c.object);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->GetName(), c.name);
    EXPECT_EQ(wrapper->GetEditName(), c.edit);
    EXPECT_EQ(wrapper->SetName(L"new"), 1);
    EXPECT_EQ(wrapper->GetName(), c.renamed);
  }
  // The wrapper keeps no name of its own here: SetName wrote through to the rule, which was made
  // as "naming".
  EXPECT_EQ(rule.name, u"new");
}

TEST(Wrappers, ImagesFollowTheStripBase) {
  MrvSetImageStatics(40, 7);
  CMvApplication application;
  CMvModule module;
  CMvClass cls;
  CMvRule rule;
  CMvLeaf registered(u"Folder", u"f", u"");
  CMvLeaf unregistered(u"Unknown", u"u", u"");
  CMvDecision decision;
  // A leaf's image is looked up by its type, the first constructor argument. "Folder" has an entry
  // and gives 99; "Unknown" has none and falls back to 64.
  MrvState().genericImages[L"Folder"] = 99;
  const std::pair<CMvMapObject*, int> cases[] = {
      {&application, 1}, {&module, 3},        {&cls, 42},      {&rule, 50},
      {&registered, 99}, {&unregistered, 64}, {&decision, -1},
  };
  for (const auto& [object, image] : cases)
    EXPECT_EQ(MrvMapObjectModel::FromEntity(object)->GetImage(), image) << object->GetKind();
  // With the bases at -1 the class drops from 42 to -1, while the application keeps image 1, which
  // doesn't depend on them.
  MrvSetImageStatics(-1, -1);
  EXPECT_EQ(MrvMapObjectModel::FromEntity(&application)->GetImage(), 1);
  EXPECT_EQ(MrvMapObjectModel::FromEntity(&cls)->GetImage(), -1);
  MrvState().genericImages.erase(L"Folder");
}

TEST(Wrappers, OwnerReferencesAndCallbacks) {
  auto* model = new CMvQualityModel;
  auto* criterion = new CMvCriteria(u"c", u"", 0);
  criterion->LinkQualityModel(model);
  EXPECT_EQ(MrvMapObjectModel::FromEntity(criterion)->GetOwner(),
            MrvMapObjectModel::FromEntity(model));
  CMvDecision decision;
  // A decision linked to nothing has no owner, and the answer is null rather than a wrapper around
  // nothing.
  EXPECT_EQ(MrvMapObjectModel::FromEntity(&decision)->GetOwner(), nullptr);
  CMvDynamicFile dyn;
  auto* test = new CMvTest(u"t");
  dyn.LinkTest(test);
  EXPECT_EQ(MrvMapObjectModel::FromEntity(test)->GetOwner(), MrvMapObjectModel::FromEntity(&dyn));

  // References through wrappers: the rule's violations (126 in the association table).
  CMvRule rule;
  auto* violation = new CMvRuleViolation(u"R", 3, 0, 1);
  MrvMapObjectModel* ruleModel = MrvMapObjectModel::FromEntity(&rule);
  EXPECT_EQ(ruleModel->LinkRef(126, static_cast<CMvMapObject*>(violation), 0, 0), 0);
  std::vector<IStdModel*> seen;
  // The lambda captures nothing, so it can serve as a plain function pointer; the vector to fill
  // travels through the data argument instead.
  const auto collect = [](IStdModel* m, void* data) -> long {
    static_cast<std::vector<IStdModel*>*>(data)->push_back(m);
    return 0;
  };
  EXPECT_EQ(ruleModel->MapRef(126, collect, &seen), 0);
  EXPECT_EQ(seen, std::vector<IStdModel*>{MrvMapObjectModel::FromEntity(violation)});
  int a = 0;
  int b = 0;
  // Unlinking takes the violation out of the rule's references but doesn't delete it, which is why
  // the test deletes it below.
  ruleModel->UnlinkRef(126, static_cast<CMvMapObject*>(violation), &a, &b);
  seen.clear();
  ruleModel->MapRef(126, collect, &seen);
  EXPECT_TRUE(seen.empty());
  delete violation;

  // The class's callbacks come after the observers, in the order added.
  static std::vector<std::string>* log = nullptr;
  std::vector<std::string> calls;
  // The callbacks are captureless and Watcher is a local class, so neither can use the automatic
  // variable calls; they reach it through the static pointer.
  log = &calls;
  struct Watcher : TsoObserver {
    void OnUpdate(IStdModel*, IStdMessage* m) override {
      log->push_back("observer " + std::to_string(m->GetType()));
    }
  } watcher;
  ruleModel->AddObserver(&watcher);
  const TsoUao first = [](IStdModel*, IStdMessage* m) {
    log->push_back("first " + std::to_string(m->GetType()));
  };
  const TsoUao second = [](IStdModel*, IStdMessage*) { log->push_back("second"); };
  MrvMapObjectModel::AddUao(first);
  MrvMapObjectModel::AddUao(second);
  MrvMapObjectModel::RemoveUao([](IStdModel*, IStdMessage*) {});  // not listed: ignored
  ruleModel->Deconnect();
  EXPECT_EQ(ruleModel->IsConnected(), 0);
  // Reconnecting matters for lifetime as well: the last release of a disconnected wrapper deletes
  // its object, and this rule lives on the stack.
  ruleModel->Reconnect();
  EXPECT_EQ(ruleModel->IsConnected(), 1);
  // The callbacks belong to the class, not to this wrapper. Left in the list, they would run for
  // later tests' models and write through log into a vector that is gone.
  MrvMapObjectModel::RemoveUao(first);
  MrvMapObjectModel::RemoveUao(second);
  ruleModel->RemoveObserver(&watcher);
  // Two changes reach three listeners each, giving six entries: Deconnect sends type 1035,
  // Reconnect 1036.
  EXPECT_EQ(calls, (std::vector<std::string>{"observer 1035", "first 1035", "second",
                                             "observer 1036", "first 1036", "second"}));
  delete criterion;
  delete model;
}

// The object's death: its wrapper, held elsewhere, wraps nothing from then on; a Tcl handle of
// the object is refused at the same time.
TEST(Wrappers, DeathOfTheObject) {
  Tcl_Interp* interp = Tcl_CreateInterp();
  const int context = TclRegisterContext(&MorvaneContext());
  auto* rule = new CMvRule(u"r", u"", u"");
  const std::string handle = TclApiGetAbsoluteId(
      static_cast<CMvMapObject*>(rule), TclReflect_KindOfModelKind(rule->GetKind()), context);
  ASSERT_FALSE(handle.empty());
  MrvMapObjectModel* wrapper = MrvMapObjectModel::FromEntity(rule);
  ASSERT_NE(wrapper, nullptr);
  // The count goes from 1 to 2 here; the rule's death gives up the connection's reference, leaving
  // the 1 checked below, which the test must release itself.
  wrapper->AddRef();
  delete rule;
  EXPECT_EQ(wrapper->GetObjectW(), nullptr);
  EXPECT_EQ(wrapper->GetRefCount(), 1u);
  EXPECT_EQ(wrapper->GetName(), L"");
  EXPECT_EQ(wrapper->GetImage(), -1);
  // The handle was valid when made; once the object is dead the lookup reports 1, Tcl's error
  // code, instead of handing out a stale pointer.
  EXPECT_EQ(TclGetObject(interp, handle.c_str(), nullptr, nullptr, nullptr), 1);
  // A later object at the same place is a new object.
  auto* next = new CMvRule;
  MrvMapObjectModel* other = MrvMapObjectModel::FromEntity(next);
  EXPECT_NE(other, wrapper);
  // Held until after the comparison: had the old wrapper been freed earlier, the new one could
  // have been allocated at its address and the two pointers could be equal.
  wrapper->Release();
  delete next;
  TclReleaseContext(context);
  Tcl_DeleteInterp(interp);
}

// An extra release of a connected wrapper leaves the live object alone (it used to delete it).
TEST(Wrappers, AConnectedWrapperNeverDeletesItsObject) {
  auto* rule = new CMvRule(u"kept", u"", u"");
  MrvMapObjectModel* wrapper = MrvMapObjectModel::FromEntity(rule);
  ASSERT_NE(wrapper, nullptr);
  wrapper->Release();  // one release too many
  // Find looks up without making a wrapper, so null shows that the old one is gone. FromEntity
  // below then makes a fresh one for the same rule.
  EXPECT_EQ(MrvMapObjectModel::Find(rule), nullptr);
  EXPECT_EQ(rule->name, u"kept");
  MrvMapObjectModel* again = MrvMapObjectModel::FromEntity(rule);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetName(), L"kept");
  delete rule;
  EXPECT_EQ(MrvMapObjectModel::Find(rule), nullptr);
}

// A wrapper that is out of the model owns its object: its last release deletes it.
TEST(Wrappers, ADisconnectedWrapperDeletesItsObjectAtTheLastRelease) {
  auto* leaf = new CMvLeaf(u"t", u"gone", u"");
  MrvMapObjectModel* wrapper = MrvMapObjectModel::FromEntity(leaf);
  // Deconnect passes ownership to the wrapper. The single Release that left the rule alive in the
  // previous test now frees the leaf, so the test must not delete it.
  wrapper->Deconnect();
  wrapper->Release();  // ASan: the leaf is freed, once
  EXPECT_EQ(MrvMapObjectModel::Find(leaf), nullptr);
}

// Activation opens the model in the editor registered for its class; without one, nothing.
TEST(Wrappers, ActivationOpensTheEditorOfTheClass) {
  mrv::test::ScratchDir dir("mvplugin_wrappers");
  const std::string machine =
      dir.Write("settings.ini",
                "[SOFTWARE\\Harlund\\Morvane\\6.6\\MrvExt\\Editors\\Objects]\n"
                "Pathname=tests/libmvedfixture.so\nClass=MrvMapObjectModel\n");
  // Drops a manager that an earlier test may have left, so that the list loaded next is the one in
  // force.
  TsoEdManager::DeleteInstance();
  TsoEdManager::GetInstance()->LoadEditorsFrom("Morvane\\6.6\\MrvExt", machine);
  CMvLeaf leaf(u"t", u"leaf", u"");
  MrvMapObjectModel* wrapper = MrvMapObjectModel::FromEntity(&leaf);
  EXPECT_EQ(wrapper->OnActivate(), 1);
  EXPECT_EQ(wrapper->OnActivate(), 1);
  // Both activations of the same model reach the editor; the second isn't skipped because the
  // model is already open.
  EXPECT_EQ(FixtureEditorCount("FixtureEditorActivated"), 2);
  // The list of editors goes with the manager, so the same wrapper now finds none and returns 0.
  TsoEdManager::DeleteInstance();
  EXPECT_EQ(wrapper->OnActivate(), 0);  // no editor listed
  TsoEdManager::DeleteInstance();
}

// A metric-base entry of the reference kind itself.
class ReferenceOnly : public CMvReferenceMetric {
 public:
  // GetKind isn't overridden, so the entry reports the kind it inherits, and FromEntity refuses to
  // wrap that kind.
  int GetScope() const override { return 0; }
  const MvLanguageList* GetLanguages() const override { return nullptr; }
};

TEST(Wrappers, MetricBaseEntries) {
  MrvSetImageStatics(40, 7);
  CMvAliasMetric alias(1, u"VG");
  CMvBasicRule basicRule(2, u"R1", u"naming rule", u"");
  CMvLanguage language(3, u"c");
  ReferenceOnly reference;
  // The basic rule is shown by its text "naming rule", not by its identifier "R1".
  const struct {
    CEntity* entry;
    const wchar_t* name;
    int image;
  } cases[] = {
      {&alias, L"VG", 41},
      {&basicRule, L"naming rule", 50},
      {&language, L"c", 44},  // a language is named by its name
  };
  for (const auto& c : cases) {
    MrvEntityModel* wrapper = MrvEntityModel::FromEntity(c.entry);
    ASSERT_NE(wrapper, nullptr) << c.entry->GetKind();
    EXPECT_EQ(MrvEntityModel::FromEntity(c.entry), wrapper);
    EXPECT_EQ(wrapper->GetRefCount(), 1u);
    EXPECT_EQ(wrapper->GetKind(), MrvEntityModel::m_nMrvKind);
    EXPECT_EQ(wrapper->GetSubKind(), c.entry->GetKind());
    EXPECT_EQ(wrapper->GetName(), c.name);
    EXPECT_EQ(wrapper->GetEditName(), c.name);
    EXPECT_EQ(wrapper->GetImage(), c.image);
    // Entries have an edit name equal to their name, yet they are not editable; a non-empty
    // GetEditName is no sign that editing is allowed.
    EXPECT_EQ(wrapper->IsEditable(0), 0);
    EXPECT_EQ(wrapper->GetOwner(), nullptr);
    EXPECT_EQ(wrapper->GetTclRtti(), TclReflect_KindOfEntityKind(c.entry->GetKind()));
  }
  // A refused kind leaves no trace: the entry's user data stays null, as it does for map objects
  // of abstract kinds.
  EXPECT_EQ(MrvEntityModel::FromEntity(&reference), nullptr);
  EXPECT_EQ(reference.GetUserData(), nullptr);
  // The entry's death leaves a held wrapper wrapping nothing.
  auto* dying = new CMvAliasMetric(4, u"LOC");
  MrvEntityModel* held = MrvEntityModel::FromEntity(dying);
  ASSERT_NE(held, nullptr);
  // The same rule as for map objects: this reference keeps the wrapper alive past the entry, and
  // the Release below gives it up.
  held->AddRef();
  delete dying;
  EXPECT_EQ(held->GetObjectW(), nullptr);
  EXPECT_EQ(held->GetName(), L"");
  held->Release();
  MrvSetImageStatics(-1, -1);
}

}  // namespace
