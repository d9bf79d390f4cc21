// The viewer's child frame: splitter client, activation, reception switch, view switch and tips.
#include <algorithm>
#include <memory>
#include <string>

#include "mvshell/app.h"
#include "mvshell/display_settings.h"
#include "mvshell/document.h"
#include "mvshell/environment.h"
#include "mvshell/main_frame.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvshell/splitter.h"
#include "mvviewer/project.h"
#include "mvviewer/quality.h"
#include "mvviewer/text.h"
#include "mvviewer/workspace.h"
#include "winkit/command.h"
#include "winkit/cursors.h"

namespace mvshell {

namespace {

constexpr unsigned kStringNoReception = 16011;  // "NON RECEPTION"
constexpr unsigned kStringReception = 16012;    // "RECEPTION"
// The width the first pane starts with; the splitter gives the frame's whole width to a lone
// pane anyway.
constexpr int kFirstPaneWidth = 400;
constexpr uint32_t kCommandSplit = 57653;  // Window > Split

}  // namespace

CMrvChildFrame::CMrvChildFrame() {
  OnCommand(kCommandClose, [this](winkit::Command&) { close(); });
  OnCommand(kCommandReception, [this](winkit::Command&) { OnReception(); });
  CommandTarget::OnUpdate(kCommandReception, [this](winkit::CmdUI& ui) {
    CMrvDocument* document = ActiveViewerDocument();
    if (!document) {
      // Without a document only the check mark is cleared; the enabled state is not touched here.
      ui.SetCheck(0);
      return;
    }
    // The document stores the opposite of what the menu shows: checked means that reception is on.
    // Documents of class CAppDocument cannot switch it, so the command is disabled for them.
    ui.SetCheck(document->GetNoReception() ? 0 : 1);
    ui.Enable(!IsDocumentOfClass(*document, "CAppDocument"));
  });
  // Split shows the active view's companion beside it; again, the companion goes.
  OnCommand(kCommandSplit, [this](winkit::Command&) {
    if (!splitter_) return;
    if (splitter_->ColumnCount() > 1) {
      // The active pane stays.
      splitter_->DeleteColumn(splitter_->ColumnOf(GetActiveView()) == 0 ? 1 : 0);
      return;
    }
    splitter_->SplitColumn(splitter_->width() / 2);
  });
  CommandTarget::OnUpdate(kCommandSplit, [this](winkit::CmdUI& ui) {
    if (!splitter_) {
      ui.Enable(false);
      return;
    }
    // The active pane may be empty or hold a view without a companion. Split is then disabled,
    // unless a second column is already open and can be closed.
    const CCompanionView* own = CompanionOf(splitter_->GetActivePane());
    ui.SetCheck(splitter_->ColumnCount() > 1 ? 1 : 0);
    ui.Enable(splitter_->ColumnCount() > 1 || (own && own->GetCompanionViewClass()));
  });
  OnCommandRange(kFirstViewCommand, kLastViewCommand,
                 [this](winkit::Command& command) { OnSwitchView(command.Id()); });
  OnUpdateRange(kFirstViewCommand, kLastViewCommand,
                [this](winkit::CmdUI& ui) { UpdateSwitchView(ui); });
}

// Null when the running application is not a CViewerApp, so callers check the result.
CEnvironment* CMrvChildFrame::Environment() const {
  auto* viewer = dynamic_cast<CViewerApp*>(&App());
  return viewer ? viewer->GetEnvironment() : nullptr;
}

CMrvDocument* CMrvChildFrame::ActiveViewerDocument() const {
  return dynamic_cast<CMrvDocument*>(GetActiveDocument());
}

bool CMrvChildFrame::OnCreateClient(const winkit::CreateContext& context) {
  // Refusing here leaves splitter_ unset, which is why the split and view switch handlers test it
  // first.
  if (!context.viewClass || !context.document) return false;
  splitter_ = new CMrvSplitterWnd(*this, this);
  setWidget(splitter_);
  return splitter_->CreateView(0, *context.viewClass, *context.document, kFirstPaneWidth);
}

// Acts only on gaining activation. The status pane belongs to the main frame and is shared by the
// child frames, so the one that becomes active has to write its own document's state there.
void CMrvChildFrame::OnMDIActivate(bool activate) {
  if (!activate) return;
  CMrvDocument* document = ActiveViewerDocument();
  if (CEnvironment* environment = Environment(); document && environment)
    environment->SendNotification(kNotifyActivated,
                                  std::make_unique<CViewerNotification>(document));
  UpdateReceptionPane();
}

void CMrvChildFrame::UpdateReceptionPane() const {
  auto* main = dynamic_cast<CMrvMainFrame*>(App().MainFrame());
  if (!main) return;
  const CMrvDocument* document = ActiveViewerDocument();
  if (!document) {
    main->SetStatusPaneText(" ");
    return;
  }
  main->SetStatusPaneText(Narrow(mvviewer::LoadViewerString(
      document->GetNoReception() ? kStringNoReception : kStringReception)));
}

void CMrvChildFrame::OnReception() {
  CMrvDocument* document = ActiveViewerDocument();
  if (!document) return;
  CEnvironment* environment = Environment();
  // A frozen component window gives way to an unfrozen one of its class and kind.
  if (document->GetNoReception() && environment &&
      IsDocumentOfClass(*document, "CComponentDocument") &&
      environment->ActivateExistingDocument(document->GetRuntimeClass(), document->GetKind())) {
    document->OnCloseDocument();
    // The document has just been closed and must not be used any more, so the toggle below is
    // skipped.
    return;
  }
  document->SetNoReception(document->GetNoReception() ? 0 : 1);
  UpdateReceptionPane();
}

namespace {

// The metric a coverage distribution shows: the function metric of the built-in index.
CMetricItem* CoverageMetric(const CEnvironment* environment, uint32_t id) {
  const CEnvProject* project = environment ? environment->GetCurrentProject() : nullptr;
  const CViewerQualityModel* model = project ? project->GetQualityModel() : nullptr;
  if (!model) return nullptr;
  return model->FindMetricByIndex(id == CMrvChildFrame::kCommandIbDistribution ? kBuiltinIB
                                                                               : kBuiltinDDP);
}

// The metric of the document kind's current item among the view's default metrics, else the
// last of them.
CMetricItem* CurrentOrLastMetric(const CViewContext& context) {
  const std::wstring wanted = context.GetCurrentItemName(CCurrentItem::kMetric);
  const std::unique_ptr<CIterator<CMetricItem*>> metrics = context.NewDefaultMetricIterator();
  CMetricItem* examined = nullptr;
  if (!metrics) return nullptr;
  metrics->Reset();
  while (metrics->HasNext()) {
    examined = metrics->Next();
    if (examined && examined->GetName() == wanted) break;
  }
  return examined;
}

// Whether the document's workspace belongs to a project whose test workspace holds a test.
bool HasTestWorkspace(const CMrvDocument* document) {
  const CWorkSpace* workspace = document ? document->GetWorkspace() : nullptr;
  const auto* project =
      workspace ? dynamic_cast<CViewerProject*>(workspace->GetProject()) : nullptr;
  if (!project) return false;
  const std::unique_ptr<CIterator<CObject*>> tests(project->NewActiveTestIterator());
  return tests && tests->Count() > 0;
}

}  // namespace

// Replaces the active pane with the view the command stands for and, for a metric chart, sets the
// metric it shows.
void CMrvChildFrame::OnSwitchView(uint32_t id) {
  // Cleared before the checks that may return early; only the two coverage commands set it again.
  // UpdateSwitchView relies on it to tell a coverage chart from a plain metric chart, as both use
  // the same view class.
  m_bCoverageDistribution = 0;
  auto* viewer = dynamic_cast<CViewerApp*>(&App());
  if (!viewer || !splitter_) return;
  const bool coverage = id == kCommandIbDistribution || id == kCommandDdpDistribution;
  const bool metricChart =
      coverage || id == kCommandMetricDistribution || id == kCommandClassMetricDistribution;
  CMetricItem* coverageMetric = nullptr;
  if (coverage) {
    m_bCoverageDistribution = 1;
    coverageMetric = CoverageMetric(Environment(), id);
  }
  const winkit::RuntimeClass* viewClass =
      viewer->GetDisplaySettings().GetViewClass(coverage ? kCommandMetricDistribution : id);
  if (!viewClass) return;
  const winkit::WaitCursor wait;
  if (!splitter_->ReplaceActivePane(*viewClass) || !metricChart) return;
  // Fetched after the replacement, because the view that was active before it is no longer the one
  // in the pane.
  winkit::View* view = GetActiveView();
  auto* chart = dynamic_cast<CMetricChartView*>(view);
  const CViewContext* context = GetViewContext(view);
  if (!chart || !context) return;
  chart->SetMetric(coverage ? coverageMetric : CurrentOrLastMetric(*context), true);
}

// Sets the radio mark on the command whose view is showing. The call graph and the coverage charts
// also get their enabled state here, from the project's call relations and from the presence of
// tests.
void CMrvChildFrame::UpdateSwitchView(winkit::CmdUI& ui) const {
  auto* viewer = dynamic_cast<CViewerApp*>(&App());
  CEnvironment* environment = Environment();
  uint32_t id = ui.Id();
  if (id == kCommandCallGraph) {
    CEnvProject* project = environment ? environment->GetCurrentProject() : nullptr;
    ui.Enable(project && project->HasCallRelations() != 0);
  }
  const bool coverage = id == kCommandIbDistribution || id == kCommandDdpDistribution;
  if (coverage) {
    ui.Enable(HasTestWorkspace(ActiveViewerDocument()));
    // Only the local id is replaced, for the class lookup. ui.Id() still names the real command
    // and is what the tests below compare.
    id = kCommandMetricDistribution;
  }
  const winkit::RuntimeClass* viewClass =
      viewer ? viewer->GetDisplaySettings().GetViewClass(id) : nullptr;
  const winkit::ChildFrame* active = viewer ? viewer->GetActiveMDIChild() : nullptr;
  winkit::View* view = active ? active->GetActiveView() : nullptr;
  // Each view class has one runtime class object, so comparing addresses is enough.
  bool mark = viewClass && view && &view->GetRuntimeClass() == viewClass;
  if (mark && (ui.Id() == kCommandMetricDistribution || ui.Id() == kCommandClassMetricDistribution))
    mark = m_bCoverageDistribution != 1;
  if (mark && coverage) {
    const auto* chart = dynamic_cast<const CMetricChartView*>(view);
    const wchar_t* shown = ui.Id() == kCommandIbDistribution ? L"IB" : L"DDP";
    mark = m_bCoverageDistribution == 1 && chart && chart->GetMetricName() == shown;
  }
  ui.SetRadio(mark);
}

// The string holds two texts split by a newline, and the tip is the part after the first one:
// "Shows the graph\nGraph" gives "Graph". Without a newline there is no tip.
std::string CMrvChildFrame::OnToolTipText(uint32_t id) const {
  const CEnvironment* environment = Environment();
  const uint32_t shown = environment ? environment->TranslateCommandId(id) : id;
  std::string text = App().LoadString(shown);
  const std::size_t newline = text.find('\n');
  if (newline == std::string::npos) return {};
  text.erase(0, newline + 1);
  // At most 80 characters, never a character cut in two.
  size_t chars = 0;
  size_t cut = 0;
  while (cut < text.size() && chars < kToolTipLength) {
    // Takes the first byte of a character; the inner loop then takes its continuation bytes, those
    // of the form 10xxxxxx. An "é", stored as C3 A9, moves cut by 2 and chars by 1.
    ++cut;
    while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) ++cut;
    ++chars;
  }
  text.resize(cut);
  return text;
}

}  // namespace mvshell
