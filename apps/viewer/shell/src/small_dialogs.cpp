/*
 * Holds small dialogs that copy data into Qt controls and read the user's choice back. Lists carry
 * displayed names only, so a chosen row is turned back into an object by looking its name up
 * again. The scale dialog works differently: its values live in an object that outlasts the
 * window, and the window is created on demand, forwards its events to that object and is dropped
 * on closing. From there, new values reach the rest of the program through SetScale.
 */
#include "mvshell/small_dialogs.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QSlider>

#include <algorithm>
#include <functional>
#include <limits>

#include "mvshell/editing_dialogs.h"
#include "mvshell/paths.h"
#include "mvshell/query_dialog.h"
#include "mvviewer/project.h"
#include "mvviewer/pseudo_code.h"
#include "mvviewer/request.h"
#include "winkit/app.h"
#include "winkit/dialog_driver.h"

namespace mvshell {
// ---- Version and suite choice

CVersionChoiceDlg::CVersionChoiceDlg(winkit::Application& app, uint32_t templateId, int32_t listId,
                                     const std::vector<std::string>& choices, QWidget* parent)
    : winkit::Dialog(app, templateId, parent), listId_(listId), choices_(choices) {}

bool CVersionChoiceDlg::OnInitDialog() {
  const bool done = winkit::Dialog::OnInitDialog();
  if (auto* list = Controls().ControlAs<QListWidget>(listId_)) {
    list->clear();
    std::uint64_t row = 0;
    for (const std::string& choice : choices_) winkit::AddListRow(*list, choice, row++);
    // Nothing is preselected, so confirming without a click gives an empty choice and not the
    // first row.
    list->setCurrentRow(-1);
    list->clearSelection();
  }
  return done;
}

void CVersionChoiceDlg::DoDataExchange(winkit::DataExchange& dx) {
  // The list is filled by OnInitDialog, so only the direction from the controls to the members has
  // work to do.
  if (!dx.Saving()) return;
  chosen_.clear();
  const auto* list = Controls().ControlAs<QListWidget>(listId_);
  const QList<QListWidgetItem*> selected = list ? list->selectedItems() : QList<QListWidgetItem*>();
  if (!selected.isEmpty()) chosen_ = selected.front()->text().toStdString();
}

void CVersionChoiceDlg::OnCancel() {
  // A choice stored by an earlier exchange is removed, so Chosen() is empty after a cancel.
  chosen_.clear();
  winkit::Dialog::OnCancel();
}

// An empty result covers both a cancelled dialog and one confirmed with no row selected.
std::string RunVersionChoice(CVersionChoiceDlg& dialog) {
  return dialog.DoModal() == 1 ? dialog.Chosen() : std::string();
}

// ---- Scale parameters

class CScaleParametersDlg::CWindow : public winkit::Dialog {
 public:
  CWindow(CScaleParametersDlg& owner, QWidget* parent)
      : winkit::Dialog(owner.app_, kDialogScaleParameters, parent), owner_(owner) {
    setModal(false);
    // The scale is applied only if the controls could be read; a limit out of range leaves the
    // current scale in place.
    OnButtonClick(Controls(), *this, kButtonApplyScale, [this] {
      if (owner_.ReadControls()) owner_.Apply();
    });
    OnButtonClick(Controls(), *this, kButtonInitialScale, [this] { owner_.Initial(); });
    if (auto* slider = Controls().ControlAs<QSlider>(kSliderIntervals)) {
      slider->setRange(kMinIntervals, kMaxIntervals);
      slider->setSingleStep(1);
      slider->setPageStep(2);
      // Connected after the range is set, because setRange can move the value and emit
      // valueChanged while the window is still being built.
      QObject::connect(slider, &QSlider::valueChanged, this, [this] { owner_.SliderMoved(); });
    }
  }

 protected:
  void DoDataExchange(winkit::DataExchange& dx) override { owner_.Exchange(dx); }
  void OnOK() override { owner_.Close(true); }
  void OnCancel() override { owner_.Close(false); }

 private:
  CScaleParametersDlg& owner_;
};

CScaleParametersDlg::CScaleParametersDlg(winkit::Application& app, CScaleTarget& owner)
    : app_(app), owner_(owner) {}

CScaleParametersDlg::~CScaleParametersDlg() = default;

winkit::Dialog* CScaleParametersDlg::Window() const { return window_.get(); }

// Also stores the values as the initial ones, which are what Initial() and Cancel go back to. An
// open window is updated at once.
void CScaleParametersDlg::SetValues(float lower, float upper, float minLower, float maxUpper,
                                    int intervals) {
  lower_ = initialLower_ = lower;
  upper_ = initialUpper_ = upper;
  minLower_ = minLower;
  maxUpper_ = maxUpper;
  intervals_ = initialIntervals_ = intervals;
  if (window_) Refresh();
}

// Creates the window on the first call and only brings it to the front while it exists, so values
// being edited aren't overwritten by a second call.
void CScaleParametersDlg::ShowModeless() {
  if (!window_) {
    window_ = std::make_unique<CWindow>(*this, owner_.ScaleOwnerWindow());
    if (QWidget* parent = window_->parentWidget()) {
      const QPoint centre = parent->mapToGlobal(parent->rect().center());
      // Centres the window on its parent: with the parent's centre at (800, 500) and a window of
      // 300 by 200, the corner goes to (650, 400).
      window_->move(centre - QPoint(window_->width() / 2, window_->height() / 2));
    }
    // Refresh does nothing while window_ is null, so it can run only after the window has been
    // assigned.
    Refresh();
    window_->show();
  }
  window_->raise();
  window_->activateWindow();
}

void CScaleParametersDlg::Exchange(winkit::DataExchange& dx) {
  constexpr double kAny = std::numeric_limits<double>::max();
  // Slider and edit field share intervals_. When saving, the edit field is read second and so
  // decides the value, which SliderMoved has to allow for.
  dx.Slider(kSliderIntervals, intervals_);
  dx.Int(kEditIntervals, intervals_, kMinIntervals, kMaxIntervals);
  // The limits are exchanged through local copies, so a failed exchange leaves lower_ and upper_
  // untouched.
  double upper = upper_;
  double lower = lower_;
  // Each limit bounds the other, so the upper one is first read without bounds and checked below
  // once the lower is known. With minLower 0, maxUpper 100 and a typed upper of 50, the lower must
  // lie in 0 to 50; if it is 20, the upper must lie in 20 to 100. The min and max calls keep a
  // range from turning upside down: a typed upper of -5 leaves 0 to 0 for the lower.
  dx.Float(kEditUpperLimit, upper, -kAny, kAny);
  const double minLower = minLower_;
  const double maxUpper = maxUpper_;
  // A lower limit out of range fails the exchange, as an upper one does.
  dx.Float(kEditLowerLimit, lower, minLower, std::max(minLower, std::min(upper, maxUpper)));
  dx.Float(kEditUpperLimit, upper, std::min(maxUpper, std::max(lower, minLower)), maxUpper);
  if (dx.Saving() && !dx.Failed()) {
    lower_ = static_cast<float>(lower);
    upper_ = static_cast<float>(upper);
  }
}

bool CScaleParametersDlg::ReadControls() { return window_ && window_->UpdateData(true); }

void CScaleParametersDlg::Refresh() {
  if (!window_) return;
  // Writing the controls moves the slider, which emits valueChanged. The flag makes SliderMoved
  // ignore that signal; otherwise it would read the controls back while they are only partly
  // updated.
  refreshing_ = true;
  window_->UpdateData(false);
  refreshing_ = false;
}

void CScaleParametersDlg::Apply() { owner_.SetScale(intervals_, lower_, upper_); }

// Applies the initial values as well as showing them, so the owner's scale changes at once.
void CScaleParametersDlg::Initial() {
  lower_ = initialLower_;
  upper_ = initialUpper_;
  intervals_ = initialIntervals_;
  Refresh();
  Apply();
}

void CScaleParametersDlg::SliderMoved() {
  if (!window_ || refreshing_) return;
  const auto* slider = window_->Controls().ControlAs<QSlider>(kSliderIntervals);
  const int position = slider ? slider->value() : intervals_;
  // The slider's position is taken before this call because reading the controls sets intervals_
  // from the edit field, which still has the old number. Moving from 5 to 8 gives 5 here, then 8
  // from the saved position, and Refresh writes 8 into the field. Valid limits typed so far are
  // kept; otherwise Refresh puts the last good ones back. The owner's scale isn't changed until
  // Apply.
  ReadControls();
  intervals_ = position;
  Refresh();
}

void CScaleParametersDlg::Close(bool apply) {
  if (apply) {
    // Values that can't be read keep the window open for correction.
    if (!ReadControls()) return;
    Apply();
  } else {
    // Cancel also undoes scales already applied from this window, since Initial() sends the
    // starting values to the owner.
    Initial();
  }
  DestroyWindow();
}

void CScaleParametersDlg::DestroyWindow() {
  if (!window_) return;
  // The window goes once the handler that closes it has returned.
  window_->hide();
  // release() empties window_ at once, so a following ShowModeless builds a new window while the
  // old one still waits for its deletion.
  window_.release()->deleteLater();
}

// ---- Pseudo-code style

CPseudoCodeStyleDlg::CPseudoCodeStyleDlg(winkit::Application& app,
                                         const CLanguagePatterns* patterns,
                                         std::wstring currentLanguage, QWidget* parent)
    : winkit::Dialog(app, kDialogPseudoCodeStyle, parent),
      patterns_(patterns),
      currentLanguage_(std::move(currentLanguage)) {}

bool CPseudoCodeStyleDlg::OnInitDialog() {
  const bool loaded = winkit::Dialog::OnInitDialog();
  auto* list = Controls().ControlAs<QListWidget>(kListLanguages);
  if (!list || !patterns_) return loaded;
  list->clear();
  for (const CLanguagePattern* pattern : DrainNewIterator(patterns_->NewPatternIterator()))
    winkit::AddListRow(*list, Narrow(pattern->GetName()), 0);
  const std::string current = Narrow(currentLanguage_);
  for (int row = 0; row < list->count(); ++row) {
    // Compares only the beginning of the row, so "Basic" also selects a row named "Basic style".
    // The first such row wins.
    if (list->item(row)->text().toStdString().rfind(current, 0) != 0) continue;
    list->setCurrentRow(row);
    break;
  }
  return loaded;
}

// Closes with OK even when no row is selected, so the caller must expect chosen_ to be null. A
// pattern that is found comes from patterns_, which the dialog only borrows.
void CPseudoCodeStyleDlg::OnOK() {
  chosen_ = nullptr;
  const auto* list = Controls().ControlAs<QListWidget>(kListLanguages);
  const QList<QListWidgetItem*> selected = list ? list->selectedItems() : QList<QListWidgetItem*>();
  if (!selected.isEmpty() && patterns_)
    chosen_ = patterns_->FindLanguagePattern(Wide(selected.front()->text().toStdString()));
  EndDialog(winkit::kIdOk);
}

// ---- Test workspace

namespace {

// The lists scroll as wide as 77 capital letters.
constexpr std::size_t kTestExtentLetters = 77;
constexpr const char* kNoProjectWarning = "WARNING: The project isn't loaded !";

}  // namespace

CTestWorkspaceDlg::CTestWorkspaceDlg(winkit::Application& app, CViewerProject* project,
                                     QWidget* parent)
    : winkit::Dialog(app, kDialogTestWorkspace, parent), project_(project) {
  // The move buttons change list rows only. The project isn't touched, and the outcome is read
  // from the workspace list when OK is pressed.
  OnButtonClick(Controls(), *this, kButtonTestsIn,
                [this] { MoveSelected(kListProjectTests, kListWorkspaceTests, false); });
  OnButtonClick(Controls(), *this, kButtonTestsOut,
                [this] { MoveSelected(kListWorkspaceTests, kListProjectTests, false); });
  OnButtonClick(Controls(), *this, kButtonAllTestsIn,
                [this] { MoveSelected(kListProjectTests, kListWorkspaceTests, true); });
  OnButtonClick(Controls(), *this, kButtonAllTestsOut,
                [this] { MoveSelected(kListWorkspaceTests, kListProjectTests, true); });
  OnButtonClick(Controls(), *this, kButtonTestQuery, [this] { Query(); });
  OnButtonClick(Controls(), *this, kButtonExecTestQuery, [this] { ExecQuery(); });
  OnButtonClick(Controls(), *this, kButtonDeselectProjectTests, [this] {
    if (QListWidget* list = List(kListProjectTests)) list->clearSelection();
  });
  OnButtonClick(Controls(), *this, kButtonDeselectWorkspaceTests, [this] {
    if (QListWidget* list = List(kListWorkspaceTests)) list->clearSelection();
  });
}

CTestWorkspaceDlg::~CTestWorkspaceDlg() = default;

QListWidget* CTestWorkspaceDlg::List(int32_t id) const {
  return Controls().ControlAs<QListWidget>(id);
}

// The caller must delete the iterator. It is given its own copy of result_, so clearing the result
// later doesn't disturb it, but the tests themselves are only pointed to.
CIterator<CTest*>* CTestWorkspaceDlg::NewResultIterator() const {
  return new CVectorIterator<CTest*>(std::vector<CTest*>(result_));
}

// Rebuilds both lists so that each test of the project appears in exactly one of them. Painting is
// switched off meanwhile to avoid a redraw for each row.
void CTestWorkspaceDlg::ListAll(const std::vector<CTest*>& inWorkspace) {
  QListWidget* project = List(kListProjectTests);
  QListWidget* workspace = List(kListWorkspaceTests);
  if (!project || !workspace || !project_) return;
  project->setUpdatesEnabled(false);
  workspace->setUpdatesEnabled(false);
  project->clear();
  workspace->clear();
  for (CTest* test : DrainNewIterator(project_->NewTestIterator())) {
    const bool held = std::find(inWorkspace.begin(), inWorkspace.end(), test) != inWorkspace.end();
    winkit::AddListRow(held ? *workspace : *project, Narrow(test->GetName()), 0);
  }
  project->setUpdatesEnabled(true);
  workspace->setUpdatesEnabled(true);
}

bool CTestWorkspaceDlg::OnInitDialog() {
  const bool loaded = winkit::Dialog::OnInitDialog();
  for (const int32_t id : {kListProjectTests, kListWorkspaceTests})
    SetListBoxHorizontalExtent(*this, id, std::string(kTestExtentLetters, 'P'));
  // The warning doesn't close the dialog: it stays open with empty lists, and OK then ends it as
  // cancelled.
  if (!project_) {
    winkit::AskMessage(App().Dialogs(), "", kNoProjectWarning, winkit::kOk);
    return loaded;
  }
  const std::unique_ptr<CIterator<CObject*>> active(project_->NewActiveTestIterator());
  std::vector<CTest*> held;
  for (CTest* test : DrainNewIterator(project_->NewTestIterator())) {
    CObject* object = test;
    // Without an iterator for the active tests none counts as held, and all tests start in the
    // project list. The upcast above matches the iterator's element type.
    if (active && active->Contains(object)) held.push_back(test);
  }
  ListAll(held);
  return loaded;
}

void CTestWorkspaceDlg::MoveSelected(int32_t fromId, int32_t toId, bool all) {
  QListWidget* from = List(fromId);
  QListWidget* to = List(toId);
  if (!from || !to) return;
  // The names are copied out before anything moves, since moving takes rows away from the list
  // being read. With all set, the selection is ignored.
  const std::vector<std::string> names = ListTexts(*from, !all);
  if (names.empty()) return;
  MoveListRows(*from, *to, names);
}

// Adds to the workspace: tests that match are moved over, and those already there stay. The
// previous query's text is offered again, or "*" the first time.
void CTestWorkspaceDlg::Query() {
  if (!project_) return;
  std::string text = "*";
  if (query_ && query_->GetPattern()) text = Narrow(query_->GetPatternText());
  CTestQueryDlg dialog(App(), text, this);
  if (dialog.DoModal() != winkit::kIdOk || !dialog.request) return;
  // The query is kept from here on, so ExecQuery can run it again without asking.
  query_ = std::move(dialog.request);
  QListWidget* project = List(kListProjectTests);
  QListWidget* workspace = List(kListWorkspaceTests);
  if (!project || !workspace) return;
  std::vector<std::string> names;
  for (CTest* test : DrainNewIterator(project_->SelectTests(*query_)))
    names.push_back(Narrow(test->GetName()));
  MoveListRows(*project, *workspace, names);
}

// Unlike Query, this replaces the division: ListAll puts matching tests in the workspace list and
// all others back in the project list, whatever was moved by hand.
void CTestWorkspaceDlg::ExecQuery() {
  if (!query_ || !project_) return;
  ListAll(DrainNewIterator(project_->SelectTests(*query_)));
}

void CTestWorkspaceDlg::OnOK() {
  result_.clear();
  if (!project_) {
    EndDialog(winkit::kIdCancel);
    return;
  }
  const QListWidget* workspace = List(kListWorkspaceTests);
  const std::vector<std::string> names =
      workspace ? ListTexts(*workspace, false) : std::vector<std::string>{};
  // Walks the project's tests and not the list's rows, so the result is in project order. Tests
  // are recognised by name, and those sharing a listed name are all taken.
  for (CTest* test : DrainNewIterator(project_->NewTestIterator()))
    if (std::find(names.begin(), names.end(), Narrow(test->GetName())) != names.end())
      result_.push_back(test);
  EndDialog(winkit::kIdOk);
}

void CTestWorkspaceDlg::OnCancel() {
  // Leaves NewResultIterator with nothing to return after a cancel.
  result_.clear();
  winkit::Dialog::OnCancel();
}

}  // namespace mvshell
