// The document of one function's control graph: built through the open project, then structured
// or reduced as the display options say, reduced further or shown as built again on command,
// with the node its views select shared with the other documents' views (notification 33019).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mvshell/option_pages.h"
#include "mvviewer/errors.h"
#include "mvviews/component_document.h"
#include "mvviews/control_graph_document.h"
#include "winkit/form.h"

class CControlGraph;
class CControlGraphEngine;
class CControlGraphLCode;
class CViewerQualityModel;

namespace mvviews {

// The radio options of the reduction mode, in the order whose index maps to the mode.
inline constexpr uint32_t kOptionSourceStructure = 32918;
inline constexpr uint32_t kOptionStructuredView = 32919;
inline constexpr uint32_t kOptionReductionThenStructured = 32920;
inline constexpr uint32_t kOptionCompleteReduction = 32921;
inline constexpr uint32_t kOptionStructuredThenFull = 32922;

// The document's commands.
inline constexpr uint32_t kCmdStructureGraph = 32283;
inline constexpr uint32_t kCmdFullReduction = 32284;
inline constexpr uint32_t kCmdStepReduction = 32285;
inline constexpr uint32_t kCmdInitialGraph = 32204;

// What a rebuild applies after building the graph.
enum ReductionMode {
  kModeAsBuilt = 0,                  // nothing
  kModeStructured = 1,               // Structure
  kModeStructuredThenFull = 2,       // Structure, then ReduceFully
  kModeReductionThenStructured = 3,  // ReduceOneStep, then Structure
  kModeFullReduction = 4,            // ReduceFully
};

// The mode the display options choose (kModeAsBuilt when none is set).
int ReductionModeOfOptions(const mvshell::CEnvironment* env);

class CIntStructDocument : public CComponentDocument,
                           public CControlGraphDocument,
                           public mvshell::CModifiedFlagObserver {
  WINKIT_DECLARE_DYNAMIC(CIntStructDocument)
 public:
  CIntStructDocument();
  ~CIntStructDocument() override;

  mvshell::DocumentRole GetRole() const override {
    return mvshell::DocumentRole::kInternalStructure;
  }
  bool OnOpenDocument(const std::string& path) override;
  // Setting the flag reads the mode again and rebuilds (the options sheet sets and clears it on
  // every open document when options are applied).
  void OnModifiedFlagChanged(bool modified) override;

  // The current function's graph, with the mode's operations applied; empty for no function,
  // an external one or a declaration entry. The graph's messages go to the Messages bar.
  virtual void Rebuild();
  virtual void ReduceOneStep();
  virtual void ReduceFully();
  virtual void Structure();
  // Back to the graph as built.
  virtual void ShowInitial();

  // CControlGraphDocument
  CControlGraph* GetControlGraph() const override;
  int GetCurrentNode() const override { return currentNode_; }
  void SelectNode(int node) override;

  int GetPreviousNode() const override { return previousNode_; }
  int GetReductionMode() const { return mode_; }
  // Whether the four commands apply: a current element that is no group, of a component that is
  // not external.
  bool CanReduce() const;

 private:
  void OnSubjectFollowed() override;
  void OnNodeSelected(mvshell::CViewerNotification* record);
  // The graph emptied, on the current project's engine.
  CControlGraphLCode* ClearedGraph();
  template <class Operation>
  void ApplyCommand(Operation&& operation);
  // The graph's messages of the last step kept; the kept ones to the Messages bar.
  void KeepGraphMessages();
  void ShowGraphMessages();

  std::unique_ptr<CControlGraphLCode> graph_;
  const CControlGraphEngine* graphEngine_ = nullptr;  // the engine the graph was made on
  int mode_ = kModeAsBuilt;
  int previousNode_ = 0;
  int currentNode_ = 0;
  std::vector<CErrorRecord> kept_;
};

// The lines of the "Intrinsic characteristics" list: characteristics 6 to 33 that the quality
// model has a function metric for, as "name\t= value" in integer form; 13 at -3 reads 32767,
// other values that are not positive are left out.
std::vector<std::wstring> IntrinsicCharacteristicLines(const CControlGraph& graph,
                                                       const CViewerQualityModel& model);

inline constexpr uint32_t kDialogIntrinsicCharacteristics = 123;
inline constexpr int32_t kListCharacteristics = 1072;

// "Intrinsic characteristics": the lines above for a graph, in a list with one tab stop.
class CIntrinsicCharacteristicsDlg : public winkit::Dialog {
 public:
  // Neither is owned; a missing one leaves the list empty.
  CIntrinsicCharacteristicsDlg(winkit::Application& app, const CControlGraph* graph,
                               const CViewerQualityModel* model, QWidget* parent = nullptr);

 protected:
  bool OnInitDialog() override;

 private:
  const CControlGraph* graph_;
  const CViewerQualityModel* model_;
};

}  // namespace mvviews
