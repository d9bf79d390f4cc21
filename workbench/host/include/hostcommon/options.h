// The workbench's per-project options: option managers over the base library's COptionManager,
// the option servers that add pages to the options dialog, the option pages, the exchangers that
// bind a page's members to options, and the options-changed notification (1057) that the root
// model's observers hear.
#pragma once

#include <string>
#include <vector>

#include "hostcommon/pages.h"
#include "nubbase/optmgr.h"

// The options-changed notification's kind.
inline constexpr int kTsoOptionsChanged = 1057;

// Option values by category path and option name.
class IStdOptionSet : public IUnknown {
 public:
  // Never null ("" for an option nobody describes).
  virtual const char16_t* GetValue(const char16_t* category, const char16_t* name) = 0;
  virtual void SetValue(const char16_t* category, const char16_t* name, const char16_t* value) = 0;
};

class IStdOptionManager : public IUnknown {
 public:
  virtual COptionManager* GetOM() = 0;
  // The name its option server finds it by (the base manager's name).
  virtual const char16_t* GetName() = 0;
};

// An option manager with both faces and one count. Its values live in an option file of its own
// kept in memory for the manager's life (the bench workbench writes no option files).
class TsoOptionManager : public IStdOptionManager, public IStdOptionSet {
 public:
  TsoOptionManager();
  TsoOptionManager(const TsoOptionManager&) = delete;
  TsoOptionManager& operator=(const TsoOptionManager&) = delete;
  ~TsoOptionManager() override = default;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  unsigned long AddRef() override { return ++m_cRef; }
  unsigned long Release() override;

  COptionManager* GetOM() override { return &m_om; }
  const char16_t* GetName() override { return m_om.GetName(); }
  const char16_t* GetValue(const char16_t* category, const char16_t* name) override {
    return m_om.GetValue(category, name);
  }
  void SetValue(const char16_t* category, const char16_t* name, const char16_t* value) override {
    m_om.SetValue(category, name, value);
  }

 private:
  unsigned long m_cRef = 0;
  COptionManager m_om;
};

// A project's option managers in the order added, each held with a reference.
class TsoOptionManagers {
 public:
  TsoOptionManagers() = default;
  TsoOptionManagers(const TsoOptionManagers&) = delete;
  TsoOptionManagers& operator=(const TsoOptionManagers&) = delete;
  ~TsoOptionManagers();

  int GetCount() const { return static_cast<int>(m_managers.size()); }
  // Null outside the list.
  IStdOptionManager* Item(int index) const;
  // A manager listed already is not added again.
  void Add(IStdOptionManager* manager);
  bool Remove(IStdOptionManager* manager);
  // The first manager of that name; null when none.
  IStdOptionManager* Find(const char16_t* name) const;
  // The first manager whose categories describe the option; null when none.
  IStdOptionManager* FindOption(const char16_t* category, const char16_t* option) const;

 private:
  std::vector<IStdOptionManager*> m_managers;
};

// The option managers of a model: a project model's own list; null for any other model.
TsoOptionManagers* TsoGetOptionManagers(IStdModel* model);

// A page of the options dialog: it edits the options of one project model (its context's first
// model), which it observes no further.
class IStdOptionPage : public IStdPage {};

class TsoOptionPage : public TsoPropertyPage, public IStdOptionPage {
 public:
  TsoOptionPage(int templateId, std::string title)
      : TsoPropertyPage(templateId, std::move(title)) {}

  HRESULT QueryInterface(REFIID iid, void** object) override;
  unsigned long AddRef() override { return ++m_cRef; }
  unsigned long Release() override;

  std::string GetTitle() override { return GetCaption(); }
  void SetContext(IStdModels* models) override;
  TsoPropertyPage* GetPage() override { return this; }

  void SetProjectModel(IStdModel* model) { m_pProjectModel = model; }
  void UnsetProjectModel() { m_pProjectModel = nullptr; }
  IStdModel* GetProjectModel() const { return m_pProjectModel; }

 private:
  unsigned long m_cRef = 0;
  IStdModel* m_pProjectModel = nullptr;
};

// Adds the pages of an extension's options to the options dialog of a project model.
class IStdOptionServer : public IStdComponent {
 public:
  // 0 on success.
  virtual int AddPages(IStdModel* projectModel, IStdPageCollector* collector) = 0;
  // The project model's option managers (null for a model that has none).
  virtual TsoOptionManagers* GetOptionManagers(IStdModel* projectModel) = 0;
  virtual const char* GetName() = 0;
};

// The option server base: counted from 0, answering its interface and the root.
class TsoOptionServer : public IStdOptionServer {
 public:
  TsoOptionServer(IStdExtension* extension, std::string name)
      : m_pExtension(extension), m_name(std::move(name)) {}

  HRESULT QueryInterface(REFIID iid, void** object) override;
  unsigned long AddRef() override { return ++m_cRef; }
  unsigned long Release() override;
  IStdExtension* GetExtension() override { return m_pExtension; }
  TsoOptionManagers* GetOptionManagers(IStdModel* projectModel) override {
    return TsoGetOptionManagers(projectModel);
  }
  const char* GetName() override { return m_name.c_str(); }

  // The manager of that name for the model: a project model's; for the workbench's root model
  // (or none), the active project's. Null when there is none.
  IStdOptionManager* GetOptionManager(const char16_t* name, IStdModel* model);

 private:
  unsigned long m_cRef = 0;
  IStdExtension* m_pExtension;
  std::string m_name;
};

// Binds a page member to an option of a project model's managers (the first that describes it)
// for one data exchange: made while filling, it reads the option into the member; ending while
// saving (with no value failed), it writes the member back. Without such a manager it does
// nothing.
class TsoOptionExchanger {
 public:
  TsoOptionExchanger(const TsoOptionExchanger&) = delete;
  TsoOptionExchanger& operator=(const TsoOptionExchanger&) = delete;

 protected:
  TsoOptionExchanger(TsoDataExchange& dx, IStdModel* projectModel, const char16_t* category,
                     const char16_t* option);
  ~TsoOptionExchanger() = default;
  bool Reading() const { return m_pManager && !m_dx.Saving(); }
  bool Writing() const { return m_pManager && m_dx.Saving() && !m_dx.Failed(); }
  const char16_t* Read() const;
  void Write(const char16_t* value) const;

 private:
  TsoDataExchange& m_dx;
  IStdOptionManager* m_pManager;
  SString m_category;
  SString m_option;
};

// A text option (UTF-8 in the member).
class CStringOptionExchanger : public TsoOptionExchanger {
 public:
  CStringOptionExchanger(TsoDataExchange& dx, IStdModel* projectModel, const char16_t* category,
                         const char16_t* option, std::string& value);
  ~CStringOptionExchanger();

 private:
  std::string& m_value;
};

// A boolean option as a check state (0 or 1).
class CBoolOptionExchanger : public TsoOptionExchanger {
 public:
  CBoolOptionExchanger(TsoDataExchange& dx, IStdModel* projectModel, const char16_t* category,
                       const char16_t* option, int& value);
  ~CBoolOptionExchanger();

 private:
  int& m_value;
};

class CIntOptionExchanger : public TsoOptionExchanger {
 public:
  CIntOptionExchanger(TsoDataExchange& dx, IStdModel* projectModel, const char16_t* category,
                      const char16_t* option, int& value);
  ~CIntOptionExchanger();

 private:
  int& m_value;
};

// The options-changed notification: the options that changed (null: not said; not owned).
class TsoOptionsChanged : public TsoNotification {
 public:
  explicit TsoOptionsChanged(const COptionDescriptionList* changes)
      : TsoNotification(kTsoOptionsChanged), m_pChanges(changes) {}
  const COptionDescriptionList* GetChanges() const { return m_pChanges; }

 private:
  const COptionDescriptionList* m_pChanges;
};

// The workbench's root model, whose observers hear workbench-wide notifications.
IStdModel* WkxGetAtelerModel();
int WkxAddAtelerObserver(IStdObserver* observer);
int WkxRemoveAtelerObserver(IStdObserver* observer);
// What the options dialog does once options were applied: the root model's observers hear 1057
// with the changed options.
void WkxNotifyOptionsChanged(const COptionDescriptionList* changes);
