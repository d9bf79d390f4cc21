// Web pages and HTML files in the viewer's own windows: a document that records only the page it
// shows and the files it may delete, and a view on the kit's HTML view. They take no part in the
// session's notifications.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "winkit/document.h"
#include "winkit/launcher.h"
#include "winkit/runtime.h"

namespace winkit {
class DocTemplate;
class HtmlView;
}  // namespace winkit

namespace mvshell {

class CHtmlAtelerDoc : public winkit::Document {
  WINKIT_DECLARE_DYNAMIC(CHtmlAtelerDoc)
 public:
  static constexpr uint32_t kCommandSaveAs = 57604;

  CHtmlAtelerDoc();
  // Deletes the files of the list when the delete flag is set.
  ~CHtmlAtelerDoc() override;

  // Records the address as the document's first file; nothing is read.
  bool OnOpenDocument(const std::string& address) override;
  // Copies the shown file to path (and the further files of the list beside it in another
  // folder); false, after saying why, when a copy fails.
  bool OnSaveDocument(const std::string& path) override;
  // Only while the keyboard focus is in the first view or inside it.
  bool RouteCommand(winkit::Command& command) override;
  bool RouteUpdate(winkit::CmdUI& ui) override;

  void SetLookupTitle(const char* text) { lookupTitle_ = text ? text : ""; }
  const std::string& GetLookupTitle() const { return lookupTitle_; }
  virtual const std::string& GetAddress() const { return address_; }
  void SetDeleteFiles(bool on) { deleteFiles_ = on; }
  bool GetDeleteFiles() const { return deleteFiles_; }
  const std::vector<std::string>& Files() const { return files_; }

 private:
  bool FocusIsInFirstView() const;
  // Copies from to to, overwriting; false, after saying why, when it fails.
  bool CopyReporting(const std::string& from, const std::string& to) const;

  std::vector<std::string> files_;
  std::string lookupTitle_;
  std::string address_;
  bool deleteFiles_ = false;
};

// A main frame that gives the HTML views the launcher of the addresses they hand on, in a program
// whose application is not the viewer's.
class CHtmlLauncherSource {
 public:
  virtual ~CHtmlLauncherSource() = default;
  virtual const winkit::Launcher& PageLauncher() const = 0;
};

// Shows address in an HTML window of the template: the one found by title (it navigates again to
// the address it was opened with), else a new one; deleteFiles: its files go when it closes. An
// address no window can open (no template, or a document that fails) goes to the launcher. Null
// when none shows it.
CHtmlAtelerDoc* OpenHtmlPage(winkit::DocTemplate* htmlTemplate, const winkit::Launcher& launcher,
                             const std::string& address, const std::string& title,
                             bool deleteFiles);

class CHtmlAtelerView : public winkit::View {
  WINKIT_DECLARE_DYNAMIC(CHtmlAtelerView)
 public:
  static constexpr uint32_t kCommandCopy = 57634;
  static constexpr uint32_t kCommandSelectAll = 57642;

  CHtmlAtelerView();
  // Navigates to the document's address (the browser is made on the first one).
  void OnInitialUpdate() override;
  void OnDraw(winkit::DC& dc) override;
  // Null until the first update.
  winkit::HtmlView* Browser() const { return browser_; }

 private:
  winkit::HtmlView* browser_ = nullptr;
};

}  // namespace mvshell
