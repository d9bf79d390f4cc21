// Components, relations, generic objects and domains: who is deleted, once, and who is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "model_test_util.h"
#include "mvdata/callinstance.h"
#include "mvdata/component.h"
#include "mvdata/domain.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/generic.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/relation.h"
#include "mvdata/ruleviolation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/values.h"

using mrv::test::Mapped;

namespace {

using mrv::test::DeletionLog;

// Returns its argument so that new, Tracked and the project link fit into one expression. The
// result has the base type, whatever class was passed in.
CMvComponent* Linked(CMvComponent* c, CMvProject* project) {
  c->LinkProject(project);
  return c;
}

TEST_F(DeletionLog, ComponentRelatedToItselfIsDeletedWithTheRelationOnce) {
  // Tracked gives the object a number, and Times later tells how often an object with that number
  // was deleted. A count of 0 means still alive, 2 would mean a double delete.
  auto* component = Tracked(new CMvComponent, 1);
  auto* relation = Tracked(new CMvCall, 2);
  relation->LinkFrom(component);
  // The same relation now stands in both lists of the component. Its destructor meets it twice and
  // must still delete it once.
  relation->LinkTo(component);
  EXPECT_EQ(component->GetToCount(), 1);
  EXPECT_EQ(component->GetFromCount(), 1);
  delete component;
  EXPECT_EQ(Times(1), 1);
  EXPECT_EQ(Times(2), 1);
}

TEST_F(DeletionLog, DeletingAComponentDeletesItsRelationsAndTellsTheOtherEnds) {
  CMvProject project;
  CMvSourceFile file;
  CMvApiDomain domain;
  // This violation, like the domain, file and project, is on the stack: deleting the component may
  // cut the link to it but must not delete it.
  CMvRuleViolation violation;
  auto* f = Linked(Tracked(new CMvFunction, 1), &project);
  auto* g = Linked(Tracked(new CMvFunction, 2), &project);
  f->LinkSourceFile(&file);
  domain.LinkComponent(f);
  violation.LinkComponent(f);
  auto* call = Tracked(new CMvCall, 3);  // f calls g
  call->LinkFrom(f);
  call->LinkTo(g);
  // One call in each direction, so that both lists of f are cleared and both lists of g have
  // something to lose.
  auto* back = Tracked(new CMvCall, 4);  // g calls f
  back->LinkFrom(g);
  back->LinkTo(f);
  for (int i = 0; i < 3; ++i) Tracked(new CMvCallInstance, 10 + i)->LinkCall(call);
  EXPECT_EQ(call->GetCallInstanceCount(), 3);

  delete f;
  EXPECT_EQ(Times(1), 1);
  EXPECT_EQ(Times(3), 1);
  EXPECT_EQ(Times(4), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Times(10 + i), 1);  // the call's instances went with it
  // The far end of a deleted relation stays alive; g still belongs to the project, which deletes
  // it at the end of the test.
  EXPECT_EQ(Times(2), 0);
  EXPECT_EQ(g->GetToCount(), 0);
  EXPECT_EQ(g->GetFromCount(), 0);
  EXPECT_EQ(domain.GetComponentCount(), 0);
  EXPECT_EQ(violation.GetComponent(), nullptr);
  EXPECT_EQ(file.GetComponentCount(), 0);
  // The object behind f is gone, so this lookup has to work from the address without reading
  // through it.
  EXPECT_FALSE(project.ComponentPresent(f));
  EXPECT_TRUE(project.ComponentPresent(g));
}

TEST_F(DeletionLog, DeletingARelationLeavesBothComponentsWithoutIt) {
  CMvComponent a, b;
  CMvRelation keep;
  keep.LinkFrom(&a);
  auto* relation = new CMvUse;
  relation->LinkFrom(&a);
  relation->LinkTo(&b);
  delete relation;
  // A relation stands in the To list of the component it comes from and in the From list of the
  // one it leads to. The one left here is keep.
  EXPECT_EQ(a.GetToCount(), 1);
  EXPECT_EQ(b.GetFromCount(), 0);
  // A component deletes the relations it still holds, and keep is on the stack, so it is taken off
  // before the test ends.
  keep.UnlinkFrom(&a);
}

TEST_F(DeletionLog, ComponentOwnsItsValueSets) {
  CMvProject project;
  auto* component = new CMvClass;
  component->LinkProject(&project);  // creates the three value sets
  CMvMetricValues* metrics = component->GetMetricValues();
  ASSERT_NE(metrics, nullptr);
  ASSERT_NE(component->GetCriteriaValues(), nullptr);
  ASSERT_NE(component->GetFactorValues(), nullptr);
  EXPECT_EQ(metrics->GetComponent(), component);
  // The sets exist only since the project link above, so they cannot be tracked any earlier.
  Tracked(metrics, 1);
  Tracked(component->GetCriteriaValues(), 2);
  Tracked(component->GetFactorValues(), 3);

  component->InitQualityArrayValues();  // the earlier sets are replaced and freed
  EXPECT_EQ(Times(1), 1);
  EXPECT_EQ(Times(2), 1);
  EXPECT_EQ(Times(3), 1);
  Tracked(component->GetMetricValues(), 4);
  // The set has to clear the component's pointer as it dies, or deleting the component below would
  // free it a second time.
  delete component->GetCriteriaValues();  // a deleted set leaves the component without it
  EXPECT_EQ(component->GetCriteriaValues(), nullptr);

  delete component;
  EXPECT_EQ(Times(4), 1);
  EXPECT_EQ(project.GetComponentCount(), 0);
}

TEST_F(DeletionLog, ProjectDeletesItsComponentsAndContainersOnce) {
  auto* project = new CMvProject;
  auto* a = Linked(Tracked(new CMvClass, 1), project);
  auto* b = Linked(Tracked(new CMvClass, 2), project);
  auto* use = Tracked(new CMvUse, 3);
  use->LinkFrom(a);
  use->LinkTo(b);
  auto* domain = new CMvApiDomain(u"d", -1, -1, -1, false);
  domain->LinkProject(project);
  domain->LinkComponent(a);
  // Linking a domain to a project also makes it the project's current domain.
  EXPECT_EQ(project->GetCrtDomain(), domain);
  auto* outer = Tracked(new CMvContainer(u"k", u"outer", nullptr), 4);
  project->LinkContainer(outer);
  EXPECT_EQ(outer->GetParent(), project);
  auto* inner = Tracked(new CMvContainer(u"k", u"inner", nullptr), 5);
  // The nesting is project, outer, inner, leaf. The project holds just outer directly, so 5 and 6
  // can only go by way of their containers.
  outer->LinkGenericObject(inner);
  inner->LinkGenericObject(Tracked(new CMvLeaf(u"k", u"leaf", u"data"), 6));

  project->LinkQualityModelFile(Tracked(new CMvQualityModelFile, 7));
  project->LinkDynamicFile(Tracked(new CMvDynamicFile(SPathName(u"/prj/r.dyn"), u"VD2.0"), 8));

  delete project;
  for (std::uintptr_t id = 1; id <= 8; ++id) EXPECT_EQ(Times(id), 1) << id;
  // Components, then the quality-model file, the dynamic files and the containers.
  auto at = [&](std::uintptr_t id) {
    // Turns a number into its place in the log of deletions, where a smaller place means an
    // earlier death.
    return std::find(deleted().begin(), deleted().end(), id) - deleted().begin();
  };
  EXPECT_LT(at(2), at(7));
  EXPECT_LT(at(7), at(8));
  EXPECT_LT(at(8), at(4));
  // The domain is not the project's: it stays, without its components and project.
  EXPECT_EQ(domain->GetComponentCount(), 0);
  EXPECT_EQ(domain->GetProject(), nullptr);
  // The project's death has cleared the domain's project pointer, so this late delete does not
  // reach back into freed memory.
  delete domain;
}

TEST_F(DeletionLog, DeletingADomainClearsTheProjectAndItsComponents) {
  CMvProject project;
  // On the stack and linked to the domain, so the domain must let go of its components and not
  // delete them.
  CMvComponent a;
  auto* domain = new CMvApiDomain;
  domain->LinkProject(&project);
  domain->LinkComponent(&a);
  delete domain;
  EXPECT_EQ(project.GetCrtDomain(), nullptr);
  EXPECT_EQ(a.GetApiDomainCount(), 0);
}

TEST_F(DeletionLog, ContainerDeletesItsObjectsInNestedOrder) {
  auto* outer = new CMvContainer;
  auto* inner = Tracked(new CMvContainer, 1);
  outer->LinkGenericObject(Tracked(new CMvLeaf, 2));
  outer->LinkGenericObject(inner);
  inner->LinkGenericObject(Tracked(new CMvLink, 3));
  inner->LinkGenericObject(Tracked(new CMvLeaf, 4));
  EXPECT_EQ(inner->GetParent(), outer);
  // The map call visits direct children only: the leaf and inner make 2, though four objects hang
  // below outer.
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return outer->MapGenericObjects(cb, d); }).size(), 2u);
  EXPECT_EQ(outer->MapRef(1000, &mrv::test::Collect, nullptr), 0);  // not mapped by number
  MvPosition p = outer->GetLastGenericObjectPosition();
  // Returns the object at p and then steps back, so the first call gives the one linked last.
  EXPECT_EQ(outer->GetPrevGenericObject(p), inner);
  delete outer;
  for (std::uintptr_t id = 1; id <= 4; ++id) EXPECT_EQ(Times(id), 1) << id;
}

// A generic object deleted on its own must not stay in its holder's list.
TEST_F(DeletionLog, GenericObjectDeletedAloneLeavesItsHolder) {
  CMvProject project;
  auto* container = new CMvContainer;
  // SetRef makes the link from a number instead of a named call: 1001 hangs a container in the
  // project, and 1000 below hangs an object in the container.
  project.SetRef(container, 1001);
  auto* leaf = new CMvLeaf;
  container->SetRef(leaf, 1000);
  EXPECT_EQ(leaf->GetParent(), container);
  delete leaf;
  EXPECT_EQ(container->GetGenericObjectCount(), 0);
  delete container;
  EXPECT_EQ(project.GetContainerCount(), 0);

  auto* other = new CMvContainer;
  project.LinkContainer(other);
  project.UnlinkContainer(other);
  // Unlinking hands the container back: it has no parent any more, and the test has to delete it.
  EXPECT_EQ(other->GetParent(), nullptr);
  delete other;
}

TEST(Components, KindPredicatesAndExternality) {
  CMvSourceFile file;
  // Holds one component, whether to link it to the file, and the four answers expected from it.
  struct Case {
    std::unique_ptr<CMvComponent> component;
    bool withFile;
    bool other, external, fct, cls;
  };
  auto cls = [](int line) {
    return std::make_unique<CMvClass>(u"class", line, 0, 0, u"C", 0, u"", u"", u"", 401);
  };
  Case cases[6];
  // A plain component counts as other, and it is not external even though it has no file.
  cases[0] = {std::make_unique<CMvComponent>(), false, true, false, false, false};
  // A function is external when it has no source file; the method in the next row has one and is
  // not.
  cases[1] = {std::make_unique<CMvFunction>(), false, false, true, true, false};
  cases[2] = {std::make_unique<CMvMethod>(), true, false, false, true, false};
  // For classes the line decides, even with a file linked: 12 is internal, while 0 and -1 in the
  // next rows are external.
  cases[3] = {cls(12), true, false, false, false, true};
  cases[4] = {cls(0), true, false, true, false, true};
  cases[5] = {cls(-1), true, false, true, false, true};
  for (Case& c : cases) {
    if (c.withFile) c.component->LinkSourceFile(&file);
    int kind = c.component->GetKind();
    EXPECT_EQ(c.component->IsOther(), c.other) << kind;
    EXPECT_EQ(c.component->IsExternal(), c.external) << kind << " line " << c.component->GetLine();
    EXPECT_EQ(c.component->IsFctComponent(), c.fct) << kind;
    EXPECT_EQ(c.component->IsClass(), c.cls) << kind;
  }
  EXPECT_TRUE(CMvApplication().IsApplication());
  EXPECT_TRUE(CMvModule().IsModule());
  EXPECT_TRUE(CMvMethod().IsMethod());
  // A method is a function component, as the table shows, but does not pass for a plain function.
  EXPECT_FALSE(CMvMethod().IsFunction());
  for (Case& c : cases) c.component.reset();
}

TEST(Components, ConstructionAndEntries) {
  // The null texts are read back as empty ones below, so callers of the getters need no null check
  // for them.
  CMvMethod m(nullptr, 3, 40, 12, u"run", 0, nullptr, u"Job", 0, u"void run()", 12);
  EXPECT_EQ(m.GetType(), u"");
  EXPECT_EQ(m.GetName(), u"run");
  EXPECT_EQ(m.GetDate(), u"");
  EXPECT_EQ(m.GetStart(), 40);
  EXPECT_EQ(m.GetScope(), u"Job");
  EXPECT_EQ(m.GetAccess(), 12);
  EXPECT_EQ(m.CalcCRC(), -1);
  EXPECT_EQ(m.GetOrdinal(), 0);

  // A null position from an empty list is also what ends the walk below, so that loop needs no
  // separate check.
  EXPECT_EQ(m.GetFirstEntryPosition(), nullptr);
  m.AddEntry(u"e1");
  // A null entry is kept as empty text rather than skipped, so the later entry stays third.
  m.AddEntry(nullptr);
  m.AddEntry(u"e3");
  std::vector<std::u16string> entries;
  for (MvPosition p = m.GetFirstEntryPosition(); p;) entries.emplace_back(m.GetNextEntry(p));
  EXPECT_EQ(entries, (std::vector<std::u16string>{u"e1", u"", u"e3"}));
}

TEST(Relations, ClassQueriesFollowInheritanceAndUse) {
  CMvClass derived, base1, base2, user;
  CMvInheritance i1(2), i2(1);
  CMvUse use;
  CMvChild member;
  i1.LinkFrom(&derived);
  i1.LinkTo(&base1);
  member.LinkFrom(&derived);  // not an inheritance: skipped by the walks
  member.LinkTo(&base1);
  i2.LinkFrom(&derived);
  i2.LinkTo(&base2);
  use.LinkFrom(&derived);  // a use from derived to user
  use.LinkTo(&user);

  // Three relations lead from derived to the bases, but member is a CMvChild, so the count is 2.
  EXPECT_EQ(derived.GetParentCount(), 2);
  std::vector<CMvComponent*> parents;
  // The walk hands out the component at the far end of each inheritance, not the relation, in the
  // order the links were made.
  for (MvPosition p = derived.GetFirstParentPosition(); p;)
    parents.push_back(derived.GetNextParent(p));
  EXPECT_EQ(parents, (std::vector<CMvComponent*>{&base1, &base2}));
  for (CMvClass* base : {&base1, &base2}) {
    EXPECT_EQ(base->GetChildCount(), 1);
    EXPECT_EQ(Mapped([&](auto cb, void* d) { return base->MapChildren(cb, d); }),
              (std::vector<CMvMapObject*>{&derived}));
  }
  // Asked at the from end of the use, this map gives the to end; MapUseses on user below gives the
  // from end.
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return derived.MapUsedBies(cb, d); }),
            (std::vector<CMvMapObject*>{&user}));
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return user.MapUseses(cb, d); }),
            (std::vector<CMvMapObject*>{&derived}));
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return derived.MapRef(53, cb, d); }).size(), 2u);
  EXPECT_EQ(Mapped([&](auto cb, void* d) { return user.MapRef(147, cb, d); }).size(), 1u);
  // The one use starts at derived, and this count takes in uses that arrive, so it is 0 here.
  EXPECT_EQ(derived.GetUsesCount(), 0);
  EXPECT_EQ(base1.GetFirstUsedByPosition(), nullptr);
  EXPECT_FALSE(derived.ParentPresent(&base1));
  EXPECT_EQ(i1.GetInheritanceKind(), 2);
  // The relations are on the stack and must be off the components' lists, as a component deletes
  // what it still holds. The list type is written out because the pointers have different types.
  for (CMvRelation* r : std::initializer_list<CMvRelation*>{&i1, &i2, &use, &member}) {
    r->UnlinkFrom(r->GetFrom());
    r->UnlinkTo(r->GetTo());
  }
}

TEST(Relations, KindPredicates) {
  EXPECT_TRUE(CMvCall().IsCall());
  EXPECT_TRUE(CMvUse().IsUse());
  EXPECT_TRUE(CMvFriend().IsFriend());
  EXPECT_TRUE(CMvChild().IsChild());
  EXPECT_TRUE(CMvInheritance().IsInheritance());
  CMvOther other(u"USED_CLASSES");
  EXPECT_TRUE(other.IsOther());
  EXPECT_FALSE(other.IsCall());
  EXPECT_EQ(other.GetText(), u"USED_CLASSES");
  // A plain relation belongs to no kind, unlike a plain component, which does count as other.
  EXPECT_FALSE(CMvRelation().IsOther());
}

TEST(Domains, FindComponentAndLinkTargets) {
  CMvApiDomain domain(u"sel", -1, -1, -1, false);
  CMvComponent f1(nullptr, 1, 0, 0, u"f", 0, nullptr), f2(nullptr, 2, 0, 0, u"f", 0, nullptr),
      g(nullptr, 3, 0, 0, u"g", 0, nullptr);
  domain.LinkComponent(&g);
  domain.LinkComponent(&f1);
  domain.LinkComponent(&f2);
  // Two components share this name, and the one linked first is returned. The search heeds case,
  // so F finds nothing.
  EXPECT_EQ(domain.FindComponent(u"f"), &f1);
  EXPECT_EQ(domain.FindComponent(u"F"), nullptr);
  EXPECT_EQ(domain.FindComponent(nullptr), nullptr);
  EXPECT_EQ(domain.GetName(), u"sel");
  EXPECT_FALSE(domain.IsContextInvalid());
  domain.InvalidateContext();
  EXPECT_TRUE(domain.IsContextInvalid());

  CMvLink link(u"link", u"l", nullptr);
  link.SetMapObject(&f1);
  // The second call replaces the first target. Both targets are on the stack, so the link must not
  // delete either of them.
  link.SetMapObject(&g);
  EXPECT_EQ(link.GetMapObject(), &g);
  link.UnsetMapObject();
  EXPECT_EQ(link.GetMapObject(), nullptr);
}

TEST(ValueSets, GrowAndAnswerUndefined) {
  CMvMetricValues values;
  // Starts as true so that the first check can see the call set it to false.
  bool defined = true;
  EXPECT_EQ(values.GetMetricValue(0, defined), kMvUndefinedValue);
  EXPECT_FALSE(defined);
  EXPECT_EQ(values.AddMetricValue(1.5f), 0);
  // Position 3 lies beyond the end, so the set grows and 1 and 2 become undefined gaps, as the
  // table below checks.
  values.AddMetricValueInPosition(2.5f, 3);
  struct Case {
    int index;
    float value;
    bool defined;
  };
  for (Case c : {Case{0, 1.5f, true}, Case{1, kMvUndefinedValue, false},
                 Case{2, kMvUndefinedValue, false}, Case{3, 2.5f, true},
                 Case{4, kMvUndefinedValue, false}, Case{-1, kMvUndefinedValue, false}}) {
    EXPECT_EQ(values.GetMetricValue(c.index, defined), c.value) << c.index;
    EXPECT_EQ(defined, c.defined) << c.index;
  }
  // The next free place after 3 is 4. Reading index 4 in the loop above has not made the set grow.
  EXPECT_EQ(values.AddMetricValue(7), 4);
  values.AddMetricValueInPosition(9, -2);  // changes nothing
  EXPECT_EQ(values.GetMetricValue(5, defined), kMvUndefinedValue);

  CMvCriteriaValues criteria;
  auto* category = reinterpret_cast<CMvCriteriaCategory*>(&values);  // only compared
  // The sets of pointers grow the same way, with null standing for undefined in the gaps 0 to 2.
  criteria.AddCriteriaValueInPosition(category, 3);
  for (int i : {-1, 0, 1, 2, 4}) EXPECT_EQ(criteria.GetCriteriaValue(i), nullptr) << i;
  EXPECT_EQ(criteria.GetCriteriaValue(3), category);
  // Adding null still takes up a place, so the answer is 4.
  EXPECT_EQ(criteria.AddCriteriaValue(nullptr), 4);
  EXPECT_EQ(CMvFactorValues().GetFactorValue(0), nullptr);
}

// Deaths reach every listener, quality-model files through the root's one dispatcher; an object
// whose word nobody set is nobody's business.
std::vector<std::pair<int, const CMvMapObject*>>& Heard() {
  // Listeners are plain functions with no data of their own, so they need a shared record. It
  // outlives a single test run, hence the clear before use.
  static std::vector<std::pair<int, const CMvMapObject*>> heard;
  return heard;
}
void FirstListener(const CMvMapObject* o) { Heard().emplace_back(1, o); }
// Removing another listener from inside a call tests that the round in progress survives a change
// to the list.
void SecondListener(const CMvMapObject* o) {
  Heard().emplace_back(2, o);
  MvRemoveDeathListener(FirstListener);  // taken out while the others are told
}

TEST(DeathListeners, EveryListenerHearsOfWatchedObjects) {
  ASSERT_TRUE(MvAddDeathListener(FirstListener));
  ASSERT_TRUE(MvAddDeathListener(SecondListener));
  ASSERT_TRUE(MvAddDeathListener(FirstListener));  // once only
  Heard().clear();
  auto* file = new CMvQualityModelFile;
  // A word other than zero makes the object a watched one; without it, its death goes unreported.
  file->SetUserData(1);
  // Kept as a base pointer before the delete, because the listeners receive that type and the
  // record is compared by address.
  const CMvMapObject* fileAddress = file;
  delete file;
  using Heard_t = std::vector<std::pair<int, const CMvMapObject*>>;
  // Listeners are told in the order they were added. The second add of the first listener answered
  // true but left no double entry.
  EXPECT_EQ(Heard(), (Heard_t{{1, fileAddress}, {2, fileAddress}}));
  delete new CMvLeaf;  // no word: no one is told
  auto* leaf = new CMvLeaf;
  leaf->SetUserData(1);
  const CMvMapObject* leafAddress = leaf;
  delete leaf;  // the first listener went during the file's death
  EXPECT_EQ(Heard().back(), (std::pair<int, const CMvMapObject*>{2, leafAddress}));
  // Two reports for the file, none for the leaf without a word, one for the last leaf.
  EXPECT_EQ(Heard().size(), 3u);
  MvRemoveDeathListener(SecondListener);
  // Removing a listener that is no longer there does nothing.
  MvRemoveDeathListener(SecondListener);
  // A free hook of someone else's keeps listeners out rather than being replaced.
  CMvMapObject::m_pfnFreeUserData = [](const CMvMapObject*) {};
  EXPECT_FALSE(MvAddDeathListener(FirstListener));
  // The hook is static and shared by the whole program, so it is put back. The null listener is
  // then refused for being null, not because the hook is taken.
  CMvMapObject::m_pfnFreeUserData = nullptr;
  EXPECT_FALSE(MvAddDeathListener(nullptr));
}

}  // namespace
