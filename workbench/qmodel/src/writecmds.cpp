/*
 * Undoable commands that change the name, comment and formula of a criterion or factor and, in the
 * derived class, its categories. The setters put the new values into the command, and Execute
 * swaps them with those of the target. A second Execute therefore puts the old values back, so one
 * method serves for do, undo and redo. Between runs the command owns what the target has given up,
 * and the destructors free it.
 */
#include "mvqmodel/writecmds.h"

#include "mvdata/category.h"
#include "mvdata/formula.h"
#include "mvdata/qualityobject.h"
#include "mvplugin/wrappers.h"

namespace {

// The category ends of the two classes.
void Attach(CMvCriteria* object, CMvCriteriaCategory* c) { object->LinkCriteriaCategory(c); }
void Attach(CMvFactor* object, CMvFactorCategory* c) { object->LinkFactorCategory(c); }
void Detach(CMvCriteria* object, CMvCriteriaCategory* c) { object->UnlinkCriteriaCategory(c); }
void Detach(CMvFactor* object, CMvFactorCategory* c) { object->UnlinkFactorCategory(c); }
CMvCriteriaCategory* First(const CMvCriteria* object) {
  MvPosition p = object->GetFirstCriteriaCategoryPosition();
  return p ? object->GetNextCriteriaCategory(p) : nullptr;
}
CMvFactorCategory* First(const CMvFactor* object) {
  MvPosition p = object->GetFirstFactorCategoryPosition();
  return p ? object->GetNextFactorCategory(p) : nullptr;
}

// Exchanges the held text with the object's when they differ.
void Exchange(std::optional<SString>& held, SString& current) {
  if (held && *held != current) std::swap(*held, current);
}

}  // namespace

template <class T>
CRefWriteCmd<T>::CRefWriteCmd(T* target, TsoCommand* parent)
    : TsoCommand(MrvMapObjectModel::FromEntity(target), parent, kRefWriteCmdType),
      m_pTarget(target) {
  SetActionText("Edit");
}

template <class T>
CRefWriteCmd<T>::~CRefWriteCmd() {
  // A held formula that is the target's current one belongs to the target and must not be deleted
  // here.
  if (m_pFormula && (!m_pTarget || m_pTarget->GetFormula() != m_pFormula)) delete m_pFormula;
}

template <class T>
void CRefWriteCmd<T>::SetName(const char16_t* text) {
  m_name = SString(text ? text : u"");
}

template <class T>
void CRefWriteCmd<T>::SetComment(const char16_t* text) {
  m_comment = SString(text ? text : u"");
}

template <class T>
void CRefWriteCmd<T>::SetFormula(CMvBaseExpr* expression) {
  // A second call frees the formula held before, unless it is the same pointer or the target's
  // own.
  if (m_pFormula != expression && m_pFormula && m_pTarget->GetFormula() != m_pFormula)
    delete m_pFormula;
  m_pFormula = expression;
  // The flag tells "remove the formula" (held, null) from "leave the formula alone" (not held).
  m_bFormulaHeld = true;
}

template <class T>
int CRefWriteCmd<T>::Execute() {
  ExchangeMore();
  Exchange(m_name, m_pTarget->name);
  Exchange(m_comment, m_pTarget->description);
  if (CMvBaseExpr* current = m_pTarget->GetFormula(); m_bFormulaHeld && m_pFormula != current) {
    if (current) m_pTarget->UnlinkFormula(current);
    if (m_pFormula) m_pTarget->LinkFormula(m_pFormula);
    // With F1 on the target and F2 held, a run leaves F2 linked and F1 held, and the next run
    // reverses that.
    m_pFormula = current;
  }
  if (IStdEditableModel* editable = Editable()) editable->SetModifiedFlag(1);
  if (IStdModel* model = GetModel()) model->UpdateAllObservers(nullptr, this);
  const std::vector<TsoCommand*>& children = GetCommands();
  for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->Execute();
  return 0;
}

template <class T, class Category>
CRefCategoryWriteCmd<T, Category>::~CRefCategoryWriteCmd() {
  FreeCategories();
}

template <class T, class Category>
void CRefCategoryWriteCmd<T, Category>::FreeCategories() {
  if (!m_categories) return;
  while (!m_categories->empty()) {
    delete m_categories->back();
    m_categories->pop_back();
  }
  m_categories.reset();
}

template <class T, class Category>
void CRefCategoryWriteCmd<T, Category>::SetCategories(std::vector<Category*> list) {
  FreeCategories();
  m_categories = std::make_unique<std::vector<Category*>>(std::move(list));
}

template <class T, class Category>
void CRefCategoryWriteCmd<T, Category>::ExchangeMore() {
  // No list leaves the categories untouched, while an empty list strips the object of them.
  if (!m_categories) return;
  T* object = this->GetTarget();
  std::vector<Category*>& held = *m_categories;
  const std::size_t n = held.size();
  // With x and y held and a on the object, held grows to x, y, a; then x and y are attached and
  // erased, which leaves a. Detaching comes first so that the new categories are not collected
  // too.
  while (Category* c = First(object)) {
    Detach(object, c);
    held.push_back(c);
  }
  for (std::size_t i = 0; i < n; ++i) Attach(object, held[i]);
  held.erase(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(n));
}

template class CRefWriteCmd<CMvCriteria>;
template class CRefWriteCmd<CMvFactor>;
template class CRefCategoryWriteCmd<CMvCriteria, CMvCriteriaCategory>;
template class CRefCategoryWriteCmd<CMvFactor, CMvFactorCategory>;
