// A function's control graph as pseudo-code: one line per node that is not hidden (a "*CD*" or
// "*SD*" node's alternative on a line of its own before it) in the words of a language pattern,
// indented by nesting, with source-line or instruction numbers before it. The lines of the
// document's current node and its block are selected; a click makes a line's node current, so
// the selection never shows what the mouse did by itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mvshell/list_view.h"
#include "winkit/runtime.h"

class CControlGraph;
class CControlNode;
class CLanguagePattern;
class CLanguagePatterns;

namespace mvshell {
class CDisplaySettings;
}

namespace mvviews {

class CControlGraphDocument;

class CCompPseudoCodeView : public mvshell::CMrvListView {
  WINKIT_DECLARE_DYNAMIC(CCompPseudoCodeView)
 public:
  static constexpr int kViewNameId = 168;  // "Pseudo code"
  // The number modes' commands, also their display options.
  static constexpr uint32_t kCmdNoNumbers = 59456;
  static constexpr uint32_t kCmdLineNumbers = 32150;
  static constexpr uint32_t kCmdInstructionNumbers = 32153;
  static constexpr uint32_t kCmdStyle = 32141;

  CCompPseudoCodeView();
  ~CCompPseudoCodeView() override;

  // The graph of the view's internal-structure document; null without one.
  CControlGraph* GetControlGraph() const;
  void FillList();
  // Appends the number texts, the line texts and the nodes of one node's lines.
  void MakeNodeLines(CControlNode& node, std::vector<std::string>& numbers,
                     std::vector<std::wstring>& lines, std::vector<CControlNode*>& nodes) const;
  // Mode 1 the source line, mode 2 the instruction number; empty for mode 0 or a number 0.
  static std::string NumberText(int mode, const CControlNode& node);
  void UpdateHighlight();

  // Not owned: the project's patterns hold it. Null shows each node's label alone.
  CLanguagePattern* GetPattern() const { return m_pPattern; }
  void SetPattern(CLanguagePattern* pattern) { m_pPattern = pattern; }
  // The language patterns of the current project; null without one.
  const CLanguagePatterns* GetLanguagePatterns() const;
  int GetNumberMode() const { return m_nNumberMode; }
  int GetCurrentLine() const { return m_nCurrentLine; }

  void OnInitialUpdate() override;
  void Fill() override { FillList(); }

  // Saved state: the number mode as one 32-bit little-endian value.
  std::string SaveState() const override;
  // Refused (false) for a text of another length; a mode other than 1 or 2 becomes 0.
  bool LoadState(const std::string& state) override;

  // View context.
  const uint32_t* GetOptionPages() const override;
  void OnContextChanged() override {}
  void GetItemNames(std::wstring& first, std::wstring& second) const override;
  void SelectItemNames(const std::wstring& /*first*/, const std::wstring& /*second*/) override {}
  void FillSelectorTree(mvshell::CSelectorNode& /*root*/) override {}
  int DependsOnWorkspace() const override { return 0; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CControlGraphDocument* GraphDocument() const;
  mvshell::CDisplaySettings* Settings() const;
  // The mode of the display options: 1 or 2 when set first, else 0.
  int NumberModeOfOptions() const;
  void SetNumberMode(int mode);
  void ChooseStyle();
  bool OnLineChanging(int row, uint32_t oldState, uint32_t newState);
  // Selects or deselects the lines of a node and of its block.
  void MarkNode(int number, bool select);
  // The list rows of a node.
  std::vector<int> RowsOf(const CControlNode* node) const;

  int m_nCurrentLine = -1;
  int m_nNumberMode = 0;
  CLanguagePattern* m_pPattern = nullptr;
  int m_bInitialized = 0;
  // Set while the view changes the list's selection itself.
  int m_bOwnChange = 0;
};

}  // namespace mvviews
