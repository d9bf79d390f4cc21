/*
 * Keeps the control graph of the document's current function and applies structuring and reduction
 * to it. Rebuild starts afresh in the mode read from the options, while the commands go through
 * ApplyCommand and change the graph as it stands. The graph is tied to the engine of the current
 * project, so ClearedGraph replaces it when that engine changes. Messages gather in kept_ during
 * the work and are shown when it is over. Node selection travels as a notification and is stored
 * when it comes back. The dialog at the end lists the graph's metric values.
 */
#include "mvviews/intstruct_document.h"

#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvviewer/builtin_metrics.h"
#include "mvviewer/components.h"
#include "mvviewer/control_graph_lcode.h"
#include "mvviewer/elements.h"
#include "mvviewer/lcode_graph_engine.h"
#include "mvviewer/project.h"
#include "mvviewer/quality.h"
#include "mvviewer/text.h"
#include "winkit/controls.h"
#include "winkit/cursors.h"

namespace mvviews {

using mvshell::CEnvironment;
using mvshell::CViewerNotification;

WINKIT_IMPLEMENT_DYNCREATE(CIntStructDocument, CComponentDocument)

namespace {

// The built-in characteristics the "Intrinsic characteristics" list shows, and the one whose
// -3 stands for a count too large to hold.
constexpr int kFirstCharacteristic = 6;
// Both ends are included, so the list has at most 28 rows, for indexes 6 to 33.
constexpr int kLastCharacteristic = 33;
constexpr int kSaturatedCharacteristic = 13;
constexpr float kSaturatedValue = -3.0f;
constexpr float kSaturatedShown = 32767.0f;

// The text may stand anywhere in the name: "f_decl" matches, "decl" does not. Rebuild leaves the
// graph empty for such a component.
bool IsDeclarationEntry(const CComponent& component) {
  return component.GetName().find(L"_decl") != std::wstring::npos;
}

}  // namespace

// Without an environment, or with an application that is not a CViewerApp, the graph is shown as
// built.
int ReductionModeOfOptions(const CEnvironment* env) {
  const auto* app = env ? dynamic_cast<const mvshell::CViewerApp*>(&env->App()) : nullptr;
  if (!app) return kModeAsBuilt;
  // The options' order gives the index; the table maps it to the mode.
  static constexpr int kModeOfIndex[] = {kModeAsBuilt, kModeStructured, kModeFullReduction,
                                         kModeStructuredThenFull, kModeReductionThenStructured};
  // The result is a position in this list, so the list and kModeOfIndex must keep the same order.
  // Position 2, for example, is kOptionCompleteReduction and maps to kModeFullReduction; a
  // position outside the table gives kModeAsBuilt.
  const int index = app->GetDisplaySettings().FindSetOption(
      {kOptionSourceStructure, kOptionStructuredView, kOptionCompleteReduction,
       kOptionStructuredThenFull, kOptionReductionThenStructured});
  return index >= 0 && index < static_cast<int>(std::size(kModeOfIndex)) ? kModeOfIndex[index]
                                                                         : kModeAsBuilt;
}

CIntStructDocument::CIntStructDocument() {
  OnCommand(mvshell::kNotifyTestWorkspaces, [this](winkit::Command&) {
    Rebuild();
    UpdateAllViews(nullptr, 0);
  });
  OnCommand(mvshell::kNotifyInternalStructure, [this](winkit::Command& command) {
    OnNodeSelected(command.Record<CViewerNotification>());
  });
  // Ties a command to its operation and its enabled state together, so the four commands share the
  // CanReduce rule. The handlers outlive this constructor, hence the capture of operation by
  // value.
  const auto command = [this](uint32_t id, void (CIntStructDocument::*operation)()) {
    OnCommand(id, [this, operation](winkit::Command&) { (this->*operation)(); });
    OnUpdate(id, [this](winkit::CmdUI& ui) { ui.Enable(CanReduce()); });
  };
  command(kCmdStructureGraph, &CIntStructDocument::Structure);
  command(kCmdFullReduction, &CIntStructDocument::ReduceFully);
  command(kCmdStepReduction, &CIntStructDocument::ReduceOneStep);
  command(kCmdInitialGraph, &CIntStructDocument::ShowInitial);
}

// The graph goes before the project that owns its engine: closing a project closes every
// document first.
CIntStructDocument::~CIntStructDocument() = default;

bool CIntStructDocument::OnOpenDocument(const std::string& path) {
  CComponentDocument::OnOpenDocument(path);
  // The mode must be set before Rebuild, which reads mode_ to choose its steps.
  mode_ = ReductionModeOfOptions(GetEnvironment());
  Rebuild();
  return true;
}

// Setting the flag rereads the options and rebuilds; clearing it leaves the graph alone.
void CIntStructDocument::OnModifiedFlagChanged(bool modified) {
  if (!modified) return;
  mode_ = ReductionModeOfOptions(GetEnvironment());
  Rebuild();
}

CControlGraph* CIntStructDocument::GetControlGraph() const { return graph_.get(); }

// Returns an empty graph bound to the current project's engine, or null when there is no such
// engine. The graph stays owned by graph_, and the pointer is good until the next call that
// changes engine.
CControlGraphLCode* CIntStructDocument::ClearedGraph() {
  CEnvironment* env = GetEnvironment();
  auto* project = env ? dynamic_cast<CViewerProject*>(env->GetCurrentProject()) : nullptr;
  auto* engine =
      project ? dynamic_cast<CLCodeGraphEngine*>(project->GetControlGraphEngine()) : nullptr;
  if (graph_ && graphEngine_ == engine) {
    graph_->Clear();
    return graph_.get();
  }
  // Another project is current: the old graph goes while its engine still lives.
  graph_.reset();
  graphEngine_ = engine;
  if (engine) graph_ = std::make_unique<CControlGraphLCode>(engine->Engine());
  return graph_.get();
}

// The four commands are greyed when there is no current component or it is external.
bool CIntStructDocument::CanReduce() const {
  const CDomainElement* element = GetCurrentElement();
  const CComponent* component = element ? element->GetComponent() : nullptr;
  return component && !component->IsExternal();
}

// Appends copies to kept_, because the graph drops its own list when the next operation starts.
void CIntStructDocument::KeepGraphMessages() {
  if (!graph_) return;
  std::unique_ptr<CIterator<const CErrorRecord*>> messages(graph_->NewMessageIterator());
  while (messages->HasNext())
    if (const CErrorRecord* record = messages->Next()) kept_.push_back(*record);
}

void CIntStructDocument::ShowGraphMessages() {
  // The records move to a local vector first, so the loop does not depend on kept_ while they are
  // shown. Without an environment they are dropped.
  std::vector<CErrorRecord> messages = std::move(kept_);
  kept_.clear();
  CEnvironment* env = GetEnvironment();
  if (!env) return;
  for (const CErrorRecord& record : messages) env->ShowErrorRecord(record);
}

// Starts from nothing: old messages, the node selection and the graph's content go first, so an
// early return leaves an empty graph and not the previous function's. The views are not told here;
// callers that need it call UpdateAllViews.
void CIntStructDocument::Rebuild() {
  kept_.clear();
  previousNode_ = 0;
  currentNode_ = 0;
  CControlGraphLCode* graph = ClearedGraph();
  if (!graph) return;
  const CDomainElement* element = GetCurrentElement();
  auto* function = element ? dynamic_cast<CFunction*>(element->GetComponent()) : nullptr;
  if (!function || function->IsExternal() || IsDeclarationEntry(*function)) return;
  // ClearedGraph returned a graph, which it does only after finding an environment and a
  // CViewerProject, so neither is tested again.
  auto* project = dynamic_cast<CViewerProject*>(GetEnvironment()->GetCurrentProject());
  {
    // The inner block ends the wait cursor before ShowGraphMessages runs.
    winkit::WaitCursor wait;
    const int built = project->PrepareControlGraph(function, *graph);
    // Kept before the result is tested, so the messages of a failed preparation are shown too.
    KeepGraphMessages();
    if (built != 0) {
      // Every step starts a new message list of the graph's: each one's is kept.
      const auto step = [this](int (CControlGraphLCode::*operation)()) {
        (graph_.get()->*operation)();
        KeepGraphMessages();
      };
      // In kModeStructuredThenFull, messages are collected four times: after the preparation,
      // Structure, ReduceFully and Build. kModeAsBuilt falls to the default and gets the layout
      // alone.
      switch (mode_) {
        case kModeStructured: step(&CControlGraphLCode::Structure); break;
        case kModeStructuredThenFull:
          step(&CControlGraphLCode::Structure);
          step(&CControlGraphLCode::ReduceFully);
          break;
        case kModeReductionThenStructured:
          step(&CControlGraphLCode::ReduceOnce);
          step(&CControlGraphLCode::Structure);
          break;
        case kModeFullReduction: step(&CControlGraphLCode::ReduceFully); break;
        default: break;
      }
      step(&CControlGraphLCode::Build);  // the layout
    }
  }
  ShowGraphMessages();
}

// Neither clears the graph nor touches mode_. Commands therefore add up, two single steps reducing
// twice, until the next Rebuild returns to the options' mode.
template <class Operation>
void CIntStructDocument::ApplyCommand(Operation&& operation) {
  if (graph_) {
    winkit::WaitCursor wait;
    operation(*graph_);
    KeepGraphMessages();
    graph_->Build();  // the layout
    KeepGraphMessages();
  }
  // The selection is reset to node 0, as in Rebuild, since a stored number may not fit the changed
  // graph.
  previousNode_ = 0;
  currentNode_ = 0;
  ShowGraphMessages();
  UpdateAllViews(nullptr, 0);
}

void CIntStructDocument::Structure() {
  ApplyCommand([](CControlGraphLCode& graph) { graph.Structure(); });
}

void CIntStructDocument::ReduceOneStep() {
  ApplyCommand([](CControlGraphLCode& graph) { graph.ReduceOnce(); });
}

void CIntStructDocument::ReduceFully() {
  ApplyCommand([](CControlGraphLCode& graph) { graph.ReduceFully(); });
}

void CIntStructDocument::ShowInitial() {
  // The engine's function may be another document's by now: the project selects and loads ours
  // again.
  ApplyCommand([this](CControlGraphLCode& graph) {
    const CDomainElement* element = GetCurrentElement();
    CEnvironment* env = GetEnvironment();
    auto* project = env ? dynamic_cast<CViewerProject*>(env->GetCurrentProject()) : nullptr;
    if (project && element) project->PrepareControlGraph(element->GetComponent(), graph);
  });
}

// Does not set currentNode_ itself: OnNodeSelected does so when the notification reaches this
// document.
void CIntStructDocument::SelectNode(int node) {
  CEnvironment* env = GetEnvironment();
  if (!env) return;
  auto record = std::make_unique<CViewerNotification>(this);
  record->m_pObject = GetCurrentElement();
  record->m_nFlag = node;
  env->SendNotification(mvshell::kNotifyInternalStructure, std::move(record));
}

void CIntStructDocument::OnNodeSelected(CViewerNotification* record) {
  // Accepts a selection this document sent, for its current element, and for another node than the
  // current one. From node 0, choosing 4 stores previous 0 and current 4; choosing 4 again is
  // stopped at the document.
  if (record && record->m_pSenderDoc == this && record->m_pObject == GetCurrentElement() &&
      record->m_nFlag != currentNode_) {
    previousNode_ = currentNode_;
    currentNode_ = record->m_nFlag;
    return;  // the views get it
  }
  SetHandledAtDocument();
}

void CIntStructDocument::OnSubjectFollowed() {
  Rebuild();
  UpdateAllViews(nullptr, 0);
}

// Gives one line per metric the model knows in the language and whose value is above zero, or no
// lines when the graph has no metric table.
std::vector<std::wstring> IntrinsicCharacteristicLines(const CControlGraph& graph,
                                                       const CViewerQualityModel& model) {
  std::vector<std::wstring> lines;
  const CMetricValueTable* values = graph.GetMetricTable();
  if (!values) return lines;
  const auto* lcode = dynamic_cast<const CControlGraphLCode*>(&graph);
  const std::wstring* language = lcode && !lcode->GetSavedWorkingSet().language.empty()
                                     ? &lcode->GetSavedWorkingSet().language
                                     : nullptr;
  // The integer form: the user's separators, no decimals.
  mvviewer::NumberFormat integer = mvviewer::UserNumberFormat();
  integer.decimals = 0;
  for (int index = kFirstCharacteristic; index <= kLastCharacteristic; ++index) {
    const CMetricItem* metric = model.FindMetricByIndex(index, language);
    if (!metric) continue;
    float value = values->Get(index);
    // At index 13 a value of -3 is listed as 32767. At another index -3 fails the test below and
    // is left out, as are zero and NaN.
    if (index == kSaturatedCharacteristic && value == kSaturatedValue)
      value = kSaturatedShown;
    else if (!(value > 0.0f))
      continue;
    lines.push_back(metric->GetName() + L"\t= " +
                    mvviewer::FormatMetricValue(value, false, integer));
  }
  return lines;
}

CIntrinsicCharacteristicsDlg::CIntrinsicCharacteristicsDlg(winkit::Application& app,
                                                           const CControlGraph* graph,
                                                           const CViewerQualityModel* model,
                                                           QWidget* parent)
    : winkit::Dialog(app, kDialogIntrinsicCharacteristics, parent), graph_(graph), model_(model) {}

bool CIntrinsicCharacteristicsDlg::OnInitDialog() {
  const bool done = winkit::Dialog::OnInitDialog();
  // The lines hold a tab between name and value, and this stop lines the values up.
  constexpr int kTabStop = 130;  // dialog units
  auto* list = Controls().ControlAs<QListWidget>(kListCharacteristics);
  if (!list) return done;
  if (auto* tabbed = dynamic_cast<winkit::ListBox*>(list))
    tabbed->SetTabStops({Controls().Units().X(kTabStop)});
  list->clear();
  // The list is already cleared, so a missing graph or model leaves it empty.
  if (!graph_ || !model_) return done;
  std::uint64_t row = 0;
  for (const std::wstring& line : IntrinsicCharacteristicLines(*graph_, *model_))
    winkit::AddListRow(*list, mvshell::Narrow(line), row++);
  return done;
}

}  // namespace mvviews
