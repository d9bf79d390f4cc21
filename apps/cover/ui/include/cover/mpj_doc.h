// The project document: saves the workbench project file through the framework's document
// machinery (name prompt, replacing, read-only handling). It is made for the save alone and
// takes no part in the broadcasts: its run-time class names the plain document as its base.
#pragma once

#include <string>

#include "cover/rex_doc.h"
#include "winkit/runtime.h"

class CCoverApp;

class CMpjDoc : public CCvwkDocument {
  WINKIT_DECLARE_DYNAMIC(CMpjDoc)
 public:
  virtual void SetApplication(CCoverApp* app) { app_ = app; }
  CCoverApp* Application() const { return app_; }
  // Writes the workbench project file at path; false (the project stays modified) when it
  // could not be written or there is no workbench project, each told in a warning.
  bool OnSaveDocument(const std::string& path) override;

 private:
  CCoverApp* app_ = nullptr;
};
