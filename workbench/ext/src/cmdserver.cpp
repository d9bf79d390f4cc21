/*
 * Registers the plugin's commands, menus, toolbar and accelerators with the workbench and builds
 * the context menus of its panes. AddContextMenu chooses a popup by the asking component's ident;
 * for other components it finds the quality model behind the item and offers the creation commands
 * that suit it. FindQualityModel and GetQualityObjectKind answer for the first selected item when
 * given null, and the controller uses the former that way. The scope flags of a quality model are
 * worked out once and cached with a reference on the model.
 */
#include "mvplugin/cmdserver.h"

#include <algorithm>
#include <cstring>

#include "hostcommon/ateler.h"
#include "hostcommon/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualityobject.h"
#include "mvplugin/commandtable.h"
#include "mvplugin/controller.h"
#include "mvplugin/dataserver.h"
#include "mvplugin/extension.h"
#include "mvplugin/panes.h"
#include "mvplugin/qualitymodels.h"
#include "mvplugin/wrappers.h"
#include "nubbase/format.h"
#include "nubbase/resource.h"

namespace {

constexpr int kContextMenus = 1015;
constexpr int kCreationMenu = 1028;
constexpr int kBasicMetricMenu = 1040;

// The sub-kinds that answer for the creation menu: the quality objects, then the quality model.
bool IsQualityObjectKind(int kind) {
  static constexpr int kKinds[] = {4, 5, 6, 16, 17, 18, 22, 29, 36, 37, 38, 47};
  return std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds);
}

// A map-object wrapper's sub-kind; -1 for any other model.
int MapObjectKind(IStdModel* model) {
  // The kind is compared before the cast. A null model also gives -1, a value in none of the kind
  // lists, so callers need no null check of their own.
  auto* wrapper = model && model->GetKind() == MrvMapObjectModel::m_nMrvKind
                      ? dynamic_cast<MrvMapObjectModel*>(model)
                      : nullptr;
  return wrapper ? wrapper->GetSubKind() : -1;
}

IStdModel* FirstSelected() {
  IAtelerSelection* selection = WkxGetAtelerSelectionInterface();
  IStdModels* models = selection ? selection->GetModels() : nullptr;
  return models && models->GetCount() > 0 ? models->Item(0) : nullptr;
}

// Appends a popup's items to the menu; a separator never starts the menu nor follows another.
void MergeMenu(winkit::Menu& menu, const std::vector<winkit::MenuItem>& items) {
  // With A and a separator already in the menu, merging separator, B, separator, separator, C
  // gives A, separator, B, separator, C. A separator at the very end is kept.
  for (const winkit::MenuItem& item : items) {
    if (item.kind == winkit::MenuItem::kSeparator &&
        (menu.items.empty() || menu.items.back().kind == winkit::MenuItem::kSeparator))
      continue;
    menu.items.push_back(item);
  }
}

// The result points into the menu's own items, so it is valid only while that menu lives
// unchanged.
const winkit::MenuItem* PopupAt(const winkit::Menu& menu, size_t index) {
  return index < menu.items.size() && menu.items[index].kind == winkit::MenuItem::kPopup
             ? &menu.items[index]
             : nullptr;
}

// The creation grid: rows factor, criteria, metric by columns application, module, class,
// function; and the scope index of each column.
constexpr int kCreationGrid[3][4] = {
    {32801, 32805, 32802, 32803}, {32798, 32806, 32799, 32800}, {32795, 32807, 32796, 32797}};
// Indexes the flags of HasScopeMetrics, which run the other way round: 0 function, 1 class, 2
// module, 3 application.
constexpr int kColumnScope[4] = {3, 2, 1, 0};

// Row (1 factor, 2 criteria, 3 metric) and column (1 application ... 4 function) of a kind, 0
// for no restriction; false for a kind without creation menu.
bool GridPlace(int kind, int& row, int& column) {
  struct Place {
    int kind, row, column;
  };
  static constexpr Place kPlaces[] = {{57, 0, 0}, {29, 1, 0}, {22, 2, 0}, {47, 3, 0},
                                      {5, 1, 1},  {52, 1, 2}, {17, 1, 3}, {37, 1, 4},
                                      {4, 2, 1},  {51, 2, 2}, {16, 2, 3}, {36, 2, 4},
                                      {6, 3, 1},  {53, 3, 2}, {18, 3, 3}, {38, 3, 4}};
  // Kind 16 gives row 2 and column 3, a class criteria; kind 29 gives row 1 and column 0, a factor
  // of whatever scope. On false, row and column are left untouched.
  for (const Place& place : kPlaces) {
    if (place.kind != kind) continue;
    row = place.row;
    column = place.column;
    return true;
  }
  return false;
}

bool IsActiveProjectItem(IStdModel* model) {
  auto* item = dynamic_cast<PrjProjectModel*>(model);
  IAteler* ateler = WkxGetAtelerInterface();
  return item && item->GetSubKind() == 5 && ateler && ateler->GetActiveProject() == item;
}

}  // namespace

CMrvCmdServer::CMrvCmdServer(CMrvDataServer* server, IStdExtension* extension)
    : TsoCmdServer(extension, "Mrv"), m_pDataServer(server) {}

CMrvCmdServer::~CMrvCmdServer() {
  std::map<IStdModel*, std::array<bool, 4>> cache;
  // Emptied before the releases, so that a model destroyed by its last Release cannot lead back
  // into a half-released cache.
  cache.swap(m_scopeCache);
  for (const auto& entry : cache) entry.first->Release();
}

std::string CMrvCmdServer::GetCommandString(int command) {
  char16_t buffer[512];
  // The length counts UTF-16 units, not bytes; zero or less means no text and gives an empty
  // string.
  const int length = NubLoadString(MrvResourceHandle(), static_cast<unsigned>(command), buffer,
                                   static_cast<int>(std::size(buffer)));
  return length > 0 ? nub::ToUtf8(std::u16string(buffer, static_cast<size_t>(length)))
                    : std::string();
}

void CMrvCmdServer::RegisterCommands(IStdExtension*) {
  AddController(new CMrvController(this));
  const int base = MrvState().baseImage;
  for (int i = 0; i < kMrvRegisteredCount; ++i) {
    // The result is used unchecked, so every number in kMrvRegistered, and in kMrvBitmapCommands
    // below, must have an entry in the command table.
    const MrvCommandEntry* entry = MrvFindCommand(kMrvRegistered[i]);
    int image = -1;
    // A strip offset counts from the shared base image: base 100 and offset 7 give 107. Without a
    // base the image is -1. An entry with no offset may name a member of MrvImages instead.
    if (entry->stripOffset >= 0)
      image = base < 0 ? -1 : base + entry->stripOffset;
    else if (entry->statics)
      image = MrvImages().*(entry->statics);
    RegisterAtelerCommand(entry->id, image);
  }
  winkit::Menu bar;
  if (MrvLoadMenu(1016, bar)) RegisterMenuBar(bar);
  m_nToolbar = RegisterAtelerToolbar("Morvane", 32);
  SetAtelerToolbarButtons(m_nToolbar, kMrvToolbar, kMrvToolbarCount);
  ActivateDynamicMenu("Morvane", 34000);
  if (IAtelerImage* images = WkxGetAtelerImageInterface()) {
    for (int i = 0; i < kMrvBitmapCommandCount; ++i) {
      const MrvCommandEntry* entry = MrvFindCommand(kMrvBitmapCommands[i]);
      // Light grey (0x00BBGGRR) is the buttons' transparent colour.
      const int image =
          images->AddBitmap(MrvResource(entry->bitmap).c_str(), 0x00c0c0c0, 0, 0x00ff00ff);
      // A bitmap that could not be added leaves the command without this registration.
      if (image >= 0) RegisterAtelerCommand(entry->id, image);
    }
  }
  std::vector<winkit::Accelerator> keys;
  if (MrvLoadAccelerators(1019, keys)) RegisterAcceleratorTable(keys);
}

// The FILEVIEW, Criteria, Factors and DICTIONARY components each have their own popup and return
// early, even when nothing is added. Anything else falls through to the creation menu, which needs
// an editable quality model file.
void CMrvCmdServer::AddContextMenu(winkit::Menu& menu, IStdModel* model, IStdComponent* asking) {
  if (!model) return;
  winkit::Menu popups;
  if (!MrvLoadMenu(kContextMenus, popups)) return;
  Local2GlobalMenu(popups);
  const std::string ident = asking && asking->GetIdent() ? asking->GetIdent() : "";
  if (ident == "FILEVIEW") {
    if (IsActiveProjectItem(model))
      if (const winkit::MenuItem* popup = PopupAt(popups, 0)) MergeMenu(menu, popup->items);
    return;
  }
  if (ident == "Criteria" || ident == "Factors") {
    static constexpr int kKiviatKinds[] = {3, 15, 19, 35, 46, 50};
    const int kind = MapObjectKind(model);
    if (std::find(std::begin(kKiviatKinds), std::end(kKiviatKinds), kind) != std::end(kKiviatKinds))
      if (const winkit::MenuItem* popup = PopupAt(popups, 1)) MergeMenu(menu, popup->items);
    return;
  }
  if (ident == "DICTIONARY") {
    auto* entry = model->GetKind() == MrvEntityModel::m_nMrvKind
                      ? dynamic_cast<MrvEntityModel*>(model)
                      : nullptr;
    winkit::Menu metric;
    if (entry && entry->GetSubKind() == 2 && MrvLoadMenu(kBasicMetricMenu, metric)) {
      Local2GlobalMenu(metric);
      if (const winkit::MenuItem* popup = PopupAt(metric, 0)) MergeMenu(menu, popup->items);
    }
    return;
  }

  MrvQualityModelModel* quality = FindQualityModel(model);
  MrvQualityModelFileModel* file = quality ? quality->GetQualityModelFile() : nullptr;
  if (!file || !file->IsEditable(0)) return;
  int row = 0;
  int column = 0;
  if (!GridPlace(GetQualityObjectKind(model), row, column)) return;
  winkit::Menu creation;
  if (!MrvLoadMenu(kCreationMenu, creation) || creation.items.empty()) return;
  winkit::Menu popup;
  popup.items = creation.items.front().items;
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= 4; ++c) {
      // A row or column of 0 restricts nothing. For kind 16, row 2 and column 3, only command
      // 32799 can remain, and only if the model has a class metric. For kind 57 all twelve stay,
      // less the columns whose scope has no metrics.
      const bool excluded = (row && row != r) || (column && column != c) ||
                            !HasScopeMetrics(quality, kColumnScope[c - 1]);
      // The grid holds the plugin's own command numbers, so entries must be removed before
      // Local2GlobalMenu changes them.
      if (excluded) popup.RemoveCommand(static_cast<uint32_t>(kCreationGrid[r - 1][c - 1]));
    }
  }
  // The workbench routes the chosen entry by its own number.
  Local2GlobalMenu(popup);
  MergeMenu(menu, popup.items);
}

bool CMrvCmdServer::HasScopeMetrics(MrvQualityModelModel* model, int scope) {
  if (!model || scope < 0 || scope > 3) return false;
  auto found = m_scopeCache.find(model);
  if (found == m_scopeCache.end()) {
    // One walk fills the flags of all four scopes; later questions about the same model are
    // answered from the cache. A wrapper without a quality model is cached with four false flags.
    std::array<bool, 4> flags{};
    if (const CMvQualityModel* quality = model->GetQualityModel()) {
      MvPosition position = quality->GetFirstMetricPosition();
      while (position) {
        const CMvMetric* metric = quality->GetNextMetric(position);
        if (!metric) continue;
        flags[0] = flags[0] || metric->IsFunctionMetric();
        flags[1] = flags[1] || metric->IsClassMetric();
        flags[2] = flags[2] || metric->IsModuleMetric();
        flags[3] = flags[3] || metric->IsApplicationMetric();
      }
    }
    // The cache key is the model's address. Without this reference a freed model's address could
    // be reused by another model, which would then inherit its flags. The destructor gives the
    // reference back.
    model->AddRef();
    found = m_scopeCache.emplace(model, flags).first;
  }
  return found->second[static_cast<size_t>(scope)];
}

MrvQualityModelModel* CMrvCmdServer::FindQualityModel(IStdModel* model) {
  if (!model) model = FirstSelected();
  const int kind = MapObjectKind(model);
  if (IsQualityObjectKind(kind)) {
    auto* object = dynamic_cast<MrvQualityObjectModel*>(model);
    return object ? object->GetQualityModel() : nullptr;
  }
  if (kind == kMrvQualityModelKind) return dynamic_cast<MrvQualityModelModel*>(model);
  // A folder of the Quality pane: its owners up to the quality model.
  while (MrvRefFolderOf(model)) model = model->GetOwner();
  // The climb through folders may end at something else, for example a folder of another tree;
  // that gives null.
  return MapObjectKind(model) == kMrvQualityModelKind ? dynamic_cast<MrvQualityModelModel*>(model)
                                                      : nullptr;
}

int CMrvCmdServer::GetQualityObjectKind(IStdModel* model) {
  if (!model) model = FirstSelected();
  // The filter kind is passed on as it is; GridPlace turns away a kind it does not know.
  if (CRefFolderModel* folder = MrvRefFolderOf(model)) return folder->GetFilterKind();
  const int kind = MapObjectKind(model);
  return IsQualityObjectKind(kind) || kind == kMrvQualityModelKind ? kind : -1;
}
