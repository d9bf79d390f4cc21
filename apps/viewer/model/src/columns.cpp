// The columns of the component lists: cell texts and the comparisons the header clicks sort by.
#include <string>

#include "mvviewer/elements.h"
#include "mvviewer/project.h"
#include "mvviewer/quality.h"
#include "mvviewer/sourcefiles.h"
#include "mvviewer/text.h"
#include "mvviewer/workspace.h"

namespace {

constexpr unsigned kStringStaticBlank = 16030;
constexpr unsigned kStringQualityBlank = 16031;

template <class T>
int Order(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

int Sign(int compared) { return compared < 0 ? -1 : (compared > 0 ? 1 : 0); }

// Groups (G) hold no component; components without values of their own (N) are external ones.
// The fixed columns past the name and the quality columns sort components with values first,
// then N rows, then G rows, each of those two kinds by name. A row without a component that has
// no members either is taken as a group.
enum RowKind { kWithValues = 0, kWithoutValues = 1, kGroup = 2 };

RowKind KindOf(const CDomainElement& row) {
  const CComponent* component = row.GetComponent();
  if (!component) return kGroup;
  return component->IsExternal() ? kWithoutValues : kWithValues;
}

// True when the kinds decide (result in d): different kinds by their order, two G or two N rows
// by name. False for two components with values.
bool OrderByKind(const CDomainElement& row1, const CDomainElement& row2, int& d) {
  const RowKind kind1 = KindOf(row1);
  const RowKind kind2 = KindOf(row2);
  if (kind1 != kind2) {
    d = Order(kind1, kind2);
    return true;
  }
  if (kind1 == kWithValues) return false;
  d = CompareRowNames(row1, row2);
  return true;
}

// The column's result, ties broken by name.
int OrByName(int d, const CDomainElement& row1, const CDomainElement& row2) {
  return d != 0 ? d : CompareRowNames(row1, row2);
}

CClass* ClassOf(const CComponent& component) {
  const auto* function = dynamic_cast<const CFunction*>(&component);
  return function ? function->GetOwnerClass() : nullptr;
}

// Two components with values by a named part (file or class); a component without one is
// greater, and two without one compare by name.
template <class Part>
int CompareNamedParts(const Part* part1, const Part* part2, const CDomainElement& row1,
                      const CDomainElement& row2) {
  if (!part1 || !part2) {
    if (part1 == part2) return CompareRowNames(row1, row2);
    return part1 ? -1 : 1;
  }
  return OrByName(Sign(part1->GetName().compare(part2->GetName())), row1, row2);
}

CWorkSpace* WorkspaceOf(const CDomainElement& row) {
  return dynamic_cast<CWorkSpace*>(row.GetOwner());
}

// The component of a row that shows values of the item, with its workspace; null otherwise.
CComponent* ValuedComponent(const CDomainElement& row, const void* item, CWorkSpace*& workspace) {
  workspace = WorkspaceOf(row);
  CComponent* component = row.GetComponent();
  if (!item || !workspace || !component || component->IsExternal()) return nullptr;
  return component;
}

// Two rows of a criterion or factor column by the rank of their categories.
template <class Item>
int CompareByRank(const CDomainElement& row1, const CDomainElement& row2, Item* item,
                  int (CWorkSpace::*rank)(CComponent*, Item*)) {
  int d = 0;
  if (OrderByKind(row1, row2, d)) return d;
  CWorkSpace* workspace1 = nullptr;
  CWorkSpace* workspace2 = nullptr;
  CComponent* component1 = ValuedComponent(row1, item, workspace1);
  CComponent* component2 = ValuedComponent(row2, item, workspace2);
  if (!component1 || !component2) return CompareRowNames(row1, row2);
  return OrByName(
      Order((workspace1->*rank)(component1, item), (workspace2->*rank)(component2, item)), row1,
      row2);
}

std::wstring QualityBlank() { return mvviewer::LoadViewerString(kStringQualityBlank); }

// The category name of a row of a criterion or factor column.
template <class Item>
std::wstring CategoryCell(const CDomainElement& row, Item* item,
                          CCategoryItem* (CWorkSpace::*category)(CComponent*, Item*),
                          std::wstring (*format)(const CCategoryItem*)) {
  CWorkSpace* workspace = nullptr;
  CComponent* component = ValuedComponent(row, item, workspace);
  if (!component) return QualityBlank();
  return format((workspace->*category)(component, item));
}

}  // namespace

int CompareRowNames(const CDomainElement& row1, const CDomainElement& row2) {
  // Components' names without copies: a sort compares many times.
  const CComponent* component1 = row1.GetComponent();
  const CComponent* component2 = row2.GetComponent();
  if (component1 && component2) return Sign(component1->GetName().compare(component2->GetName()));
  return Sign(row1.GetName().compare(row2.GetName()));
}

int CListColumn::Compare(const CDomainElement& row1, const CDomainElement& row2) const {
  switch (sortOrder_) {
    case 1: return CompareByColumn(row1, row2);
    case 2: return -CompareByColumn(row1, row2);
    default: return CompareRowNames(row1, row2);
  }
}

// ---- fixed columns

std::wstring CStaticColumn::GetName() const { return mvviewer::LoadViewerString(header_); }

std::wstring CStaticColumn::GetSortKeyName() const {
  return sortKey_ ? mvviewer::LoadViewerString(sortKey_) : std::wstring();
}

std::wstring CStaticColumn::GetCellText(const CDomainElement& row) const {
  switch (header_) {
    case kFieldName: return row.GetName();
    case kFieldNumber: return std::to_wstring(row.GetNumber());
    case kFieldLevel: return std::to_wstring(row.GetLevel());
    default: break;
  }
  const std::wstring blank = mvviewer::LoadViewerString(kStringStaticBlank);
  const CComponent* component = row.GetComponent();
  if (!component) return blank;
  switch (header_) {
    case kFieldFile: {
      const CViewerSourceFile* file = component->GetSourceFile();
      return file ? file->GetName() : blank;
    }
    case kFieldDate: return component->GetDateText();
    case kFieldLine: return component->IsExternal() ? blank : std::to_wstring(component->GetLine());
    case kFieldClass: {
      const CClass* owner = ClassOf(*component);
      return owner ? owner->GetName() : blank;
    }
    default: return blank;
  }
}

int CStaticColumn::CompareByColumn(const CDomainElement& row1, const CDomainElement& row2) const {
  switch (header_) {
    case kFieldName: {
      const bool without1 = KindOf(row1) == kWithoutValues;
      const bool without2 = KindOf(row2) == kWithoutValues;
      if (without1 != without2) return without1 ? 1 : -1;
      return CompareRowNames(row1, row2);
    }
    case kFieldNumber: return OrByName(Order(row1.GetNumber(), row2.GetNumber()), row1, row2);
    case kFieldLevel: return OrByName(Order(row1.GetLevel(), row2.GetLevel()), row1, row2);
    default: break;
  }
  int d = 0;
  if (OrderByKind(row1, row2, d)) return d;
  const CComponent& component1 = *row1.GetComponent();
  const CComponent& component2 = *row2.GetComponent();
  switch (header_) {
    case kFieldFile:
      return CompareNamedParts(component1.GetSourceFile(), component2.GetSourceFile(), row1, row2);
    case kFieldClass:
      return CompareNamedParts(ClassOf(component1), ClassOf(component2), row1, row2);
    case kFieldLine: return OrByName(Order(component1.GetLine(), component2.GetLine()), row1, row2);
    default: return OrByName(Sign(GetCellText(row1).compare(GetCellText(row2))), row1, row2);
  }
}

// ---- quality-item columns

std::wstring CMetricColumn::GetCellText(const CDomainElement& row) const {
  CWorkSpace* workspace = nullptr;
  CComponent* component = ValuedComponent(row, GetItem(), workspace);
  if (!component) return QualityBlank();
  float value = 0;
  workspace->GetMetricValue(component, GetItem(), value);
  return mvviewer::FormatMetricCell(GetItem(), value);
}

int CMetricColumn::CompareByColumn(const CDomainElement& row1, const CDomainElement& row2) const {
  int d = 0;
  if (OrderByKind(row1, row2, d)) return d;
  CWorkSpace* workspace1 = nullptr;
  CWorkSpace* workspace2 = nullptr;
  CComponent* component1 = ValuedComponent(row1, GetItem(), workspace1);
  CComponent* component2 = ValuedComponent(row2, GetItem(), workspace2);
  float value1 = 0;
  float value2 = 0;
  const bool has1 = component1 && workspace1->GetMetricValue(component1, GetItem(), value1);
  const bool has2 = component2 && workspace2->GetMetricValue(component2, GetItem(), value2);
  if (!has1 || !has2) {
    if (has1 == has2) return CompareRowNames(row1, row2);
    return has1 ? -1 : 1;
  }
  return OrByName(Order(value1, value2), row1, row2);
}

std::wstring CCriteriaColumn::GetCellText(const CDomainElement& row) const {
  return CategoryCell(row, GetItem(), &CWorkSpace::GetCriteriaCategory,
                      &mvviewer::FormatCriteriaCategory);
}

int CCriteriaColumn::CompareByColumn(const CDomainElement& row1, const CDomainElement& row2) const {
  return CompareByRank(row1, row2, GetItem(), &CWorkSpace::GetCriteriaRank);
}

std::wstring CFactorColumn::GetCellText(const CDomainElement& row) const {
  return CategoryCell(row, GetItem(), &CWorkSpace::GetFactorCategory,
                      &mvviewer::FormatFactorCategory);
}

int CFactorColumn::CompareByColumn(const CDomainElement& row1, const CDomainElement& row2) const {
  return CompareByRank(row1, row2, GetItem(), &CWorkSpace::GetFactorRank);
}
