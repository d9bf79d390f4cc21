// The source window of a component: every line of the element's source file, numbered, read
// through the installation's encoding script (get_lines), with the component's first line (or
// the line of the control graph node its internal-structure window selects) selected. A file
// not where the results say is looked for in the project's directories, for a class also in
// the INCLUDE directories, and last through a file chooser; the chosen path is kept.
#pragma once

#include <string>
#include <vector>

#include "mvshell/list_view.h"
#include "winkit/dc.h"
#include "winkit/runtime.h"

class CDomainElement;
class CViewerSourceFile;

namespace mvshell {
class CEnvironment;
}
namespace winkit {
class DialogDriver;
}

namespace mvviews {

// The lines of the file as the encoding script's get_lines gives them (the path is its one
// word). False when the script fails: its message is shown in a message box and lines stays
// empty.
bool ReadSourceLines(mvshell::CEnvironment& env, const std::string& path,
                     std::vector<std::string>& lines);
// The same for the program in programDir, the message box asked through dialogs.
bool ReadSourceLines(const std::string& programDir, winkit::DialogDriver& dialogs,
                     const std::string& title, const std::string& path,
                     std::vector<std::string>& lines);

class CCompSourceView : public mvshell::CMrvListView {
  WINKIT_DECLARE_DYNAMIC(CCompSourceView)
 public:
  static constexpr int kViewNameId = 30;
  static constexpr unsigned kStringCannotOpen = 17040;  // "Could not open source file!"
  static constexpr const char* kDefaultFace = "courier";
  // What the font's face field holds: a longer profile face gives the default.
  static constexpr std::size_t kMaxFaceLength = 31;

  CCompSourceView();
  ~CCompSourceView() override;

  void OnInitialUpdate() override;
  // The document's current element when it is a component outside groups that is not
  // external; null otherwise.
  CDomainElement* GetSourceElement() const;
  // Shows the file's lines with line firstLine selected; file is the model's source file (its
  // path is replaced by the one found when path cannot be opened). False, with the view empty
  // and string 17040 in the Messages bar, when no readable file is found.
  bool ShowSource(const std::string& path, int firstLine, CViewerSourceFile* file);
  // The lines numbered from 1, tabs as eight blanks, the first line's row selected.
  void ShowLines(const std::vector<std::string>& lines, int firstLine);
  void Clear();
  // The project's directories (the project file's and its source directories, for a class
  // also those of INCLUDE), each ending with a separator.
  void AddSearchDirectories(std::vector<std::string>& list) const;
  // The first directory of the list holding a readable file of that name, else the file the
  // user chooses; empty when none.
  std::string FindSourceFile(const std::vector<std::string>& list, const std::string& name);

  const uint32_t* GetOptionPages() const override;
  void GetItemNames(std::wstring& first, std::wstring& second) const override;
  void SelectItemNames(const std::wstring& /*first*/, const std::wstring& /*second*/) override {}
  void FillSelectorTree(mvshell::CSelectorNode& /*root*/) override {}
  int DependsOnWorkspace() const override { return 0; }
  std::string GetViewFilePath() const override { return m_shownFile; }

  int GetCurrentLine() const { return m_nCurrentLine; }
  const std::string& GetShownFile() const { return m_shownFile; }
  const winkit::Font& GetFont() const { return m_font; }

 private:
  mvshell::CEnvironment* Environment() const;
  // Line index (from 0) focused, selected alone and scrolled into view, without echo.
  void SelectLine(int index);
  // Refuses the selection changes the view does not make itself.
  bool OnLineChanging(int row, uint32_t oldState, uint32_t newState);
  void OnElementChanged();
  // The element's file shown, or only its line selected when that file is shown; a file that
  // could not be shown is tried again only when retryFailed.
  void ShowElement(bool retryFailed);
  void OnNodeSelected(winkit::Command& command);

  int m_nCurrentLine = 0;
  std::string m_shownFile;
  std::string m_failedFile;  // the last path that could not be shown
  winkit::Font m_font;
  int m_bOwnChange = 0;
  int m_bInitialized = 0;
};

}  // namespace mvviews
