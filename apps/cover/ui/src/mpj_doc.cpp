#include "cover/mpj_doc.h"

#include "cover/app.h"
#include "hostproj/project.h"
#include "mvdata/project.h"
#include "nubbase/format.h"
#include "nubbase/pathname.h"

// Kind-of tests for the coverage documents are false for it, so no broadcast reaches it.
WINKIT_IMPLEMENT_DYNCREATE(CMpjDoc, winkit::Document)

namespace {
constexpr const char16_t* kCaption = u"Coverwise";
constexpr const char16_t* kCannotWrite =
    u"Unable to save project file!\n(The file can not be opened for writing.)";
constexpr const char16_t* kNoWorkbenchProject =
    u"Unable to save project file!\n(No workbench project is open.)";
}  // namespace

bool CMpjDoc::OnSaveDocument(const std::string& path) {
  if (!app_) return false;
  CMvProject* project = app_->GetProject();
  CProjectBase* workbench = app_->GetHostProject();
  // Without a workbench project there is nothing to write: a failure, never a silent success,
  // so that the save sequence (and a close waiting on it) stops.
  if (!project || !workbench) {
    app_->Ui().MessageBox(SString(kNoWorkbenchProject), SString(kCaption), kCoverOk,
                          CoverIcon::kWarning);
    return false;
  }
  const SString name = nub::FromUtf8(path);
  project->pathName = SPathName(name);
  if (workbench->Save(name.c_str()) != 0) {
    app_->Ui().MessageBox(SString(kCannotWrite), SString(kCaption), kCoverOk, CoverIcon::kWarning);
    return false;
  }
  project->ResetModified();
  project->pathName = SPathName(name);
  return true;
}
