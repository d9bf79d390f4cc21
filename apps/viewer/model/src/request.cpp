/*
 * Decides which elements or tests a request selects, by an expression, a pattern or both.
 * SelectObjects first finds the element with the highest number, then runs Match on each element,
 * which reads names and numbers through GetElementName and GetElementNumber of the concrete
 * request. The typed Select methods drain their iterator into plain objects and cast the result
 * back. Function requests add source files and owner classes as further conditions.
 */
#include "mvviewer/request.h"

#include "mvviewer/errors.h"
#include "mvviewer/sourcefiles.h"

std::wstring CRequest::GetPatternText() const { return pattern_ ? pattern_->GetText() : L""; }

std::wstring CRequest::GetExpressionText() const {
  return expression_ ? expression_->GetText() : L"";
}

bool CRequest::Match(const CObject* element, const CObject* last) const {
  // A request with neither condition selects nothing, not everything.
  if (!expression_ && !pattern_) return false;
  try {
    if (expression_) {
      // Only workspace elements carry metric values; anything else is not selected.
      const auto* domainElement = dynamic_cast<const CDomainElement*>(element);
      if (!domainElement || !expression_->IsTrue(domainElement)) return false;
    }
    if (pattern_) {
      const std::wstring name = GetElementName(element);
      const int number = GetElementNumber(element);
      std::wstring lastName;
      // Without a last element the pattern gets this number together with a null name.
      int lastNumber = kNoLastNumber;
      if (last) {
        lastName = GetElementName(last);
        lastNumber = GetElementNumber(last);
      }
      if (!pattern_->Match(name, number, last ? &lastName : nullptr, lastNumber)) return false;
    }
  } catch (const CMrvException&) {
    // An external component has no values: it is simply not selected.
    return false;
  }
  return true;
}

// Keeps the order of the input. Numbers 3, 7, 7 make the first 7 the last element; if no number
// exceeds -1, Match gets null.
std::vector<CObject*> CRequest::SelectObjects(const std::vector<CObject*>& elements) const {
  // The last element is the first one of the highest number above -1.
  const CObject* last = nullptr;
  int highest = -1;
  for (const CObject* element : elements) {
    const int number = GetElementNumber(element);
    if (number > highest) {
      highest = number;
      last = element;
    }
  }
  std::vector<CObject*> selected;
  selected.reserve(10);
  for (CObject* element : elements) {
    if (Match(element, last)) selected.push_back(element);
  }
  return selected;
}

namespace {

template <class T>
std::vector<CObject*> Drain(CIterator<T*>& it) {
  std::vector<T*> items = DrainIterator(it);
  return {items.begin(), items.end()};
}

// The cast is unchecked: it holds because the objects come from a Drain of the same T.
template <class T>
std::vector<T*> Narrow(const std::vector<CObject*>& objects) {
  std::vector<T*> out;
  out.reserve(objects.size());
  for (CObject* object : objects) out.push_back(static_cast<T*>(object));
  return out;
}

}  // namespace

std::wstring CComponentRequest::GetElementName(const CObject* element) const {
  const auto* e = dynamic_cast<const CDomainElement*>(element);
  return e ? e->GetName() : L"";
}

// Objects of another type give -1, which SelectObjects cannot take for the highest number.
int CComponentRequest::GetElementNumber(const CObject* element) const {
  const auto* e = dynamic_cast<const CDomainElement*>(element);
  return e ? e->GetNumber() : -1;
}

std::vector<CDomainElement*> CComponentRequest::Select(CIterator<CDomainElement*>& elements) const {
  return Narrow<CDomainElement>(SelectObjects(Drain(elements)));
}

// Selected elements without a component are dropped here, so this can yield fewer entries than
// Select. The caller owns the iterator.
CIterator<CComponent*>* CComponentRequest::NewSelectionIterator(
    CIterator<CDomainElement*>& elements) const {
  std::vector<CComponent*> components;
  for (CDomainElement* element : Select(elements)) {
    if (element->GetComponent()) components.push_back(element->GetComponent());
  }
  return new CVectorIterator<CComponent*>(std::move(components));
}

// Every condition that is set must hold, while one hit within files_ or within classes_ is enough.
// Elements without a component fail before that.
bool CFunctionRequest::Match(const CObject* element, const CObject* last) const {
  if (!GetExpression() && !GetPattern() && files_.empty() && classes_.empty()) return false;
  const auto* e = dynamic_cast<const CDomainElement*>(element);
  CComponent* component = e ? e->GetComponent() : nullptr;
  if (!component) return false;
  // CRequest::Match refuses a request without expression and pattern, so it is skipped for one
  // that filters by files or classes alone.
  if ((GetExpression() || GetPattern()) && !CRequest::Match(element, last)) return false;
  if (!files_.empty() &&
      std::find(files_.begin(), files_.end(), component->GetSourceFile()) == files_.end()) {
    return false;
  }
  if (!classes_.empty()) {
    const auto* function = dynamic_cast<const CFunction*>(component);
    // Components that are not functions get a null owner, which matches only if classes_ itself
    // holds a null entry.
    CClass* owner = function ? function->GetOwnerClass() : nullptr;
    if (std::find(classes_.begin(), classes_.end(), owner) == classes_.end()) return false;
  }
  return true;
}

CIterator<CViewerSourceFile*>* CFunctionRequest::NewFileIterator() const {
  return new CVectorIterator<CViewerSourceFile*>(files_);
}

CIterator<CClass*>* CFunctionRequest::NewClassIterator() const {
  return new CVectorIterator<CClass*>(classes_);
}

std::wstring CTestRequest::GetElementName(const CObject* element) const {
  const auto* test = dynamic_cast<const CTest*>(element);
  return test ? test->GetName() : L"";
}

int CTestRequest::GetElementNumber(const CObject* element) const {
  const auto* test = dynamic_cast<const CTest*>(element);
  return test ? test->GetNumber() : -1;
}

std::vector<CTest*> CTestRequest::Select(CIterator<CTest*>& tests) const {
  return Narrow<CTest>(SelectObjects(Drain(tests)));
}

CIterator<CTest*>* CTestRequest::NewSelectionIterator(CIterator<CTest*>& tests) const {
  return new CVectorIterator<CTest*>(Select(tests));
}
