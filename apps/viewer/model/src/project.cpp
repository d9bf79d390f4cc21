/*
 * Keeps a viewer project together: sorted functions and classes, tests, workspaces and messages,
 * along with the model project and host project behind them. Adding or removing an object updates
 * its array, its 1-based number and its name entry in one go, and functionValues_ and testSlots_
 * run parallel to the function and test arrays, so a change to one side must be made to the other.
 * Lookups then go through the number or the name map. Replacing the model project first deletes
 * the viewer objects, because they point into it, and the destructor follows the same order.
 * Coverage, graph metrics and category answers combine this state with the quality model, the
 * application component and the engine when these are set.
 */
#include "mvviewer/project.h"

#include <algorithm>
#include <climits>
#include <ctime>

#include "hostproj/project.h"
#include "mvdata/apibase.h"
#include "mvdata/component.h"
#include "mvdata/project.h"
#include "mvdata/relation.h"
#include "mvviewer/request.h"
#include "mvviewer/text.h"

using mvviewer::FromModel;

namespace {

// The construction time as the project shows it.
std::wstring FormatLoadDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // wcsftime returns 0 when the result does not fit into the buffer, whose content is then
  // unspecified; the date becomes empty in that case.
  wchar_t text[128] = {};
  if (std::wcsftime(text, std::size(text), L"%A, %B %d, %Y", &local) == 0) return {};
  return text;
}

// Inserts an object into a sorted array of two runs (with a source file first, external after,
// each ascending by name; equal names go after the ones present). boundary is the position of
// the first external object, the size when there is none. Returns the position.
template <class T>
std::size_t InsertSorted(std::vector<T*>& items, std::size_t& boundary, T* added) {
  // Only the run the object belongs to is searched. With a, c before the boundary 2 and an
  // external b after it, adding a non-external b searches positions 0 to 1, lands at 1 and moves
  // the boundary to 3.
  const bool external = added->IsExternal();
  auto from = items.begin() + static_cast<std::ptrdiff_t>(external ? boundary : 0);
  auto to = external ? items.end() : items.begin() + static_cast<std::ptrdiff_t>(boundary);
  auto at = std::upper_bound(from, to, added,
                             [](const T* a, const T* b) { return a->GetName() < b->GetName(); });
  const auto position = static_cast<std::size_t>(at - items.begin());
  // The position is computed before this insert because the insert invalidates the iterator.
  items.insert(at, added);
  if (!external) ++boundary;
  return position;
}

// Renumbers from a position on: numbers are 1-based positions.
template <class T>
void RenumberFrom(const std::vector<T*>& items, std::size_t from) {
  // Objects before the given position did not move, so their numbers still hold.
  for (std::size_t i = from; i < items.size(); ++i) items[i]->SetNumber(static_cast<int>(i) + 1);
}

// Takes an object out of its array at its number and returns where it was; the size when it
// is not there.
template <class T>
std::size_t TakeOut(std::vector<T*>& items, std::size_t& boundary, const T* removed) {
  // The stored number gives the place directly, but it is trusted only when the object is really
  // found there; otherwise the whole array is searched.
  const int number = removed->GetNumber();
  std::size_t at = items.size();
  if (number >= 1 && static_cast<std::size_t>(number) <= items.size() &&
      items[static_cast<std::size_t>(number - 1)] == removed) {
    at = static_cast<std::size_t>(number - 1);
  } else {
    at = static_cast<std::size_t>(std::find(items.begin(), items.end(), removed) - items.begin());
  }
  if (at == items.size()) return at;
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
  // An object before the boundary belonged to the first run, so that run is now one shorter.
  if (at < boundary) --boundary;
  RenumberFrom(items, at);
  return at;
}

// Drops a name's entry when it names this object (another of the same name keeps its own).
template <class T>
void ForgetName(std::unordered_map<std::wstring, T*>& names, const T* object) {
  auto found = names.find(object->GetName());
  if (found != names.end() && found->second == object) names.erase(found);
}

// Turns a 1-based number into an array access: with three items, 1 to 3 give an object, while 0, 4
// and negative numbers give null.
template <class T>
T* AtIndex(const std::vector<T*>& items, int index) {
  if (index < 1 || static_cast<std::size_t>(index) > items.size()) return nullptr;
  return items[static_cast<std::size_t>(index - 1)];
}

// Looks the name up without operator[], which would add a null entry for an unknown name.
template <class T>
T* Named(const std::unordered_map<std::wstring, T*>& names, const std::wstring& name) {
  auto found = names.find(name);
  return found == names.end() ? nullptr : found->second;
}

}  // namespace

// The sign is tested first because the cast would turn -1 into the largest unsigned value, which
// could match a stored count.
bool CExecutedCounts::Contains(const int& value) const {
  return value >= 0 &&
         std::find(counts_.begin(), counts_.end(), static_cast<unsigned>(value)) != counts_.end();
}

// Hands out the counts one after the other and then 0 for good, so a 0 can be a stored count or
// the end. Counts above INT_MAX are cut to it, since the cast could otherwise give a negative
// number.
int CExecutedCounts::Next() {
  if (position_ >= counts_.size()) return 0;
  const unsigned count = counts_[position_++];
  return count > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(count);
}

// ---- construction

CViewerProject::CViewerProject(std::wstring path)
    : loadDate_(FormatLoadDate()), path_(std::move(path)) {}

// The order matters: viewer objects refer to the model project, so they go before it, and the
// registered blocks are freed last.
CViewerProject::~CViewerProject() {
  DeleteViewerObjects();
  host_.reset();
  ReleaseMvProject();
  blocks_.FreeRegisteredBlocks();
}

// Deletes what the viewer built on top of the model project and leaves mvProject_ and host_ alone.
// The application pointer is merely cleared here, not deleted.
void CViewerProject::DeleteViewerObjects() {
  for (CWorkSpace* workspace : workspaces_) delete workspace;
  workspaces_.clear();
  DeleteAllComponents();
  DeleteAllTests();
  quality_.reset();
  application_ = nullptr;
}

// The project is unlinked from the API before it is deleted, so the API does not keep a pointer to
// freed memory. Calling this without a project does nothing.
void CViewerProject::ReleaseMvProject() {
  if (!mvProject_) return;
  if (api_ && api_->ProjectPresent(mvProject_)) api_->UnlinkProject(mvProject_);
  delete mvProject_;
  mvProject_ = nullptr;
}

// Takes ownership of the project, which ReleaseMvProject later deletes. Setting the same pointer
// again must return early, or the project would be deleted and then stored.
void CViewerProject::SetMvProject(CMvProject* project) {
  if (project == mvProject_) return;
  // The viewer objects point into the old project.
  DeleteViewerObjects();
  ReleaseMvProject();
  mvProject_ = project;
  // 0 means not yet known, so HasCallRelations scans the new project at its next call.
  callRelationCache_ = 0;
}

// The move assignment destroys any host project held before.
void CViewerProject::SetHostProject(std::unique_ptr<CProjectBase> host) { host_ = std::move(host); }

// ---- components

CFunction* CViewerProject::GetFunction(int index) const { return AtIndex(functions_, index); }

CFunction* CViewerProject::FindFunction(const std::wstring& name) const {
  return Named(functionNames_, name);
}

CClass* CViewerProject::GetClass(int index) const { return AtIndex(classes_, index); }

CClass* CViewerProject::FindClass(const std::wstring& name) const {
  return Named(classNames_, name);
}

// The object joins the sorted array, and the project deletes it unless RemoveFunction takes it out
// first. When two functions share a name, the one added last owns the name entry, while both stay
// reachable by number.
void CViewerProject::AddFunction(CFunction* added) {
  if (!added) return;
  const std::size_t at = InsertSorted(functions_, functionBoundary_, added);
  // The value slot goes in at the same position as the function, so that every later function
  // keeps its own value.
  functionValues_.insert(functionValues_.begin() + static_cast<std::ptrdiff_t>(at), 0);
  RenumberFrom(functions_, at);
  functionNames_[added->GetName()] = added;
}

void CViewerProject::AddClass(CClass* added) {
  if (!added) return;
  // InsertSorted returns the insert position, and everything from there on has shifted by one and
  // needs a new number.
  RenumberFrom(classes_, InsertSorted(classes_, classBoundary_, added));
  classNames_[added->GetName()] = added;
}

// Takes the function out without deleting it; the caller owns it afterwards. DeleteFunction is the
// variant that also frees it.
void CViewerProject::RemoveFunction(CFunction* removed) {
  if (!removed) return;
  const std::size_t at = TakeOut(functions_, functionBoundary_, removed);
  // TakeOut returns the array size for an unknown function. As both arrays have the same length,
  // that value fails this test and no other function's value is erased.
  if (at < functionValues_.size()) {
    functionValues_.erase(functionValues_.begin() + static_cast<std::ptrdiff_t>(at));
  }
  ForgetName(functionNames_, removed);
}

void CViewerProject::RemoveClass(CClass* removed) {
  if (!removed) return;
  TakeOut(classes_, classBoundary_, removed);
  ForgetName(classNames_, removed);
}

// Forgets the components without deleting them; whoever calls this must still hold the pointers or
// have another owner for them.
void CViewerProject::ClearComponents() {
  functions_.clear();
  classes_.clear();
  functionBoundary_ = 0;
  classBoundary_ = 0;
  functionValues_.clear();
  functionNames_.clear();
  classNames_.clear();
}

void CViewerProject::DeleteFunction(CFunction* deleted) {
  RemoveFunction(deleted);
  delete deleted;
}

void CViewerProject::DeleteClass(CClass* deleted) {
  RemoveClass(deleted);
  delete deleted;
}

// The arrays are moved aside and the project's lists, maps and boundaries emptied before the first
// delete, so code that asks the project during the deletes finds no half-deleted components.
void CViewerProject::DeleteAllComponents() {
  std::vector<CFunction*> functions = std::move(functions_);
  std::vector<CClass*> classes = std::move(classes_);
  ClearComponents();
  DeleteAllInList(functions);
  DeleteAllInList(classes);
}

// The iterator is allocated with new, and the caller has to delete it, as with the other New
// methods here.
CIterator<CFunction*>* CViewerProject::NewFunctionIterator() const {
  return new CVectorIterator<CFunction*>(functions_);
}

CIterator<CClass*>* CViewerProject::NewClassIterator() const {
  return new CVectorIterator<CClass*>(classes_);
}

void CViewerProject::SetFunctionName(CFunction* named, const std::wstring& name) {
  functionNames_[name] = named;
}

void CViewerProject::SetClassName(CClass* named, const std::wstring& name) {
  classNames_[name] = named;
}

namespace {
// Gathers the outgoing relations of the owners in array order. Relations are read from their
// source side, so one between two owners is not collected a second time at its target.
template <class T>
CIterator<CComponentRelation*>* NewOwnedRelationIterator(const std::vector<T*>& owners) {
  std::vector<CComponentRelation*> relations;
  for (const T* owner : owners) {
    std::unique_ptr<CIterator<CComponentRelation*>> it(owner->NewOutgoingRelationIterator());
    while (it->HasNext()) relations.push_back(it->Next());
  }
  return new CVectorIterator<CComponentRelation*>(std::move(relations));
}
}  // namespace

CIterator<CComponentRelation*>* CViewerProject::NewCallRelationIterator() const {
  return NewOwnedRelationIterator(functions_);
}

CIterator<CComponentRelation*>* CViewerProject::NewClassRelationIterator() const {
  return NewOwnedRelationIterator(classes_);
}

CViewerSourceFile* CViewerProject::FindSourceFile(const std::wstring& name) const {
  // Files listed for functions and classes are preferred; the general lookup by name is used when
  // none of them matches.
  std::unique_ptr<CIterator<CViewerSourceFile*>> all(
      sourceFiles_.NewSourceFileList(kComponentKindFunction | kComponentKindClass));
  while (all && all->HasNext()) {
    CViewerSourceFile* file = all->Next();
    if (file->GetName() == name) return file;
  }
  return sourceFiles_.FindSourceFile(name);
}

// ---- requests and tests

CIterator<CComponent*>* CViewerProject::ApplyRequest(const CComponentRequest& request,
                                                     CIterator<CDomainElement*>& candidates) {
  return request.NewSelectionIterator(candidates);
}

CIterator<CTest*>* CViewerProject::ApplyRequest(const CTestRequest& request,
                                                CIterator<CTest*>& candidates) {
  return request.NewSelectionIterator(candidates);
}

CIterator<CTest*>* CViewerProject::SelectTests(const CTestRequest& request) {
  // The candidate iterator is destroyed on return, so the request has to finish reading it while
  // building its selection.
  std::unique_ptr<CIterator<CTest*>> all(NewTestIterator());
  return ApplyRequest(request, *all);
}

CTest* CViewerProject::FindTest(const std::wstring& name) const { return Named(testNames_, name); }

// Replaces the active set and recomputes coverage, giving 1 on success and 0 otherwise. An empty
// list returns 0 and leaves the former active tests in place; when ComputeCoverage gives 0, the
// new set has already replaced the old one.
int CViewerProject::SetActiveTests(const std::vector<CTest*>& tests) {
  if (tests.empty()) return 0;
  activeTests_.RemoveAll();
  for (CTest* test : tests) activeTests_.Add(test);
  const int complete = ComputeCoverage();
  if (complete != 0 && quality_) {
    for (CFunction* function : functions_) {
      // External functions have no source file in the project, so they are passed over.
      if (!function->IsExternal()) function->ComputeCoverageMetrics(*quality_);
    }
  }
  return complete != 0 ? 1 : 0;
}

int CViewerProject::SetActiveTests(CIterator<CTest*>* tests) {
  if (!tests) return 0;
  return SetActiveTests(DrainIterator(*tests));
}

// The test gets the next number and an empty slot entry at the same index: the third test has
// number 3 and uses testSlots_[2].
void CViewerProject::AddTest(CTest* test) {
  if (!test) return;
  tests_.push_back(test);
  test->SetNumber(static_cast<int>(tests_.size()));
  testNames_[test->GetName()] = test;
  testSlots_.emplace_back();
}

// An unknown test is ignored. Otherwise the test and its slots leave at the same index and the
// tests behind move up: removing number 2 of 4 turns 3 and 4 into 2 and 3. The test itself is not
// deleted.
void CViewerProject::RemoveTest(CTest* test) {
  if (!test) return;
  auto found = std::find(tests_.begin(), tests_.end(), test);
  if (found == tests_.end()) return;
  const auto at = found - tests_.begin();
  tests_.erase(found);
  testSlots_.erase(testSlots_.begin() + at);
  for (std::size_t i = static_cast<std::size_t>(at); i < tests_.size(); ++i) {
    tests_[i]->SetNumber(static_cast<int>(i) + 1);
  }
  ForgetName(testNames_, test);
  // An active test that leaves the project would be left dangling.
  while (activeTests_.Contains(test)) activeTests_.Remove(test);
}

void CViewerProject::ClearTests() {
  tests_.clear();
  testSlots_.clear();
  testNames_.clear();
  activeTests_.RemoveAll();
}

void CViewerProject::DeleteTest(CTest* deleted) {
  RemoveTest(deleted);
  delete deleted;
}

// Works like DeleteAllComponents: the active set and the other lists are emptied before the tests
// are freed.
void CViewerProject::DeleteAllTests() {
  std::vector<CTest*> tests = std::move(tests_);
  ClearTests();
  DeleteAllInList(tests);
}

CIterator<CTest*>* CViewerProject::NewTestIterator() const {
  return new CVectorIterator<CTest*>(tests_);
}

CIterator<CObject*>* CViewerProject::NewActiveTestIterator() const {
  return activeTests_.NewIterator();
}

// The pointer leads into testSlots_ itself, so it should not be kept across adding or removing
// tests. A null or unknown test gives null.
CTestSlots* CViewerProject::GetTestSlots(const CTest* test) {
  auto found = std::find(tests_.begin(), tests_.end(), test);
  if (!test || found == tests_.end()) return nullptr;
  return &testSlots_[static_cast<std::size_t>(found - tests_.begin())];
}

// ---- workspaces and messages

void CViewerProject::AddWorkspace(CWorkSpace* workspace) {
  if (!workspace) return;
  workspaces_.push_back(workspace);
  workspace->SetProject(this);
}

void CViewerProject::RemoveWorkspace(CWorkSpace* workspace) {
  RemoveFirstInList(workspaces_, workspace);
}

// Forgets the workspaces without deleting them, so the destructor will no longer free them.
void CViewerProject::RemoveAllWorkspaces() { workspaces_.clear(); }

CIterator<CWorkSpace*>* CViewerProject::NewWorkspaceIterator() const {
  return new CVectorIterator<CWorkSpace*>(workspaces_);
}

void CViewerProject::DeleteWorkspace(CWorkSpace* workspace) {
  RemoveWorkspace(workspace);
  delete workspace;
}

// Delivers pointers to the stored records, not copies; they depend on messages_ staying in place
// while the iterator is used.
CIterator<const CErrorRecord*>* CViewerProject::NewMessageIterator() const {
  std::vector<const CErrorRecord*> records;
  for (const CErrorRecord& record : messages_) records.push_back(&record);
  return new CVectorIterator<const CErrorRecord*>(std::move(records));
}

void CViewerProject::AddWarning(int code, std::wstring text) {
  messages_.emplace_back(CErrorRecord::kWarning, code, std::move(text));
}

// ---- project-wide answers

int CViewerProject::HasCallRelations() {
  // The cache holds 1 for yes and 2 for no, which leaves 0 for unknown. Relations added to the
  // model after the first call do not change the answer.
  if (callRelationCache_ == 1) return 1;
  if (callRelationCache_ == 2) return 0;
  bool found = false;
  for (MvPosition p = mvProject_ ? mvProject_->GetFirstComponentPosition() : nullptr;
       p && !found;) {
    CMvComponent* component = mvProject_->GetNextComponent(p);
    // The step to the next component has already happened in GetNextComponent, so continue cannot
    // loop on the same one.
    if (!component || !component->IsFctComponent()) continue;
    for (MvPosition r = component->GetFirstToPosition(); r;) {
      CMvRelation* relation = component->GetNextTo(r);
      if (relation && relation->IsCall()) {
        found = true;
        break;
      }
    }
  }
  // A missing project is remembered as no, until SetMvProject resets the cache.
  callRelationCache_ = found ? 1 : 2;
  return found ? 1 : 0;
}

int CViewerProject::GetApplicationMetricValue(CMetricItem* metric, float& out) const {
  // -1 stands for no value, and the return value is 1 in either case, so callers must look at out.
  out = application_ && metric
            ? static_cast<float>(application_->GetMetricValue(metric->GetMetric()))
            : static_cast<float>(-1.0);
  return 1;
}

CCategoryItem* CViewerProject::GetApplicationCriteriaCategory(CCriterionItem* criterion) const {
  if (!application_ || !criterion || !quality_) return nullptr;
  CMvCriteriaCategory* category = application_->GetCriteriaValue(criterion->GetCriterion());
  // The model's category is translated into the viewer's item by the quality model; null means
  // that the application has no category for this criterion.
  return category ? quality_->GetCriteriaCategoryItem(category) : nullptr;
}

CCategoryItem* CViewerProject::GetApplicationFactorCategory(CFactorItem* factor) const {
  if (!application_ || !factor || !quality_) return nullptr;
  CMvFactorCategory* category = application_->GetFactorValue(factor->GetFactor());
  return category ? quality_->GetFactorCategoryItem(category) : nullptr;
}

// Appends one value per requested index, in the order of the indexes, without clearing what values
// already holds. On every false return values is unchanged, because the table is filled completely
// before the first push_back.
bool CViewerProject::ComputeGraphMetrics(CComponent* component, const std::vector<int>& indexes,
                                         std::vector<float>& values) {
  auto* function = dynamic_cast<CFunction*>(component);
  if (!engine_ || !function || function->IsExternal()) return false;
  // The engine has to accept the function before its metrics can be computed.
  if (!engine_->SelectFunction(*function)) return false;
  CMetricValueTable table;
  if (!engine_->ComputeMetrics(*function, table)) return false;
  for (int index : indexes) values.push_back(table.Get(index));
  return true;
}
