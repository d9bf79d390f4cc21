// The browser panes Quality, Tests and Components: their servers, the top observer of each
// project node's tree, and the folders of the quality models (Factor, Criteria, Metric, each
// with its scope sub-folders).
#pragma once

#include <string>
#include <vector>

#include "hostcommon/component.h"
#include "hostcommon/trees.h"

class MrvDataModel;

// ---- folder models

// A folder that shows what its owner's MapRef reaches, less the wrappers of another sub-kind.
class TsoFilteredFolderModel : public TsoFolderModel {
 public:
  TsoFilteredFolderModel(IStdModel* owner, std::wstring name, int assoc, int subKind);
  long MapRef(int kind, StdMapRefProc proc, void* data) const override;
  // Nothing reached through the folder's own association.
  bool IsEmpty() const;
  int GetAssocKind() const { return m_nAssocKind; }
  // The sub-kind the folder keeps (what GetQualityObjectKind answers for it).
  int GetFilterKind() const { return m_nSubKind; }

 protected:
  // Whether the owner's child is shown: a wrapper of the filter's sub-kind, or no wrapper.
  virtual bool Passes(IStdModel* child) const;

 private:
  int m_nAssocKind;
  int m_nSubKind;
};

// The extension's folders: one model kind for all ("Ref Folder Model"), asked of the workbench
// by the first folder made.
class CRefFolderModel : public TsoFilteredFolderModel {
 public:
  CRefFolderModel(IStdModel* owner, std::wstring name, int assoc, int subKind);
  static int GetRefFolderKind();
};

// A sub-folder of one scope (the kind of its quality objects).
class CRefQualityObjectFolderModel : public CRefFolderModel {
 public:
  using CRefFolderModel::CRefFolderModel;
};

// A top folder: the quality objects of all five kinds of its family (the first is its own kind).
class CRefQualityObjectModel : public CRefFolderModel {
 public:
  CRefQualityObjectModel(IStdModel* owner, std::wstring name, int assoc, const int (&kinds)[5]);

 protected:
  bool Passes(IStdModel* child) const override;

 private:
  int m_kinds[5];
};

class CRefFactorModel : public CRefQualityObjectModel {
 public:
  explicit CRefFactorModel(IStdModel* owner);
};
class CRefCriteriaModel : public CRefQualityObjectModel {
 public:
  explicit CRefCriteriaModel(IStdModel* owner);
};
class CRefMetricModel : public CRefQualityObjectModel {
 public:
  explicit CRefMetricModel(IStdModel* owner);
};

// The extension's folder behind a model; null for any other model.
CRefFolderModel* MrvRefFolderOf(IStdModel* model);

// ---- observers of the Quality tree

// One sub-folder of a folder's table: its name and the kind of its quality objects; a null name
// is the fifth entry, named by the shown project's text.
struct CRefSubFolderEntry {
  const wchar_t* name;
  int subKind;
};

// A folder (Factor, Criteria or Metric): observes the folder's owner, shows image 4, and below
// it the scope sub-folders that are not empty.
class CRefContainerObserver : public TsoTreeObserver {
 public:
  CRefContainerObserver(int assoc, const CRefSubFolderEntry (&table)[5]);
  ~CRefContainerObserver() override;
  void OnUpdate(IStdModel* model, IStdMessage* message) override;
  int GetImage() override { return 4; }

 protected:
  IStdModel* ObservedOf(IStdModel* model) override;

 private:
  // Adds an item for each sub-folder that is not empty and not shown yet, in table order.
  void ShowSubFolders();
  int m_nAssocKind;
  const CRefSubFolderEntry* m_table;
  std::vector<CRefQualityObjectFolderModel*> m_subFolders;  // made once, held
};

class CRefFactorObserver : public CRefContainerObserver {
 public:
  CRefFactorObserver();
};
class CRefCriteriaObserver : public CRefContainerObserver {
 public:
  CRefCriteriaObserver();
};
class CRefMetricObserver : public CRefContainerObserver {
 public:
  CRefMetricObserver();
};

// A quality model: its three folders, made on the first full refresh and held.
class CRefQualityModelObserver : public TsoTreeObserver {
 public:
  ~CRefQualityModelObserver() override;
  void OnUpdate(IStdModel* model, IStdMessage* message) override;
  void OnCloseModel(IStdModel* model) override;

 private:
  void ReleaseFolders();
  TsoFolderModel* m_folders[3] = {nullptr, nullptr, nullptr};
};

// The quality models of a quality-model file; tells itself 1064 after a full refresh.
class CRefFwObserver : public TsoTreeCompositeObserver<56, CRefQualityModelObserver> {
 public:
  void OnUpdate(IStdModel* model, IStdMessage* message) override;
};

// ---- the top observers

// The top of a pane's tree for one project node: shows the wrapper of the project's results
// project, found through the node's project data model, which it observes.
class CMrvFwRootObserver : public TsoTreeCompositeBase {
 public:
  CMrvFwRootObserver(PrjDataModel* node, int assoc);
  ~CMrvFwRootObserver() override;
  void OnUpdate(IStdModel* model, IStdMessage* message) override;
  void OnCloseModel(IStdModel* model) override;
  PrjDataModel* GetNode() const { return m_pNode; }
  MrvDataModel* GetObservedDataModel() const { return m_pDataModel; }

 protected:
  // Whether a full refresh may fill the tree now.
  virtual bool CanFill() = 0;

 private:
  // The wrapper of the results project (observing the data model found); null for none.
  IStdModel* FindResults();
  void StopObserving();
  PrjDataModel* m_pNode;
  MrvDataModel* m_pDataModel = nullptr;
};

// The idle refresh of the Tests and Components trees: a 1035 notification of this value that
// the data server sends them at idle time; it stands for a full refresh.
inline constexpr long kMrvIdleRefresh = 1;

class CRefFwMainObserver : public CMrvFwRootObserver {
 public:
  // Sets the shared text of the fifth sub-folders from the node's results projects.
  explicit CRefFwMainObserver(PrjDataModel* node);
  // The text that names the fifth sub-folders of every Quality pane ("": none).
  static std::wstring& FifthName();

 protected:
  TsoTreeObserver* MakeChild() override { return new CRefFwObserver; }
  bool CanFill() override;
};

// The Tests and Components trees are filled only while the active project has "test"; otherwise
// the observer waits for the idle refresh.
class CTestsFwObserver : public CMrvFwRootObserver {
 public:
  explicit CTestsFwObserver(PrjDataModel* node) : CMrvFwRootObserver(node, 8) {}

 protected:
  TsoTreeObserver* MakeChild() override {
    return new TsoTreeCompositeObserver<12, TsoTreeLeafObserver>;
  }
  bool CanFill() override;
};

class CComponentsFwObserver : public CMrvFwRootObserver {
 public:
  explicit CComponentsFwObserver(PrjDataModel* node) : CMrvFwRootObserver(node, 28) {}

 protected:
  TsoTreeObserver* MakeChild() override {
    return new TsoTreeCompositeObserver<35, TsoTreeLeafObserver>;
  }
  bool CanFill() override;
};

// ---- pane servers

class CMrvFwServer : public TsoComponent<IStdBrowserServer> {
 public:
  CMrvFwServer(IStdExtension* extension, const char* ident, const char* title, const char* icon);
  const char* GetTitle() override { return m_title; }
  // The icon's file among the extension's resources.
  std::string GetIcon() override;

 private:
  const char* m_title;
  const char* m_icon;
};

class CRefFwServer : public CMrvFwServer {
 public:
  explicit CRefFwServer(IStdExtension* extension)
      : CMrvFwServer(extension, "QUALITY", "Quality", "1002.png") {}
  IStdObserver* CreateObserver(PrjDataModel* node) override { return new CRefFwMainObserver(node); }
};

class CTestsFwServer : public CMrvFwServer {
 public:
  explicit CTestsFwServer(IStdExtension* extension)
      : CMrvFwServer(extension, "TESTS", "Tests", "1029.png") {}
  IStdObserver* CreateObserver(PrjDataModel* node) override { return new CTestsFwObserver(node); }
};

class CComponentsFwServer : public CMrvFwServer {
 public:
  explicit CComponentsFwServer(IStdExtension* extension)
      : CMrvFwServer(extension, "COMPONENTS", "Components", "1029.png") {}
  IStdObserver* CreateObserver(PrjDataModel* node) override {
    return new CComponentsFwObserver(node);
  }
};
