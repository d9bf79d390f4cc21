/*
 * Checks that linked model objects agree about each other, whichever side makes or breaks the
 * link. One test applies random link and unlink calls to a few components, domains, relations and
 * value holders and compares both sides after each step. A second runs a table of small functions
 * that pin down single rules, such as duplicates, deletion and access by number. Map callbacks and
 * hooks are plain function pointers, so they hand back results through a void pointer or a static
 * log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "model_test_util.h"
#include "mvdata/component.h"
#include "mvdata/domain.h"
#include "mvdata/project.h"
#include "mvdata/relation.h"
#include "mvdata/values.h"

using mrv::test::Collect;

namespace {

// Counts how often element is in holder's list, so a pair linked twice gives 2. walk pairs two
// member functions: the first returns the start position, the second returns the element at a
// position and moves that position on.
template <class Holder, class Element, class Walk>
int Occurrences(const Holder* holder, Element* element, Walk walk) {
  int n = 0;
  // There is no increment here: the call in the body advances p, and a null position ends the
  // loop.
  for (MvPosition p = (holder->*walk.first)(); p;)
    if ((holder->*walk.second)(p) == element) ++n;
  return n;
}

// Links and unlinks at random through every kind of end (many-to-many, one-to-many from both
// sides, one-to-one) and checks after each step that both sides tell the same story.
TEST(Associations, RandomLinkUnlinkKeepsBothEndsSymmetric) {
  std::mt19937 random(46);
  // Declared before the domains, relations and holders, so it outlives them and its components
  // still exist when those withdraw.
  CMvProject project;
  std::vector<CMvComponent*> components;
  for (int i = 0; i < 4; ++i) {
    auto* c = new CMvComponent;
    project.AddComponent(c);  // owned by the project, not linked: SetProject would add holders
    components.push_back(c);
  }
  std::vector<std::unique_ptr<CMvApiDomain>> domains;
  for (int i = 0; i < 3; ++i) domains.push_back(std::make_unique<CMvApiDomain>());
  std::vector<std::unique_ptr<CMvRelation>> relations;
  for (int i = 0; i < 4; ++i) relations.push_back(std::make_unique<CMvRelation>());
  std::vector<std::unique_ptr<CMvMetricValues>> holders;
  for (int i = 0; i < 3; ++i) holders.push_back(std::make_unique<CMvMetricValues>());

  // Works for raw and smart pointers alike, as &* turns either into a raw pointer. The container
  // must not be empty, because the index is taken modulo its size.
  auto pick = [&](auto& v) { return &*v[random() % v.size()]; };

  for (int step = 0; step < 3000; ++step) {
    CMvComponent* c = pick(components);
    CMvApiDomain* d = pick(domains);
    CMvRelation* r = pick(relations);
    CMvMetricValues* h = pick(holders);
    switch (random() % 10) {
      case 0: c->LinkApiDomain(d); break;
      case 1: d->LinkComponent(c); break;
      case 2:
        if (c->ApiDomainPresent(d)) c->UnlinkApiDomain(d);
        break;
      case 3:
        if (d->ComponentPresent(c)) d->UnlinkComponent(c);
        break;
      case 4: r->LinkFrom(c); break;
      case 5:
        if (!r->GetTo()) c->LinkFrom(r);  // through the component's side
        break;
      case 6:
        if (r->GetFrom()) r->UnlinkFrom(r->GetFrom());
        break;
      case 7:
        if (r->GetTo()) r->GetTo()->UnlinkFrom(r);
        break;
      case 8: h->LinkComponent(c); break;
      case 9: c->SetRef(h, 50); break;
    }
    for (CMvComponent* comp : components) {
      for (auto& dom : domains) {
        // Counts are compared, not mere presence, because cases 0 and 1 link without asking
        // whether the pair is linked already. After both have run on one pair, each side must hold
        // the other twice.
        ASSERT_EQ(Occurrences(comp, dom.get(),
                              std::pair(&CMvComponent::GetFirstApiDomainPosition,
                                        &CMvComponent::GetNextApiDomain)),
                  Occurrences(dom.get(), comp,
                              std::pair(&CMvApiDomain::GetFirstComponentPosition,
                                        &CMvApiDomain::GetNextComponent)))
            << "step " << step;
      }
      for (auto& rel : relations) {
        // Comparing two booleans checks both directions: the component lists the relation exactly
        // when it is the relation's end. After a move, a former component that still lists the
        // relation fails here.
        ASSERT_EQ(comp->ToPresent(rel.get()), rel->GetFrom() == comp) << "step " << step;
        ASSERT_EQ(comp->FromPresent(rel.get()), rel->GetTo() == comp) << "step " << step;
      }
      if (CMvMetricValues* held = comp->GetMetricValues()) {
        ASSERT_EQ(held->GetComponent(), comp);
      }
    }
    // The reverse of the check on held above. A holder pushed out by another one but still
    // pointing at the component would pass that check and fail here.
    for (auto& hold : holders)
      if (hold->GetComponent()) {
        ASSERT_EQ(hold->GetComponent()->GetMetricValues(), hold.get());
      }
  }
  // The domains, relations and holders go first: they withdraw from the components.
  holders.clear();
  relations.clear();
  domains.clear();
}

// Linking c and then b leaves the relation with b alone; c must lose its entry without a call to
// unlink it.
void LinkOnASetToOneEndMovesTheBackEnd() {
  CMvRelation relation;
  CMvComponent b, c;
  relation.LinkFrom(&c);
  relation.LinkFrom(&b);
  EXPECT_FALSE(c.ToPresent(&relation));
  EXPECT_EQ(c.GetToCount(), 0);
  EXPECT_TRUE(b.ToPresent(&relation));
  EXPECT_EQ(relation.GetFrom(), &b);
  relation.UnlinkFrom(&b);
}

struct StopAt {
  CMvMapObject* stopAt;
  int calls = 0;
};

void MapStopsAtTheFirstNonZeroResult() {
  CMvApiDomain domain;
  CMvComponent a, b, c;
  for (CMvComponent* x : {&a, &b, &c}) domain.LinkComponent(x);
  StopAt state{&b};
  // a returns 0 and the walk goes on, b returns 7 and ends it. So the result is 7, calls is 2 and
  // c is not visited.
  int result = domain.MapComponents(
      [](CMvMapObject* element, void* data) {
        auto* s = static_cast<StopAt*>(data);
        ++s->calls;
        return element == s->stopAt ? 7 : 0;
      },
      &state);
  EXPECT_EQ(result, 7);
  EXPECT_EQ(state.calls, 2);
  std::vector<CMvMapObject*> all;
  EXPECT_EQ(domain.MapRef(140, &Collect, &all), 0);  // the same end by number
  EXPECT_EQ(all, (std::vector<CMvMapObject*>{&a, &b, &c}));

  // A callback may unlink the element it is given: the walk goes on with the next one.
  std::vector<CMvMapObject*> seen;
  struct Ctx {
    CMvApiDomain* domain;
    std::vector<CMvMapObject*>* seen;
  } ctx{&domain, &seen};
  EXPECT_EQ(domain.MapComponents(
                [](CMvMapObject* element, void* data) {
                  auto* x = static_cast<Ctx*>(data);
                  x->seen->push_back(element);
                  // After this call the element's node is out of the list. A walk that looked for
                  // the next node only now, starting from the removed one, could lose b and c.
                  x->domain->UnlinkComponent(static_cast<CMvComponent*>(element));
                  return 0;
                },
                &ctx),
            0);
  EXPECT_EQ(seen, (std::vector<CMvMapObject*>{&a, &b, &c}));
  EXPECT_EQ(domain.GetComponentCount(), 0);
  EXPECT_EQ(a.GetApiDomainCount(), 0);
  EXPECT_EQ(domain.MapComponents(&Collect, &seen), 0);  // empty list
}

// AddComponent accepts a again, which gives a, b, a. Removing a must drop the first entry: b, a
// remains, where dropping the last would have left a, b.
void DuplicatesKeepTheirNodesAndRemoveTakesTheFirst() {
  CMvApiDomain domain;
  CMvComponent a, b;
  domain.AddComponent(&a);
  domain.AddComponent(&b);
  domain.AddComponent(&a);
  EXPECT_EQ(domain.GetComponentCount(), 3);
  domain.RemoveComponent(&a);
  EXPECT_EQ(domain.GetComponentCount(), 2);
  EXPECT_EQ(mrv::test::Mapped([&](auto cb, void* d) { return domain.MapComponents(cb, d); }),
            (std::vector<CMvMapObject*>{&b, &a}));
  domain.RemoveComponent(&b);
  domain.RemoveComponent(&a);
  domain.RemoveComponent(&a);  // not there any more: nothing happens
  EXPECT_EQ(domain.GetComponentCount(), 0);
  EXPECT_EQ(domain.GetFirstComponentPosition(), nullptr);
}

// A component linked twice to one domain is held twice on both sides; deleting either side
// must leave no node behind on the other.
void DeletingAnObjectLinkedTwiceLeavesNoNodeBehind() {
  auto domain = std::make_unique<CMvApiDomain>();
  auto component = std::make_unique<CMvComponent>();
  domain->LinkComponent(component.get());
  component->LinkApiDomain(domain.get());
  EXPECT_EQ(domain->GetComponentCount(), 2);
  EXPECT_EQ(component->GetApiDomainCount(), 2);
  // The destructor has to withdraw both entries. Taking out one would leave a count of 1 and a
  // pointer to a destroyed domain.
  domain.reset();
  EXPECT_EQ(component->GetApiDomainCount(), 0);
}

// The two ends of a link have different numbers: a component reaches its domains by 139, while a
// domain reaches its components by 140, as the map case above does. 159 and 160 form such a pair
// for a component and its relation.
void GenericAddressingByNumber() {
  CMvComponent component;
  CMvApiDomain domain;
  CMvRelation relation;
  // SetRef/UnsetRef reach the Link/Unlink of the end with that number, from any class level.
  component.SetRef(&domain, 139);
  EXPECT_TRUE(domain.ComponentPresent(&component));
  relation.SetRef(&component, 160);
  EXPECT_TRUE(component.ToPresent(&relation));
  std::vector<CMvMapObject*> seen;
  EXPECT_EQ(component.MapRef(159, &Collect, &seen), 0);
  EXPECT_EQ(relation.MapRef(160, &Collect, &seen), 0);
  EXPECT_EQ(seen, (std::vector<CMvMapObject*>{&relation, &component}));

  // Unknown numbers, and objects of the wrong class for the end, change nothing.
  seen.clear();
  // A component answers to none of these numbers. The map returns 0 without calling Collect, so
  // seen stays empty.
  for (int number : {0, 1, 55, 999, 1000, 1001}) {
    component.SetRef(&domain, number);
    component.UnsetRef(&domain, number);
    EXPECT_EQ(component.MapRef(number, &Collect, &seen), 0) << number;
  }
  component.SetRef(&relation, 139);
  component.SetRef(nullptr, 139);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(component.GetApiDomainCount(), 1);
  EXPECT_EQ(component.GetToCount(), 1);

  component.UnsetRef(&domain, 139);
  relation.UnsetRef(&component, 160);
  EXPECT_EQ(domain.GetComponentCount(), 0);
  EXPECT_EQ(component.GetToCount(), 0);
  EXPECT_EQ(relation.GetFrom(), nullptr);
}

// ZeroRef empties the object's own lists only, which leaves the two sides in disagreement until
// the other one is cleared too.
void ZeroRefForgetsWithoutTellingTheOtherSide() {
  CMvApiDomain domain;
  auto* component = new CMvComponent;
  domain.LinkComponent(component);
  component->ZeroRef();
  EXPECT_EQ(component->GetApiDomainCount(), 0);
  EXPECT_TRUE(domain.ComponentPresent(component));
  // Needed before the delete: the component has forgotten the domain and can no longer withdraw
  // from it, so the domain would keep a pointer to a deleted object.
  domain.ZeroRef();
  EXPECT_EQ(domain.GetComponentCount(), 0);
  delete component;
}

void CopiesTakeAttributesAndUserDataButNoReferences() {
  CMvApiDomain domain(u"d", 1, 2, 3, false);
  CMvComponent component(u"Function", 4, 5, 6, u"f", 0, u"today");
  component.SetUserData(9);
  domain.LinkComponent(&component);
  CMvComponent copy(component);
  EXPECT_EQ(copy.GetName(), u"f");
  EXPECT_EQ(copy.GetLine(), 4);
  EXPECT_EQ(copy.GetUserData(), 9u);
  EXPECT_EQ(copy.GetApiDomainCount(), 0);
  EXPECT_EQ(domain.GetComponentCount(), 1);
  // The copy carries the same value, 9, as the original. Clearing both before they are destroyed
  // keeps a free hook from getting that value twice.
  copy.SetUserData(0);
  component.SetUserData(0);
}

// ---- user-data hooks

struct HookLog {
  // Static because the hooks have no context argument. Each entry holds the letter of the hook
  // that ran and the user data it saw.
  static inline std::vector<std::pair<char, std::uintptr_t>> calls;
};

// On deletion, the nearest class with a hook installed, going up from the object's own class, gets
// the call, and the classes above it get none.
void OnlyTheMostDerivedInstalledHookRunsOnce() {
  HookLog::calls.clear();
  CMvMapObject::m_pfnFreeUserData = [](const CMvMapObject* o) {
    HookLog::calls.emplace_back('r', o->GetUserData());
  };
  CMvComponent::m_pfnFreeUserData = [](const CMvComponent* o) {
    HookLog::calls.emplace_back('c', o->GetUserData());
  };
  CMvClass::m_pfnFreeUserData = nullptr;

  struct Case {
    CMvMapObject* object;
    std::uintptr_t data;
    char expected;  // 0: no hook
  };
  Case cases[] = {
      {new CMvClass, 1, 'c'},      // no hook of its own: the component's
      {new CMvComponent, 2, 'c'},  // its own
      {new CMvRelation, 3, 'r'},   // only the root's
      {new CMvClass, 0, 0},        // no user data: no hook at all
  };
  for (Case& c : cases) {
    HookLog::calls.clear();
    c.object->SetUserData(c.data);
    delete c.object;
    if (c.expected) {
      ASSERT_EQ(HookLog::calls.size(), 1u) << c.data;
      EXPECT_EQ(HookLog::calls[0], std::make_pair(c.expected, c.data));
    } else {
      EXPECT_TRUE(HookLog::calls.empty());
    }
  }
  // The hooks are static and would otherwise stay in force for the objects of later tests.
  CMvMapObject::m_pfnFreeUserData = nullptr;
  CMvComponent::m_pfnFreeUserData = nullptr;
}

// The edge cases of the association pattern, one row each.
TEST(Associations, EdgeCases) {
  struct Case {
    const char* name;
    void (*run)();
  };
  const Case cases[] = {
      {"LinkOnASetToOneEndMovesTheBackEnd", &LinkOnASetToOneEndMovesTheBackEnd},
      {"MapStopsAtTheFirstNonZeroResult", &MapStopsAtTheFirstNonZeroResult},
      {"DuplicatesKeepTheirNodesAndRemoveTakesTheFirst",
       &DuplicatesKeepTheirNodesAndRemoveTakesTheFirst},
      {"DeletingAnObjectLinkedTwiceLeavesNoNodeBehind",
       &DeletingAnObjectLinkedTwiceLeavesNoNodeBehind},
      {"GenericAddressingByNumber", &GenericAddressingByNumber},
      {"ZeroRefForgetsWithoutTellingTheOtherSide", &ZeroRefForgetsWithoutTellingTheOtherSide},
      {"CopiesTakeAttributesAndUserDataButNoReferences",
       &CopiesTakeAttributesAndUserDataButNoReferences},
      {"OnlyTheMostDerivedInstalledHookRunsOnce", &OnlyTheMostDerivedInstalledHookRunsOnce},
  };
  // The trace adds the row's name to failures reported inside the function. An ASSERT that fails
  // there returns from that function only, so the later rows still run.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.run();
  }
}

}  // namespace
