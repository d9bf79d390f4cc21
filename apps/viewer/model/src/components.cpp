/*
 * Gives the viewer its own objects for the components and tests of the loaded model. A wrapper
 * keeps a pointer to its model object, registers itself there with AttachWrapper and is found
 * again through WrapperOf. Components are joined by relations, which belong to the component at
 * their upper end. A function also carries two coverage sets numbered from 1; they decide whether
 * a call counts as covered, supply the coverage metrics and fix the number of condition texts.
 */
#include "mvviewer/components.h"

#include <algorithm>
#include <bit>

#include "mvdata/component.h"
#include "mvdata/domain.h"
#include "mvdata/metricbase.h"
#include "mvdata/relation.h"
#include "mvdata/statement.h"
#include "mvdata/test.h"
#include "mvviewer/quality.h"
#include "mvviewer/sourcefiles.h"
#include "mvviewer/text.h"
#include "wrapper.h"

using mvviewer::FromModel;

// ---- value table and coverage set

namespace {
bool InTable(int index) { return index >= 0 && index < kBuiltinValueCount; }
}  // namespace

// An index outside the table stores nothing and still comes back as the result, so the return
// value does not tell whether the write happened.
int CMetricValueTable::Set(int index, float value) {
  if (InTable(index)) {
    values_[index] = value;
    set_[index] = true;
  }
  return index;
}

int CMetricValueTable::Add(int index, float value) {
  if (InTable(index)) {
    values_[index] += value;
    set_[index] = true;
  }
  return index;
}

// A 0 here can mean a stored 0, an unset value or a bad index; IsSet separates the first case from
// the others.
float CMetricValueTable::Get(int index) const { return InTable(index) ? values_[index] : 0.0f; }

bool CMetricValueTable::IsSet(int index) const { return InTable(index) && set_[index]; }

// Sizes up to 32, 0 included, take one word; 33 takes 33 / 32 + 1 = 2.
CCoverageSet::CCoverageSet(unsigned size) : size_(size), words_(size <= 32 ? 1 : size / 32 + 1) {}

std::uint32_t CCoverageSet::Set(unsigned k) {
  if (k == 0 || k > size_) return 0;
  // Items count from 1 and fill each word from its top bit: k = 1 is 0x80000000 in word 0, k = 33
  // the same bit in word 1.
  const std::uint32_t mask = 0x80000000u >> ((k - 1) % 32);
  words_[(k - 1) / 32] |= mask;
  return mask;
}

bool CCoverageSet::IsSet(unsigned k) const {
  if (k == 0 || k > size_) return false;
  return (words_[(k - 1) / 32] & (0x80000000u >> ((k - 1) % 32))) != 0;
}

void CCoverageSet::Clear() { std::fill(words_.begin(), words_.end(), 0u); }

unsigned CCoverageSet::Count() const {
  // Bits beyond size are never set.
  unsigned n = 0;
  for (std::uint32_t word : words_) n += static_cast<unsigned>(std::popcount(word));
  return n;
}

float CCoverageSet::Percent() const {
  if (size_ == 0) return 0.0f;
  return static_cast<float>(Count()) / static_cast<float>(size_) * 100.0f;
}

// ---- relations

int CCallRelation::IsCovered() const {
  // The call's number is its place, from 1, among the caller's outgoing relations, and the same
  // number is looked up in the caller's PPP set. The order of AddOutgoingRelation calls therefore
  // decides which mark belongs to which call.
  auto* caller = dynamic_cast<CFunction*>(GetUpper());
  if (!caller) return 0;
  std::unique_ptr<CIterator<CComponentRelation*>> calls(caller->NewOutgoingRelationIterator());
  for (unsigned k = 1; calls->HasNext(); ++k) {
    if (calls->Next() == this) return caller->IsPPPCovered(k) ? 1 : 0;
  }
  return 0;
}

// ---- components

CComponent::CComponent() = default;

// Incoming relations are owned by their upper components and merely lose their lower end here;
// outgoing ones are deleted. A relation from the component to itself has had its lower end cleared
// by the first loop when the second deletes it.
CComponent::~CComponent() {
  for (CComponentRelation* relation : incoming_) {
    if (relation->GetLower() == this) relation->SetLower(nullptr);
  }
  for (CComponentRelation* relation : outgoing_) {
    CComponent* lower = relation->GetLower();
    // The other end must forget the pointer before the delete, or its incoming list would keep a
    // dangling relation.
    if (lower && lower != this) lower->ForgetIncoming(relation);
    delete relation;
  }
}

void CComponent::ForgetIncoming(CComponentRelation* relation) {
  incoming_.erase(std::remove(incoming_.begin(), incoming_.end(), relation), incoming_.end());
}

namespace {
// Null and objects of another type give null, which makes IsEqual, IsLess and IsGreater all return
// false.
const CComponent* AsComponent(const CComparableObject* other) {
  return dynamic_cast<const CComponent*>(other);
}
}  // namespace

bool CComponent::IsEqual(const CComparableObject* other) const {
  const CComponent* c = AsComponent(other);
  return c && name_ == c->name_;
}

bool CComponent::IsLess(const CComparableObject* other) const {
  const CComponent* c = AsComponent(other);
  return c && name_ < c->name_;
}

bool CComponent::IsGreater(const CComparableObject* other) const {
  const CComponent* c = AsComponent(other);
  return c && name_ > c->name_;
}

void CComponent::ComputeMetrics(const CViewerQualityModel& model) {
  // The built-in values that the views read through the results model's metrics.
  static constexpr int kCopied[] = {0,  1,  2,  3,  4,  5,  14, 16, 17,
                                    19, 20, 23, 25, 26, 27, 28, 29, 30};
  CMvComponent* component = GetMvComponent();
  if (!component || !values_) return;
  std::unique_ptr<CIterator<CMetricItem*>> items(model.NewMetricIterator(kScopeBitFunction));
  while (items->HasNext()) {
    CMetricItem* item = items->Next();
    if (std::find(std::begin(kCopied), std::end(kCopied), item->GetIndex()) == std::end(kCopied)) {
      continue;
    }
    // A value nothing computed stays undefined rather than becoming the table's 0.
    if (!values_->IsSet(item->GetIndex())) continue;
    // A value already present on the model component wins over the table's.
    if (!CMvApiDomain::GlobalMetricValuePresent(component, item->GetMetric())) {
      CMvApiDomain::SetGlobalMetricValue(component, item->GetMetric(),
                                         values_->Get(item->GetIndex()));
    }
  }
}

// From here on the relation belongs to this component, whose destructor deletes it, so it must
// come from new.
void CComponent::AddOutgoingRelation(CComponentRelation* relation) {
  outgoing_.push_back(relation);
  relation->SetUpper(this);
}

void CComponent::AddIncomingRelation(CComponentRelation* relation) {
  incoming_.push_back(relation);
  relation->SetLower(this);
}

CIterator<CComponentRelation*>* CComponent::NewOutgoingRelationIterator() const {
  return new CVectorIterator<CComponentRelation*>(outgoing_);
}

CIterator<CComponentRelation*>* CComponent::NewIncomingRelationIterator() const {
  return new CVectorIterator<CComponentRelation*>(incoming_);
}

CIterator<CComponent*>* CComponent::NewUpperComponentIterator() const {
  std::vector<CComponent*> ends;
  for (const CComponentRelation* relation : incoming_) ends.push_back(relation->GetUpper());
  return new CVectorIterator<CComponent*>(std::move(ends));
}

CIterator<CComponent*>* CComponent::NewLowerComponentIterator() const {
  std::vector<CComponent*> ends;
  // The lower end is null once that component has been destroyed, so callers must expect null
  // entries.
  for (const CComponentRelation* relation : outgoing_) ends.push_back(relation->GetLower());
  return new CVectorIterator<CComponent*>(std::move(ends));
}

std::wstring CComponent::GetDateText() const {
  const CMvComponent* mv = GetMvComponent();
  return mv ? mvviewer::FromModel(mv->GetDate()) : std::wstring();
}

void CComponent::SetSourceFile(CViewerSourceFile* file) {
  sourceFile_ = file;
  if (file) file->AddComponent(this);
}

void CComponent::Bind(CMvComponent* component) {
  if (!component) return;
  name_ = FromModel(component->GetName());
  AttachWrapper(component, this);
}

CFunction::~CFunction() { DetachWrapper(function_, this); }

CMvComponent* CFunction::GetMvComponent() const { return function_; }

void CFunction::SetMvComponent(CMvFctComponent* component) {
  function_ = component;
  Bind(component);
}

void CFunction::ComputeMetrics(const CViewerQualityModel& model) {
  // The base copy fills in missing values; the coverage rates that follow are written over
  // whatever is there, so a rerun refreshes them.
  CComponent::ComputeMetrics(model);
  ComputeCoverageMetrics(model);
}

// Without a set the rate is stored as 0, not as undefined, while IB is stored as undefined on each
// run. Metrics the quality model lacks are skipped.
void CFunction::ComputeCoverageMetrics(const CViewerQualityModel& model) {
  if (!function_) return;
  const struct {
    int index;
    float value;
  } rates[] = {
      {kBuiltinDDP, ddp_ ? ddp_->Percent() : 0.0f},
      {kBuiltinPPP, ppp_ ? ppp_->Percent() : 0.0f},
      {kBuiltinIB, CMvMetricBase::m_fUndefinedValue},
  };
  for (const auto& rate : rates) {
    if (CMetricItem* item = model.FindMetricByIndex(rate.index)) {
      CMvApiDomain::SetGlobalMetricValue(function_, item->GetMetric(), rate.value);
    }
  }
}

void CFunction::ClearCoverage() {
  if (ddp_) ddp_->Clear();
  if (ppp_) ppp_->Clear();
}

void CFunction::SetDDPCovered(unsigned k) {
  if (ddp_) ddp_->Set(k);
}

void CFunction::SetPPPCovered(unsigned k) {
  if (ppp_) ppp_->Set(k);
}

bool CFunction::IsDDPCovered(unsigned k) const { return ddp_ && ddp_->IsSet(k); }

bool CFunction::IsPPPCovered(unsigned k) const { return ppp_ && ppp_->IsSet(k); }

void CFunction::CreateDDPSet(unsigned n) { ddp_ = std::make_unique<CCoverageSet>(n); }

unsigned CFunction::GetDDPCount() const { return ddp_ ? ddp_->GetSize() : 0; }

void CFunction::CreatePPPSet(unsigned n) { ppp_ = std::make_unique<CCoverageSet>(n); }

unsigned CFunction::GetPPPCount() const { return ppp_ ? ppp_->GetSize() : 0; }

CClass* CFunction::GetOwnerClass() const {
  if (IsExternal() || !function_) return nullptr;
  // GetNextTo moves p on before the relation is looked at, so the continue below cannot stall the
  // loop. The first child relation that leads to a class decides.
  for (MvPosition p = function_->GetFirstToPosition(); p;) {
    CMvRelation* relation = function_->GetNextTo(p);
    if (!relation || !relation->IsChild()) continue;
    CMvComponent* owner = relation->GetTo();
    if (owner && owner->IsClass()) return WrapperOf<CClass>(owner);
  }
  return nullptr;
}

CClass::~CClass() { DetachWrapper(class_, this); }

void CClass::SetMvComponent(CMvComponent* component) {
  class_ = component;
  Bind(component);
}

// ---- tests

CTest::CTest(CMvTest* test, int number)
    : number_(number),
      name_(test ? FromModel(test->name) : std::wstring()),
      text_(test ? FromModel(test->execDate) : std::wstring()),
      test_(test) {
  AttachWrapper(test_, this);
}

CTest::~CTest() { DetachWrapper(test_, this); }

CComponent* GetViewerComponent(const CMvComponent* component) {
  return WrapperOf<CComponent>(component);
}

CTest* GetViewerTest(const CMvTest* test) { return WrapperOf<CTest>(test); }

// ---- condition texts

namespace {

constexpr int kKindFunctionEntry = 303;
constexpr int kKindSwitch = 307;
constexpr int kKindCaseAlternative = 316;

// The statement whose condition leads along a branch of ctrl; null when there is none.
CMvStatement* SourceOf(CMvFctComponent* function, CMvStmtCtrl* ctrl, CMvBranch* branch,
                       bool first) {
  // The first branch takes the condition of the control statement itself, except at a switch or
  // case alternative, where each branch is described by its own statement.
  if (first && ctrl->kind != kKindSwitch && ctrl->kind != kKindCaseAlternative) return ctrl;
  CMvStatement* own = branch->GetDestination();
  if (!own) return nullptr;
  if (own->GetCode() == u":FISI" && ctrl->GetCode() == u":SI") return own;
  // Otherwise the statement just before the destination leads there: a destination at index 5
  // gives 4. Index 0 has nothing before it and gives null.
  const int at = function->FindStatementIndex(own);
  return at > 0 ? function->GetStatementAt(at - 1) : nullptr;
}

}  // namespace

// Text k - 1 belongs to DDP number k, and the vector is sized by the function's DDP set. Returns 0
// and leaves texts alone when there is no function, it is external or it has no model function.
int BuildConditionTexts(const CFunction* function, std::vector<std::wstring>& texts) {
  if (!function || function->IsExternal() || !function->GetMvFunction()) return 0;
  CMvFctComponent* mv = function->GetMvFunction();
  const unsigned count = function->GetDDPCount();
  texts.assign(count, std::wstring());
  for (MvPosition p = mv->GetFirstStatementPosition(); p;) {
    CMvStatement* statement = mv->GetNextStatement(p);
    if (!statement || !statement->IsStmtCtrl()) continue;
    auto* ctrl = static_cast<CMvStmtCtrl*>(statement);
    // Cleared in the loop header, so a null or unnumbered first branch uses up the flag too and
    // later branches are never taken for the first.
    bool first = true;
    for (MvPosition b = ctrl->GetFirstDestinationBranchPosition(); b; first = false) {
      CMvBranch* branch = ctrl->GetNextDestinationBranch(b);
      if (!branch) continue;
      const int k = branch->GetNumDDP();
      if (k < 1 || static_cast<unsigned>(k) > count) continue;
      CMvStatement* source = SourceOf(mv, ctrl, branch, first);
      std::wstring& text = texts[static_cast<std::size_t>(k - 1)];
      text = source ? FromModel(source->GetInstruction()) : std::wstring();
      // A function entry has no condition to show, so its text stays empty. An :UNTI condition is
      // negated for the branch: x > 0 becomes not(x > 0).
      if (!source || source->kind == kKindFunctionEntry) {
        text.clear();
      } else if (source->GetCode() == u":UNTI") {
        text = L"not(" + text + L")";
      }
    }
  }
  return 1;
}
