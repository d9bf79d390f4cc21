// The viewer's small dialogs: the choice of a result file's version or test suite, and the
// modeless scale parameters of a metric distribution.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "winkit/form.h"

class CLanguagePattern;
class CLanguagePatterns;
class CTest;
class CTestRequest;
class CViewerProject;
class QListWidget;
class QWidget;
template <class T>
class CIterator;

namespace mvshell {

inline constexpr uint32_t kDialogResultVersion = 110;
inline constexpr uint32_t kDialogExecutionVersion = 342;
inline constexpr uint32_t kDialogScaleParameters = 176;
inline constexpr int32_t kListVersions = 1005;
inline constexpr int32_t kListSuites = 1071;
inline constexpr int32_t kEditLowerLimit = 1033;
inline constexpr int32_t kEditUpperLimit = 1006;
inline constexpr int32_t kEditIntervals = 1086;
inline constexpr int32_t kSliderIntervals = 1008;
inline constexpr int32_t kButtonApplyScale = 1087;
inline constexpr int32_t kButtonInitialScale = 1088;
inline constexpr uint32_t kDialogPseudoCodeStyle = 131;
inline constexpr int32_t kListLanguages = 1013;
inline constexpr uint32_t kDialogTestWorkspace = 109;
inline constexpr int32_t kListProjectTests = 1054;
inline constexpr int32_t kListWorkspaceTests = 1075;
inline constexpr int32_t kButtonTestsIn = 1030;
inline constexpr int32_t kButtonTestsOut = 1000;
inline constexpr int32_t kButtonAllTestsIn = 1077;
inline constexpr int32_t kButtonAllTestsOut = 1078;
inline constexpr int32_t kButtonTestQuery = 1080;
inline constexpr int32_t kButtonExecTestQuery = 1079;
inline constexpr int32_t kButtonDeselectProjectTests = 1004;
inline constexpr int32_t kButtonDeselectWorkspaceTests = 1059;

// A sorted list of choices; the selected row's text is the choice (empty when none is selected
// or the dialog was cancelled).
class CVersionChoiceDlg : public winkit::Dialog {
 public:
  const std::string& Chosen() const { return chosen_; }

 protected:
  CVersionChoiceDlg(winkit::Application& app, uint32_t templateId, int32_t listId,
                    const std::vector<std::string>& choices, QWidget* parent);
  bool OnInitDialog() override;
  void DoDataExchange(winkit::DataExchange& dx) override;
  void OnCancel() override;

 private:
  int32_t listId_;
  const std::vector<std::string>& choices_;
  std::string chosen_;
};

// "Open Project: analysis result file".
class CResultVersionDlg : public CVersionChoiceDlg {
 public:
  CResultVersionDlg(winkit::Application& app, const std::vector<std::string>& versions,
                    QWidget* parent = nullptr)
      : CVersionChoiceDlg(app, kDialogResultVersion, kListVersions, versions, parent) {}
};

// "Open Project: execution result file".
class CExecutionVersionDlg : public CVersionChoiceDlg {
 public:
  CExecutionVersionDlg(winkit::Application& app, const std::vector<std::string>& suites,
                       QWidget* parent = nullptr)
      : CVersionChoiceDlg(app, kDialogExecutionVersion, kListSuites, suites, parent) {}
};

// Runs the dialog over the choices: the chosen text, empty when none was chosen.
std::string RunVersionChoice(CVersionChoiceDlg& dialog);

// What the scale dialog applies its values to (the metric distribution view).
class CScaleTarget {
 public:
  virtual ~CScaleTarget() = default;
  virtual void SetScale(int intervals, double lower, double upper) = 0;
  // The window the dialog is centred over and parented to; none for a top-level dialog.
  virtual QWidget* ScaleOwnerWindow() const { return nullptr; }
};

// "Scale parameters": lower and upper limit and number of intervals (1 to 20), each checked
// against the allowed bounds. It lives as long as its view; the window exists from ShowModeless
// until OK or Cancel.
class CScaleParametersDlg {
 public:
  static constexpr int kMinIntervals = 1;
  static constexpr int kMaxIntervals = 20;

  CScaleParametersDlg(winkit::Application& app, CScaleTarget& owner);
  ~CScaleParametersDlg();
  CScaleParametersDlg(const CScaleParametersDlg&) = delete;
  CScaleParametersDlg& operator=(const CScaleParametersDlg&) = delete;

  // The view's values: current and initial alike; the window, when open, shows them.
  void SetValues(float lower, float upper, float minLower, float maxUpper, int intervals);
  // Makes the window when there is none, else brings it forward.
  void ShowModeless();
  // The window while it is open, else null.
  winkit::Dialog* Window() const;
  // The window goes, nothing applied (when the view leaves the mode the dialog is for).
  void DestroyWindow();

  float Lower() const { return lower_; }
  float Upper() const { return upper_; }
  int Intervals() const { return intervals_; }

 private:
  class CWindow;
  friend class CWindow;
  void Exchange(winkit::DataExchange& dx);
  // Reads the controls back; false (and the message shown) when a limit is out of range.
  bool ReadControls();
  void Refresh();
  void Apply();
  void Initial();
  void SliderMoved();
  void Close(bool apply);

  winkit::Application& app_;
  CScaleTarget& owner_;
  float lower_ = 1.0F;
  float upper_ = 100.0F;
  int intervals_ = 10;
  float initialLower_ = 1.0F;
  float initialUpper_ = 100.0F;
  int initialIntervals_ = 10;
  float minLower_ = 1.0F;
  float maxUpper_ = 100.0F;
  std::unique_ptr<CWindow> window_;
  bool refreshing_ = false;  // the slider moved by Refresh, not by the user
};

// "Pseudo-code style": the program's language patterns by name (sorted), the row beginning with
// the view's language selected (the first row when it has none). Without patterns (the active
// view shows no pseudo-code) the list stays empty. After OK the pattern of the selected row, none
// without a row.
class CPseudoCodeStyleDlg : public winkit::Dialog {
 public:
  CPseudoCodeStyleDlg(winkit::Application& app, const CLanguagePatterns* patterns,
                      std::wstring currentLanguage, QWidget* parent = nullptr);
  CLanguagePattern* GetChosen() const { return chosen_; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  const CLanguagePatterns* patterns_;
  std::wstring currentLanguage_;
  CLanguagePattern* chosen_ = nullptr;
};

// "Test workspace": which of the project's tests the test workspace holds, chosen by moving
// names between two sorted lists and by a test query. Without a project it warns and lists
// nothing. The caller applies the result.
class CTestWorkspaceDlg : public winkit::Dialog {
 public:
  CTestWorkspaceDlg(winkit::Application& app, CViewerProject* project, QWidget* parent = nullptr);
  ~CTestWorkspaceDlg() override;

  // After OK: the project's tests whose names are in the workspace list, in project order.
  const std::vector<CTest*>& GetResultList() const { return result_; }
  // Over the result list; the caller deletes it.
  CIterator<CTest*>* NewResultIterator() const;
  const CTestRequest* GetQuery() const { return query_.get(); }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  QListWidget* List(int32_t id) const;
  void MoveSelected(int32_t fromId, int32_t toId, bool all);
  // Both lists refilled: the tests in the set go to the workspace list.
  void ListAll(const std::vector<CTest*>& inWorkspace);
  void Query();
  void ExecQuery();

  CViewerProject* project_;
  std::unique_ptr<CTestRequest> query_;
  std::vector<CTest*> result_;
};

}  // namespace mvshell
