// The component side of the object model over the examples/ project: sorted collections and
// their temporary workspaces, components, workspaces and the text collections.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "mvauto/auto_views.h"
#include "mvauto/component_objects.h"
#include "mvauto/component_sort.h"
#include "mvauto/quality_objects.h"
#include "mvauto/results.h"
#include "mvauto/variant.h"
#include "mvdata/qualityobject.h"
#include "mvshell/editing.h"
#include "mvshell/kiviat.h"
#include "mvshell/paths.h"
#include "mvviewer/project.h"
#include "mvviewer/workspace.h"
#include "mvviews/component_document.h"
#include "mvviews/component_list.h"
#include "mvviews/intstruct_document.h"
#include "mvviews/relative_views.h"
#include "mvviews/workspace_document.h"
#include "real_code_session.h"

namespace {

using mvauto::AutoCast;
using mvauto::AutoRef;
using mvauto::CAutoComponent;
using mvauto::CAutoComponentCollection;
using mvauto::CAutoWorkSpace;
using mvauto::Variant;
using mvauto::VariantType;

Variant Text(const std::wstring& text) {
  Variant value;
  mvauto::SetVariantString(value, text);
  return value;
}

Variant Object(mvauto::CAutoObject* object) {
  Variant value;
  value.type = VariantType::kDispatch;
  value.object = object;
  return value;
}

// An empty argument. Tables write it so rather than as {}: GCC 12 at -O3 takes the string of a
// brace-initialised Variant in an aggregate table for uninitialised.
Variant Empty() { return Variant(); }

Variant Integer(int32_t integer) {
  Variant value;
  value.type = VariantType::kI4;
  value.integer = integer;
  return value;
}

// Opens the examples and keeps the pointers that the tests start from: the only workspace
// document, made current, with its function workspace, the project and its quality model.
class ComponentObjects : public mvshell_test::ExamplesSession {
 protected:
  void SetUp() override {
    InstalledSession::SetUp();
    ShowFunctionWorkspacesInTables();
    if (project_.empty()) GTEST_SKIP() << "the analyzer is not installed";
    ASSERT_TRUE(env->OpenProject(project_, true));
    const std::vector<mvshell::CMrvDocument*> documents = env->GetWorkspaceDocuments();
    ASSERT_EQ(documents.size(), 1u);
    document = documents.front();
    env->SetCurrentDocument(document);
    workspace = document->GetWorkspace();
    ASSERT_NE(workspace, nullptr);
    project = env->GetCurrentProject();
    quality = project->GetQualityModel();
    ASSERT_NE(quality, nullptr);
  }

  // Temporary workspaces count as well, which lets a test see one appear and go by comparing the
  // number before and after.
  int WorkspaceCount() const {
    return static_cast<int>(DrainNewIterator(project->NewWorkspaceIterator()).size());
  }
  // Searches the whole tree of the workspace, groups included, and takes the first element with
  // that name, or gives nullptr.
  CDomainElement* ElementNamed(const std::wstring& name) const {
    for (CDomainElement* element : DrainNewIterator(workspace->NewElementTreeIterator()))
      if (element->GetName() == name) return element;
    return nullptr;
  }
  // An unknown name is reported without ending the test, and the object is then made on a null
  // element.
  std::unique_ptr<CAutoComponent> Component(const std::wstring& name) {
    CDomainElement* element = ElementNamed(name);
    EXPECT_NE(element, nullptr) << mvshell::Narrow(name);
    return std::make_unique<CAutoComponent>(*env, element);
  }
  // Reads each name through a component object of its own, as a client would, counting from 1 up
  // to and including Number().
  static std::vector<std::wstring> Names(CAutoComponentCollection& collection) {
    std::vector<std::wstring> names;
    for (int32_t i = 1; i <= collection.Number(); ++i) {
      AutoRef component = collection.Component(i);
      names.push_back(AutoCast<CAutoComponent>(component.get())->Name());
    }
    return names;
  }
  static std::unique_ptr<CAutoComponentCollection> AsCollection(AutoRef object) {
    auto* collection = AutoCast<CAutoComponentCollection>(object.get());
    // Ownership moves only after the cast has succeeded. An object of another type stays with the
    // AutoRef and is freed by it on return.
    if (!collection) return nullptr;
    (void)object.release();
    return std::unique_ptr<CAutoComponentCollection>(collection);
  }

  // These four are borrowed from the session and must not be followed once a test has closed the
  // project.
  mvshell::CMrvDocument* document = nullptr;
  CWorkSpace* workspace = nullptr;
  CEnvProject* project = nullptr;
  CViewerQualityModel* quality = nullptr;
};

TEST_F(ComponentObjects, AWorkspacesComponentsComeSortedByNameThroughTheTable) {
  CAutoWorkSpace automation(*env, workspace);
  // A function workspace answers 0, unlike a function component, whose Kind() is 1.
  EXPECT_EQ(automation.Kind(), 0);
  std::unique_ptr<CAutoComponentCollection> all = AsCollection(automation.Components({}, {}));
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->Number(), workspace->GetComponentCount());
  const std::vector<std::wstring> names = Names(*all);
  // By name, the external components after the project's own.
  std::vector<std::wstring> own;
  for (CDomainElement* element : all->GetElements())
    if (!element->GetComponent()->IsExternal()) own.push_back(element->GetName());
  ASSERT_GT(own.size(), 10u);
  EXPECT_TRUE(std::is_sorted(own.begin(), own.end()));
  // The project's own names were gathered in the order of the collection. That they equal its
  // first entries means no external component stands between them.
  EXPECT_EQ(std::vector<std::wstring>(names.begin(), names.begin() + own.size()), own);
  EXPECT_NE(std::find(names.begin(), names.end(), L"rpn/op_add"), names.end());
  // Outside 1 to Number: nothing.
  EXPECT_EQ(all->Component(0), nullptr);
  EXPECT_EQ(all->Component(all->Number() + 1), nullptr);
  EXPECT_EQ(all->Component(-1), nullptr);
}

TEST_F(ComponentObjects, TheTemporaryWorkspaceGoesWithTheLastObjectOnIt) {
  const int before = WorkspaceCount();
  // Set to a known value, since sorting works on this switch and the check below expects it
  // unchanged.
  env->notificationSwitch = 1;
  // The workspace object dies at the end of this statement, while the collection lives on with the
  // temporary workspace made for it.
  std::unique_ptr<CAutoComponentCollection> all =
      AsCollection(CAutoWorkSpace(*env, workspace).Components({}, {}));
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(env->notificationSwitch, 1);
  EXPECT_EQ(WorkspaceCount(), before + 1);
  // Taken while the collection exists, so that two objects share the temporary workspace when the
  // collection goes first.
  AutoRef first = all->Component(1);
  const std::wstring name = AutoCast<CAutoComponent>(first.get())->Name();
  all.reset();
  // The component keeps its workspace, and answers from it.
  EXPECT_EQ(WorkspaceCount(), before + 1);
  EXPECT_EQ(AutoCast<CAutoComponent>(first.get())->Name(), name);
  first.reset();
  // The last holder is gone, and the temporary workspace with it. The document's own workspace,
  // from which the components came, must still be there.
  EXPECT_EQ(WorkspaceCount(), before);
  EXPECT_TRUE(env->IsLiveWorkspace(workspace));
}

TEST_F(ComponentObjects, SortingLeavesTheNotificationSwitchAsItFoundIt) {
  // Both values are tried because a sort that simply wrote 1 at its end would pass for 1 and fail
  // for 0.
  for (const int found : {0, 1}) {
    env->notificationSwitch = found;
    std::vector<CDomainElement*> out;
    ASSERT_TRUE(mvauto::AutoSortComponentList(
        *env, DrainNewIterator(workspace->NewComponentIterator()), out, {}, {}));
    EXPECT_FALSE(out.empty());
    EXPECT_EQ(env->notificationSwitch, found);
  }
  env->notificationSwitch = 1;
  // Empty: success, nothing made; restricting without a current workspace fails.
  const int before = WorkspaceCount();
  // Starts with one entry, to show that the list is emptied even when there is nothing to sort.
  std::vector<CDomainElement*> out{nullptr};
  EXPECT_TRUE(mvauto::AutoSortComponentList(*env, {}, out, {}, {}));
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(WorkspaceCount(), before);
  // No components give no collection object, rather than one whose Number() is 0.
  EXPECT_EQ(mvauto::AutoSortedCollection(*env, {}, {}, {}), nullptr);
}

TEST_F(ComponentObjects, RestrictingKeepsOnlyTheCurrentWorkspacesComponents) {
  CDomainElement* add = ElementNamed(L"rpn/op_add");
  ASSERT_NE(add, nullptr);
  std::vector<CComponent*> components = {add->GetComponent()};
  std::vector<CDomainElement*> out;
  // The last argument asks for the restriction. The component is in the current workspace, so it
  // has to come through.
  ASSERT_TRUE(mvauto::AutoSortComponentList(*env, components, out, {}, {}, true));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out.front()->GetComponent(), add->GetComponent());
  // Sorting gives back elements of its own workspace, so results are to be compared by component
  // and not by element pointer.
  EXPECT_NE(out.front(), add);  // an element of the temporary workspace
}

TEST_F(ComponentObjects, TheSortKeyFollowsTheSortTextAndItsItem) {
  CMetricItem* vg = quality->FindMetric(L"VG", kScopeBitFunction);
  ASSERT_NE(vg, nullptr);
  CCriterionItem* criterion = nullptr;
  // The criterion stays null when the model has none for functions. The case that uses it expects
  // Name either way, since the object's type already does not fit.
  if (auto criteria = DrainNewIterator(quality->NewCriterionIterator(kScopeBitFunction));
      !criteria.empty())
    criterion = criteria.front();
  mvauto::CAutoMetric metric(*env, vg);
  mvauto::CAutoCriterion asCriterion(*env, criterion);
  // The sort text is matched without regard to case, as FILE and level show. The word metric needs
  // a metric object as its item. An item of another type, a number in place of the text, or an
  // unknown word such as size falls back to Name.
  const struct {
    Variant sort;
    Variant item;
    std::wstring title;
  } cases[] = {
      {Empty(), Empty(), L"Name"},
      {Text(L"FILE"), Empty(), L"File"},
      {Text(L"level"), Empty(), L"Level"},
      {Text(L"Report"), Empty(), L"Report"},
      {Text(L"metric"), Object(&metric), vg->GetName()},
      {Text(L"metric"), Object(&asCriterion), L"Name"},
      {Text(L"criterion"), Object(&metric), L"Name"},
      {Integer(3), Object(&metric), L"Name"},
      {Text(L"size"), Empty(), L"Name"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(mvauto::AutoSortColumnName(c.sort, c.item), c.title) << mvshell::Narrow(c.title);
}

TEST_F(ComponentObjects, SortingByAMetricOrdersByItsValues) {
  CMetricItem* vg = quality->FindMetric(L"VG", kScopeBitFunction);
  ASSERT_NE(vg, nullptr);
  mvauto::CAutoMetric metric(*env, vg);
  std::unique_ptr<CAutoComponentCollection> sorted =
      AsCollection(CAutoWorkSpace(*env, workspace).Components(Text(L"metric"), Object(&metric)));
  ASSERT_NE(sorted, nullptr);
  std::vector<float> values;
  for (CDomainElement* element : sorted->GetElements()) {
    float value = 0;
    // External components and components without a value are left out, as neither has a number to
    // compare.
    if (!element->GetComponent()->IsExternal() &&
        workspace->GetMetricValue(element->GetComponent(), vg, value))
      values.push_back(value);
  }
  ASSERT_GT(values.size(), 2u);
  // Either direction is accepted: the test asks for an order by value, not for which end comes
  // first.
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()) ||
              std::is_sorted(values.rbegin(), values.rend()));
  // Without two different values any order would count as sorted and the check above would prove
  // nothing.
  EXPECT_NE(values.front(), values.back());
}

TEST_F(ComponentObjects, MetricValuesFollowTheArgumentAndTheWorkspacesScope) {
  std::unique_ptr<CAutoComponent> gcd = Component(L"gcd");
  CMetricItem* vg = quality->FindMetric(L"VG", kScopeBitFunction);
  ASSERT_NE(vg, nullptr);
  float expected = 0;
  // Read straight from the workspace, to compare with what the component object answers.
  ASSERT_TRUE(workspace->GetMetricValue(gcd->GetElement()->GetComponent(), vg, expected));
  mvauto::CAutoMetric metric(*env, vg);
  const Variant value = gcd->MetricValue(&metric);
  EXPECT_EQ(value.type, VariantType::kR4);
  // The value is stored in a wider field than its type tag says, so it is narrowed before the
  // comparison.
  EXPECT_FLOAT_EQ(static_cast<float>(value.real), expected);

  // Not a metric: the real 0.0.
  CCriterionItem* criterion = nullptr;
  if (auto criteria = DrainNewIterator(quality->NewCriterionIterator(kScopeBitFunction));
      !criteria.empty())
    criterion = criteria.front();
  mvauto::CAutoCriterion asCriterion(*env, criterion);
  // A null argument is treated like an object of the wrong type: both answer a real number, not an
  // empty value.
  for (mvauto::CAutoObject* other : {static_cast<mvauto::CAutoObject*>(&asCriterion),
                                     static_cast<mvauto::CAutoObject*>(nullptr)}) {
    const Variant zero = gcd->MetricValue(other);
    EXPECT_EQ(zero.type, VariantType::kR4);
    EXPECT_EQ(zero.real, 0.0);
  }
  // A metric of another scope, or of no item: empty.
  // (The C project's model has function metrics only: a class metric of its own.)
  CMvClassMetric size(u"Size", u"", 1, 0.0, 10.0, 0, u"SZ", u"SZ");
  // Refers to the metric declared above it, and the object on the next line refers to this item,
  // so the order of the three declarations matters.
  CMetricItem sizeItem(&size, -1);
  mvauto::CAutoMetric classMetric(*env, &sizeItem);
  // Empty and not 0.0: the argument is a metric, but it has no value for a function.
  EXPECT_EQ(gcd->MetricValue(&classMetric).type, VariantType::kEmpty);
  mvauto::CAutoMetric none(*env, nullptr);
  EXPECT_EQ(gcd->MetricValue(&none).type, VariantType::kEmpty);
}

TEST_F(ComponentObjects, RelatedComponentsAreTheRelationListsOrNothing) {
  std::unique_ptr<CAutoComponent> eval = Component(L"rpn_eval");
  // The check looks for two known callees and does not fix the whole list, so further calls in the
  // function do no harm.
  std::unique_ptr<CAutoComponentCollection> called = AsCollection(eval->CalledComponents({}, {}));
  ASSERT_NE(called, nullptr);
  const std::vector<std::wstring> names = Names(*called);
  EXPECT_NE(std::find(names.begin(), names.end(), L"rpn/push"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), L"rpn/find_op"), names.end());
  // A function that calls nothing: nothing, not an empty collection.
  std::unique_ptr<CAutoComponent> add = Component(L"rpn/op_add");
  EXPECT_EQ(add->CalledComponents({}, {}), nullptr);
  std::unique_ptr<CAutoComponentCollection> callers =
      AsCollection(Component(L"rpn/push")->CallingComponents({}, {}));
  ASSERT_NE(callers, nullptr);
  // The opposite direction of the same relation. This function has a single caller, so the whole
  // list can be compared.
  EXPECT_EQ(Names(*callers), std::vector<std::wstring>{L"rpn_eval"});
  // Class relations only in a class workspace.
  EXPECT_EQ(eval->HeirComponents({}, {}), nullptr);
  EXPECT_EQ(eval->AncestorComponents({}, {}), nullptr);
}

TEST_F(ComponentObjects, TheDecisionTableHasAHeaderAndOneLinePerDecision) {
  std::unique_ptr<CAutoComponent> gcd = Component(L"gcd");
  // The number of decisions is read from the function itself, which is why the component is cast
  // to its concrete type.
  auto* function = dynamic_cast<CFunction*>(gcd->GetElement()->GetComponent());
  ASSERT_NE(function, nullptr);
  AutoRef table = gcd->DDPTable();
  auto* text = AutoCast<mvauto::CAutoTable>(table.get());
  ASSERT_NE(text, nullptr);
  const std::wstring& contents = text->GetText();
  // Searching backwards from position 0 can only match at the start, so this tests that the text
  // begins with the header.
  EXPECT_EQ(contents.rfind(L"No\tCondition\tTested?\r\n", 0), 0u);
  size_t lines = 0;
  // Counts line ends, moving two characters past each one so that none is found twice.
  for (size_t at = contents.find(L"\r\n"); at != std::wstring::npos;
       at = contents.find(L"\r\n", at + 2))
    ++lines;
  ASSERT_GT(function->GetDDPCount(), 0u);
  // One line more than there are decisions, for the header.
  EXPECT_EQ(lines, function->GetDDPCount() + 1);
  // The first line after the header starts with the number 1, so decisions are counted from 1.
  EXPECT_NE(contents.find(L"\r\n1\t"), std::wstring::npos);
}

// The objects are made and answer properly first, so what they give after closing is due to the
// closed project alone. Each member then has an answer without content that fits its type: an
// empty text, 0, an empty value, a null object or false.
TEST_F(ComponentObjects, AnObjectWhoseElementOrWorkspaceIsGoneAnswersNothing) {
  std::unique_ptr<CAutoComponent> gcd = Component(L"gcd");
  CAutoWorkSpace automation(*env, workspace);
  ASSERT_EQ(gcd->Name(), L"gcd");
  EXPECT_EQ(gcd->Kind(), 1);
  EXPECT_GT(gcd->Index(), 0);
  // Takes away the element and the workspace that both objects still point to.
  ASSERT_TRUE(env->CloseProject(true));
  CMetricItem* none = nullptr;
  mvauto::CAutoMetric metric(*env, none);
  EXPECT_EQ(gcd->Name(), L"");
  EXPECT_EQ(gcd->Index(), 0);
  EXPECT_EQ(gcd->Kind(), 0);
  EXPECT_EQ(gcd->MetricValue(&metric).type, VariantType::kEmpty);
  EXPECT_EQ(gcd->DDPTable(), nullptr);
  EXPECT_EQ(gcd->CalledComponents({}, {}), nullptr);
  EXPECT_EQ(automation.Components({}, {}), nullptr);
  EXPECT_FALSE(automation.SaveToFile(mvshell::Wide(scratch_.Path().string() + "/gone.fws")));
  // Returns nothing to check. It only has to come back without following the old pointers.
  automation.AddComponents(gcd.get());
}

TEST_F(ComponentObjects, SavingAWorkspaceAnswersWhetherTheFileWasWritten) {
  CAutoWorkSpace automation(*env, workspace);
  const std::string saved = scratch_.Path().string() + "/saved.fws";
  EXPECT_TRUE(automation.SaveToFile(mvshell::Wide(saved)));
  EXPECT_TRUE(std::filesystem::exists(saved));
  // The document takes over the path it was saved under.
  EXPECT_EQ(document->GetPathName(), saved);
  // The folders in this path do not exist, so the file cannot be created.
  const std::string unwritable = scratch_.Path().string() + "/no/such/folder/saved.fws";
  EXPECT_FALSE(automation.SaveToFile(mvshell::Wide(unwritable)));
  EXPECT_FALSE(std::filesystem::exists(unwritable));
  // An empty path is refused in the same way as one that cannot be written.
  EXPECT_FALSE(automation.SaveToFile(L""));
}

TEST_F(ComponentObjects, AddingComponentsGoesThroughTheDocumentWithAnUndoStep) {
  CDomainElement* add = ElementNamed(L"rpn/op_add");
  CDomainElement* sub = ElementNamed(L"rpn/op_sub");
  ASSERT_TRUE(add && sub);
  CComponent* addComponent = add->GetComponent();
  CComponent* subComponent = sub->GetComponent();
  auto* domain = dynamic_cast<mvviews::CDomainDocument*>(document);
  ASSERT_NE(domain, nullptr);
  // Both functions are taken out of the workspace first, since adding components that are present
  // would change nothing.
  std::vector<CComponent*> rest = DrainNewIterator(workspace->NewComponentIterator());
  std::erase(rest, addComponent);
  std::erase(rest, subComponent);
  ASSERT_EQ(domain->SetComponents(rest), 1);
  // Read after the removal, so that the undo step of the removal itself is not counted below.
  const size_t steps = env->GetUndoCount(workspace);

  // A collection over both, and a single component that is already there again.
  std::unique_ptr<CAutoComponentCollection> both =
      AsCollection(mvauto::AutoSortedCollection(*env, {addComponent, subComponent}, {}, {}));
  ASSERT_NE(both, nullptr);
  CAutoWorkSpace automation(*env, workspace);
  // Two components arrive through one call and make one undo step together.
  automation.AddComponents(both.get());
  EXPECT_TRUE(workspace->ContainsComponent(addComponent));
  EXPECT_TRUE(workspace->ContainsComponent(subComponent));
  EXPECT_EQ(env->GetUndoCount(workspace), steps + 1);
  AutoRef one = both->Component(1);
  // None of these three calls may add an undo step: the component is already there, the pointer is
  // null, and a workspace object is not a source of components.
  automation.AddComponents(one.get());
  automation.AddComponents(nullptr);
  automation.AddComponents(&automation);
  EXPECT_EQ(env->GetUndoCount(workspace), steps + 1);
  // The two that were taken out are back, and nothing has been added twice.
  EXPECT_EQ(workspace->GetComponentCount(), static_cast<int>(rest.size()) + 2);
  document->SetModifiedFlag(false);
}

TEST_F(ComponentObjects, ACollectionsTableShowsTheNamedColumnsSortedByTheNamedTitle) {
  std::vector<CComponent*> components;
  // Deliberately out of order by name, so the order found in the table has to come from sorting.
  for (const wchar_t* name : {L"rpn/op_sub", L"gcd", L"rpn/op_add"})
    components.push_back(ElementNamed(name)->GetComponent());
  std::vector<CDomainElement*> elements;
  for (CComponent* component : components)
    elements.push_back(workspace->ElementOfComponent(component));
  CAutoComponentCollection collection(*env, elements);
  const int before = WorkspaceCount();
  env->notificationSwitch = 1;
  // The sort title comes with blanks and in lower case, and the list holds a blank title between
  // its commas. All of this has to be tolerated.
  AutoRef table = collection.Table(L" name ", L"Name, ,File");
  // The table is finished text by now, and nothing made for it remains in the project.
  EXPECT_EQ(WorkspaceCount(), before);
  EXPECT_EQ(env->notificationSwitch, 1);
  auto* text = AutoCast<mvauto::CAutoTable>(table.get());
  ASSERT_NE(text, nullptr);
  const std::wstring& contents = text->GetText();
  const size_t header = contents.find(L"\r\n");
  ASSERT_NE(header, std::wstring::npos);
  EXPECT_NE(contents.substr(0, header).find(L"File"), std::wstring::npos);
  const size_t gcd = contents.find(L"gcd");
  const size_t add = contents.find(L"rpn/op_add");
  const size_t sub = contents.find(L"rpn/op_sub");
  ASSERT_TRUE(gcd != std::wstring::npos && add != std::wstring::npos && sub != std::wstring::npos);
  // Each name's position in the text stands for its row, so an earlier position means an earlier
  // row: gcd, then rpn/op_add, then rpn/op_sub.
  EXPECT_LT(gcd, add);
  EXPECT_LT(add, sub);
  // Four lines: the header and one per component.
  EXPECT_EQ(std::count(contents.begin(), contents.end(), L'\n'), 4);
}

TEST_F(ComponentObjects, ACollectionOf40000ComponentsCountsAndReachesThemAll) {
  CDomainElement* gcd = ElementNamed(L"gcd");
  // The same element again and again, which a collection built directly keeps without dropping
  // duplicates. The number lies beyond a signed 16-bit count, where 40000 would turn into -25536.
  std::vector<CDomainElement*> many(40000, gcd);
  CAutoComponentCollection collection(*env, std::move(many));
  EXPECT_EQ(collection.Number(), 40000);
  AutoRef last = collection.Component(40000);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(AutoCast<CAutoComponent>(last.get())->Name(), L"gcd");
  EXPECT_EQ(collection.Component(40001), nullptr);
}

// The component views over the real component documents.
class ComponentViews : public ComponentObjects {
 protected:
  void SetUp() override {
    ComponentObjects::SetUp();
    // A skip or fatal failure in the base SetUp leaves only that function, so it has to be asked
    // for here before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    const struct {
      int row;
      const winkit::RuntimeClass& document;
    } rows[] = {
        {mvshell::kTemplateInternalStructure, mvviews::CIntStructDocument::kClass},
        {mvshell::kTemplateMetricKiviat, mvviews::CMetKiviatDocument::kClass},
        {mvshell::kTemplateCriteriaKiviat, mvviews::CCritKiviatDocument::kClass},
    };
    // The array is local, but its references name static class objects, so the addresses stored in
    // the templates stay valid after SetUp.
    for (const auto& row : rows) app_->GetTemplate(row.row)->documentClass = &row.document;
  }
  // Turns a picture into text so that two can be compared. Anything that is not a graph gives an
  // empty text, and two failures would then look equal, so the tests check for an empty text
  // before they compare.
  static std::string Drawing(const AutoRef& graph) {
    const auto* picture = AutoCast<mvauto::CAutoGraph>(graph.get());
    return picture ? picture->GetPicture().Dump() : std::string();
  }
};

TEST_F(ComponentViews, TheControlGraphShowsCoverageOnlyForTheWordCoverage) {
  std::unique_ptr<CAutoComponent> gcd = Component(L"gcd");
  CDomainElement* current = ElementNamed(L"main/main");
  // Makes a function other than the one drawn the current element, so that a view which moved the
  // current element would be noticed at the end.
  mvshell::NotifyObjectChanged(*env, current, document);
  ASSERT_EQ(document->GetCurrentElement(), current);
  const std::string normal = Drawing(gcd->ControlGraph(Text(L"normal")));
  ASSERT_FALSE(normal.empty());
  // A number or an empty argument is no known word and gives the normal graph.
  EXPECT_EQ(Drawing(gcd->ControlGraph(Integer(5))), normal);
  EXPECT_EQ(Drawing(gcd->ControlGraph({})), normal);
  // Written with a capital letter, so the word is recognised whatever its case.
  const std::string coverage = Drawing(gcd->ControlGraph(Text(L"Coverage")));
  EXPECT_FALSE(coverage.empty());
  EXPECT_NE(coverage, normal);
  EXPECT_FALSE(Drawing(gcd->ControlGraph(Text(L"RESTRUCTURED"))).empty());
  // The workspace document keeps its current element, and no component document stays.
  EXPECT_EQ(document->GetCurrentElement(), current);
  EXPECT_TRUE(app_->GetTemplate(mvshell::kTemplateInternalStructure)->Documents().empty());
}

TEST_F(ComponentViews, KiviatsKeepTheProcesssLegendFlag) {
  std::unique_ptr<CAutoComponent> gcd = Component(L"gcd");
  // The flag is shared by the whole process. A graph and a table are made under each of its
  // values, and neither may leave it changed.
  for (const int flag : {0, 1}) {
    mvshell::g_bKiviatTable = flag;
    EXPECT_FALSE(Drawing(gcd->MetricKiviatGraph({})).empty());
    EXPECT_EQ(mvshell::g_bKiviatTable, flag);
    AutoRef table = gcd->CriterionKiviatTable({});
    EXPECT_NE(AutoCast<mvauto::CAutoTable>(table.get()), nullptr);
    EXPECT_EQ(mvshell::g_bKiviatTable, flag);
  }
  // Reset because the flag outlives this test and would carry its last value into others.
  mvshell::g_bKiviatTable = 0;
  EXPECT_TRUE(app_->GetTemplate(mvshell::kTemplateMetricKiviat)->Documents().empty());
}

TEST_F(ComponentViews, ARelativeCallGraphIsReducedOnlyForTheModeReduced) {
  // Only this test needs the template, so its document class is set here and not in SetUp.
  app_->GetTemplate(mvshell::kTemplateRelativeCall)->documentClass =
      &mvviews::CRelatifCallDocument::kClass;
  std::unique_ptr<CAutoComponent> eval = Component(L"rpn_eval");
  CDomainElement* element = eval->GetElement();
  // Draws the same view without going through the mode argument, with full or reduced given
  // directly, which supplies the two pictures to compare with.
  const auto direct = [&](bool full) {
    return Drawing(mvauto::AutoMakeGraphView(
        *env, Text(L"names"), full, *app_->GetTemplate(mvshell::kTemplateRelativeCall),
        mvviews::CCompRelativeCallView::kClass, "compdoc", element));
  };
  const std::string full = direct(true);
  const std::string reduced = direct(false);
  ASSERT_FALSE(full.empty());
  ASSERT_FALSE(reduced.empty());
  // The expected pictures are held by reference, so the two texts above must outlive the table.
  const struct {
    Variant mode;
    const std::string& expected;
  } cases[] = {
      {Text(L"REDUCED"), reduced}, {Text(L"reduced"), reduced}, {Text(L"full"), full},
      {Text(L"reduce"), full},     {Integer(1), full},          {{}, full},
  };
  // Only the complete word reduced, in either case, reduces the graph. The shorter reduce, the
  // number 1 and an empty argument all give the full one.
  for (const auto& c : cases)
    EXPECT_EQ(Drawing(eval->RelCallGraph(Text(L"names"), c.mode)), c.expected);
}

TEST_F(ComponentViews, ViewsOfTheOtherWorkspaceKindGiveNothing) {
  std::unique_ptr<CAutoComponent> gcd = Component(L"gcd");
  // Inheritance and use are relations between classes, so a function workspace has no such view,
  // whatever the mode.
  EXPECT_EQ(gcd->RelInheritanceGraph({}, {}), nullptr);
  EXPECT_EQ(gcd->RelUseGraph({}, Text(L"reduced")), nullptr);
  // The component object remains but its element is gone, so even views that fit a function give
  // nothing.
  ASSERT_TRUE(env->CloseProject(true));
  EXPECT_EQ(gcd->ControlGraph(Text(L"coverage")), nullptr);
  EXPECT_EQ(gcd->MetricKiviatTable({}), nullptr);
  EXPECT_EQ(gcd->RelCallGraph({}, {}), nullptr);
}

// These collections hold plain texts given to them directly, so they need neither a session nor a
// project.
TEST(ComponentCollections, NumberAndIndexReachPast32767) {
  mvauto::CAutoTestCollection tests({L"t1", L"t2"});
  EXPECT_EQ(tests.Number(), 2);
  EXPECT_EQ(tests.Test(2), L"t2");
  mvauto::CAutoFileCollection files({L"External", L"a.c"});
  // Positions outside 1 to Number() give an empty text: with two entries, 0 lies before the first
  // and 3 after the last.
  EXPECT_EQ(files.File(0), L"");
  EXPECT_EQ(files.File(3), L"");
  EXPECT_EQ(files.File(1), L"External");
  std::vector<std::wstring> many(40000, L"x");
  // Marks the end, so that the text read at 40000 shows the index has reached the last entry and
  // not one of the equal ones before it.
  many.back() = L"last";
  mvauto::CAutoFileCollection large(std::move(many));
  EXPECT_EQ(large.Number(), 40000);
  EXPECT_EQ(large.File(40000), L"last");
}

}  // namespace
