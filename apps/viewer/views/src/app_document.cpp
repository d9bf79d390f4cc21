/*
 * Presents the application-wide quality results: a document with a fixed title, on which Save and
 * Save As stay disabled, and a two-column list naming each application-scope factor beside its
 * category. The list reads the quality model of the project when it is first set up. Setting a
 * path or starting a new document leads back to the same title, taken from the viewer strings.
 */
#include "mvviews/app_document.h"

#include "mvshell/list_fill.h"
#include "mvshell/paths.h"
#include "mvviewer/project.h"
#include "mvviewer/quality.h"
#include "mvviewer/text.h"
#include "mvviews/kiviat_views.h"
#include "winkit/cursors.h"

namespace mvviews {

WINKIT_IMPLEMENT_DYNCREATE(CAppDocument, mvshell::CMrvDocument)
WINKIT_IMPLEMENT_DYNCREATE(CAppReport, mvshell::CMrvListView)

namespace {

constexpr uint32_t kCmdFileSave = 57603;
constexpr uint32_t kCmdFileSaveAs = 57604;
// Ended by a 0, since GetOptionPages hands out a bare pointer without a length.
constexpr uint32_t kReportPages[] = {300, 345, 0};

std::string Text(unsigned id) { return mvshell::Narrow(mvviewer::LoadViewerString(id)); }

}  // namespace

CAppDocument::CAppDocument() {
  SetKind(mvshell::kDocumentKindApplication);
  for (const uint32_t id : {kCmdFileSave, kCmdFileSaveAs})
    OnUpdate(id, [](winkit::CmdUI& ui) { ui.Enable(false); });
}

bool CAppDocument::OnNewDocument() {
  if (!mvshell::CMrvDocument::OnNewDocument()) return false;
  UpdateTitle();
  return true;
}

void CAppDocument::SetPathName(std::string path) {
  // The path only: the window keeps its own title.
  winkit::Document::SetPathName(std::move(path));
  // Comes last because the window kit's SetPathName titles the document after the path, which
  // would otherwise replace the report's title.
  UpdateTitle();
}

void CAppDocument::UpdateTitle() { SetTitleText(Text(kStringApplicationResults)); }

CAppReport::CAppReport() : mvshell::CViewContext(kStringQualityReport) {}

void CAppReport::OnInitialUpdate() {
  mvshell::RegisterMenusFromTable("CAppReport", *this, *this);
  mvshell::CMrvListView::OnInitialUpdate();
  Fill();
}

const uint32_t* CAppReport::GetOptionPages() const { return kReportPages; }

void CAppReport::Fill() {
  const winkit::WaitCursor wait;
  const CViewerProject* project = ApplicationOf(*this);
  CViewerQualityModel* model = project ? project->GetQualityModel() : nullptr;
  const std::vector<CFactorItem*> factors =
      model ? DrainNewIterator(model->NewFactorIterator(kScopeBitApplication))
            : std::vector<CFactorItem*>{};
  // No project, no quality model and no application factor all end here: the list is given neither
  // headings nor rows.
  if (factors.empty()) {
    mvshell::FillListWithRows(*this, {}, {});
    return;
  }
  std::vector<mvshell::CListColumnDesc> columns(2);
  const unsigned headings[] = {kStringReportColumn, kStringClassColumn};
  for (size_t c = 0; c < columns.size(); ++c) {
    columns[c].mask = mvshell::CListColumnDesc::kText | mvshell::CListColumnDesc::kFormat |
                      mvshell::CListColumnDesc::kWidth;
    columns[c].text = Text(headings[c]);
    columns[c].format = mvshell::kColumnFormatLeft;
    columns[c].width = -1;
  }
  std::vector<std::vector<std::string>> rows;
  for (CFactorItem* factor : factors) {
    // project cannot be null in this loop, because factors come only from a model and the model
    // only from a project. A factor without a category still gets its row, with kNoCategoryText
    // beside it.
    const CCategoryItem* category = project->GetApplicationFactorCategory(factor);
    rows.push_back({mvshell::Narrow(factor->GetName()),
                    category ? mvshell::Narrow(category->GetName()) : kNoCategoryText});
  }
  mvshell::FillListWithRows(*this, columns, rows);
}

}  // namespace mvviews
