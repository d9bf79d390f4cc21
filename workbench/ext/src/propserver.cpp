/*
 * Chooses which property pages a sheet gets for the selected map object and creates those pages on
 * demand. The selection's wrapper gives a subkind, the subkind gives a table row, and each page in
 * that row is added if its condition holds for the owning project. Pages are made once, kept in an
 * array indexed by page number and handed out again for later selections until the server is
 * destroyed. A new page therefore needs an entry in the table and a case in the factory.
 */
#include "mvplugin/propserver.h"

#include <initializer_list>

#include "mvdata/dynamicfile.h"
#include "mvdata/mapobject.h"
#include "mvdata/project.h"
#include "mvplugin/extension.h"
#include "mvplugin/objectmodels.h"
#include "mvplugin/propertypages.h"
#include "mvplugin/wrappers.h"

namespace {

using Page = CMrvPropServer::Page;

// What a page needs besides the object: nothing, the owning project, or the project with the
// test module active or with MC/DC.
enum class Need { kNothing, kProject, kTestModule, kMcdc };

// The condition belongs to the pairing of kind and page, so the same condition can be chosen
// afresh for each entry.
struct PageRow {
  Page page;
  Need need;
};

// The pages of each kind, in the order they are added to the sheet (this table is that order).
struct KindRow {
  // An initializer_list does not own its elements. The arrays behind these two live as long as the
  // static table, so a row should not be filled from temporary lists elsewhere and kept.
  std::initializer_list<int> kinds;
  std::initializer_list<PageRow> pages;
};

// For a function in a project with neither the test module nor MC/DC, the row yields just the
// general page. A dynamic file or a test without a project yields no page, because even the
// general pages ask for kProject there.
const KindRow kKindRows[] = {
    {{mvkind::kApplicationCriteria, mvkind::kApplicationFactor, mvkind::kApplicationMetric,
      mvkind::kClassCriteria, mvkind::kClassFactor, mvkind::kClassMetric, mvkind::kCriteria,
      mvkind::kFactor, mvkind::kFunctionCriteria, mvkind::kFunctionFactor, mvkind::kFunctionMetric,
      mvkind::kMetric, mvkind::kModuleCriteria, mvkind::kModuleFactor, mvkind::kModuleMetric},
     {{Page::kQualityObj, Need::kNothing}}},
    {{mvkind::kDynamicFile},
     {{Page::kDynFileGeneral, Need::kProject},
      {Page::kDynFileDDP, Need::kProject},
      {Page::kDynFileMCDC, Need::kMcdc},
      {Page::kDynFileTestDDP, Need::kProject},
      {Page::kDynFileTestMCDC, Need::kMcdc}}},
    {{mvkind::kFunction, mvkind::kMethod},
     {{Page::kComponentGeneral, Need::kNothing},
      {Page::kComponentDDP, Need::kTestModule},
      {Page::kComponentMCDC, Need::kMcdc},
      {Page::kComponentTestDDP, Need::kTestModule},
      {Page::kComponentTestMCDC, Need::kMcdc}}},
    {{mvkind::kSourceFile},
     {{Page::kSrcFileGeneral, Need::kNothing},
      {Page::kSrcFileDDP, Need::kTestModule},
      {Page::kSrcFileMCDC, Need::kMcdc}}},
    {{mvkind::kTest},
     {{Page::kTestGeneral, Need::kProject},
      {Page::kTestComment, Need::kProject},
      {Page::kTestExecute, Need::kProject},
      {Page::kTestDDP, Need::kProject},
      {Page::kTestMCDC, Need::kMcdc},
      {Page::kTestCompDDP, Need::kProject},
      {Page::kTestCompMCDC, Need::kMcdc}}},
};

// The first row that lists the kind wins, so a kind should stand in one row only. Unlisted kinds
// give null, which means no pages.
const KindRow* RowOfKind(int kind) {
  for (const KindRow& row : kKindRows)
    for (int k : row.kinds)
      if (k == kind) return &row;
  return nullptr;
}

// Asked of the project each time: the answers follow its loading scripts.
bool Met(Need need, const CMvProject* project) {
  // There is no default case, so a compiler can warn about a new condition left out here; until it
  // is handled it counts as not met.
  switch (need) {
    case Need::kNothing: return true;
    case Need::kProject: return project != nullptr;
    case Need::kTestModule: return project && project->ModuleActivated(u"test");
    case Need::kMcdc: return project && project->GetBoolProp(u"api::%s::get_mcdc ");
  }
  return false;
}

// Null comes back only for kPageCount or a value outside the enumeration. MakePage uses the result
// at once, so it must be given real pages, as the table does.
TsoModelPropertyPage* NewPage(Page page) {
  switch (page) {
    case Page::kQualityObj: return new CQualityObjPage;
    case Page::kSrcFileGeneral: return new CSrcFileGeneralPage;
    case Page::kSrcFileDDP: return new CSrcFileDDPPage;
    case Page::kSrcFileMCDC: return new CSrcFileMCDCPage;
    case Page::kComponentGeneral: return new CComponentGeneralPage;
    case Page::kComponentDDP: return new CComponentDDPPage;
    case Page::kComponentMCDC: return new CComponentMCDCPage;
    case Page::kComponentTestDDP: return new CComponentTestDDPPage;
    case Page::kComponentTestMCDC: return new CComponentTestMCDCPage;
    case Page::kDynFileGeneral: return new CDynFileGeneralPage;
    case Page::kDynFileDDP: return new CDynFileDDPPage;
    case Page::kDynFileMCDC: return new CDynFileMCDCPage;
    case Page::kDynFileTestDDP: return new CDynFileTestDDPPage;
    case Page::kDynFileTestMCDC: return new CDynFileTestMCDCPage;
    case Page::kTestGeneral: return new CTestGeneralPage;
    case Page::kTestComment: return new CTestCommentPage;
    case Page::kTestExecute: return new CTestExecutePage;
    case Page::kTestDDP: return new CTestDDPPage;
    case Page::kTestMCDC: return new CTestMCDCPage;
    case Page::kTestCompDDP: return new CTestCompDDPPage;
    case Page::kTestCompMCDC: return new CTestCompMCDCPage;
    case Page::kPageCount: break;
  }
  return nullptr;
}

// The map-object wrapper the model is, with its object; null for any other model.
MrvMapObjectModel* MapWrapper(IStdModel* model) {
  // The kind is compared before the cast, which rejects other models early; the cast then supplies
  // the typed pointer.
  if (!model || model->GetKind() != MrvMapObjectModel::m_nMrvKind) return nullptr;
  return dynamic_cast<MrvMapObjectModel*>(model);
}

}  // namespace

// Gives back the reference that MakePage took for each page it made. Slots of pages that were not
// needed are null and are skipped.
CMrvPropServer::~CMrvPropServer() {
  for (TsoModelPropertyPage*& page : m_pages) {
    if (page) page->Release();
    page = nullptr;
  }
}

// IUnknown is answered with the same interface pointer as the server's own interface, which keeps
// the object's COM identity stable. An unknown id clears the caller's pointer before the failure
// is returned.
HRESULT CMrvPropServer::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IStdPropertiesServer)
    return HostAnswer(static_cast<IStdPropertiesServer*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}

unsigned long CMrvPropServer::Release() { return HostRelease(this, m_cRef); }

TsoModelPropertyPage* CMrvPropServer::MakePage(Page page) {
  if (!m_pages[page]) {
    TsoModelPropertyPage* made = NewPage(page);
    // Templates are found by number in the resources the extension's library registered.
    made->SetInstance(MrvInstance());
    // The cache's own reference, which keeps the page alive after a sheet has finished with it.
    made->AddRef();
    m_pages[page] = made;
  }
  return m_pages[page];
}

void CMrvPropServer::Add(Page page, IStdPageCollector* sheet) {
  sheet->AddPage(static_cast<IStdPropertyPage*>(MakePage(page)));
}

// Nothing is added for an empty or multiple selection. The result is 0 on all paths, so it does
// not tell a caller whether pages were added.
int CMrvPropServer::AddPages(IStdModels* selection, IStdPageCollector* sheet) {
  if (!selection || !sheet || selection->GetCount() != 1) return 0;
  MrvMapObjectModel* wrapper = MapWrapper(selection->Item(0));
  CMvMapObject* object = wrapper ? wrapper->GetObjectW() : nullptr;
  const KindRow* row = wrapper ? RowOfKind(wrapper->GetSubKind()) : nullptr;
  if (!row) return 0;
  // The project may be null here; Met then accepts only the entries that need nothing.
  const CMvProject* project = MrvOwningProject(object);
  for (const PageRow& entry : row->pages)
    if (Met(entry.need, project)) Add(entry.page, sheet);
  return 0;
}

// C linkage keeps the exported name free of C++ mangling, so it can be found by this exact name. A
// null, a foreign model or an object outside any project gives null.
extern "C" MrvProjectModel* _MvxGetProject(IStdModel* model) {
  MrvMapObjectModel* wrapper = MapWrapper(model);
  CMvProject* project = wrapper ? MrvOwningProject(wrapper->GetObjectW()) : nullptr;
  return project ? MrvWrapAs<MrvProjectModel>(project) : nullptr;
}
