// Viewer functions and classes over a results project, with their relations, as a workspace sees
// them: made one by one for small cases, or wrapped around every function a loaded project holds.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "mvdata/component.h"
#include "mvdata/project.h"
#include "mvviewer/components.h"
#include "mvviewer/sourcefiles.h"
#include "mvviewer/workspace.h"

namespace mrv::test {

// Stands in for a viewer project in tests: it keeps a results model and, beside it, the viewer
// functions, classes and source files that refer to its components. Tests either add components
// one by one and relate them, or load a model through Model() and have WrapModel build the viewer
// side from it. Lookups search the owned lists in the order of insertion, so with repeated names
// the first one added is found. The relation counters serve both as the totals reported to the
// workspace and as the source of the relation numbers, which start at 1.
class FunctionProject : public CWorkspaceProject {
 public:
  FunctionProject() = default;
  ~FunctionProject() override {
    // Viewer objects go before the results model's.
    functions_.clear();
    classes_.clear();
    // Files go after the functions that were handed them through SetSourceFile, and before
    // registry_, which they were built with.
    files_.clear();
  }

  int GetFunctionCount() const override { return static_cast<int>(functions_.size()); }
  int GetClassCount() const override { return static_cast<int>(classes_.size()); }
  int GetCallRelationCount() const override { return calls_; }
  int GetClassRelationCount() const override { return classRelations_; }
  CComponent* FindFunction(const std::wstring& name) const override {
    for (const auto& f : functions_) {
      if (f->GetName() == name) return f.get();
    }
    return nullptr;
  }
  CComponent* FindClass(const std::wstring& name) const override {
    for (const auto& c : classes_) {
      if (c->GetName() == name) return c.get();
    }
    return nullptr;
  }
  CViewerSourceFile* FindSourceFile(const std::wstring& name) const override {
    for (const auto& file : files_) {
      if (file->GetName() == name) return file.get();
    }
    return nullptr;
  }
  CViewerQualityModel* GetQualityModel() const override { return nullptr; }
  // Reports that it computed nothing and leaves the output vector as it was.
  bool ComputeGraphMetrics(CComponent*, const std::vector<int>&, std::vector<float>&) override {
    return false;
  }

  CMvProject& Model() { return model_; }

  // A new function of the results project and its viewer function, numbered after the others.
  CFunction* Add(const char16_t* name, bool external = false, const wchar_t* file = nullptr) {
    // The name is not checked for duplicates, so two functions may share one, as the tests of
    // merged nodes need.
    auto* mv = new CMvFunction(u"Function", 1, 0, 1, name, 0, u"", u"", 0, u"");
    model_.LinkComponent(mv);
    CFunction* f = Wrap(mv);
    f->SetExternal(external ? 1 : 0);
    if (file) f->SetSourceFile(SourceFile(file));
    return f;
  }

  CCallRelation* Call(CComponent* caller, CComponent* callee) {
    auto* relation = new CCallRelation;
    // Both ends get the same relation object, so a call can be followed from the caller or from
    // the callee.
    caller->AddOutgoingRelation(relation);
    callee->AddIncomingRelation(relation);
    relation->SetNumber(++calls_);
    return relation;
  }

  CClass* AddClass(const char16_t* name) {
    auto* mv = new CMvClass(u"Class", 1, 0, 1, name, 0, u"", u"", u"", 0);
    model_.LinkComponent(mv);
    classes_.push_back(std::make_unique<CClass>());
    CClass* c = classes_.back().get();
    c->SetMvComponent(mv);
    c->SetNumber(static_cast<int>(classes_.size()));
    return c;
  }

  // A use or inheritance relation; the upper end owns it.
  template <class R>
  R* Relate(CComponent* upper, CComponent* lower) {
    auto* relation = new R;
    upper->AddOutgoingRelation(relation);
    lower->AddIncomingRelation(relation);
    relation->SetNumber(++classRelations_);
    return relation;
  }

  // Wraps every function component of the results project, then its calls; a function without
  // source file is external.
  void WrapModel() {
    // Two passes are needed: a function may call one that comes later in the model, and its
    // wrapper has to exist before the call can be made. Run this once per loaded model, since a
    // second run would append a second set of wrappers.
    std::unordered_map<const CMvFctComponent*, CFunction*> wrapped;
    // Keeps the model's order, so that relation numbers do not depend on how the hash map
    // iterates.
    std::vector<CMvFctComponent*> order;
    for (MvPosition p = model_.GetFirstComponentPosition(); p;) {
      CMvComponent* c = model_.GetNextComponent(p);
      if (!c->IsFctComponent()) continue;
      auto* mv = static_cast<CMvFctComponent*>(c);
      CFunction* f = Wrap(mv);
      f->SetExternal(c->IsExternal() ? 1 : 0);
      wrapped[mv] = f;
      order.push_back(mv);
    }
    for (CMvFctComponent* mv : order) {
      for (MvPosition p = mv->GetFirstCallingPosition(); p;) {
        auto callee = wrapped.find(mv->GetNextCalling(p));
        // A callee that was not wrapped gets no relation.
        if (callee != wrapped.end()) Call(wrapped[mv], callee->second);
      }
    }
  }

  // The pointers stay valid when functions are added later, because the list holds them through
  // unique_ptr and growing it does not move the objects.
  std::vector<CComponent*> Functions() const {
    std::vector<CComponent*> out;
    for (const auto& f : functions_) out.push_back(f.get());
    return out;
  }

  CViewerSourceFile* SourceFile(const wchar_t* path) {
    // Functions given the same path share one file object.
    if (CViewerSourceFile* file = FindSourceFile(path)) return file;
    files_.push_back(std::make_unique<CViewerSourceFile>(registry_, path));
    return files_.back().get();
  }

 private:
  CFunction* Wrap(CMvFctComponent* mv) {
    functions_.push_back(std::make_unique<CFunction>());
    CFunction* f = functions_.back().get();
    f->SetMvComponent(mv);
    // Taken after the push, so the first function gets number 1.
    f->SetNumber(static_cast<int>(functions_.size()));
    return f;
  }

  CMvProject model_{SPathName(u"/layout/project.mpj")};
  CSourceFileRegistry registry_;
  std::vector<std::unique_ptr<CViewerSourceFile>> files_;
  std::vector<std::unique_ptr<CFunction>> functions_;
  std::vector<std::unique_ptr<CClass>> classes_;
  int calls_ = 0;
  int classRelations_ = 0;
};

}  // namespace mrv::test
