// The extension's properties server ("MORVANE PROP SERVER"): for one selected wrapper of a
// results object it adds the pages of the object's kind to the property sheet. Each page is
// made on first need and kept for the server's life, so a later selection of the same kind gets
// the same page objects. The conditions of the coverage pages (test module active, MC/DC) are
// asked of the owning project each time.
#pragma once

#include "hostcommon/interfaces.h"
#include "hostcommon/pages.h"
#include "hostcommon/unknown.h"

class MrvProjectModel;

class CMrvPropServer : public IStdPropertiesServer {
 public:
  // The page slots, one per page class.
  enum Page : int {
    kQualityObj,
    kSrcFileGeneral,
    kSrcFileDDP,
    kSrcFileMCDC,
    kComponentGeneral,
    kComponentDDP,
    kComponentMCDC,
    kComponentTestDDP,
    kComponentTestMCDC,
    kDynFileGeneral,
    kDynFileDDP,
    kDynFileMCDC,
    kDynFileTestDDP,
    kDynFileTestMCDC,
    kTestGeneral,
    kTestComment,
    kTestExecute,
    kTestDDP,
    kTestMCDC,
    kTestCompDDP,
    kTestCompMCDC,
    kPageCount
  };

  explicit CMrvPropServer(IStdExtension* extension) : m_pExtension(extension) {}
  CMrvPropServer(const CMrvPropServer&) = delete;
  CMrvPropServer& operator=(const CMrvPropServer&) = delete;
  // Releases every page it made.
  ~CMrvPropServer() override;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  unsigned long AddRef() override { return ++m_cRef; }
  unsigned long Release() override;
  IStdExtension* GetExtension() override { return m_pExtension; }
  const char* GetIdent() override { return "MORVANE PROP SERVER"; }
  // Nothing for a selection of other than one map-object wrapper. 0.
  int AddPages(IStdModels* selection, IStdPageCollector* sheet) override;

  // The page of the slot when it was made; null before.
  TsoModelPropertyPage* GetMadePage(Page page) const { return m_pages[page]; }

 private:
  TsoModelPropertyPage* MakePage(Page page);
  void Add(Page page, IStdPageCollector* sheet);

  unsigned long m_cRef = 0;
  IStdExtension* m_pExtension;
  TsoModelPropertyPage* m_pages[kPageCount] = {};
};

// The wrapper of the project that owns the object the model wraps (made when missing); null for
// a model that is no map-object wrapper and for an object without project.
extern "C" MrvProjectModel* _MvxGetProject(IStdModel* model);
