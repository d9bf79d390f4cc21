/*
 * Opens a project for the viewer and builds the columns that its function and class lists can
 * show. OpenProject wires the collaborators into a CEnvProject, opens it and reports the messages
 * gathered on the way. Load makes sure there is a configuration reader, lets the base class load,
 * and only then builds the columns, which partly come from the quality model. The project owns the
 * columns; lookups hand out plain pointers that last until the next rebuild or Unload.
 */
#include <memory>

#include "hostproj/project.h"
#include "mvviewer/project.h"
#include "mvviewer/text.h"
#include "platform/settings.h"

namespace {

// The fixed columns of both lists, in order; the class list has no class column.
struct FixedColumn {
  unsigned header;
  unsigned sortKey;
  int format;
  bool inClassList;
};
constexpr FixedColumn kFixedColumns[] = {
    {kFieldNumber, 16000, 2, true}, {kFieldName, 16001, 0, true},  {kFieldFile, 16002, 0, true},
    {kFieldClass, 16071, 0, false}, {kFieldLevel, 16003, 2, true}, {kFieldDate, 0, 0, true},
    {kFieldLine, 0, 2, true},
};
constexpr int kMetricFormat = 2;
constexpr int kCategoryFormat = 0;

// Takes ownership of the iterator and frees it at the end; a null iterator adds nothing.
template <class Item, class Column>
void AppendColumns(CIterator<Item*>* raw, int format, CEnvProject::ColumnList& list) {
  std::unique_ptr<CIterator<Item*>> items(raw);
  while (items && items->HasNext()) list.push_back(std::make_unique<Column>(items->Next(), format));
}

}  // namespace

// Returns null when Open gives 0 or throws CMrvException; other exceptions pass through. The
// results, API root and host are set before Open so that they are in place when it runs.
std::unique_ptr<CEnvProject> CEnvironment::OpenProject(std::wstring path, CMvProject* results,
                                                       CMvApiBase* api,
                                                       std::unique_ptr<CProjectBase> host) {
  auto project = std::make_unique<CEnvProject>(*this, std::move(path));
  project->SetMvProject(results);
  project->SetApiRoot(api);
  project->SetHostProject(std::move(host));
  int opened = 0;
  try {
    opened = project->Open();
  } catch (const CMrvException& error) {
    // A configuration that cannot be read is the user's to mend, not the end of the viewer.
    std::unique_ptr<CIterator<const CErrorRecord*>> messages(project->NewMessageIterator());
    // The gathered messages come first, then the error that stopped the opening.
    DisplayErrors(*messages);
    DisplayError(error.GetRecord());
    return nullptr;
  }
  std::unique_ptr<CIterator<const CErrorRecord*>> messages(project->NewMessageIterator());
  DisplayErrors(*messages);
  if (opened == 0) return nullptr;
  return project;
}

int CEnvProject::Load() {
  // A reader from an earlier load is kept, so the reference file is looked up only while there is
  // none.
  if (!GetConfigurationReader()) {
    std::wstring reference = GetReferenceFile();
    if (reference.empty()) {
      environment_.ShowMessageBox(L"No reference file in registry!!!");
      return 0;
    }
    auto reader = std::make_unique<CPseudoCodeReader>();
    reader->SetPath(std::move(reference));
    SetConfigurationReader(std::move(reader));
  }
  const int loaded = CLoadedProject::Load();
  if (loaded != 0) BuildDefaultColumns();
  return loaded;
}

int CEnvProject::LoadPseudoCodeConfiguration(CPseudoCodeReader& reader) {
  return reader.LoadPseudoCodeConfiguration(GetLanguagePatterns(), plat::SettingsStore::Instance(),
                                            environment_.GetProgramDirectory());
}

void CEnvProject::Unload() {
  // The columns of quality items go with the quality-model wrapper.
  functionColumns_.clear();
  classColumns_.clear();
  functionColumnsBuilt_ = false;
  classColumnsBuilt_ = false;
  // The base class goes last, when no column built on a quality item is left.
  CLoadedProject::Unload();
}

void CEnvProject::BuildDefaultColumns() {
  for (const bool functions : {true, false}) {
    ColumnList& list = functions ? functionColumns_ : classColumns_;
    // Emptied first so that a second build does not double the columns.
    list.clear();
    for (const FixedColumn& fixed : kFixedColumns) {
      if (!functions && !fixed.inClassList) continue;
      list.push_back(std::make_unique<CStaticColumn>(fixed.header, fixed.sortKey, fixed.format));
    }
    if (CViewerQualityModel* model = GetQualityModel()) {
      const int scope = functions ? kScopeBitFunction : kScopeBitClass;
      // Functions draw on the used-metric iterator, classes on the plain metric iterator; the rest
      // is built alike for both.
      AppendColumns<CMetricItem, CMetricColumn>(
          functions ? model->NewUsedMetricIterator(scope) : model->NewMetricIterator(scope),
          kMetricFormat, list);
      AppendColumns<CCriterionItem, CCriteriaColumn>(model->NewCriterionIterator(scope),
                                                     kCategoryFormat, list);
      AppendColumns<CFactorItem, CFactorColumn>(model->NewFactorIterator(scope), kCategoryFormat,
                                                list);
    }
    (functions ? functionColumnsBuilt_ : classColumnsBuilt_) = true;
  }
}

const CEnvProject::ColumnList& CEnvProject::GetColumns(int kind) const {
  // Every kind other than function gets the class list.
  return kind == kComponentKindFunction ? functionColumns_ : classColumns_;
}

// The first column whose name matches exactly wins; null means there is none.
CListColumn* CEnvProject::FindColumn(int kind, const std::wstring& name) const {
  for (const auto& column : GetColumns(kind)) {
    if (column->GetName() == name) return column.get();
  }
  return nullptr;
}

// Selects by dynamic type and keeps the order of the list, so the typed getters below agree with
// GetColumns.
template <class Column>
std::vector<Column*> CEnvProject::ColumnsOf(int kind) const {
  std::vector<Column*> out;
  for (const auto& column : GetColumns(kind)) {
    if (auto* typed = dynamic_cast<Column*>(column.get())) out.push_back(typed);
  }
  return out;
}

std::vector<CStaticColumn*> CEnvProject::GetStaticColumns(int kind) const {
  return ColumnsOf<CStaticColumn>(kind);
}

std::vector<CMetricColumn*> CEnvProject::GetMetricColumns(int kind) const {
  return ColumnsOf<CMetricColumn>(kind);
}

std::vector<CCriteriaColumn*> CEnvProject::GetCriteriaColumns(int kind) const {
  return ColumnsOf<CCriteriaColumn>(kind);
}

std::vector<CFactorColumn*> CEnvProject::GetFactorColumns(int kind) const {
  return ColumnsOf<CFactorColumn>(kind);
}
