// The checker's windows as the coverage documents and views see them, for tests: an application
// with a fake main frame that serves the small coverage model, notes every broadcast and can pass
// it on to the open documents, over a scratch profile and a scripted dialog driver.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cover/rex_doc.h"
#include "coverage_fixture.h"
#include "mrv_test/support.h"
#include "platform/settings.h"
#include "winkit/app.h"
#include "winkit/controls.h"
#include "winkit/dialog_driver.h"
#include "winkit/document.h"
#include "winkit/frame.h"
#include "winkit/profile.h"
#include "winkit/qt_dc.h"

namespace cover_test {

class HostFrame : public winkit::MdiFrame, public CCvwkHost {
 public:
  HostFrame(winkit::Application& app, CMvProject& project)
      : winkit::MdiFrame(app), project_(project) {}
  CMvProject* GetProject() const override { return &project_; }
  std::vector<CMvMapObject*>& Selection() override { return selection; }
  void RefreshProjectCoverage() override { ++refreshes; }
  void RefreshSpyBars() override { ++spyRefreshes; }
  // Noted; passed on to every document of the application when passOn is set; marked handled
  // when handles is set (as the project bar marks what it took in).
  int BroadcastKvtMsg(int kind, CKvtMsg& message) override;
  CMvTest* NewTest(CMvDynamicFile* file) override;
  CTestClipboard& TestClipboard() override { return clipboard; }
  CProjectBase* GetWorkbenchProject() const override { return workbench; }
  void ShowError(const SString& text) override;
  void AddMessage(const SString& line) override;
  void SetWaitCursor(bool) override {}
  CMvApiBase* GetApiBase() const override { return nullptr; }
  bool IsRunOrBuildGoing() const override { return busy; }
  void ShowHelp(int context) override { helps.push_back(context); }
  winkit::Clipboard& GetClipboard() override { return system; }

  // The text the clipboard holds.
  std::string ClipboardText();

  std::vector<CMvMapObject*> selection;
  std::vector<int> kinds;
  std::vector<std::vector<CMvMapObject*>> objects;
  std::vector<std::vector<std::uintptr_t>> items;
  std::vector<const void*> senders;
  std::vector<int> viewCodes;  // -1 for a message that is not a selection message
  int refreshes = 0;
  int spyRefreshes = 0;
  std::vector<std::string> messages;
  bool busy = false;
  bool passOn = false;
  bool handles = false;
  // Further receivers every broadcast reaches, as the main frame hands them to the project bar.
  std::vector<CKvtReceiver*> receivers;
  std::vector<int> helps;
  winkit::Clipboard system;
  CTestClipboard clipboard;
  CProjectBase* workbench = nullptr;
  std::vector<std::string> errors;

 private:
  CMvProject& project_;
};

class CoverDocTest : public ::testing::Test {
 protected:
  explicit CoverDocTest(const char* scratch);
  ~CoverDocTest() override;
  // A template of the application with the checker's document string of that resource.
  winkit::DocTemplate& AddTemplate(uint32_t resource, const winkit::RuntimeClass& document,
                                   const winkit::RuntimeClass& frame,
                                   const winkit::RuntimeClass& view);
  CMvDynamicFile* File(const char16_t* path);
  static void Pump();
  // A new document of the template, its first view (of class View) shown in a 600 x 300 frame.
  template <class View>
  View& OpenView(winkit::DocTemplate& docTemplate) {
    winkit::Document* document = docTemplate.OpenDocumentFile(std::nullopt);
    auto* view = dynamic_cast<View*>(document->Views().front());
    view->GetParentFrame()->resize(600, 300);
    view->GetParentFrame()->show();
    Pump();
    return *view;
  }
  // The texts of a column, row by row.
  static std::vector<std::string> Column(const winkit::ReportList& list, int column);

  mrv::test::ScratchDir scratch_;
  std::vector<std::string> unexpected_;
  winkit::ScriptedDialogDriver dialogs_;
  plat::SettingsStore store_;
  winkit::Profile profile_;
  winkit::QtFonts fonts_;
  winkit::FixedFontMetrics metrics_;
  mrv::test::CoverageModel model_;
  std::unique_ptr<winkit::Application> app_;
  HostFrame* host_ = nullptr;
};

}  // namespace cover_test
