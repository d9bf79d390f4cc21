// The offscreen Qt program and the viewer's string table for the shell's tests, a viewer
// application over a scratch profile for each test, and documents that log what reaches them.
#pragma once

#include <gtest/gtest.h>

#include <QListWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "mvshell/app.h"
#include "mvshell/document.h"
#include "mvshell/environment.h"
#include "mvshell/view_context.h"
#include "platform/settings.h"
#include "winkit/dialog_driver.h"
#include "winkit/form.h"
#include "winkit/profile.h"
#include "winkit/qt_dc.h"
#include "workspace_fixture.h"

namespace mvshell_test {

// The shell tests' data folder, with a trailing slash.
inline const std::string kData = std::string(MRV_SOURCE_DIR) + "/apps/viewer/shell/tests/data/";
// Lets Qt handle what is queued (layouts, deferred deletions).
void Pump();

// What the logging documents and the palette received, as "<name>:<id>".
std::vector<std::string>& Log();

// A workspace document: takes the workspace the session recorded, and logs what the workspace
// document handles.
class LogWorkspaceDocument : public mvshell::CMrvDocument {
  WINKIT_DECLARE_DYNAMIC(LogWorkspaceDocument)
 public:
  LogWorkspaceDocument();
  bool OnNewDocument() override;
  bool OnOpenDocument(const std::string& path) override;
  CWorkSpace* GetWorkspace() const override { return workspace_; }
  const std::vector<CDomainElement*>* GetElementList() const override { return &elements_; }
  mvshell::DocumentRole GetRole() const override { return mvshell::DocumentRole::kWorkspace; }
  std::string name;

 private:
  CWorkSpace* workspace_ = nullptr;
  std::vector<CDomainElement*> elements_;
};

// A workspace document that adopts the announced selection and current element and writes what
// it hears as "<id>:<names of the list>|<current>".
class EditDocument : public mvshell::CMrvDocument {
  WINKIT_DECLARE_DYNAMIC(EditDocument)
 public:
  EditDocument();
  bool OnNewDocument() override;
  CWorkSpace* GetWorkspace() const override { return workspace; }
  const std::vector<CDomainElement*>* GetElementList() const override { return &selection; }
  CDomainElement* GetCurrentElement() const override { return current; }
  mvshell::DocumentRole GetRole() const override { return mvshell::DocumentRole::kWorkspace; }

  CWorkSpace* workspace = nullptr;
  std::vector<CDomainElement*> selection;
  CDomainElement* current = nullptr;
  std::vector<std::string> heard;
};

// A component document of a settable role on a workspace; logs 33002, 33003 and 33019.
class LogComponentDocument : public mvshell::CMrvDocument {
  WINKIT_DECLARE_DYNAMIC(LogComponentDocument)
 public:
  LogComponentDocument();
  CWorkSpace* GetWorkspace() const override { return workspace; }
  mvshell::DocumentRole GetRole() const override { return role; }
  std::string name;
  CWorkSpace* workspace = nullptr;
  mvshell::DocumentRole role = mvshell::DocumentRole::kInternalStructure;
};

// A result view that counts what its context is asked.
class CountingView : public winkit::View, public mvshell::CViewContext {
  WINKIT_DECLARE_DYNAMIC(CountingView)
 public:
  CountingView() : mvshell::CViewContext(33) {}
  mvshell::CMrvDocument* GetDocument() const override {
    return dynamic_cast<mvshell::CMrvDocument*>(winkit::View::GetDocument());
  }
  void OnDraw(winkit::DC&) override {}
  void OnContextChanged() override { ++changed; }
  std::unique_ptr<CIterator<CMetricItem*>> NewDefaultMetricIterator() const override {
    ++defaultMetrics;
    return mvshell::CViewContext::NewDefaultMetricIterator();
  }
  std::unique_ptr<CIterator<CCriterionItem*>> NewDefaultCriterionIterator() const override {
    ++defaultCriteria;
    return mvshell::CViewContext::NewDefaultCriterionIterator();
  }
  int changed = 0;
  mutable int defaultMetrics = 0;
  mutable int defaultCriteria = 0;
};

// A view class derived from another that keeps its initial update.
class DerivedCountingView : public CountingView {
  WINKIT_DECLARE_DYNAMIC(DerivedCountingView)
};

// An undo step that keeps only its description and tells its restoring.
class StepSnapshot : public mvshell::CUndoSnapshot {
 public:
  explicit StepSnapshot(std::function<void(const std::string&)> onRestore = nullptr)
      : onRestore_(std::move(onRestore)) {}
  void Capture(mvshell::CMrvDocument&, bool) override {}
  bool Restore(mvshell::CMrvDocument&) override {
    if (onRestore_) onRestore_(description);
    return true;
  }
  bool CopyToClipboard(winkit::Clipboard&, bool) const override { return true; }
  bool ReadFromClipboard(winkit::Clipboard&) override { return true; }
  bool IsEmpty() const override { return true; }
  bool BlockUnreadable() const override { return false; }
  int PasteInto(mvshell::CMrvDocument&) override { return 0; }

 private:
  std::function<void(const std::string&)> onRestore_;
};

// The "Group name" dialog as a user answers it: the preset is noted, the text typed, then OK
// pressed (Cancel without a text).
winkit::Answer GroupNameAnswer(std::optional<std::string> typed, std::vector<std::string>& presets);

// The modal dialog shown now (a script's steps run in it), or null.
winkit::Dialog* ShownDialog();
void Press(winkit::Dialog& dialog, int32_t button);
void Type(winkit::Dialog& dialog, int32_t edit, const std::string& text);
// A list box's lines, or only its selected ones, in list order.
std::vector<std::string> Lines(const QListWidget& list, bool selectedOnly);

// A project file in dir naming the sources, with the analyzer's results for them (options: its
// further arguments) under dir/data and the installation's quality model; its path, or empty
// when the analyzer is not installed or fails on a source.
std::string WriteAnalyzedProject(const mrv::test::ScratchDir& dir,
                                 const std::vector<std::string>& sources,
                                 const std::string& options = "");

// The C sources of the examples/ project.
std::vector<std::string> ExampleSources();
// The SQLite amalgamation's path (scripts/fetch-sqlite.sh), or empty when it cannot be had.
std::string FetchSqliteSource();

class ShellEnv : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
  static const winkit::QtFonts& Fonts();
  static const winkit::QtFontMetrics& Metrics();
};

class ShellTest : public ::testing::Test {
 protected:
  // machine: the installation settings (the two paths unless told otherwise).
  explicit ShellTest(bool installPaths = true);
  ~ShellTest() override;
  // A viewer application (no start-up run); with a main frame, templates and the session when
  // asked.
  mvshell::CViewerApp& MakeApp(bool session = true);
  // A viewer application with a new function workspace document shown in a view of class V.
  template <class V>
  V& OpenFunctionWorkspaceView() {
    MakeApp();
    mvshell::CViewerDocTemplate* functions = app_->GetTemplate(mvshell::kTemplateFunctionWorkspace);
    functions->viewClass = &V::kClass;
    winkit::Document* document = functions->OpenDocumentFile(std::nullopt, true);
    EXPECT_NE(document, nullptr);
    return *dynamic_cast<V*>(document->Views().front());
  }
  std::string BinDir() const;

  mrv::test::ScratchDir scratch_{"mvviewshell"};
  std::vector<std::string> unexpected_;
  winkit::ScriptedDialogDriver dialogs_;
  std::unique_ptr<plat::SettingsStore> store_;
  std::unique_ptr<winkit::Profile> profile_;
  std::unique_ptr<mvshell::CViewerApp> app_;
};

// A viewer session over the model fixture's functions a to e (numbers 1 to 5; a, c, e in
// one.c, b in two.c, d in no file): a workspace with a and e at top level and "Outer" (7)
// holding "Inner" (6: b and c) and d, shown by the current EditDocument. Workspaces made here
// belong to the session, which deletes one when its last window closes; those it has not deleted
// go at the end.
class EditingSession : public ShellTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Before the workspace is made: what a test adds to the model.
  virtual void PrepareModel() {}
  // A workspace over the functions [first, last).
  CWorkSpace* Workspace(std::size_t first, std::size_t last);
  // A new current document on the workspace.
  EditDocument* Open(CWorkSpace& workspace);
  CDomainElement* E(const CWorkSpace& workspace, std::size_t function) const;
  CDomainElement* E(std::size_t function) const { return E(*ws, function); }
  std::string NewestStep() const;

  workspace_test::WorkspaceModel model;
  CViewerSourceFile* one = nullptr;
  CViewerSourceFile* two = nullptr;
  mvshell::CEnvironment* env = nullptr;
  CWorkSpace* ws = nullptr;
  CDomainElement* inner = nullptr;
  CDomainElement* outer = nullptr;
  EditDocument* document = nullptr;

 private:
  // The made workspaces not deleted yet: each leaves the set as it is deleted, by whoever.
  std::set<CWorkSpace*> made_;
};

}  // namespace mvshell_test
