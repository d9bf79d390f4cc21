#include "mvshell/view_context.h"

#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/main_frame.h"
#include "mvshell/paths.h"
#include "mvviewer/project.h"
#include "mvviewer/text.h"
#include "mvviewer/workspace.h"
#include "winkit/cursors.h"
#include "winkit/frame.h"

namespace mvshell {

namespace {

constexpr std::size_t kViewPosition = 4;
constexpr std::size_t kOptionsPosition = 5;
constexpr std::size_t kWindowPosition = 6;
constexpr uint32_t kCommandSave = 57603;
constexpr uint32_t kCommandUpdate = 57610;

std::wstring AllItems() { return mvviewer::LoadViewerString(kStringAllItems); }

const winkit::MenuItem* FirstPopup(winkit::MenuTables& menus, int32_t id) {
  if (id <= 0) return nullptr;
  const winkit::Menu* menu = menus.FindMenu(static_cast<uint32_t>(id));
  if (!menu) return nullptr;
  for (const winkit::MenuItem& item : menu->items)
    if (item.kind == winkit::MenuItem::kPopup) return &item;
  return nullptr;
}

// Puts the given popup at pos of menu; see BuildViewMenu.
void MergeAt(winkit::Menu& menu, std::size_t pos, const winkit::MenuItem* given,
             bool grayWithoutGiven) {
  if (pos >= menu.items.size()) return;
  winkit::MenuItem& own = menu.items[pos];
  const bool ownPopup = own.kind == winkit::MenuItem::kPopup;
  if (!given) {
    if (grayWithoutGiven || !ownPopup) own.grayed = true;
    return;
  }
  winkit::MenuItem merged = *given;
  if (!merged.items.empty() && merged.items.back().kind == winkit::MenuItem::kSeparator && ownPopup)
    merged.items.insert(merged.items.end(), own.items.begin(), own.items.end());
  own = std::move(merged);
}

// The slot of a document kind's pair in the menu table; -1 for another kind.
int PairSlot(int kind) {
  switch (kind) {
    case kDocumentKindFunction: return 0;
    case kDocumentKindClass: return 2;
    case kDocumentKindApplication: return 4;
    default: return -1;
  }
}

}  // namespace

CViewerApp* ViewerAppOf(const winkit::View& view) {
  winkit::Document* document = view.GetDocument();
  return document ? dynamic_cast<CViewerApp*>(&document->App()) : nullptr;
}

// ---- menu table

const CViewMenus* CViewMenuTable::Find(const winkit::RuntimeClass& viewClass) const {
  const auto it = entries_.find(&viewClass);
  return it == entries_.end() ? nullptr : &it->second;
}

uint32_t CViewMenuTable::Add(winkit::Menu menu) {
  const uint32_t id = next_++;
  menus_.AddMenu(id, std::move(menu));
  return id;
}

winkit::Menu BuildViewMenu(winkit::MenuTables& menus, uint32_t mainMenu, int32_t viewMenu,
                           int32_t optionsMenu, uint32_t windowMenu) {
  const winkit::Menu* loaded = menus.FindMenu(mainMenu);
  winkit::Menu menu = loaded ? *loaded : winkit::Menu{};
  if (viewMenu == -1 || optionsMenu == -1) return menu;
  MergeAt(menu, kViewPosition, FirstPopup(menus, viewMenu), false);
  MergeAt(menu, kOptionsPosition, FirstPopup(menus, optionsMenu), true);
  MergeAt(menu, kWindowPosition, FirstPopup(menus, static_cast<int32_t>(windowMenu)), false);
  return menu;
}

const std::vector<ViewMenuRegistration>& ViewMenuRegistrations() {
  static const std::vector<ViewMenuRegistration> kRows = {
      {"CAppCritKiviatTable", 4, 194, 195, 0},
      {"CAppCritKiviatView", 4, 194, 195, 0},
      {"CAppMetricKiviatTable", 4, 194, 195, 0},
      {"CAppMetricKiviatView", 4, 194, 195, 0},
      {"CAppReport", 4, 194, 195, 0},
      {"CCompControlGraphView", 1, 186, 177, 184},
      {"CCompPseudoCodeView", 1, 186, 177, 185},
      {"CCompCoverageDDPView", 1, 186, 178, 0},
      {"CCompCoverageIBView", 1, 186, 178, 0},
      {"CCompCoveragePPPView", 1, 186, 180, 0},
      {"CCompCoveragePPPView", 2, 187, 191, 0},
      {"CCompRelativeCallTable", 1, 186, 180, 0},
      {"CCompRelativeCallTable", 2, 187, 191, 0},
      {"CCompRelativeCallView", 1, 186, 180, 181},
      {"CCompRelativeCallView", 2, 187, 191, 188},
      {"CCompRelativeUseTable", 2, 187, 198, 0},
      {"CCompRelativeUseView", 2, 187, 198, 188},
      {"CCompMetricKiviatTable", 1, 186, 179, 0},
      {"CCompMetricKiviatTable", 2, 187, 179, 0},
      {"CCompMetricKiviatView", 1, 186, 179, 0},
      {"CCompMetricKiviatView", 2, 187, 179, 0},
      {"CCompCritKiviatView", 1, 186, 0, 0},
      {"CCompCritKiviatView", 2, 187, 0, 0},
      {"CCompSourceView", 1, 186, 0, 0},
      {"CCompSourceView", 2, 187, 0, 0},
      {"CDomainCallGraphView", 1, 186, 176, 181},
      {"CDomainCallGraphView", 2, 187, 190, 188},
      {"CDomainComponentListTable", 1, 186, 176, 182},
      {"CDomainComponentListTable", 2, 187, 190, 189},
      {"CDomainMetricDistributionView", 1, 186, 176, 183},
      {"CDomainMetricDistributionView", 2, 187, 190, 183},
      {"CDomainCritDistributionView", 1, 186, 176, 0},
      {"CDomainCritDistributionView", 2, 187, 190, 0},
      {"CDomainMetricKiviatView", 1, 186, 176, 0},
      {"CDomainMetricKiviatView", 2, 187, 190, 0},
      {"CDomainMetricTable", 1, 186, 176, 0},
      {"CDomainMetricTable", 2, 187, 190, 0},
      {"CDomainQualityReportView", 1, 186, 176, 0},
      {"CDomainQualityReportView", 2, 187, 190, 0},
      {"CDomainUseGraphView", 2, 187, 190, 188},
  };
  return kRows;
}

void RegisterMenusFromTable(const char* viewClass, CViewContext& context, winkit::View& view) {
  for (const ViewMenuRegistration& row : ViewMenuRegistrations()) {
    if (std::string_view(row.viewClass) != viewClass) continue;
    context.RegisterViewMenus(row.mainMenu, static_cast<int32_t>(row.viewMenu),
                              static_cast<int32_t>(row.optionsMenu), row.kind, view);
  }
}

// ---- context

void CViewContext::RegisterViewMenus(uint32_t mainMenu, int32_t viewMenu, int32_t optionsMenu,
                                     int kind, winkit::View& view) {
  CViewerApp* app = ViewerAppOf(view);
  const int slot = PairSlot(kind);
  if (!app || slot < 0) return;
  CViewMenuTable& table = app->ViewMenus();
  CViewMenus& entry = table.Entry(view.GetRuntimeClass());
  const auto at = static_cast<std::size_t>(slot);
  if (entry.menus[at] != 0) return;
  entry.menus[at] =
      table.Add(BuildViewMenu(table.Menus(), mainMenu, viewMenu, optionsMenu, kWindowMenuFunction));
  entry.menus[at + 1] =
      table.Add(BuildViewMenu(table.Menus(), mainMenu, viewMenu, optionsMenu, kWindowMenuClass));
}

CViewerQualityModel* CViewContext::QualityModel() const {
  CMrvDocument* document = GetDocument();
  CEnvironment* environment = document ? document->GetEnvironment() : nullptr;
  CEnvProject* project = environment ? environment->GetCurrentProject() : nullptr;
  return project ? project->GetQualityModel() : nullptr;
}

std::vector<CFactorItem*> CViewContext::Factors() const {
  CViewerQualityModel* model = QualityModel();
  if (!model) return {};
  std::unique_ptr<CIterator<CFactorItem*>> factors(
      model->NewFactorIterator(GetDocument()->GetModelKind()));
  return factors ? DrainIterator(*factors) : std::vector<CFactorItem*>{};
}

void CViewContext::SetCurrentItemName(int itemKind, const std::wstring& name) {
  CMrvDocument* document = GetDocument();
  CEnvironment* environment = document ? document->GetEnvironment() : nullptr;
  if (!environment || PairSlot(document->GetKind()) < 0) return;
  CCurrentItem& item = environment->CurrentItem(document->GetKind());
  item.kind = itemKind;
  item.scope = document->GetModelKind();
  item.name = name;
}

std::wstring CViewContext::GetCurrentItemName(int itemKind) const {
  CMrvDocument* document = GetDocument();
  CEnvironment* environment = document ? document->GetEnvironment() : nullptr;
  if (!environment || PairSlot(document->GetKind()) < 0) return {};
  return environment->GetItemNameForKind(environment->CurrentItem(document->GetKind()), itemKind);
}

void CViewContext::Refresh() {
  std::wstring name = GetCurrentItemName(CCurrentItem::kFactor);
  if (name.empty()) {
    const std::vector<CFactorItem*> factors = Factors();
    if (!factors.empty()) name = factors.front()->GetName();
  }
  if (name.empty()) name = AllItems();
  m_currentItemName = name;
  SetCurrentItemName(CCurrentItem::kFactor, name);
}

void CViewContext::GetItemNames(std::wstring& first, std::wstring& second) const {
  first = m_currentItemName;
  second.clear();
}

void CViewContext::SelectItemNames(const std::wstring& first, const std::wstring& second) {
  (void)second;
  if (first == m_currentItemName) return;
  const winkit::WaitCursor wait;
  m_currentItemName = first;
  SetCurrentItemName(CCurrentItem::kFactor, first);
  OnContextChanged();
}

void CViewContext::FillSelectorTree(CSelectorNode& root) {
  CSelectorNode& category = root.AddChild({}, {});
  const std::vector<CFactorItem*> factors = Factors();
  bool known = m_currentItemName == AllItems();
  for (CFactorItem* factor : factors) {
    category.AddChild(factor->GetName(), factor->GetName());
    known = known || factor->GetName() == m_currentItemName;
  }
  category.AddChild(AllItems(), AllItems());
  if (!known) m_currentItemName = factors.empty() ? AllItems() : factors.front()->GetName();
}

CFactorItem* CViewContext::GetQualityItem() const {
  if (m_currentItemName.empty()) return nullptr;
  CViewerQualityModel* model = QualityModel();
  return model ? model->FindFactor(m_currentItemName, GetDocument()->GetModelKind()) : nullptr;
}

std::unique_ptr<CIterator<CMetricItem*>> CViewContext::NewDefaultMetricIterator() const {
  CViewerQualityModel* model = QualityModel();
  if (!model) return std::make_unique<CVectorIterator<CMetricItem*>>(std::vector<CMetricItem*>{});
  return std::unique_ptr<CIterator<CMetricItem*>>(
      model->NewUsedMetricIterator(GetDocument()->GetModelKind()));
}

std::unique_ptr<CIterator<CCriterionItem*>> CViewContext::NewDefaultCriterionIterator() const {
  CViewerQualityModel* model = QualityModel();
  if (!model)
    return std::make_unique<CVectorIterator<CCriterionItem*>>(std::vector<CCriterionItem*>{});
  return std::unique_ptr<CIterator<CCriterionItem*>>(
      model->NewCriterionIterator(GetDocument()->GetModelKind()));
}

std::unique_ptr<CIterator<CMetricItem*>> CViewContext::NewMetricIterator() const {
  if (CFactorItem* factor = GetQualityItem())
    return std::unique_ptr<CIterator<CMetricItem*>>(factor->NewMetricIterator());
  return NewDefaultMetricIterator();
}

std::unique_ptr<CIterator<CCriterionItem*>> CViewContext::NewCriterionIterator() const {
  if (CFactorItem* factor = GetQualityItem())
    return std::unique_ptr<CIterator<CCriterionItem*>>(factor->NewCriterionIterator());
  return NewDefaultCriterionIterator();
}

void CViewContext::UpdateFrameMenu(winkit::View& view) {
  CViewerApp* app = ViewerAppOf(view);
  if (!app) return;
  const CViewMenus* menus = app->ViewMenus().Find(view.GetRuntimeClass());
  auto* document = dynamic_cast<CMrvDocument*>(view.GetDocument());
  CEnvironment* environment = app->GetEnvironment();
  if (document && environment) {
    std::string name = Narrow(mvviewer::LoadViewerString(environment->TranslateCommandId(
        static_cast<uint32_t>(m_nViewNameId), document->GetWorkspace())));
    if (const std::string path = GetViewFilePath(); !path.empty())
      name += " - " + GetFileName(MakeNormalizedPath(path));
    document->SetViewName(name);

    uint32_t chosen = 0;
    if (const int slot = PairSlot(document->GetKind()); menus && slot >= 0) {
      CWorkSpace* workspace = document->GetRole() == DocumentRole::kWorkspace
                                  ? document->GetWorkspace()
                                  : environment->GetCurrentWorkspace();
      const bool classes = workspace && workspace->GetKind() == kDocumentKindClass;
      chosen = menus->menus[static_cast<std::size_t>(slot + (classes ? 1 : 0))];
    }
    if (chosen && environment->GetEmbeddedDocument()) {
      if (winkit::Menu* menu = app->Menus().FindMenu(chosen)) {
        if (winkit::MenuItem* save = menu->FindCommand(kCommandSave)) {
          save->id = kCommandUpdate;
          save->text = Narrow(mvviewer::LoadViewerString(kStringUpdateItem));
        }
      }
    }
    document->SetDefaultMenu(chosen);
  }
  if (winkit::ChildFrame* frame = view.GetParentFrame())
    frame->menuId = document ? document->GetDefaultMenu() : 0;
  if (auto* main = dynamic_cast<CMrvMainFrame*>(app->MainFrame())) main->UpdateMenuFromActive();
}

void CViewContext::RefreshSelectorBar() {
  CMrvDocument* document = GetDocument();
  auto* app = document ? dynamic_cast<CViewerApp*>(&document->App()) : nullptr;
  if (auto* main = app ? dynamic_cast<CMrvMainFrame*>(app->MainFrame()) : nullptr)
    main->RefreshSelectorBar();
}

CViewContext* GetViewContext(QWidget* window) { return dynamic_cast<CViewContext*>(window); }

}  // namespace mvshell
