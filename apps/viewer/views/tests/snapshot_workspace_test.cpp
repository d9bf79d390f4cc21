// Capturing, restoring and pasting snapshots over real workspaces.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "mvshell/document.h"
#include "mvviewer/elements.h"
#include "mvviews/snapshot.h"
#include "workspace_fixture.h"

namespace {

using mvviews::CElementSnapshot;
using Row = std::tuple<int32_t, std::wstring, std::wstring, int32_t, int32_t>;

// Flattens the entries into tuples, in their stored order, so that one comparison checks the
// contents and the order of a whole snapshot.
std::vector<Row> Rows(const CElementSnapshot& snapshot) {
  std::vector<Row> rows;
  for (const auto& e : snapshot.Entries()) {
    rows.emplace_back(e->number, e->groupName, e->componentName, e->parentNumber, e->selected);
  }
  return rows;
}

// Dereferences each pointer, so a selection passed here must hold no null element.
std::vector<std::wstring> Names(const std::vector<CDomainElement*>& elements) {
  std::vector<std::wstring> names;
  for (const CDomainElement* element : elements) names.push_back(element->GetName());
  return names;
}

using workspace_test::Shape;

// Functions a, b, c, d (numbers 1 to 4); "Inner" (5) holds b and c, "Outer" (6) holds Inner
// and d; a is at top level.
class Snapshots : public workspace_test::Workspaces {
 protected:
  // The order of these calls fixes the numbers the tests rely on: the four functions take 1 to 4
  // in the order given, then each group takes the next free number, so Inner must be made before
  // Outer. Inner also has to exist before it can become a member of Outer.
  Snapshots() {
    for (const char16_t* name : {u"a", u"b", u"c", u"d"}) Function(name);
    ws = Over({functions[0].get(), functions[1].get(), functions[2].get(), functions[3].get()});
    inner = GroupOf(*ws, {Element(1), Element(2)});
    inner->SetName(L"Inner");
    outer = GroupOf(*ws, {inner, Element(3)});
    outer->SetName(L"Outer");
  }
  // Takes a zero-based index into functions, one less than the element's number: Element(2) is c,
  // number 3. It looks the element up on each call, so it can be used again after a paste.
  CDomainElement* Element(std::size_t function) const {
    return ws->ElementOfComponent(functions[function].get());
  }

  // The workspace is owned here, while inner and outer merely point at its elements. Once a test
  // has ungrouped or restored, it finds the groups by name instead of using these pointers.
  std::unique_ptr<CWorkSpace> ws;
  CDomainElement* inner = nullptr;
  CDomainElement* outer = nullptr;
};

TEST_F(Snapshots, CaptureListsComponentsThenGroupsWithTheirParents) {
  CElementSnapshot snapshot;
  // The last argument chooses the extent: false records the whole workspace and marks what is
  // selected, true records just what the selection covers. Members of the selected Outer keep 0 in
  // the selected column; the mark belongs to the group itself.
  snapshot.Capture(*ws, {outer, Element(0)}, Element(2), false);
  EXPECT_EQ(Rows(snapshot), (std::vector<Row>{{1, L"", L"a", 0, 1},
                                              {2, L"", L"b", 5, 0},
                                              {3, L"", L"c", 5, 0},
                                              {4, L"", L"d", 6, 0},
                                              {5, L"Inner", L"", 6, 0},
                                              {6, L"Outer", L"", 0, 1}}));
  EXPECT_EQ(snapshot.currentElementName, L"c");
  // One past the highest number in use, 6 for Outer.
  EXPECT_EQ(snapshot.nextGroupNumber, 7);
}

TEST_F(Snapshots, CopyTakesWhatTheSelectionsTopLevelElementsCover) {
  struct Case {
    const char* what;
    std::vector<CDomainElement*> selection;
    std::vector<int32_t> numbers;
  };
  // In the second case b has parent 5 and Inner has parent 6, so neither is at top level and
  // nothing is copied, although both are selected. In the third, d is dropped for the same reason
  // and a alone remains.
  const std::vector<Case> cases = {
      {"a selected group brings its nested group and members", {outer}, {2, 3, 4, 5, 6}},
      {"an element inside an unselected group is not copied", {Element(1), inner}, {}},
      {"a top-level component alone", {Element(0), Element(3)}, {1}},
      {"nothing selected", {}, {}},
  };
  for (const Case& c : cases) {
    CElementSnapshot snapshot;
    snapshot.Capture(*ws, c.selection, nullptr, true);
    std::vector<int32_t> numbers;
    for (const auto& entry : snapshot.Entries()) numbers.push_back(entry->number);
    EXPECT_EQ(numbers, c.numbers) << c.what;
    EXPECT_EQ(snapshot.currentElementName, L"") << c.what;
  }
}

TEST_F(Snapshots, UndoAfterUngroupAllBringsBackGroupsSelectionCurrentAndCounter) {
  CElementSnapshot snapshot;
  snapshot.Capture(*ws, {outer, Element(0)}, inner, false);
  const std::wstring before = Shape(*ws);
  ws->UngroupAll();
  GroupOf(*ws, {Element(0)});  // moves the counter on
  // If the counter still stood at 7, the check after the restore would pass even when Restore left
  // it alone.
  ASSERT_NE(ws->GetNextElementNumber(), 7);

  const mvviews::CSnapshotOutcome outcome = snapshot.Restore(*ws);
  // A group's members come back in entry order: components first, then groups.
  EXPECT_EQ(before, L"a Outer(Inner(b c) d)");
  // Outer's members are d, entry 4, and Inner, entry 5, so d now comes first although Inner did
  // before.
  EXPECT_EQ(Shape(*ws), L"a Outer(d Inner(b c))");
  EXPECT_EQ(ws->GetNextElementNumber(), 7);
  ASSERT_NE(ws->FindElementByName(L"Inner", L""), nullptr);
  EXPECT_EQ(ws->FindElementByName(L"Inner", L"")->GetNumber(), 5);
  EXPECT_EQ(ws->FindElementByName(L"Outer", L"")->GetNumber(), 6);
  // The selection follows entry order too: a is number 1 and Outer 6, although they were captured
  // the other way round.
  EXPECT_EQ(Names(outcome.selection), (std::vector<std::wstring>{L"a", L"Outer"}));
  ASSERT_NE(outcome.current, nullptr);
  EXPECT_EQ(outcome.current, ws->FindElementByName(L"Inner", L""));
}

TEST_F(Snapshots, RestoreLeavesOutComponentsTheProjectNoLongerHas) {
  CElementSnapshot snapshot;
  snapshot.Capture(*ws, {}, nullptr, false);
  // Entry 1 is b. No component has the new name, so Inner comes back with c alone and the rest is
  // unaffected.
  snapshot.Entries()[1]->componentName = L"gone";
  snapshot.Restore(*ws);
  EXPECT_EQ(Shape(*ws), L"a Outer(d Inner(c))");
}

// 65543 is 65536 + 7, so it equals 7 in its low 16 bits. A parent number cut to 16 bits would put
// a into Seven beside b.
TEST_F(Snapshots, MembersFindTheirGroupByTheWholeNumber) {
  CElementSnapshot snapshot;
  auto add = [&](int32_t number, std::wstring group, std::wstring component, int32_t parent) {
    auto entry = std::make_unique<mvviews::CSnapshotEntry>();
    entry->number = number;
    entry->groupName = std::move(group);
    entry->componentName = std::move(component);
    entry->parentNumber = parent;
    snapshot.Entries().push_back(std::move(entry));
  };
  // The members stand before the groups they name, the same order Capture produces, so a parent
  // can be an entry that comes later in the list.
  add(1, L"", L"a", 65543);
  add(2, L"", L"b", 7);
  add(7, L"Seven", L"", 0);
  add(65543, L"Big", L"", 0);
  snapshot.nextGroupNumber = 65544;
  snapshot.Restore(*ws);
  // c and d have no entry and are gone from the workspace: a restore replaces its contents and
  // does not merge into them.
  EXPECT_EQ(Shape(*ws), L"Seven(b) Big(a)");
}

TEST_F(Snapshots, APasteIntoTheSameWorkspaceChangesNothing) {
  CElementSnapshot copied;
  copied.Capture(*ws, {outer, Element(0)}, nullptr, true);
  const std::wstring before = Shape(*ws);
  // a is reused at top level; the members inside groups are left out, so no group is made.
  const mvviews::CSnapshotOutcome outcome = copied.PasteInto(*ws, nullptr);
  // The result can report no change and still carry a selection: the reused a is selected and made
  // current.
  EXPECT_EQ(outcome.changed, 0);
  EXPECT_EQ(Shape(*ws), before);
  EXPECT_EQ(Names(outcome.selection), std::vector<std::wstring>{L"a"});
  EXPECT_EQ(outcome.current, Element(0));
}

TEST_F(Snapshots, APasteRebuildsNestedGroupsUnderNewNumbersReusingTopLevelComponents) {
  CElementSnapshot copied;
  copied.Capture(*ws, {outer, Element(0)}, nullptr, true);
  auto target = Over({functions[1].get()});
  CDomainElement* b = target->ElementOfComponent(functions[1].get());
  // Read before the paste, which moves the counter on itself. The copied numbers 5 and 6 serve to
  // link the entries; the new groups take next and next + 1.
  const int next = target->GetNextElementNumber();
  const mvviews::CSnapshotOutcome outcome = copied.PasteInto(*target, nullptr);
  EXPECT_EQ(outcome.changed, 1);
  EXPECT_EQ(Shape(*target), L"a Outer(d Inner(b c))");
  // The same pointer means that b's element was moved into Inner and not made anew.
  EXPECT_EQ(target->ElementOfComponent(functions[1].get()), b);
  EXPECT_EQ(target->FindElementByName(L"Inner", L"")->GetNumber(), next);
  EXPECT_EQ(target->FindElementByName(L"Outer", L"")->GetNumber(), next + 1);
  EXPECT_EQ(Names(outcome.selection), (std::vector<std::wstring>{L"a", L"Outer"}));
  ASSERT_NE(outcome.current, nullptr);
  EXPECT_EQ(outcome.current->GetName(), L"a");
}

TEST_F(Snapshots, APastedGroupWhoseNameExistsIsAskedAgainOrLeftUngrouped) {
  CElementSnapshot copied;
  copied.Capture(*ws, {Element(0)}, nullptr, true);
  auto group = std::make_unique<mvviews::CSnapshotEntry>();
  group->number = 40;
  group->groupName = L"Outer";
  group->selected = 1;
  // The number 40 just ties a to the group entry added below. The pasted group does not keep it.
  copied.Entries()[0]->parentNumber = 40;
  copied.Entries().push_back(std::move(group));

  // The answer is what the callback returns for a name already taken; an empty one leaves the
  // members ungrouped.
  struct Case {
    std::wstring answer;
    std::wstring shape;
    int changed;
    std::vector<std::wstring> selection;
  };
  const std::vector<Case> cases = {
      {L"Outer2", L"Outer(Inner(b c) d) Outer2(a)", 1, {L"a", L"Outer2"}},
      // The first case's undo rebuilt the groups in entry order.
      {L"", L"a Outer(d Inner(b c))", 0, {L"a"}},
  };
  for (const Case& c : cases) {
    // Taken before each paste and restored at the end of the round, so that the second case also
    // starts with a at top level, no Outer2 and the counter at 7.
    CElementSnapshot undo;
    undo.Capture(*ws, {}, nullptr, false);
    std::vector<std::wstring> asked;
    const mvviews::CSnapshotOutcome outcome = copied.PasteInto(*ws, [&](const std::wstring& name) {
      asked.push_back(name);
      return c.answer;
    });
    // Asked once, with the clashing name. Outer2 is free, so that answer raises no second
    // question.
    EXPECT_EQ(asked, std::vector<std::wstring>{L"Outer"});
    EXPECT_EQ(Shape(*ws), c.shape);
    EXPECT_EQ(outcome.changed, c.changed);
    EXPECT_EQ(Names(outcome.selection), c.selection);
    if (c.changed) {
      EXPECT_EQ(ws->FindElementByName(L"Outer2", L"")->GetNumber(), 7);  // the next number
    }
    undo.Restore(*ws);
  }
}

TEST_F(Snapshots, PasteAddsOnlyComponentsOfTheWorkspacesKind) {
  // Shares its name with the function a. The copied entry came from the function, yet a workspace
  // of classes receives the class.
  Class(u"a");
  Class(u"K");
  auto classes = Over({}, kWorkspaceKindClass);
  CElementSnapshot copied;
  copied.Capture(*ws, {Element(0), outer}, nullptr, true);
  auto k = std::make_unique<mvviews::CSnapshotEntry>();
  k->componentName = L"K";
  copied.Entries().insert(copied.Entries().begin(), std::move(k));
  const mvviews::CSnapshotOutcome outcome = copied.PasteInto(*classes, nullptr);
  // b, c and d name no class and are left out, and with no member left neither Inner nor Outer is
  // made. K comes first because its entry was inserted at the front.
  EXPECT_EQ(Shape(*classes), L"K a");
  EXPECT_EQ(outcome.changed, 1);
  ASSERT_NE(outcome.current, nullptr);
  EXPECT_EQ(outcome.current->GetName(), L"K");
  EXPECT_EQ(copied.PasteInto(*classes, nullptr).changed, 0);  // all there already
  EXPECT_EQ(Shape(*classes), L"K a");
}

// A workspace document outside the viewer application: nothing is announced.
class Document : public mvshell::CMrvDocument {
 public:
  CWorkSpace* GetWorkspace() const override { return workspace; }
  // Gives the address of a member, so it is not null even when nothing is selected.
  const std::vector<CDomainElement*>* GetElementList() const override { return &selection; }
  CDomainElement* GetCurrentElement() const override { return current; }
  CWorkSpace* workspace = nullptr;
  std::vector<CDomainElement*> selection;
  CDomainElement* current = nullptr;
};

TEST_F(Snapshots, ADocumentGivesItsWorkspaceSelectionAndCurrentElement) {
  Document document;
  CElementSnapshot none;
  // Without a workspace the capture stays empty, the restore reports false and the paste reports
  // 0.
  none.Capture(document, false);
  EXPECT_TRUE(none.Entries().empty());
  EXPECT_FALSE(none.Restore(document));
  EXPECT_EQ(none.PasteInto(document), 0);

  document.workspace = ws.get();
  document.selection = {Element(0)};
  document.current = Element(3);
  CElementSnapshot copied;
  copied.Capture(document, true);
  EXPECT_EQ(Rows(copied), (std::vector<Row>{{1, L"", L"a", 0, 1}}));
  // The current element's name is recorded even though d is not among the copied rows.
  EXPECT_EQ(copied.currentElementName, L"d");
  CElementSnapshot undo;
  undo.Capture(document, false);
  ws->UngroupAll();
  EXPECT_TRUE(undo.Restore(document));
  EXPECT_EQ(Shape(*ws), L"a Outer(d Inner(b c))");
}

}  // namespace
