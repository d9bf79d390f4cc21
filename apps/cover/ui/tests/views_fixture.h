// An application whose main frame answers what the source, DDP and MC/DC windows ask of it
// (project, selection, broadcasts to the registered views, the program's path in the source
// tree's installation), with the source and DDP templates, a project in a scratch directory
// and fixed font metrics.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cover/coverage_views.h"
#include "cover/list_view.h"
#include "mrv_test/support.h"
#include "mvdata/component.h"
#include "mvdata/project.h"
#include "mvdata/sourcefile.h"
#include "platform/settings.h"
#include "winkit/app.h"
#include "winkit/dialog_driver.h"
#include "winkit/frame.h"
#include "winkit/profile.h"
#include "winkit/qt_dc.h"

namespace cover_views_test {

class Host : public winkit::MdiFrame, public CCoverageViews, public CProjectFileSource {
 public:
  explicit Host(winkit::Application& app) : winkit::MdiFrame(app) {}
  CMvProject* GetProject() const override { return project; }
  const std::vector<CMvMapObject*>& GetSelection() const override { return selection; }
  // Noted, then handed to every registered view.
  int BroadcastKvtMsg(int kind, CKvtMsg& message) override;
  std::string GetProgramPath() const override;
  void SourceDocumentClosed() override { ++sourceClosed; }
  void DecisionDocumentClosed() override { ++decisionClosed; }
  std::string GetProjectFilePath() const override { return projectPath; }

  CMvProject* project = nullptr;
  std::vector<CMvMapObject*> selection;
  struct Sent {
    int kind;
    std::vector<CMvMapObject*> objects;
  };
  std::vector<Sent> sent;
  int sourceClosed = 0;
  int decisionClosed = 0;
  std::string projectPath = "/p/demo.wkp";
};

class ViewsTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kSourceTemplate = 133;
  static constexpr uint32_t kDecisionTemplate = 134;

  ViewsTest();
  ~ViewsTest() override;
  static void Pump();

  // A source file of the project (a name relative to the project's directory).
  CMvSourceFile* Source(const std::string& name);
  CMvFunction* Function(const char16_t* name, int line, CMvSourceFile* file = nullptr);
  // A document of the template opened under path, its frame shown at 400 x 200; its first view.
  template <class V>
  V& Open(uint32_t resource, const std::string& path) {
    return *dynamic_cast<V*>(OpenView(resource, path));
  }
  winkit::View* OpenView(uint32_t resource, const std::string& path);

  mrv::test::ScratchDir scratch_{"mvcoverui_views"};
  std::vector<std::string> unexpected_;
  winkit::ScriptedDialogDriver dialogs_;
  plat::SettingsStore store_;
  winkit::Profile profile_;
  winkit::QtFonts fonts_;
  winkit::FixedFontMetrics metrics_;
  std::unique_ptr<winkit::Application> app_;
  Host* host_ = nullptr;
  CMvProject project_;
};

}  // namespace cover_views_test
