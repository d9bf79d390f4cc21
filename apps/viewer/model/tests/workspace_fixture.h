// A viewer project as workspaces see it and a fixture that makes functions, classes and
// workspaces over a results project with a quality model.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "mvdata/component.h"
#include "mvdata/domain.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/relation.h"
#include "mvdata/sourcefile.h"
#include "mvviewer/components.h"
#include "mvviewer/quality.h"
#include "mvviewer/sourcefiles.h"
#include "mvviewer/workspace.h"

namespace workspace_test {

// A viewer project as workspaces see it: counts, lookups and a control graph that answers
// index + 0.5 for every built-in metric asked for.
class Project : public CWorkspaceProject {
 public:
  int GetFunctionCount() const override { return functionCount; }
  int GetClassCount() const override { return classCount; }
  int GetCallRelationCount() const override { return callCount; }
  int GetClassRelationCount() const override { return classRelationCount; }
  // Functions and classes share one list, so the kind decides: a class named like a function is
  // never returned here.
  CComponent* FindFunction(const std::wstring& name) const override {
    return Find(name, kComponentKindFunction);
  }
  CComponent* FindClass(const std::wstring& name) const override {
    return Find(name, kComponentKindClass);
  }
  // Compares the whole name exactly and returns the first match. SourceFile does not fill the list
  // searched here, so a test that needs a lookup to succeed pushes its files into it.
  CViewerSourceFile* FindSourceFile(const std::wstring& name) const override {
    for (CViewerSourceFile* file : files) {
      if (file->GetName() == name) return file;
    }
    return nullptr;
  }
  CViewerQualityModel* GetQualityModel() const override { return quality; }
  // Ignores the component, appends one value per index and counts the call. Index 13 gives 13.5,
  // so a test can tell from a value which index was asked for.
  bool ComputeGraphMetrics(CComponent*, const std::vector<int>& indexes,
                           std::vector<float>& values) override {
    ++graphBuilds;
    for (int index : indexes) values.push_back(static_cast<float>(index) + 0.5f);
    return true;
  }

  // The first component with this name and kind wins, so a test that replaces components by others
  // of the same names must clear the list first.
  CComponent* Find(const std::wstring& name, int kind) const {
    for (CComponent* c : components) {
      if (c->GetName() == name && c->GetKind() == kind) return c;
    }
    return nullptr;
  }

  int functionCount = 0;
  int classCount = 0;
  int callCount = 0;
  int classRelationCount = 0;
  // Not owned: the fixture's own vectors keep the objects behind these pointers alive.
  std::vector<CComponent*> components;
  std::vector<CViewerSourceFile*> files;
  CViewerQualityModel* quality = nullptr;
  int graphBuilds = 0;
};

// Functions and classes of a results project with a quality model, wrapped by the viewer.
class Workspaces : public ::testing::Test {
 protected:
  // Builds from the results model outwards: the built-in metrics are initialised from the model
  // before the viewer's quality model is made from both. The objects made with new are linked,
  // directly or through one another, to mvProject and are not deleted here.
  Workspaces() {
    auto* base = new CMvMetricBase;
    mvProject.SetMetricBase(base);
    CMvLanguage* c = base->NewLanguage(u"1", u"C");
    mvProject.SetLanguage(c);
    auto* file = new CMvQualityModelFile(SPathName(u"/q/quality.ref"), u"h");
    mvProject.LinkQualityModelFile(file);
    model = new CMvQualityModel;
    model->LinkLanguage(c);
    file->LinkQualityModel(model);
    builtins.Init(model);
    quality = std::make_unique<CViewerQualityModel>(model, builtins);
    mvSource = new CMvSourceFile(SPathName(u"/q/a.c"), 0, u"", 0);
    mvProject.LinkSourceFile(mvSource);
    project.quality = quality.get();
  }

  ~Workspaces() override {
    // Viewer objects go before the results model's.
    classes.clear();
    // Workspaces over these components are gone by now: a test's locals end with its body, and
    // members of a derived fixture are destroyed before this destructor runs.
    functions.clear();
  }

  // Makes the results function and the viewer function that wraps it. Results functions that are
  // not external share the one results source file, while the file argument sets only the
  // viewer's. Names are not checked for duplicates.
  CFunction* Function(const char16_t* name, CViewerSourceFile* file = nullptr,
                      bool external = false) {
    auto* mv = new CMvFunction(u"function", 1, 0, 1, name, 0, u"", u"", 0, u"");
    mvProject.LinkComponent(mv);
    if (!external) mv->LinkSourceFile(mvSource);
    mv->InitQualityArrayValues();
    functions.push_back(std::make_unique<CFunction>());
    CFunction* f = functions.back().get();
    f->SetMvComponent(mv);
    f->SetExternal(external ? 1 : 0);
    // Numbers start at 1 and follow the order of creation, so the third function made has number
    // 3.
    f->SetNumber(++project.functionCount);
    if (file) f->SetSourceFile(file);
    project.components.push_back(f);
    return f;
  }

  // Classes have their own count, so the first class is number 1 even when functions were made
  // before it.
  CClass* Class(const char16_t* name) {
    auto* mv = new CMvClass(u"class", 1, 0, 1, name, 0, u"", u"", u"", 0);
    mvProject.LinkComponent(mv);
    classes.push_back(std::make_unique<CClass>());
    CClass* k = classes.back().get();
    k->SetMvComponent(mv);
    k->SetNumber(++project.classCount);
    project.components.push_back(k);
    return k;
  }

  // One relation object is shared by both ends; upper is the caller, user or derived class. Call
  // relations and class relations are numbered apart, each from 1.
  template <class R = CCallRelation>
  R* Relate(CComponent* upper, CComponent* lower) {
    auto* relation = new R;
    upper->AddOutgoingRelation(relation);
    lower->AddIncomingRelation(relation);
    relation->SetNumber(kind<R>() == 0 ? ++project.callCount : ++project.classRelationCount);
    return relation;
  }
  template <class R>
  static int kind() {
    return std::is_same_v<R, CCallRelation> ? 0 : 1;
  }

  // The iterator is a local, so the workspace can read it only while it is being constructed.
  std::unique_ptr<CWorkSpace> Over(std::vector<CComponent*> components,
                                   int kind = kWorkspaceKindFunction) {
    CVectorIterator<CComponent*> it(components);
    return std::make_unique<CWorkSpace>(&project, &it, kind);
  }

  CDomainElement* GroupOf(CWorkSpace& ws, std::vector<CDomainElement*> members) {
    CVectorIterator<CDomainElement*> it(members);
    return ws.Group(it);
  }

  // Declared first and so destroyed last, after the viewer objects that point into it.
  CMvProject mvProject{SPathName(u"/q/p.prj")};
  CMvQualityModel* model;
  CMvSourceFile* mvSource;
  CBuiltinMetrics builtins;
  std::unique_ptr<CViewerQualityModel> quality;
  Project project;
  // Passed to the source files by reference, hence declared before them to outlive them.
  CSourceFileRegistry registry;
  std::vector<std::unique_ptr<CViewerSourceFile>> sourceFiles;
  // A second call with the same path makes a second object, which lets a test imitate loading a
  // project again.
  CViewerSourceFile* SourceFile(const wchar_t* path) {
    sourceFiles.push_back(std::make_unique<CViewerSourceFile>(registry, path));
    return sourceFiles.back().get();
  }
  // Held by pointer, so the addresses handed to tests stay valid when the vector grows.
  std::vector<std::unique_ptr<CClass>> classes;
  std::vector<std::unique_ptr<CFunction>> functions;
};

// "name" for a component at top level, "group(member ...)" for a group, in top-level order.
inline std::wstring Shape(const CDomainElement* element) {
  // Recurses through the children: a group g of a and of a group h holding b gives "g(a h(b))".
  std::wstring text = element->GetName();
  const std::unique_ptr<CIterator<CDomainElement*>> children(element->NewChildIterator());
  const std::vector<CDomainElement*> members = DrainIterator(*children);
  if (members.empty()) return text;
  text += L"(";
  for (std::size_t i = 0; i < members.size(); ++i) text += (i ? L" " : L"") + Shape(members[i]);
  return text + L")";
}
// Joins the top elements with blanks, as in "x g(a b)"; a workspace without elements gives an
// empty string.
inline std::wstring Shape(const CWorkSpace& workspace) {
  std::wstring text;
  const std::unique_ptr<CIterator<CDomainElement*>> tops(workspace.NewTopElementIterator());
  for (CDomainElement* top : DrainIterator(*tops)) text += (text.empty() ? L"" : L" ") + Shape(top);
  return text;
}

// The fixture as a plain object, for tests whose fixture is another.
struct WorkspaceModel : Workspaces {
  // TestBody is pure virtual in the gtest base class, so this empty override is what allows an
  // object to be made; the using lines make the protected members public.
  void TestBody() override {}
  using Workspaces::builtins;
  using Workspaces::Class;
  using Workspaces::classes;
  using Workspaces::Function;
  using Workspaces::functions;
  using Workspaces::GroupOf;
  using Workspaces::model;
  using Workspaces::Over;
  using Workspaces::project;
  using Workspaces::quality;
  using Workspaces::Relate;
  using Workspaces::SourceFile;
};

}  // namespace workspace_test
