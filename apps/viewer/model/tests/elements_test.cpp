/*
 * Checks the tree of domain elements, the links between them and their sort order. Elements refer
 * to components, parents and children without owning them, whereas a link lives no longer than
 * either of its end elements. The Elements fixture therefore keeps the functions and most elements
 * alive for the whole test, and a test that needs to destroy an element early holds it in a
 * unique_ptr of its own. The sort key sits in the shared owner, so changing it affects every
 * element made with that owner.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "iterators.h"
#include "mvdata/component.h"
#include "mvviewer/components.h"
#include "mvviewer/elements.h"
#include "mvviewer/sourcefiles.h"
#include "strings_env.h"

namespace {

// A workspace as its elements see it: a sort key and no metric values.
class Owner : public CElementOwner {
 public:
  bool GetMetricValue(CComponent*, CMetricItem*, float&) override { return false; }
};

// Viewer functions named as given; external ones have no source file.
class Elements : public ::testing::Test {
 protected:
  CFunction* Function(const char16_t* name, bool external = false) {
    // The function is given the address of this CMvFunction, so both are stored in the fixture.
    // The vectors hold pointers, which keeps those addresses valid when a later call makes a
    // vector grow.
    mv.push_back(std::make_unique<CMvFunction>(u"function", 1, 0, 1, name, 0, u"", u"", 0, u""));
    functions.push_back(std::make_unique<CFunction>());
    functions.back()->SetMvComponent(mv.back().get());
    functions.back()->SetExternal(external ? 1 : 0);
    return functions.back().get();
  }

  CDomainElement* Holding(CComponent* component) {
    elements.push_back(std::make_unique<CDomainElement>(&owner));
    elements.back()->SetComponent(component);
    return elements.back().get();
  }

  // The children passed in already belong to the elements vector. AddChild only ties them to the
  // group, so no element is freed twice when the fixture goes.
  CDomainElement* Group(const wchar_t* name, std::vector<CDomainElement*> children = {}) {
    elements.push_back(std::make_unique<CDomainElement>(&owner));
    elements.back()->SetName(name);
    for (CDomainElement* child : children) elements.back()->AddChild(child);
    return elements.back().get();
  }

  // Members are destroyed in reverse order: elements first, then the functions they hold, then the
  // CMvFunctions behind those, and the owner last. Moving a declaration would leave a destructor
  // running against an object that is already gone.
  Owner owner;
  std::vector<std::unique_ptr<CMvFunction>> mv;
  std::vector<std::unique_ptr<CFunction>> functions;
  std::vector<std::unique_ptr<CDomainElement>> elements;
};

TEST_F(Elements, DeletingAGroupFreesItsChildren) {
  CDomainElement* a = Holding(Function(u"a"));
  CDomainElement* b = Holding(Function(u"b"));
  auto group = std::make_unique<CDomainElement>(&owner);
  group->AddChild(a);
  group->AddChild(b);
  auto outer = std::make_unique<CDomainElement>(&owner);
  outer->AddChild(group.get());
  EXPECT_EQ(a->GetParent(), group.get());
  EXPECT_TRUE(group->IsGroupWithChildren());
  EXPECT_TRUE(outer->IsAncestorOf(b));
  EXPECT_FALSE(a->IsAncestorOf(b));
  // Destroying the middle group must cut the ties both ways: a and b lose their parent but live
  // on, and outer no longer lists the group. A stale pointer on either side would show up in the
  // checks below.
  group.reset();
  EXPECT_EQ(a->GetParent(), nullptr);
  EXPECT_EQ(b->GetParent(), nullptr);
  EXPECT_TRUE(All(outer->NewChildIterator()).empty());
  EXPECT_FALSE(outer->IsGroupWithChildren());
}

TEST_F(Elements, ComponentsAndSubtrees) {
  CFunction* fa = Function(u"a");
  CFunction* fb = Function(u"b");
  CDomainElement* a = Holding(fa);
  CDomainElement* b = Holding(fb);
  CDomainElement* inner = Group(L"inner", {b});
  CDomainElement* top = Group(L"top", {a, inner});
  CDomainElement* empty = Group(L"empty", {Group(L"nested")});

  EXPECT_EQ(a->GetName(), L"a");
  EXPECT_EQ(top->GetName(), L"top");
  EXPECT_FALSE(a->ContainsComponent(fa));  // not below itself
  EXPECT_TRUE(top->ContainsComponent(fa));
  EXPECT_TRUE(top->ContainsComponent(fb));
  EXPECT_FALSE(inner->ContainsComponent(fa));
  EXPECT_EQ(All(top->NewComponentIterator()), (std::vector<CComponent*>{fa, fb}));
  EXPECT_EQ(All(a->NewComponentIterator()), (std::vector<CComponent*>{fa}));
  // A tree without components gives a null iterator, not an empty one, so callers must test the
  // pointer before using it.
  EXPECT_EQ(empty->NewComponentIterator(), nullptr);
  // The subtree walk starts with the element itself and goes depth first, children in the order
  // they were added: top, a, inner, then b below inner.
  EXPECT_EQ(All(top->NewSubtreeIterator()), (std::vector<CDomainElement*>{top, a, inner, b}));
  top->RemoveChild(inner);
  EXPECT_EQ(inner->GetParent(), nullptr);
  EXPECT_EQ(All(top->NewSubtreeIterator()), (std::vector<CDomainElement*>{top, a}));

  CSourceFileRegistry registry;
  CViewerSourceFile file(registry, L"src/a.c");
  fa->SetSourceFile(&file);
  EXPECT_EQ(a->GetSourceFile(), &file);
  EXPECT_EQ(top->GetSourceFile(), nullptr);
}

TEST_F(Elements, DeletingAnElementDeletesItsLinks) {
  CDomainElement* a = Holding(Function(u"a"));
  CDomainElement* c = Holding(Function(u"c"));
  auto b = std::make_unique<CDomainElement>(&owner);
  b->SetComponent(Function(u"b"));
  CCallRelation relation;
  // A link enters itself in the lists of both its ends when constructed, which is why the results
  // of the two new expressions below can be dropped. Deleting either end deletes the link.
  auto* ab = new CCallLink(a, b.get());
  ab->AddRelation(&relation);
  new CUseLink(b.get(), c);
  // This link stands in both the outgoing and the incoming list of b, so the destructor of b must
  // not delete it a second time when it reaches the other list.
  new CInheritanceLink(b.get(), b.get());  // to itself
  auto* ac = new CCallLink(a, c);
  EXPECT_EQ(ab->GetSource(), a);
  EXPECT_EQ(ab->GetTarget(), b.get());
  EXPECT_EQ(All(ab->NewRelationIterator()), (std::vector<CComponentRelation*>{&relation}));
  EXPECT_EQ(All(a->NewOutgoingLinkIterator()).size(), 2u);
  // Three links go with b: ab, the use link to c and the link to itself. From here ab dangles, and
  // only ac is left in the lists of a and c.
  b.reset();
  EXPECT_EQ(All(a->NewOutgoingLinkIterator()), (std::vector<CElementLink*>{ac}));
  EXPECT_EQ(All(c->NewIncomingLinkIterator()), (std::vector<CElementLink*>{ac}));
  delete ac;
  EXPECT_TRUE(All(a->NewOutgoingLinkIterator()).empty());
  EXPECT_TRUE(All(c->NewIncomingLinkIterator()).empty());
}

TEST_F(Elements, LinkKinds) {
  CDomainElement* a = Holding(Function(u"a"));
  const struct {
    // The links are not deleted here, since they go when the fixture destroys a.
    CElementLink* link;
    bool inheritance, use;
  } rows[] = {{new CCallLink(a, a), false, false},
              {new CInheritanceLink(a, a), true, false},
              {new CUseLink(a, a), false, true}};
  for (const auto& row : rows) {
    EXPECT_EQ(row.link->IsInheritance(), row.inheritance);
    EXPECT_EQ(row.link->IsUse(), row.use);
  }
}

// With key 1, groups and components with a source file come first, external ones last, each
// part by name; with another key the order is left alone.
TEST_F(Elements, SortByKey) {
  std::vector<CDomainElement*> list = {
      Holding(Function(u"zeta", true)),  Holding(Function(u"beta")),  Group(L"group"),
      Holding(Function(u"alpha", true)), Holding(Function(u"delta")),
  };
  owner.SetElementSortKey(1);
  CSortedListCursor<CDomainElement> sorted(list);
  std::vector<std::wstring> names;
  while (sorted.HasNext()) names.push_back(sorted.Next()->GetName());
  // Although alpha is first by name, it is external and so follows group. Within each part the
  // names decide: beta, delta, group, then alpha, zeta.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"beta", L"delta", L"group", L"alpha", L"zeta"}));
  owner.SetElementSortKey(2);
  EXPECT_FALSE(list[1]->IsLess(list[0]));
  EXPECT_FALSE(list[0]->IsLess(list[1]));
  EXPECT_TRUE(list[0]->IsEqual(list[1]));
  EXPECT_TRUE(list[0]->IsGreater(list[1]));
}

}  // namespace
