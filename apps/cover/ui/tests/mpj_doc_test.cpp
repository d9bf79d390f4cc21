// The project document: the workbench project file written through hostproj and read back the
// same, a file that cannot be written told in a warning with the project left modified, and no
// workbench project never taken for a success.
#include "cover/mpj_doc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cover_fixture.h"
#include "hostproj/project.h"
#include "mrv_test/support.h"
#include "mvdata/project.h"
#include "nubbase/format.h"

namespace {

using Strings = std::vector<std::string>;

class MpjDocTest : public mrv::test::CoverFixture {
 protected:
  void SetUp() override {
    CoverFixture::SetUp();
    app_ = MakeApp();
    ASSERT_TRUE(app_->InitInstance({}));
    ui_.ClearLog();
  }
  void TearDown() override {
    app_->ExitInstance();
    app_.reset();
    CoverFixture::TearDown();
  }
  // The fixture project loaded, with a "Dynamic Files" folder holding one reference.
  void Load() {
    ASSERT_TRUE(app_->LoadProject(WriteProject("demo.wkp", "test")));
    CProjectBase* workbench = app_->GetHostProject();
    CProject* tree = workbench->GetProject();
    auto* folder = new CFolder(u"Dynamic Files");
    folder->SetExtensions(u"*.dyn");
    workbench->AddEntity(folder);
    tree->LinkRoot(folder);
    auto* ref = new CFileRef(u"runs/first.dyn");
    workbench->AddEntity(ref);
    ref->LinkFolder(folder);
    app_->GetProject()->SetModified();
    doc_.SetApplication(app_.get());
    ui_.ClearLog();
  }

  std::unique_ptr<CCoverApp> app_;
  CMpjDoc doc_;
};

TEST_F(MpjDocTest, TakesNoPartInTheCoverageDocumentsKindOfTests) {
  EXPECT_FALSE(CMpjDoc::kClass.IsDerivedFrom(CCvwkDocument::kClass));
  EXPECT_TRUE(CMpjDoc::kClass.IsDerivedFrom(winkit::Document::kClass));
}

TEST_F(MpjDocTest, SavingWritesTheProjectFileThatLoadsBackTheSame) {
  Load();
  const std::string saved = scratch_ / "saved.wkp";
  ASSERT_TRUE(doc_.OnSaveDocument(saved));
  EXPECT_FALSE(app_->GetProject()->IsModified());
  EXPECT_EQ(nub::ToUtf8(SString(app_->GetProject()->GetPathName())), saved);
  EXPECT_TRUE(ui_.Lines("box").empty());
  // Read back and written again: the same folders, references and properties, byte for byte.
  const std::string text = mrv::test::ReadFile(saved);
  EXPECT_NE(text.find("Dynamic Files"), std::string::npos);
  EXPECT_NE(text.find("runs/first.dyn"), std::string::npos);
  EXPECT_NE(text.find("@MRV:LANGUAGE"), std::string::npos);
  CProjectBase reread;
  ASSERT_EQ(reread.Load(nub::FromUtf8(saved).c_str()), 0) << reread.GetLastError();
  const std::string again = scratch_ / "again.wkp";
  ASSERT_EQ(reread.Save(nub::FromUtf8(again).c_str()), 0);
  EXPECT_EQ(mrv::test::ReadFile(again), text);
}

TEST_F(MpjDocTest, AnUnwritableFileGivesTheWarningAndKeepsTheProjectModified) {
  Load();
  const std::string unwritable = (scratch_.Path() / "no such folder" / "p.wkp").string();
  EXPECT_FALSE(doc_.OnSaveDocument(unwritable));
  EXPECT_TRUE(app_->GetProject()->IsModified());
  EXPECT_FALSE(std::filesystem::exists(unwritable));
  EXPECT_EQ(ui_.Lines("box"), Strings{"box Coverwise 0 1 Unable to save project file!\n"
                                      "(The file can not be opened for writing.)"});
}

TEST_F(MpjDocTest, WithoutAWorkbenchProjectNothingIsWrittenAndTheSaveFails) {
  doc_.SetApplication(app_.get());
  const std::string path = scratch_ / "none.wkp";
  EXPECT_FALSE(doc_.OnSaveDocument(path));
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_EQ(ui_.Lines("box").size(), 1u);
  EXPECT_NE(ui_.Lines("box").front().find("No workbench project"), std::string::npos);
  // The framework's save reports the failure too, the document staying modified.
  doc_.SetModifiedFlag(true);
  EXPECT_FALSE(doc_.OnSaveDocument(path));
  EXPECT_TRUE(doc_.IsModified());
}

}  // namespace
