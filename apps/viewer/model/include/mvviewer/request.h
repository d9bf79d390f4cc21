// Selection requests: which workspace elements or tests fit a name-and-number pattern and a
// metric expression, and for functions which source files and classes they must belong to.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mvviewer/components.h"
#include "mvviewer/elements.h"
#include "mvviewer/expression.h"
#include "mvviewer/pattern.h"

class CViewerSourceFile;

class CRequest : public CObject {
 public:
  // Taking ownership; a previous object still held is deleted, so none is lost.
  virtual void SetPattern(CPattern* pattern) { pattern_.reset(pattern); }
  // Forgets the object without deleting it: whoever asked for it holds it.
  virtual void ClearPattern() { (void)pattern_.release(); }
  virtual CPattern* GetPattern() const { return pattern_.get(); }
  virtual void SetExpression(CExpression* expression) { expression_.reset(expression); }
  virtual void ClearExpression() { (void)expression_.release(); }
  virtual CExpression* GetExpression() const { return expression_.get(); }
  virtual std::wstring GetPatternText() const;
  virtual std::wstring GetExpressionText() const;
  // Whether the element (a workspace element or a test) fits; last is the last element or null.
  virtual bool Match(const CObject* element, const CObject* last) const;
  virtual std::wstring GetElementName(const CObject* element) const = 0;
  virtual int GetElementNumber(const CObject* element) const = 0;

  // The elements that match, in iterator order (Select of the subclasses).
  std::vector<CObject*> SelectObjects(const std::vector<CObject*>& elements) const;

 private:
  std::unique_ptr<CExpression> expression_;
  std::unique_ptr<CPattern> pattern_;
};

class CComponentRequest : public CRequest {
 public:
  std::wstring GetElementName(const CObject* element) const override;
  int GetElementNumber(const CObject* element) const override;
  // A new list of the matching elements; the caller owns the list, not the elements.
  std::vector<CDomainElement*> Select(CIterator<CDomainElement*>& elements) const;
  // Over the components of the selected elements.
  virtual CIterator<CComponent*>* NewSelectionIterator(CIterator<CDomainElement*>& elements) const;
};

class CFunctionRequest : public CComponentRequest {
 public:
  bool Match(const CObject* element, const CObject* last) const override;

  // The filters hold items they do not own.
  virtual void AddFile(CViewerSourceFile* file) { files_.push_back(file); }
  virtual void RemoveFile(CViewerSourceFile* file) { RemoveFirstInList(files_, file); }
  virtual void RemoveAllFiles() { files_.clear(); }
  virtual CIterator<CViewerSourceFile*>* NewFileIterator() const;
  virtual void AddClass(CClass* owner) { classes_.push_back(owner); }
  virtual void RemoveClass(CClass* owner) { RemoveFirstInList(classes_, owner); }
  virtual void RemoveAllClasses() { classes_.clear(); }
  virtual CIterator<CClass*>* NewClassIterator() const;

 private:
  std::vector<CViewerSourceFile*> files_;
  std::vector<CClass*> classes_;
};

class CClassRequest : public CComponentRequest {};

class CTestRequest : public CRequest {
 public:
  std::wstring GetElementName(const CObject* element) const override;
  int GetElementNumber(const CObject* element) const override;
  std::vector<CTest*> Select(CIterator<CTest*>& tests) const;
  // Over the selected tests themselves.
  virtual CIterator<CTest*>* NewSelectionIterator(CIterator<CTest*>& tests) const;
};
