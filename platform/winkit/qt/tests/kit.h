// The test application the framework's tests share: one QApplication on the offscreen platform
// (a GoogleTest environment, so that it outlives every test and goes before Qt's thread storage),
// two templates (notes with a text view, sketches with a graph view), a scripted DialogDriver
// and a profile in a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "platform/settings.h"
#include "winkit/app.h"
#include "winkit/dialog_driver.h"
#include "winkit/document.h"
#include "winkit/frame.h"
#include "winkit/test_env.h"

namespace winkit::test {

using KitEnv = WidgetEnv;

// Every handler of the test classes writes "<class>:<id>" here.
std::vector<std::string>& HandledLog();

class NoteDoc : public Document {
  WINKIT_DECLARE_DYNAMIC(NoteDoc)
 public:
  NoteDoc();
  std::string text = "note";
  bool OnOpenDocument(const std::string& path) override;
  bool OnSaveDocument(const std::string& path) override;
  std::vector<std::string> saved;
};

class TextView : public View {
  WINKIT_DECLARE_DYNAMIC(TextView)
 public:
  TextView();
  void OnDraw(DC& dc) override;
  void OnUpdate(View* sender, int64_t hint, Object* hintObject) override;
  int updates = 0;
};

class GraphView : public View {
  WINKIT_DECLARE_DYNAMIC(GraphView)
 public:
  void OnDraw(DC& dc) override;
};

class NoteFrame : public ChildFrame {
  WINKIT_DECLARE_DYNAMIC(NoteFrame)
 public:
  NoteFrame();
};

// Command ids of the test application.
enum : uint32_t {
  kCmdView = 100,
  kCmdDoc = 101,
  kCmdFrame = 102,
  kCmdMain = 103,
  kCmdApp = 104,
  kCmdNobody = 105,
  kCmdExtra = 106,
  kCmdToggle = 107,
  kCmdUndo = 57643,
};

class KitTest : public ::testing::Test {
 protected:
  KitTest();
  ~KitTest() override;
  // Ends the test's pending deletions and events.
  static void Pump();

  mrv::test::ScratchDir scratch_;
  std::vector<std::string> unexpected_;
  ScriptedDialogDriver dialogs_;
  plat::SettingsStore store_;
  Profile profile_;
  std::unique_ptr<Application> app_;
  DocTemplate* notes_ = nullptr;
  DocTemplate* sketches_ = nullptr;
  MdiFrame* main_ = nullptr;
};

}  // namespace winkit::test
