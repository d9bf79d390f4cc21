// What the editor's window tests share: the offscreen application of the window kit, one bench
// workbench per test (installed for the accessors, undo history cleared before the model goes)
// and an application of the kit whose questions a script answers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "benchhost/workbench.h"
#include "mrv_test/support.h"
#include "scripted_app.h"

class CMvQualityModel;
class CMvQualityModelFile;

namespace mvqmodel_test {

// A quality model held by a quality-model file, so that its objects can be wrapped.
struct QualityFile {
  QualityFile();
  ~QualityFile();
  QualityFile(const QualityFile&) = delete;
  QualityFile& operator=(const QualityFile&) = delete;
  CMvQualityModelFile* file;
  CMvQualityModel* model;
};

class EditorTest : public ::testing::Test {
 protected:
  EditorTest();
  ~EditorTest() override;
  // The lines written to the output window's front tab since the last call.
  std::vector<std::string> TakeOutput();

  // Declared first: it goes after the workbench, which drops the commands on it.
  QualityFile quality_;
  benchhost::CWorkbench bench_{MRV_INSTALL_DIR};
  mrv::test::ScratchDir scratch_{"mvqmodel_win"};
  ScriptedApp scripted_{scratch_ / "user.ini"};
  winkit::ScriptedDialogDriver& dialogs_ = scripted_.dialogs;
  winkit::Profile& profile_ = scripted_.profile;
  std::unique_ptr<winkit::Application>& app_ = scripted_.app;
};

}  // namespace mvqmodel_test
