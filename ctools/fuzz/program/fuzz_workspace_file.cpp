// The workspace-file (.mws) reader on any text, over a project of two functions and a class
// that the file's elements may name.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "mvdata/component.h"
#include "mvdata/project.h"
#include "mvviewer/components.h"
#include "mvviewer/workspace.h"
#include "mvviewer/workspace_file.h"

namespace {

class Project : public CWorkspaceProject {
 public:
  Project() {
    // The numbers 3, 7 and 5 are not the positions 0, 1 and 2 in components_, so a number cannot
    // serve as an index.
    Add<CFunction>(new CMvFunction(u"function", 1, 0, 1, u"f", 0, u"", u"", 0, u""), 3);
    Add<CFunction>(new CMvFunction(u"function", 1, 0, 1, u"g", 0, u"", u"", 0, u""), 7);
    Add<CClass>(new CMvClass(u"class", 1, 0, 1, u"K", 0, u"", u"", u"", 0), 5);
  }
  // The components were given models linked into mvProject_, so they are destroyed while it still
  // exists.
  ~Project() override { components_.clear(); }
  Project(const Project&) = delete;
  Project& operator=(const Project&) = delete;

  // These counts are constants and must change together with the Add calls in the constructor.
  int GetFunctionCount() const override { return 2; }
  int GetClassCount() const override { return 1; }
  int GetCallRelationCount() const override { return 0; }
  int GetClassRelationCount() const override { return 0; }
  CComponent* FindFunction(const std::wstring& name) const override {
    return Find(name, kComponentKindFunction);
  }
  CComponent* FindClass(const std::wstring& name) const override {
    return Find(name, kComponentKindClass);
  }
  CViewerSourceFile* FindSourceFile(const std::wstring&) const override { return nullptr; }
  CViewerQualityModel* GetQualityModel() const override { return nullptr; }
  // False is returned with the output vector left untouched.
  bool ComputeGraphMetrics(CComponent*, const std::vector<int>&, std::vector<float>&) override {
    return false;
  }
  std::wstring GetPath() const override { return L"/fuzz/p.prj"; }

 private:
  // Component is named by the caller, while Model is deduced from the pointer.
  template <class Component, class Model>
  void Add(Model* model, int number) {
    auto component = std::make_unique<Component>();
    mvProject_.LinkComponent(model);
    component->SetMvComponent(model);
    component->SetNumber(number);
    components_.push_back(std::move(component));
  }
  CComponent* Find(const std::wstring& name, int kind) const {
    // Name and kind must both match: "K" sought as a function gives null, though the class K
    // exists.
    for (const auto& c : components_)
      if (c->GetName() == name && c->GetKind() == kind) return c.get();
    return nullptr;
  }

  // Declared before components_, so it is constructed first and destroyed last.
  CMvProject mvProject_{SPathName(u"/fuzz/p.prj")};
  std::vector<std::unique_ptr<CComponent>> components_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static mrv::fuzz::InputFile input(".mws");
  // Built on the first input and shared by later ones; the workspace below is new for each.
  static Project project;
  const std::string& path = input.Write(data, size);
  auto file = OpenWorkspaceFile(path, 0);
  // The kind follows from the path's suffix, here the ".mws" given to input.
  CWorkSpace workspace(&project, GetWorkspaceKindFromSuffix(path));
  file->Read(&workspace);
  return 0;
}
