// The editor's undoable changes of a criterion or a factor: a write command holds new values for
// some of the object's fields (name, comment, formula, categories); executing it exchanges them
// with the object's, so that executing it again restores them. Undo and redo both execute.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "hostcommon/commands.h"
#include "nubbase/strings.h"

class CMvBaseExpr;
class CMvCriteria;
class CMvCriteriaCategory;
class CMvFactor;
class CMvFactorCategory;

// The notification type of the editor's write commands.
inline constexpr int kRefWriteCmdType = 1030;

template <class T>
class CRefWriteCmd : public TsoCommand {
 public:
  // Works on target's wrapper model; with a parent, joins it.
  CRefWriteCmd(T* target, TsoCommand* parent);
  // Frees what it holds, but never the tree that is the object's formula at that moment.
  ~CRefWriteCmd() override;

  // The exchange, then the wrapper marked modified and its observers told (this command as the
  // message), then the sub-commands from the last to the first. 0.
  int Execute() override;
  int Undo() override { return Execute(); }

  void SetName(const char16_t* text);
  void SetComment(const char16_t* text);
  // Holds expression (null: the object is to have no formula), freeing a tree held before.
  void SetFormula(CMvBaseExpr* expression);

  T* GetTarget() const { return m_pTarget; }

 protected:
  // What a subclass exchanges before the fields.
  virtual void ExchangeMore() {}

 private:
  T* m_pTarget;
  std::optional<SString> m_name;
  std::optional<SString> m_comment;
  // Whether a formula is held: the held tree may be null, standing for "no formula", so that an
  // object without formula gets it back on undo.
  bool m_bFormulaHeld = false;
  CMvBaseExpr* m_pFormula = nullptr;
};

// A write command that also exchanges the object's category list.
template <class T, class Category>
class CRefCategoryWriteCmd : public CRefWriteCmd<T> {
 public:
  using CRefWriteCmd<T>::CRefWriteCmd;
  ~CRefCategoryWriteCmd() override;

  // Holds list (the command owns its categories), freeing a list held before from its tail.
  void SetCategories(std::vector<Category*> list);
  // The held list; null when the categories are not changed.
  const std::vector<Category*>* GetCategories() const { return m_categories.get(); }

 protected:
  // The object's categories, in order, move to the end of the held list; as many as the list
  // held before are then attached from its front, in order.
  void ExchangeMore() override;

 private:
  void FreeCategories();
  std::unique_ptr<std::vector<Category*>> m_categories;
};

class CWriteCriteriaCmd final : public CRefCategoryWriteCmd<CMvCriteria, CMvCriteriaCategory> {
 public:
  using CRefCategoryWriteCmd::CRefCategoryWriteCmd;
};

class CWriteFactorCmd final : public CRefCategoryWriteCmd<CMvFactor, CMvFactorCategory> {
 public:
  using CRefCategoryWriteCmd::CRefCategoryWriteCmd;
};
